"""Level 5: a coupling point for the tanker ("OilTanker") and the gate it arms on the first
straight, a left turn off the main road to the oil pump, where the tanker is filled and paid for,
then a right turn to the depot where the finish empties it. The road is narrower again."""

import functools

import kit
import trailers
import wheels


def build():
    lv = kit.Level(5, "Level 5: a tanker coupled on the way, the oil pump off a left turn, paid with 200 coins "
                   "or an advert; the depot finish.", width=11)
    r = lv.route
    # The tanker is coupled before the pump fills it. The gate stands far enough before the turn
    # that its leaf, swung open along the left kerb, ends before the bend begins.
    r.straight(20).mark("Couple").straight(26).mark("Gate").straight(14)
    # The pump puts the filled tanker back on the road 50 m past its entry, just before the
    # second turn.
    r.left(90, 22).straight(25).mark("Pump")
    r.straight(58).right(90, 25).straight(21).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.side_road(r.start.ahead(60), 60)
    lv.yard("Forecourt", r["Pump"].ahead(forward=25, right=8), width=18, length=40)
    trailers.coupling_point(lv, r["Couple"], "OilTanker")
    trailers.gate(lv, r["Gate"], run_up=20.0)
    lv.place({"name": "OilPump", "prefab": "prefabs/missions/oil_pump.json"}, r["Pump"], keep_clear=40)
    lv.place({"name": "Finish", "prefab": "prefabs/missions/finish_line5.json"}, r["Finish"], keep_clear=25)
    camera_tour(lv, r)
    lv.scenery(seed=5)
    return lv


def camera_tour(lv, r):
    """`Lv5CutCams`: five shots with dips to black (the spawn, the pump with its pipeline, a tanker
    on the side road, the bend, the depot); the guidance arrows and the start panel end it."""
    lv.route_aids(["Couple", "Gate", "Pump", "Finish"])
    arrows = next(o for o in lv.objects if o["name"] == "Arrows")
    arrows.update({"id": "route_arrows", "active": False})
    start, pump, finish = r.start, r["Pump"], r["Finish"]
    side = start.ahead(60)

    yard = pump.ahead(25, 8)
    shot = functools.partial(trailers.camera, active=False)
    shots = [shot("Shot0", start.ahead(-16, -9).position(8), start.ahead(14).position(1)),
             shot("Shot1", pump.ahead(-22, -16).position(11), yard.position(0)),
             shot("Shot2", side.ahead(20, -14).position(6), side.ahead(34).position(1)),
             shot("Shot3", pump.ahead(45, -14).position(12), pump.ahead(76, 7).position(0)),
             shot("Shot4", finish.ahead(36, 15).position(8), finish.ahead(6).position(0))]
    lv.film_intro({"name": "Tour", "id": "tour", "components": [
        {"type": "Lv5CutCams", "cameraz": [f"#tour/{s['name']}" for s in shots], "fadeimg": "#tour/Fade",
         "pipe": "#tour/Pipe", "Truck": "#tour/Tanker", "Arrows": "#route_arrows"}],
        "children": shots + [
            {"name": "Fade", "active": False, "components": [
                {"type": "Image", "rect": [-640, -360, 1280, 720], "color": [0, 0, 0, 1]}]},
            # A round steel pipe on trestles: a square bar lying in the grass read as a stray beam.
            {"name": "Pipe", "active": False, "position": pump.ahead(25, 19).position(0), "rotation": pump.rotation(),
             "children": [{"name": "Run", "position": [0, 1.2, 0], "rotation": [90, 0, 0], "components": [
                 {"type": "MeshRenderer", "mesh": "cylinder", "size": [0.5, 36, 0.5],
                  "materials": [{"color": [0.55, 0.57, 0.6, 1]}]}]}] + [
                 {"name": f"Trestle{i}", "position": [0, 0.5, z], "components": [
                     {"type": "MeshRenderer", "mesh": "box", "size": [1.2, 1.0, 0.25],
                      "materials": [{"color": [0.3, 0.3, 0.32, 1]}]}]} for i, z in enumerate((-15, -5, 5, 15))]},
            # A tanker rolls up the side road as the third shot opens.
            {"name": "Tanker", "position": side.ahead(12).position(kit.ROAD_TOP), "rotation": side.rotation(),
             "components": [
                 {"type": "MeshRenderer", "mesh": "truck.gltf", "materials": [{"color": [0.85, 0.2, 0.1, 1]}]},
                 {"type": "Animator", "enabled": False, "default_state": "Roll", "states": [
                     {"name": "Roll", "length": 5, "from": side.ahead(12).position(kit.ROAD_TOP),
                      "to": side.ahead(48).position(kit.ROAD_TOP)}]}],
             "children": wheels.rolling_tyres("truck.gltf")}]})
