"""Level 1, the first drive of the game: a short straight to the orange trailer, a checkpoint, one
gentle bend off the main road to the plaza where a trailer colour can be bought, a second
checkpoint past the plaza's exit, and the plain finish."""
import math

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
    # The second checkpoint's gantry stands well up the road that is driven, so that none of its
    # posts leaves a gap beside the dead end's wall that a truck can wedge itself into.
    r.straight(62).mark("Corner").left(10, 40, rail=False).mark("Bend1").left(10, 40, rail=False).mark("Bend2")
    r.left(10, 40, rail=False).mark("TurnEnd").straight(17).mark("Check2").straight(5).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.side_road(r["Turnoff"], 60)
    lv.dead_end(r["Corner"], 36)
    fork_signs(lv, r)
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


def fork_signs(lv, r):
    """The way at the fork told at a driver's eye height, where neither the truck nor the bottom
    banner hides it: left-pointing chevron boards along the inside of the bend, and a no-through-
    road board beside the dead end's mouth. No colliders: nothing here to catch a trailer on."""
    w = lv.route.width
    for i, name in enumerate(("Corner", "Bend1", "Bend2")):
        at = r[name].ahead(forward=2, right=-(w / 2 + 1.2))
        lv.extra_props.append(board(f"ForkArrow{i}", at, [0.95, 0.8, 0.1, 1], chevron=True))
    lv.extra_props.append(board("DeadEndSign", r["Corner"].ahead(forward=10, right=w / 2 + 1.2),
                                [0.8, 0.1, 0.1, 1], chevron=False))
    # A rail from where the dead end parts from the road to past the gantry closes the gap
    # between the dead end's wall and the gantry's post.
    start, end = r["TurnEnd"].ahead(right=w / 2 + 0.6), r["Check2"].ahead(forward=4, right=w / 2 + 0.6)
    length = math.hypot(end.x - start.x, end.z - start.z)
    middle = kit.Pose((start.x + end.x) / 2, (start.z + end.z) / 2, r["TurnEnd"].yaw)
    lv.extra_props.append(kit.box("ForkRail", middle, [0.35, 1.0, length], [0.85, 0.85, 0.85, 1]))


def board(name, pose, colour, chevron):
    """A board on a post facing the traffic that comes along `pose`: a chevron pointing left,
    else a white bar across a red face (no way through)."""
    dark = [0.08, 0.08, 0.08, 1]
    if chevron:
        face = [{"name": "Upper", "position": [0, 0.19, -0.06], "rotation": [0, 0, 32], "components": [
                    {"type": "MeshRenderer", "mesh": "box", "size": [0.85, 0.18, 0.03], "materials": [{"color": dark}]}]},
                {"name": "Lower", "position": [0, -0.19, -0.06], "rotation": [0, 0, -32], "components": [
                    {"type": "MeshRenderer", "mesh": "box", "size": [0.85, 0.18, 0.03], "materials": [{"color": dark}]}]}]
    else:
        face = [{"name": "Bar", "position": [0, 0, -0.06], "components": [
            {"type": "MeshRenderer", "mesh": "box", "size": [1.3, 0.3, 0.03], "materials": [{"color": [1, 1, 1, 1]}]}]}]
    return {"name": name, "position": pose.position(0), "rotation": pose.rotation(), "children": [
        {"name": "Post", "position": [0, 1.4, 0.1], "components": [
            {"type": "MeshRenderer", "mesh": "box", "size": [0.16, 2.8, 0.16], "materials": [{"color": [0.3, 0.3, 0.32, 1]}]}]},
        {"name": "Board", "position": [0, 2.9, 0], "children": face, "components": [
            {"type": "MeshRenderer", "mesh": "box", "size": [1.8, 1.2, 0.08], "materials": [{"color": colour}]}]}]}


def hitching_spot(lv, r):
    """The orange trailer waiting before the plaza: the first coupling, without the advert that
    follows it in the other levels. Its next mark is the plaza's entry. Its popup only tells, so
    the plaza's shop puts it away when the player reaches the plaza without having answered it."""
    entry = trailers.mark("HitchNext", r["Plaza"], [1.0, 0.85, 0.1, 1], active=False)
    entry["id"] = "hitchnext"
    lv.objects.append(entry)
    trailers.hitching_spot(lv, r["Hitch"], "OrangeT", "plaza", "#hitchnext", popup_tag="Notice")
