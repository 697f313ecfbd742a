"""Level 4: a film of the route, then the level's own truck round a right-angled turn to a
hand-over yard, where a second truck takes the drive on to the finish. The road is a little
narrower than on the first three levels."""

import functools

import kit
import trailers
import wheels


def build():
    lv = kit.Level(4, "Level 4: a film of the route, the level's own truck to the hand-over yard, "
                      "then the second truck to the finish.", width=11.5)
    r = lv.route
    r.straight(70).right(90, 25).straight(60).mark("Handover")
    r.straight(57).mark("Finish")
    r.straight(12).straight(40, path=False)
    lv.yard("HandoverYard", r["Handover"].ahead(right=14), width=16, length=26)
    lv.finish_plain(r["Finish"])
    lv.place(hand_over(r["Handover"], r.width), r["Handover"], keep_clear=22)
    lv.place(own_trucks(lv), r.start, keep_clear=0)
    lv.film_intro(tour(r))
    lv.route_aids(["Handover", "Finish"])
    # The second leg's arrows and the finish's beacon appear with the second truck.
    for obj in lv.objects:
        if obj["name"] == "FinishIndicator":
            obj["active"] = False
        if obj["name"] == "Arrows":
            obj["children"][1]["active"] = False
    lv.scenery(seed=4)
    return lv


def tour(r):
    """`Lv4CutCams`: four shots with a dip to black between them; the start panel ends it."""
    start, handover, finish = r.start, r["Handover"], r["Finish"]
    yard = handover.ahead(right=14)
    shot = functools.partial(trailers.camera, active=False)
    shots = [shot("Shot0", start.ahead(-16, -9).position(8), start.ahead(14).position(1)),  # the film truck sets off
             shot("Shot1", (22, 10, 40), (8, 0, 85)),                                       # the first bend
             shot("Shot2", handover.ahead(-26, -14).position(12), yard.position(0)),        # the hand-over yard
             shot("Shot3", finish.ahead(36, 15).position(8), finish.ahead(6).position(0))]  # the finish
    return {"name": "Tour", "id": "tour", "components": [
        {"type": "Lv4CutCams", "cameraz": [f"#tour/{s['name']}" for s in shots], "fadeimg": "#tour/Fade"}],
        "children": shots + [
            {"name": "Fade", "active": False, "components": [
                {"type": "Image", "rect": [-640, -360, 1280, 720], "color": [0, 0, 0, 1]}]}]}


def own_trucks(lv):
    """`LvlRequirements`: the film's truck drives off during the tour; the yard truck waits,
    hidden, at the spawn until the tour ends."""
    start = lv.route.start
    return {"name": "OwnTrucks", "id": "own", "position": [0, 0, 0], "rotation": [0, 0, 0], "components": [
        {"type": "LvlRequirements", "driveable": "#own/YardTruck", "CSTruck": "#own/FilmTruck"}],
        "children": [
            {"name": "YardTruck", "prefab": "prefabs/trucks/Truck1.json",
             "position": start.position(kit.ROAD_TOP), "rotation": start.rotation()},
            {"name": "FilmTruck", "position": start.position(kit.ROAD_TOP), "rotation": start.rotation(),
             "components": [
                 {"type": "MeshRenderer", "mesh": "truck.gltf", "materials": [{"color": [0.1, 0.35, 0.85, 1]}]},
                 {"type": "MovePathScript", "PathFollow": "#own/FilmDrive:EditorPath", "speed": 6,
                  "rotationSpeed": 3}],
             "children": wheels.rolling_tyres("truck.gltf")},
            {"name": "FilmDrive", "components": [{"type": "EditorPath"}], "children": [
                {"name": "D0", "position": start.ahead(55).position(kit.ROAD_TOP)}]}]}


def hand_over(pose, w):
    """`Lv4Finishing`: a trigger across the road (`w` wide) at the yard; the yard truck is
    swapped there for the second truck, which drives on."""
    return {"name": "Handover", "id": "handover", "components": [
        {"type": "BoxCollider", "size": [w, 4, 4], "center": [0, 2, 0], "is_trigger": True},
        {"type": "Lv4Finishing", "currntCar": "#own/YardTruck", "dummyCar": "#handover/ParkedTruck",
         "newCar": "#handover/SecondTruck", "CurrntPoint": "#handover/Marker", "newPoint": "#finishindicator",
         "fadeimg": "#handover/Fade", "FrstArrows": "#arrows_leg0", "SecondArrows": "#arrows_leg1",
         "anim": "#handover/Worker:Animator"}],
        "children": [
            {"name": "Marker", "position": [0, kit.ROAD_TOP + 0.03, 0], "components": [
                {"type": "MeshRenderer", "mesh": "plane", "size": [w - 1, 1, 3],
                 "materials": [{"color": [0.95, 0.8, 0.1, 1]}]}]},
            {"name": "ParkedTruck", "position": [14, 0, 0], "rotation": [0, 0, 0], "components": [
                {"type": "MeshRenderer", "mesh": "truck.gltf", "materials": [{"color": [0.95, 0.75, 0.1, 1]}]}],
                "children": wheels.rolling_tyres("truck.gltf")},
            {"name": "SecondTruck", "prefab": "prefabs/trucks/Truck2.json", "position": [0, kit.ROAD_TOP, 6]},
            {"name": "Worker", "position": [8, 0, -3], "components": [
                {"type": "MeshRenderer", "mesh": "capsule", "size": [0.6, 1.8, 0.6],
                 "materials": [{"color": [1, 0.5, 0.1, 1]}]},
                {"type": "Animator", "states": [
                    {"name": "Walk", "length": 3, "from": [8, 0.9, -3], "to": [14, 0.9, -3]}]}]},
            {"name": "Fade", "active": False, "components": [
                {"type": "Image", "rect": [-640, -360, 1280, 720], "color": [0, 0, 0, 0.85]}]}]}
