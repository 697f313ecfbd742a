"""Level 1: a long first straight with an orange trailer to couple, a turn-off to the plaza where a trailer colour can be bought,
checkpoints on the way on, and the plain finish."""
import kit
import trailers


def build():
    lv = kit.Level(1, "Level 1: the plaza off a right turn and back, two checkpoints, the plain finish.", width=12)
    lv.intro_text = "Drive to the plaza, choose a colour for your trailer, and park on the green mark."
    r = lv.route
    r.straight(40).mark("Hitch").straight(60).mark("Turnoff").right(90, 22).straight(20).left(90, 22).mark("Plaza")
    r.straight(100).straight(30).mark("Check1")
    r.straight(60).left(45, 30).straight(40).mark("Check2")
    r.straight(50).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.side_road(r["Turnoff"], 60)
    lv.yard("Forecourt", r["Plaza"].ahead(forward=30, right=9), width=20, length=46)
    lv.place({"name": "Plaza", "prefab": "prefabs/missions/plaza_entry.json"}, r["Plaza"], keep_clear=40)
    for name in ("Check1", "Check2"):
        lv.place({"name": name, "prefab": "prefabs/missions/point_levels.json"}, r[name])
    hitching_spot(lv, r)
    lv.finish_plain(r["Finish"])
    lv.scenery(seed=1)
    return lv


def hitching_spot(lv, r):
    """The orange trailer waiting before the plaza: the first coupling, without the advert that
    follows it in the other levels. Its next mark is the plaza's entry."""
    entry = trailers.mark("HitchNext", r["Plaza"], [1.0, 0.85, 0.1, 1], active=False)
    entry["id"] = "hitchnext"
    lv.objects.append(entry)
    trailers.hitching_spot(lv, r["Hitch"], "OrangeT", "plaza", "#hitchnext")
