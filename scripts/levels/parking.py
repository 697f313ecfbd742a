"""Pieces of the parking runs: gates the truck opens by driving up to them, and checkpoints."""

import kit
from kit import r3


def touch_gate(lv, pose, gid="touchgate"):
    """A swing gate across the road at `pose`, tagged "Gate": the truck's gate sensor, which reaches
    ahead of the cab, touches the leaf and swings it open (Playercontrolling) before the truck
    gets there. Hinged on the left; posts on both sides."""
    w = lv.route.width
    hinge = pose.ahead(right=-(w / 2 + 0.5))

    def post(name, right):
        at = pose.ahead(right=right)
        return {"name": name, "position": at.position(1.3), "rotation": at.rotation(), "components": [
            {"type": "MeshRenderer", "mesh": "box", "size": [0.3, 2.6, 0.3], "materials": [{"color": [0.32, 0.33, 0.35, 1]}]},
            {"type": "BoxCollider", "size": [0.3, 2.6, 0.3]}]}

    root = {"name": gid.capitalize(), "id": gid, "children": [
        {"name": "Leaf", "tag": "Gate", "position": hinge.position(0), "rotation": hinge.rotation(), "components": [
            {"type": "BoxCollider", "size": [w + 1, 2.4, 0.3], "center": [(w + 1) / 2, 1.2, 0]},
            {"type": "Animator", "enabled": False, "default_state": "Open",
             "states": [{"name": "Open", "length": 1.0, "turn_from": [0, 0, 0], "turn_to": [0, -100, 0]}]}],
         "children": [{"name": "Mesh", "scale": r3([(w + 1) / 7.0, 1, 1]), "components": [
             {"type": "MeshRenderer", "mesh": "swing_gate.gltf"}]}]},
        post("HingePost", -(w / 2 + 0.5)),
        post("FarPost", w / 2 + 0.5),
    ]}
    lv.objects.append(root)
    lv.keep_out.append((pose.x, pose.z, 12))


def checkpoint(lv, pose, name):
    """A checkpoint across the road (PointLevels): a bell rings as the truck passes, and it goes."""
    lv.place({"name": name, "prefab": "prefabs/missions/point_levels.json"}, pose)
