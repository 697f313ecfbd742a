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


def _button(name, rect, colour, label, calls):
    return {"name": name, "components": [
        {"type": "Image", "rect": rect, "color": colour}, {"type": "Button", "on_click": calls}], "children": [
        {"name": "Label", "components": [
            {"type": "Text", "text": label, "rect": [-rect[2] / 2 + 5, -20, rect[2] - 10, 40], "font_size": 22}]}]}


def exit_plaza(lv, pose, pid="exitplaza"):
    """A toll plaza across the road at `pose` with the exit panel (Plaza). Its arm, tagged "Gate",
    lifts as the truck's gate sensor reaches it and brings up the panel as it ends; just behind it
    the toll line, tagged "TPlaza", holds the truck (Playercontrolling) until a button of the panel
    sends it on: it is put on the road a few metres ahead. The panel pays the toll (Cash) or drives
    on (PlazaBtnCalling); Plaza's RewardAd shows no advert, so no button offers one."""
    w = lv.route.width
    hinge = pose.ahead(right=-(w / 2 + 0.5))
    # The truck stands about 13 m short of the toll line when it is held: its sensor reaches 10 m
    # past its origin. The exit lies a few metres on, where the driver's route picks it up again.
    exit_pose = pose.ahead(forward=-7)
    buttons = [
        _button("Pay", [-200, -70, 180, 50], [0.15, 0.6, 0.2, 1], "Pay 200$", [{"target": f"#{pid}", "call": "Plaza.Cash"}]),
        _button("DriveOn", [20, -70, 180, 50], [0.45, 0.45, 0.5, 1], "Drive on",
                [{"target": f"#{pid}", "call": "Plaza.PlazaBtnCalling"}]),
    ]
    panel = {"name": "Panel", "id": f"{pid}panel", "active": False, "components": [
        {"type": "Image", "rect": [-370, -110, 740, 240], "color": [0.08, 0.1, 0.14, 0.92]},
        {"type": "PanelSwitch"}], "children": [
        {"name": "Title", "components": [{"type": "Text", "text": "Toll plaza", "rect": [-350, 60, 700, 50], "font_size": 30}]},
        {"name": "Body", "components": [
            {"type": "Text", "text": "Pay the toll, or drive on: the truck moves on 3 seconds later.",
             "rect": [-350, 10, 700, 40], "font_size": 22}]},
    ] + buttons}
    root = {"name": pid.capitalize(), "id": pid, "components": [
        {"type": "Plaza", "plazascen": f"#{pid}panel", "plazapos": f"#{pid}/Exit"}], "children": [
        {"name": "Arm", "tag": "Gate", "position": hinge.position(0), "rotation": hinge.rotation(), "components": [
            {"type": "BoxCollider", "size": [w, 0.3, 0.3], "center": [w / 2, 1.1, 0]},
            {"type": "Animator", "enabled": False, "default_state": "Lift", "states": [
                {"name": "Lift", "length": 1.0, "turn_from": [0, 0, 0], "turn_to": [0, 0, 80],
                 "on_end": [{"target": f"#{pid}panel", "call": "PanelSwitch.Show"}]}]}],
         "children": [{"name": "Mesh", "scale": r3([w / 6.0, 1, 1]), "components": [
             {"type": "MeshRenderer", "mesh": "barrier_bar.gltf"}]}]},
        {"name": "TollLine", "tag": "TPlaza", "position": pose.ahead(forward=1).position(0),
         "rotation": pose.rotation(), "components": [
             {"type": "BoxCollider", "size": [w, 0.3, 0.3], "center": [0, 1.1, 0]}]},
        {"name": "Booth", "position": pose.ahead(forward=2, right=w / 2 + 2.5).position(0), "rotation": pose.rotation(),
         "components": [
             {"type": "MeshRenderer", "mesh": "toll_booth.gltf"},
             {"type": "BoxCollider", "size": [2.4, 3, 2.4], "center": [0, 1.5, 0]}]},
        {"name": "Exit", "position": exit_pose.position(kit.ROAD_TOP), "rotation": exit_pose.rotation()},
    ]}
    lv.objects.append(root)
    lv.top.append(panel)
    lv.keep_out.append((pose.x, pose.z, 12))
