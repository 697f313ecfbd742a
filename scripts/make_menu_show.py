#!/usr/bin/env python3
"""Writes data/prefabs/menu/DanceShow.json, the menu's dance show: six trucks on turntables in a
ring round a stage, each under its own spot light with its own song, a phone on the stage, and a
camera dolly that circles them on a path. The dolly carries the show's trigger volume; a cue body
before each truck starts that truck's turn as the volume reaches it.

Edit this script, not the file. Standard library only.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "levels"))
import wheels  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "prefabs", "menu", "DanceShow.json")
# The stage stands beyond the far clip of the showroom at the origin, so that neither camera sees
# the other's floor floating on its horizon.
C = (1500.0, 0.0, 0.0)
R_TRUCK, R_CAM = 13.0, 27.0
PAINT = [[0.85,0.15,0.1,1],[0.1,0.35,0.85,1],[0.95,0.75,0.1,1],[0.15,0.65,0.25,1],[0.9,0.9,0.92,1],[0.55,0.2,0.7,1]]
SONGS = ["Song1","Song2","Song3","Song4","Song5","Song6"]


def r3(v):
    return [round(float(x), 3) for x in v]


def local(angle, radius, y=0.0):
    """A point of the stage at a bearing (degrees, 0 towards +Z) and a distance from its centre."""
    a = math.radians(angle)
    return r3([radius * math.sin(a), y, radius * math.cos(a)])


def truck_angle(i):
    return 30 + 60 * (i - 1)


children = []
children.append({"name": "Floor", "components": [{"type": "MeshRenderer", "mesh": "plane", "size": [90, 1, 90],
    "materials": [{"color": [0.16, 0.17, 0.2, 1]}]}]})
# At low quality the world is lit per vertex by the sun and sky alone, without the spots, so the
# sun alone must show the trucks' paint and detail on the home screen.
children.append({"name": "Sun", "rotation": [55, -40, 0], "components": [{"type": "Light", "kind": "sun", "intensity": 1.1}]})
for i in range(1, 7):
    a = truck_angle(i)
    children.append({"name": f"Stage{i}", "position": local(a, R_TRUCK, 0.1), "components": [
        {"type": "MeshRenderer", "mesh": "cylinder", "size": [8, 0.2, 8], "materials": [{"color": [0.35, 0.36, 0.4, 1]}]}]})
    children.append({"name": f"Spot{i}", "position": local(a, R_TRUCK - 2, 11), "rotation": [70, a + 180, 0],
        "components": [{"type": "Light", "kind": "spot", "color": r3([0.6 + 0.4*PAINT[i-1][0], 0.6 + 0.4*PAINT[i-1][1], 0.6 + 0.4*PAINT[i-1][2], 1]),
                        "intensity": 2.2, "range": 30, "spot_angle": 50}]})
    children.append({"name": f"Truck{i}", "id": f"truck{i}", "position": local(a, R_TRUCK, 0.2), "rotation": [0, a, 0],
        "components": [{"type": "ObjectRotation", "enabled": False, "speed": 45, "y": True}],
        "children": [{"name": "Dancer", "id": f"dancer{i}", "components": [
            {"type": "MeshRenderer", "mesh": "truck.gltf", "materials": [{"color": PAINT[i-1]}]},
            {"type": "Animator", "default_state": "Idle", "states": [
                {"name": "Idle", "length": 1, "loop": True, "from": [0, 0, 0], "to": [0, 0, 0]},
                {"name": "Hop", "length": 0.22, "next": "Drop", "from": [0, 0, 0], "to": [0, 0.7, 0]},
                {"name": "Drop", "length": 0.22, "next": "Hop", "from": [0, 0.7, 0], "to": [0, 0, 0]}],
             "transitions": [{"param": f"Dance{i}", "value": 1, "state": "Hop"},
                             {"param": f"Dance{i}", "value": 2, "state": "Idle"}]},
            {"type": "SoundSource", "clip": SONGS[i-1], "loop": True, "volume": 0.7, "group": 1}],
            "children": wheels.rolling_tyres("truck.gltf")}]})
    # The camera's volume meets this marker a little before it faces the truck; the marker is a
    # body so that the volume, moved by its path, notices it.
    children.append({"name": f"Cue{i}", "tag": f"{i}truck", "position": local(a - 14, R_CAM, 4.5), "rotation": [0, a - 14 + 90, 0],
        "components": [{"type": "RigidBody", "kinematic": True, "mass": 1}, {"type": "BoxCollider", "size": [1.5, 3, 1.5]}]})
children.append({"name": "Phone", "id": "phone", "active": False, "position": [0, 0, 0], "children": [
    {"name": "Stand", "position": [0, 1, 0], "components": [{"type": "MeshRenderer", "mesh": "cylinder", "size": [1.2, 2, 1.2],
        "materials": [{"color": [0.3, 0.3, 0.34, 1]}]}]},
    {"name": "Handset", "position": [0, 3.6, 0], "rotation": [0, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "box", "size": [1.6, 3.2, 0.25],
        "materials": [{"color": [0.05, 0.05, 0.06, 1]}]}, {"type": "ObjectRotation", "speed": 60, "y": True}], "children": [
        {"name": "Screen", "position": [0, 0.1, 0.14], "components": [{"type": "MeshRenderer", "mesh": "box", "size": [1.4, 2.7, 0.02],
            "materials": [{"color": [0.2, 0.6, 0.9, 1], "emission": [0.2, 0.55, 0.9, 1]}]}]},
        {"name": "ScreenBack", "position": [0, 0.1, -0.14], "components": [{"type": "MeshRenderer", "mesh": "box", "size": [1.4, 2.7, 0.02],
            "materials": [{"color": [0.2, 0.6, 0.9, 1], "emission": [0.2, 0.55, 0.9, 1]}]}]}]},
    {"name": "Glow", "position": [0, 7, 0], "rotation": [90, 0, 0], "components": [{"type": "Light", "kind": "point", "color": [0.4, 0.7, 1, 1], "intensity": 1.5, "range": 14}]}]})
# The dolly starts 30 degrees before truck 1 and goes round in 10-degree steps, turning right.
path = []
start = truck_angle(1) - 30
for k in range(36):
    path.append({"name": f"W{k}", "position": local(start + 10*(k+1), R_CAM, 4.5)})
children.append({"name": "ShowPath", "id": "show_path", "components": [{"type": "EditorPath"}], "children": path})
cam = {"name": "ShowCamera", "id": "show_camera", "position": local(start, R_CAM, 4.5), "rotation": [0, start + 90, 0],
    "components": [
        {"type": "SphereCollider", "radius": 1.2, "is_trigger": True},
        {"type": "MovePathScript", "PathFollow": "#show_path", "speed": 3.0, "reachDisance": 1.0, "rotationSpeed": 4},
        {"type": "camerTriggerAnim", "trucks": [f"#truck{i}" for i in range(1, 7)],
         "Dances": [f"#dancer{i}:Animator" for i in range(1, 7)], "Phone": "#phone"}],
    "children": [{"name": "Lens", "position": [0, 0, 0], "rotation": [9, 90, 0],
                  "components": [{"type": "Camera", "field_of_view": 55, "background": [0.05, 0.06, 0.09, 1]}]}]}
children.append(cam)
doc = {"comment": "The menu's dance show: six trucks on turntables round a stage, a camera dolly circling them whose volume cues each truck's turn.",
       "object": {"name": "DanceShow", "position": r3(C), "children": children}}
with open(OUT, "w") as f:
    json.dump(doc, f, indent=1)
    f.write("\n")
