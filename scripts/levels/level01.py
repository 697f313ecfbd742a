"""Level 1, the first drive of the game: a short straight to the orange trailer, a checkpoint, one
gentle bend off the main road to the plaza where a trailer colour can be bought, a second
checkpoint past the plaza's exit, and the plain finish."""
import kit
import trailers


def build():
    lv = kit.Level(1, "Level 1: the orange trailer, a checkpoint, the plaza off a gentle bend, a checkpoint, the plain finish.",
                   width=12)
    r = lv.route
    # The plaza puts the truck back on the road 60 m past its entry: the second checkpoint and
    # the finish follow soon after, so the first level stays short.
    r.straight(30).mark("Hitch").straight(32).mark("Check1").mark("Turnoff").right(45, 35).straight(12).mark("Plaza")
    # Past the plaza's exit the main road runs on into a wall; the drive bears left to the finish.
    r.straight(62).mark("Corner").left(30, 40, rail=False).straight(8).mark("Check2").straight(12).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.side_road(r["Turnoff"], 60)
    lv.dead_end(r["Corner"], 36)
    lv.yard("Forecourt", r["Plaza"].ahead(forward=30, right=9), width=20, length=46)
    lv.place({"name": "Plaza", "prefab": "prefabs/missions/plaza_entry.json"}, r["Plaza"], keep_clear=40)
    for name in ("Check1", "Check2"):
        lv.place({"name": name, "prefab": "prefabs/missions/point_levels.json"}, r[name])
    hitching_spot(lv, r)
    lv.finish_plain(r["Finish"])
    # The first level opens straight onto its start panel, free to press at once.
    lv.route_aids(["Hitch", "Check1", "Plaza", "Check2", "Finish"], fade_in=False)
    lv.scenery(seed=1)
    return lv


def hitching_spot(lv, r):
    """The orange trailer waiting before the plaza: the first coupling, without the advert that
    follows it in the other levels. Its next mark is the plaza's entry."""
    entry = trailers.mark("HitchNext", r["Plaza"], [1.0, 0.85, 0.1, 1], active=False)
    entry["id"] = "hitchnext"
    lv.objects.append(entry)
    trailers.hitching_spot(lv, r["Hitch"], "OrangeT", "plaza", "#hitchnext")
