#!/usr/bin/env python3
"""Writes the mission prefabs of data/prefabs/missions/ that the level scripts place.

Each prefab stands at a pose on a level's route: local +Z runs along the road, +X to the
driver's right, the road's surface 3 cm above y = 0. Standard library only.
Usage: make_mission_prefabs.py [OUTPUT_DIR]
"""
import json
import os
import sys

ROAD_TOP = 0.03
MARK_Y = ROAD_TOP + 0.04
DARK = [0.05, 0.05, 0.07, 0.9]
PANEL = [0.06, 0.08, 0.12, 0.94]
# Payment panels wait for an answer while the road lies ahead in the middle of the view: they
# hang from the top edge as a low strip just under the dashboard (as the trailer popups do),
# texts on the left and the buttons on the right, and end above the middle at every UI scale;
# narrow enough to leave the side panels' handles free at the largest scale.
PANEL_ANCHOR = [0.5, 1]
PANEL_RECT = [-420, -272, 840, 84]
BUTTON = [0.2, 0.24, 0.3, 0.95]
GREEN = [0.15, 0.6, 0.2, 1]
BLUE = [0.2, 0.35, 0.65, 1]
YELLOW = [1.0, 0.8, 0.1, 1]


def mesh(name, model, position=(0, 0, 0), rotation=None, active=True, size=None, colour=None, **extra):
    component = {"type": "MeshRenderer", "mesh": model}
    if size:
        component["size"] = list(size)
    if colour:
        component["materials"] = [{"color": colour}]
    obj = {"name": name, "position": list(position), "components": [component]}
    if rotation:
        obj["rotation"] = list(rotation)
    if not active:
        obj["active"] = False
    obj.update(extra)
    return obj


def solid(obj, size, center=(0, 0, 0)):
    obj["components"].append({"type": "BoxCollider", "size": list(size), "center": list(center)})
    return obj


def trigger(size, center=None):
    return {"type": "BoxCollider", "is_trigger": True, "size": list(size),
            "center": list(center or [0, size[1] / 2, 0])}


def mark(name, colour, z=0.0, active=True, length=9.0):
    return mesh(name, "plane", (0, MARK_Y, z), size=(4, 1, length), colour=colour, active=active)


def text(t, rect, size=24, align=None):
    component = {"type": "Text", "text": t, "font_size": size, "rect": rect}
    if align:
        component["align"] = align
    return component


def strip_texts(title, line, width):
    """A payment strip's title over its line, both from the strip's left edge."""
    return [{"name": "Title", "components": [text(title, [-400, 2, width, 36], 26, "left")]},
            {"name": "Goal", "components": [text(line, [-400, -36, width, 32], 18, "left")]}]


def strip_button(n, count):
    """The rect of the n-th of `count` buttons lined up at a payment strip's right end."""
    return [410 - (count - n) * 150 + 10, -22, 140, 44]


def button(name, rect, label, target, call, colour=BUTTON):
    return {"name": name, "components": [{"type": "Image", "rect": rect, "color": colour},
                                         {"type": "Button", "on_click": [{"target": target, "call": call}]}],
            "children": [{"name": "Label", "components": [
                text(label, [-rect[2] / 2, -rect[3] / 2, rect[2], rect[3]], 24)]}]}


def fade(name="Fade", label=""):
    obj = {"name": name, "active": False,
           "components": [{"type": "Image", "rect": [-640, -360, 1280, 720], "color": [0, 0, 0, 0.85]}]}
    if label:
        obj["children"] = [{"name": "Label", "components": [text(label, [-300, -30, 600, 60], 32)]}]
    return obj


def arrows(name, z0, active=True):
    """Three chevrons on the road that light in turn, pointing along +Z."""
    fid = name.lower()
    chevrons = [mesh(n, "box", (0, MARK_Y + 0.02, z0 + i * 5), size=(3.0, 0.04, 1.2), colour=YELLOW)
                for i, n in enumerate(("One", "Two", "Three"))]
    obj = {"name": name, "id": fid, "children": chevrons,
           "components": [{"type": "MovingArrows", "one": f"#{fid}/One", "two": f"#{fid}/Two",
                           "three": f"#{fid}/Three", "speed": 0.3}]}
    if not active:
        obj["active"] = False
    return obj


def view(name, eye, active=False):
    """A truck's scene: a camera at `eye` looking at the player vehicle."""
    fid = name.lower()
    return {"name": name, "id": fid, "active": active, "children": [
        {"name": "Eye", "position": list(eye)},
        {"name": "View", "components": [{"type": "Camera", "field_of_view": 50, "depth": 3},
                                        {"type": "ChaseCamera", "position": 3, "fixed_camera": f"#{fid}/Eye"}]}]}


def spare(name):
    return {"name": name, "active": False, "comment": "No showroom truck bears this tag."}


def log_yard():
    """The yard: its trigger across the road, the crane right of the road with the log pile in
    reach, the loading place 25 m in and the exit 55 m in."""
    truck_z, crane = 25.0, (9.0, 0.0, 25.0)
    pile = (crane[0], 0, crane[2] + 9.0)
    # The pile's top rows, three, two and one logs in the grooves of the row under them (the
    # pile model's fourth row and up, in the pile's own axes), which the crane takes; a log
    # stands on its lowest point.
    top = [(row, i) for row, count in enumerate((3, 2, 1)) for i in range(count)]
    cut1 = [mesh(f"PileTop{k}", "log.gltf", ((i - (2 - row) / 2) * 0.62, 0.2 + (3 + row) * 0.52, 0))
            for k, (row, i) in enumerate(top)]
    # Under the grab at the boom's end, lying across the boom.
    hanging = [mesh(f"Hanging{i}", "log.gltf", (0.0, -5.4 - 0.55 * (i // 3), 9.0 + (i % 3 - 1) * 0.62),
                    rotation=(0, 90, 0), active=False) for i in range(6)]
    arm = {"name": "Arm", "position": [0, 8.4, 0], "children": hanging,
           "components": [{"type": "MeshRenderer", "mesh": "crane_arm.gltf"},
                          {"type": "Animator", "enabled": False, "default_state": "Load", "states": [
                              {"name": "Load", "length": 5.0, "turn_from": [0, 0, 0], "turn_to": [0, -90, 0]}]}]}
    crane_obj = {"name": "Crane", "position": list(crane), "children": [arm],
                 "components": [{"type": "MeshRenderer", "mesh": "crane_base.gltf"},
                                {"type": "BoxCollider", "size": [4.2, 3, 5], "center": [0, 1.5, 0]}]}
    scenes = [view(f"Scene{n + 1}", (-11 - n, 6 + n, truck_z - 12)) for n in range(3)] + \
        [spare(f"Scene{n + 1}") for n in range(3, 6)]
    canvas = {"name": "Logcanvas", "active": False, "components": [
        {"type": "Image", "anchor": PANEL_ANCHOR, "rect": PANEL_RECT, "color": PANEL}], "children":
        strip_texts("Log yard", "Load the logs for 200$ or an advert", 360) + [
            button("Cash", strip_button(0, 3), "Pay 200$", "#yard", "LogsEntering.Cash", GREEN),
            button("Advert", strip_button(1, 3), "Watch ad", "#yard", "LogsEntering.RewardAd", BLUE),
            button("Wait", strip_button(2, 3), "Wait", "#yard", "LogsEntering.Popup1")]}
    obj = {"name": "LogYard", "id": "yard", "components": [trigger([12, 4, 4]), {
        "type": "LogsEntering", "fade": "#yard/Fade", "ParkPoint": "#yard/ParkPoint", "Logcanvas": "#yard/Logcanvas",
        "crane": "#yard/Crane/Arm", "finalArrows": "#yard/FinalArrows", "oldarrows": "#yard/OldArrows",
        "logscenes": [f"#yard/Scene{n + 1}" for n in range(6)],
        "cut1": [f"#yard/Pile/PileTop{i}" for i in range(6)],
        "cut2": [f"#yard/Crane/Arm/Hanging{i}" for i in range(6)],
        "sidLogPos": "#yard/LoadingPlace", "ActualspawnPos": "#yard/Exit"}], "children": [
        mark("ParkPoint", [1, 0.85, 0.1, 1], z=truck_z - 1.5),
        {"name": "LoadingPlace", "position": [0, ROAD_TOP + 0.05, truck_z]},
        {"name": "Exit", "position": [0, ROAD_TOP + 0.05, 55]},
        crane_obj,
        solid(mesh("Pile", "log_pile.gltf", pile, children=cut1), [4.6, 2.6, 6.0], [0, 1.3, 0]),
        solid(mesh("Pile2", "log_stack.gltf", (pile[0] + 6, 0, pile[2] - 4)), [4.6, 2.6, 6.0], [0, 1.3, 0]),
        arrows("OldArrows", -30), arrows("FinalArrows", 62, active=False),
        # The panel shows over the fade and names the yard itself: a label would say it twice.
        fade(), canvas] + scenes}
    return obj


# The coupled tanker's middle lies this far behind the truck's origin: the truck's hitch 1.8 m
# behind it and the tanker's kingpin 4.5 m ahead of the tanker's middle.
TANKER_BEHIND_TRUCK = 6.3


def oil_pump():
    """The pump: its trigger across the road, the pumps under a canopy right of the road, the
    filling place with the coupled tanker alongside the pumps, and the exit 50 m in."""
    fill_z = 20.0
    truck_z = fill_z + TANKER_BEHIND_TRUCK
    # The islands stand clear of the kerb at the road's edge (5.5 m out on the narrowest road).
    pumps = [solid(mesh(f"Pump{i}", "fuel_pump.gltf", (3.8, 0, fill_z - 5 + i * 5), rotation=(0, 180, 0)),
                   [1.4, 2.4, 2.2], [0, 1.2, 0]) for i in range(3)]
    canopy = mesh("Canopy", "pump_canopy.gltf", (6.0, 0, fill_z))
    scenes = []
    for n in range(3):
        # From behind the pumps, so that the hose and the tanker it fills are in the picture.
        s = view(f"Scene{n + 1}", (11.5 + 0.5 * n, 3.4 + 0.3 * n, fill_z - 5 - 0.5 * n))
        # The hose from the middle pump to the tanker's valve.
        s["children"].append(mesh("Hose", "cylinder", (2.6, 1.9, fill_z), rotation=(0, 0, 90),
                                  size=(0.2, 3.2, 0.2), colour=[0.08, 0.08, 0.08, 1]))
        s["children"].append({"name": "Flow", "position": [2.0, 1.5, fill_z], "components": [
            {"type": "ParticleSystem", "play_on_awake": True, "rate": 30, "speed": 1.5,
             "color": [0.15, 0.12, 0.08, 1]}]})
        scenes.append(s)
    panel = {"name": "FuelPayCanvas", "active": False, "components": [
        {"type": "Image", "anchor": PANEL_ANCHOR, "rect": PANEL_RECT, "color": PANEL}], "children":
        strip_texts("Tanker filled", "Pay 200$ for the oil, or watch an advert", 500) + [
            button("Pay", strip_button(0, 2), "Pay 200$", "#pump", "OiLTanker.PayDOllar", GREEN),
            button("Advert", strip_button(1, 2), "Watch ad", "#pump", "OiLTanker.WatchAd", BLUE)]}
    return {"name": "OilPump", "id": "pump", "components": [trigger([12, 4, 4]), {
        "type": "OiLTanker", "Oilscenes": ["#pump/Scene1", "#pump/Scene2", "#pump/Scene3"], "fade": "#pump/Fade",
        "parkpoint": "#pump/ParkPoint", "oldArrow": "#pump/OldArrow", "FinalArrow": "#pump/FinalArrow",
        "FuelPayCanvas": "#pump/FuelPayCanvas", "sidOilPos": "#pump/FillingPlace", "ActualspawnPos": "#pump/Exit"}],
        "children": [mark("ParkPoint", [1, 0.85, 0.1, 1], z=fill_z + 2.0, length=18.0),
                     {"name": "FillingPlace", "position": [0, ROAD_TOP + 0.05, truck_z]},
                     {"name": "Exit", "position": [0, ROAD_TOP + 0.05, 50]},
                     canopy] + pumps + [arrows("OldArrow", -30), arrows("FinalArrow", 58, active=False),
                                        fade(label="Filling the tanker"), panel] + scenes}


def plaza_entry():
    """The plaza: the entry trigger across the forecourt, the paint shop right of it, the exit
    marker "SpwnPlaza" 60 m on."""
    return {"name": "PlazaEntry", "id": "plaza_entry", "components": [
        trigger([12, 4, 4]), {"type": "SoundSource", "clip": "Bell", "play_on_awake": True, "enabled": False},
        {"type": "PlazaEntringg"}], "children": [
        mark("StopMark", [1, 0.85, 0.1, 1], z=6),
        solid(mesh("Building", "plaza.gltf", (16, 0, 10), rotation=(0, 180, 0)), [12, 6.5, 20], [0, 3.25, 0]),
        {"name": "Exit", "tag": "SpwnPlaza", "position": [0, ROAD_TOP + 0.05, 60]}]}


def finish_frame(fid, w=12.0):
    def post(name, x, y, size, colour):
        return mesh(name, "box", (x, y, 0), size=size, colour=colour, active=False)
    return [post("Finish1", -(w / 2 + 1), 3, (0.4, 6, 0.4), [0.9, 0.1, 0.1, 1]),
            post("Finish2", 0, 6, (w + 2, 0.6, 0.4), [1, 1, 1, 1]),
            post("Finish3", w / 2 + 1, 3, (0.4, 6, 0.4), [0.1, 0.3, 0.9, 1])]


def jashan(name="Jashan", x=0.0):
    return {"name": name, "active": False, "position": [x, 6, 12], "components": [
        {"type": "ParticleSystem", "play_on_awake": True, "rate": 60, "speed": 4, "color": [1, 0.85, 0.2, 1]}]}


def finish_common(fid):
    return {"Finish1": f"#{fid}/Finish1", "Finish2": f"#{fid}/Finish2", "Finish3": f"#{fid}/Finish3"}


def finish_line1():
    """The log yard level's finish: the truck parks under a second crane, which lifts the logs off."""
    fid = "finish1"
    arm = {"name": "Arm", "position": [0, 8.4, 0], "components": [
        {"type": "MeshRenderer", "mesh": "crane_arm.gltf"},
        {"type": "Animator", "enabled": False, "default_state": "Unload", "states": [
            {"name": "Unload", "length": 5.0, "turn_from": [0, -90, 0], "turn_to": [0, 0, 0]}]}]}
    f = {"type": "FinishLine1", "Jashan": f"#{fid}/Jashan", "whiteparking": f"#{fid}/ParkingWhite",
         "greenparking": f"#{fid}/ParkingGreen", "playerpos": f"#{fid}/ParkPosition", "FinishScen": f"#{fid}/FinishScen",
         "crane": f"#{fid}/Crane/Arm"}
    f.update(finish_common(fid))
    return {"name": "Finish", "id": fid, "components": [trigger([12, 4, 6]), f], "children": [
        mark("ParkingWhite", [1, 1, 1, 1], z=12), mark("ParkingGreen", [0.1, 0.8, 0.2, 1], z=12, active=False),
        {"name": "ParkPosition", "position": [0, ROAD_TOP + 0.1, 12]}, jashan(),
        {"name": "Crane", "position": [9, 0, 12], "children": [arm], "components": [
            {"type": "MeshRenderer", "mesh": "crane_base.gltf"},
            {"type": "BoxCollider", "size": [4.2, 3, 5], "center": [0, 1.5, 0]}]},
        solid(mesh("Stack", "log_stack.gltf", (9, 0, 21)), [4.6, 2.6, 6.0], [0, 1.3, 0]),
        view("FinishScen", (-12, 7, 0))] + finish_frame(fid)}


def finish_line5():
    """The oil pump level's finish: the tanker is emptied at the depot behind a fade."""
    fid = "finish5"
    f = {"type": "FinishLine5", "Jashan": f"#{fid}/Jashan", "whiteparking": f"#{fid}/ParkingWhite",
         "GreenParking": f"#{fid}/ParkingGreen", "fade": f"#{fid}/Fade", "parking": f"#{fid}/ParkingSign",
         "playerpos": f"#{fid}/ParkPosition"}
    f.update(finish_common(fid))
    # Far enough off the road that the outlet pipe and its valve end short of the kerb.
    tanks = [solid(mesh(f"Tank{i}", "oil_tank.gltf", (12.5, 0, 4 + i * 8), rotation=(0, 180, 0)), [6, 6, 6], [0, 3, 0])
             for i in range(2)]
    return {"name": "Finish", "id": fid, "components": [trigger([12, 4, 6]), f], "children": [
        mark("ParkingWhite", [1, 1, 1, 1], z=12), mark("ParkingGreen", [0.1, 0.8, 0.2, 1], z=12, active=False),
        {"name": "ParkPosition", "position": [0, ROAD_TOP + 0.1, 12]}, jashan(),
        mesh("ParkingSign", "box", (-7.5, 2.5, 4), size=(0.3, 2.2, 2.2), colour=[0.1, 0.3, 0.85, 1]),
        fade(label="Emptying the tanker")] + tanks + finish_frame(fid)}


def finish_line7():
    """The showroom level's finish: the truck leaves the picture and the delivered trailer stands
    in the celebration."""
    fid = "finish7"
    f = {"type": "FinishLine7", "Jashan": f"#{fid}/Jashan", "Jashan2": f"#{fid}/Jashan2",
         "Whiteparking": f"#{fid}/ParkingWhite", "GreenParkng": f"#{fid}/ParkingGreen", "fade": f"#{fid}/Fade",
         "parking": f"#{fid}/ParkingSign", "playerpos": f"#{fid}/ParkPosition"}
    f.update(finish_common(fid))
    return {"name": "Finish", "id": fid, "components": [trigger([12, 4, 6]), f], "children": [
        mark("ParkingWhite", [1, 1, 1, 1], z=12), mark("ParkingGreen", [0.1, 0.8, 0.2, 1], z=12, active=False),
        {"name": "ParkPosition", "position": [0, ROAD_TOP + 0.1, 12]}, jashan(x=-4), jashan("Jashan2", 4),
        mesh("ParkingSign", "box", (-7.5, 2.5, 4), size=(0.3, 2.2, 2.2), colour=[0.1, 0.3, 0.85, 1]),
        fade()] + finish_frame(fid)}


def lv4_finishing():
    """The hand-over point: a stop mark, a man who walks to the next vehicle, the arrows on to the
    next target. The level sets `currntCar`, `dummyCar` and `newCar` to its vehicles, and may
    move `NextPoint`."""
    fid = "handover"
    walker = {"name": "Walker", "position": [-5, 0, 2], "components": [
        {"type": "Animator", "states": [{"name": "Walk", "length": 3.0, "from": [-5, 0, 2], "to": [-5, 0, 14]}]}],
        "children": [mesh("Body", "cylinder", (0, 0.9, 0), size=(0.5, 1.8, 0.5), colour=[0.2, 0.3, 0.7, 1]),
                     mesh("Head", "sphere", (0, 2.0, 0), size=(0.45, 0.45, 0.45), colour=[0.9, 0.75, 0.6, 1])]}
    return {"name": "HandOver", "id": fid, "components": [trigger([12, 4, 4]), {
        "type": "Lv4Finishing", "currntCar": None, "dummyCar": None, "newCar": None,
        "CurrntPoint": f"#{fid}/CurrentPoint", "newPoint": f"#{fid}/NextPoint", "fadeimg": f"#{fid}/Fade",
        "FrstArrows": f"#{fid}/FirstArrows", "SecondArrows": f"#{fid}/SecondArrows", "anim": f"#{fid}/Walker"}],
        "children": [mark("CurrentPoint", [1, 0.85, 0.1, 1], z=3),
                     mark("NextPoint", [0.1, 0.8, 0.2, 1], z=60, active=False),
                     arrows("FirstArrows", -30), arrows("SecondArrows", 20, active=False),
                     fade(label="Changing vehicles"), walker]}


def point_levels():
    """A checkpoint across the road: two flag posts and a bell, gone once passed."""
    return {"name": "Checkpoint", "id": "point", "components": [
        trigger([12, 4, 2]), {"type": "PointLevels", "sounnd": "#point/Bell"}], "children": [
        mesh("PostL", "box", (-6.6, 2, 0), size=(0.3, 4, 0.3), colour=YELLOW),
        mesh("PostR", "box", (6.6, 2, 0), size=(0.3, 4, 0.3), colour=YELLOW),
        mesh("Banner", "box", (0, 4.1, 0), size=(13.5, 0.5, 0.1), colour=[0.9, 0.2, 0.1, 1]),
        {"name": "Bell", "components": [{"type": "SoundSource", "clip": "Bell"}]}]}


PREFABS = {
    "log_yard": (log_yard, "The log yard (LogsEntering): trigger, crane, log pile, the trucks' scenes and its panel."),
    "oil_pump": (oil_pump, "The oil pump (OiLTanker): trigger, pumps, the trucks' filling scenes and the payment panel."),
    "plaza_entry": (plaza_entry, "The plaza's entry (PlazaEntringg), its building and the exit marker SpwnPlaza."),
    "finish_line1": (finish_line1, "Finish of the log yard level (FinishLine1) with its unloading crane."),
    "finish_line5": (finish_line5, "Finish of the oil pump level (FinishLine5) at the depot."),
    "finish_line7": (finish_line7, "Finish of the showroom level (FinishLine7)."),
    "lv4_finishing": (lv4_finishing, "The hand-over point (Lv4Finishing); the level sets currntCar, dummyCar, newCar."),
    "point_levels": (point_levels, "A checkpoint (PointLevels) with its bell."),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "prefabs", "missions")
    os.makedirs(out, exist_ok=True)
    for name, (build, comment) in PREFABS.items():
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump({"comment": comment, "object": build()}, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
