"""Trailer missions for the level scripts: hitching spots, coupling points, delivery stations,
gates and barriers, built as inline objects so that one mission can name another's objects
(the station hides the trailer that the hitching spot coupled).

A truck is sent for a trailer by a coupler (`order`): a small solid box tagged with the trailer's
colour or type that rides on the truck's hitch until a trailer is coupled, so the trigger of the
hitching spot or coupling point sees the trailer's tag arrive with the truck. The coupled trailer
is a real trailer on the vehicle package's hitch (`Trailer.follow_player`), shown by the mission
behind the truck; it carries the colour tag on to the delivery station.
"""

import math

import kit
import wheels
from kit import ROAD_TOP, ROAD_STAGGER, MARK_LIFT, r3

COLOURS = {
    "OrangeT": ("orange", [1.0, 0.5, 0.08, 1]),
    "WhiteT": ("white", [0.95, 0.95, 0.95, 1]),
    "YellowT": ("yellow", [1.0, 0.85, 0.1, 1]),
    "RedT": ("red", [0.85, 0.12, 0.1, 1]),
    "SilverT": ("silver", [0.7, 0.72, 0.75, 1]),
    "BlueT": ("blue", [0.15, 0.3, 0.85, 1]),
}
CUT_FIELDS = [("OrngCut", "OrangeT"), ("WhiteCut", "WhiteT"), ("Yellowcut", "YellowT"),
              ("RedCut", "RedT"), ("SilverCut", "SilverT"), ("BlueCut", "BlueT")]
# Trailer types in the order of a coupling point's `Trailers`, with the model each one is.
TYPES = [("White", "trailer_box.gltf", [0.95, 0.95, 0.95, 1]),
         ("Green", "trailer_box.gltf", [0.2, 0.6, 0.25, 1]),
         ("Red", "trailer_box.gltf", [0.8, 0.15, 0.1, 1]),
         ("Bed", "trailer_flatbed.gltf", [0.9, 0.9, 0.88, 1]),
         ("CarTrailer", "trailer_car_carrier.gltf", [0.9, 0.9, 0.9, 1]),
         ("OilTanker", "trailer_tanker.gltf", [0.85, 0.85, 0.88, 1]),
         ("CLoader", "trailer_low_loader.gltf", [0.95, 0.75, 0.15, 1]),
         ("Hloader", "trailer_flatbed.gltf", [0.3, 0.45, 0.8, 1]),
         ("D_Truck", "trailer_tipper.gltf", [0.9, 0.55, 0.1, 1])]
TYPE_NAMES = {"CLoader": "low loader", "D_Truck": "tipper", "Bed": "flatbed", "CarTrailer": "car carrier",
              "OilTanker": "tanker", "Hloader": "heavy flatbed", "White": "white box", "Green": "green box",
              "Red": "red box"}

# The trucks' hitch (VehicleController.hitch) and the trailers' kingpin, in their own axes.
TRUCK_HITCH_BACK = 1.8
KINGPIN = [0, 1.2, 4.5]
# A trailer's deck reaches this far ahead of its kingpin, and a truck's rear wheels this far
# behind its hitch (tyre included, with a little air): in the coupling film the truck stands
# that much further ahead than a coupled one would, so that the deck stops behind its wheels
# instead of cutting through them.
DECK_AHEAD_OF_KINGPIN = 1.5
REAR_WHEELS_BEHIND_HITCH = 1.3
FILM_CLEARANCE = DECK_AHEAD_OF_KINGPIN + REAR_WHEELS_BEHIND_HITCH
MARK_Y = ROAD_TOP + ROAD_STAGGER + MARK_LIFT


def _pose_dict(pose, y=0.0):
    return {"position": pose.position(y), "rotation": pose.rotation()}


# The trailers' physics wheels, the same for every type: (name, x, y, z, radius).
AXLES = [(f"Axle{i}{side}", x, 0.5, z, 0.5) for i, z in enumerate((-5.0, -3.9)) for side, x in (("L", -1.05), ("R", 1.05))]


def trailer(name, tag, mesh="trailer_flatbed.gltf", colour=(1, 1, 1, 1), active=False, follow=True, extra=None):
    """A trailer on its own wheels; shown behind the truck, it couples to it. Its model's wheels
    that stand where a physics wheel is are that wheel's tyres; the others roll."""
    carried, rolling = wheels.carried_tyres(mesh, AXLES)
    obj = {
        "name": name, "tag": tag, "active": active,
        "components": [
            {"type": "RigidBody", "mass": 2500, "drag": 0.01, "angular_drag": 0.05, "center_of_mass": [0, 1.0, -1.0]},
            {"type": "BoxCollider", "size": [2.5, 1.0, 11.5], "center": [0, 1.7, 0]},
            {"type": "Trailer", "hitch": KINGPIN, "jackknife_limit": 65, "follow_player": follow},
        ],
        "children": [{"name": "Body", "components": [
            {"type": "MeshRenderer", "mesh": mesh, "materials": [{"color": list(colour)}]}]}] + [
            {"name": n, "position": [x, y, z], "components": [{"type": "Wheel", "radius": r}],
             **({"children": [carried[n]]} if carried[n] else {})}
            for n, x, y, z, r in AXLES] + rolling,
    }
    if extra:
        obj["children"] += extra
    return obj


def prop(name, mesh, pose=None, colour=None, collider=None, position=None, rotation=None, active=True):
    comps = [{"type": "MeshRenderer", "mesh": mesh}]
    if colour:
        comps[0]["materials"] = [{"color": colour}]
    if collider:
        size, centre = collider
        comps.append({"type": "BoxCollider", "size": r3(size), "center": r3(centre)})
    obj = {"name": name, "components": comps}
    if pose is not None:
        obj.update(_pose_dict(pose))
    if position is not None:
        obj["position"] = r3(position)
    if rotation is not None:
        obj["rotation"] = r3(rotation)
    if not active:
        obj["active"] = False
    return obj


def sign(pose, colour):
    """A board on a post beside the road, in the mission's colour."""
    return {"name": "Sign", **_pose_dict(pose), "children": [
        {"name": "Post", "position": [0, 1.5, 0], "components": [
            {"type": "MeshRenderer", "mesh": "box", "size": [0.2, 3, 0.2], "materials": [{"color": [0.3, 0.3, 0.32, 1]}]}]},
        {"name": "Board", "position": [0, 3.2, 0], "components": [
            {"type": "MeshRenderer", "mesh": "box", "size": [2.4, 1.2, 0.15], "materials": [{"color": list(colour)}]}]}]}


def mark(name, pose, colour, active=True, size=(4, 1, 9)):
    obj = {"name": name, "position": pose.position(MARK_Y), "rotation": pose.rotation(),
           "components": [{"type": "MeshRenderer", "mesh": "plane", "size": list(size), "materials": [{"color": colour}]}]}
    if not active:
        obj["active"] = False
    return obj


def arrows(name, pose, active=True, colour=(1.0, 0.85, 0.1, 1), aid=None):
    """Three chevrons on the road that light up in turn towards the pose's heading."""
    aid = aid or name.lower()
    chevrons = []
    for i, step in enumerate(("One", "Two", "Three")):
        chevrons.append({"name": step, "position": [0, 0, i * 4.0], "children": [
            {"name": side, "position": [x, MARK_Y + 0.01, 0], "rotation": [0, yaw, 0], "components": [
                {"type": "MeshRenderer", "mesh": "plane", "size": [0.6, 1, 2.4], "materials": [{"color": list(colour)}]}]}
            for side, x, yaw in (("L", -0.7, 35), ("R", 0.7, -35))]})
    obj = {"name": name, "id": aid, "position": pose.position(), "rotation": pose.rotation(),
           "components": [{"type": "MovingArrows", "one": f"#{aid}/One", "two": f"#{aid}/Two",
                           "three": f"#{aid}/Three", "speed": 0.4}],
           "children": chevrons}
    if not active:
        obj["active"] = False
    return obj


def order(tag):
    """The coupler that sends the truck for a trailer with `tag` (parked out of sight until then)."""
    return {"name": f"Order{tag}", "tag": tag, "position": [0, -5, 0], "components": [
        {"type": "BoxCollider", "size": [0.4, 0.3, 0.4], "center": [0, 0.3, 0]}, {"type": "Coupler"}]}


def brakes(name="Brakes"):
    return {"name": name, "components": [
        {"type": "SoundSource", "clip": "Brakes", "volume": 0.8, "play_on_awake": True, "enabled": False}]}


def look_at(position, target):
    """Euler angles (degrees) of a camera at `position` looking at `target`."""
    dx, dy, dz = (t - p for t, p in zip(target, position))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [pitch, yaw % 360.0, 0]


def camera(name, position, target, depth=2, active=True, fov=55):
    """A camera at `position` looking at `target`."""
    obj = {"name": name, "position": r3(position), "rotation": r3(look_at(position, target)),
           "components": [{"type": "Camera", "field_of_view": fov, "depth": depth}]}
    if not active:
        obj["active"] = False
    return obj


def caption(name, text):
    """A line of text on a dark band near the bottom of the screen, above the banner slot there
    at every UI scale."""
    return {"name": name, "components": [
        {"type": "Image", "anchor": [0.5, 0], "rect": [-420, 110, 840, 60], "color": [0.05, 0.06, 0.08, 0.8]}], "children": [
        {"name": "Text", "components": [{"type": "Text", "text": text, "rect": [-410, -25, 820, 50], "font_size": 26}]}]}


def fade(name="Fade"):
    return {"name": name, "active": False, "components": [
        {"type": "Image", "rect": [-700, -400, 1400, 800], "color": [0.02, 0.02, 0.03, 1]}]}


# Mission popups that wait for an answer hang from the screen's top edge just below the
# dashboard, a low strip with its button at the side, so that the road ahead stays in view in
# the middle of the screen at every UI scale.
POPUP_ANCHOR = [0.5, 1]
POPUP_RECT = [-380, -272, 760, 84]
POPUP_COLOUR = [0.08, 0.1, 0.14, 0.95]


def popup_texts(title, text, width=540):
    """The popup's title over its line of text, both from its left edge."""
    return [
        {"name": "Title", "components": [{"type": "Text", "text": title, "rect": [-360, 2, width, 36],
                                          "font_size": 26, "align": "left"}]},
        {"name": "Body", "components": [{"type": "Text", "text": text, "rect": [-360, -36, width, 32],
                                         "font_size": 18, "align": "left"}]}]


def popup_ok_button(on_click):
    return {"name": "Ok", "components": [
        {"type": "Image", "rect": [220, -22, 140, 44], "color": [0.15, 0.6, 0.2, 1]},
        {"type": "Button", "on_click": on_click}], "children": [
        {"name": "Label", "components": [{"type": "Text", "text": "OK", "rect": [-60, -20, 120, 40], "font_size": 24}]}]}


def popup_panel(name, title, text, target, tag=None):
    """A small panel with an OK button that hides `target` (the panel itself by default)."""
    return {"name": name, "id": target, **({"tag": tag} if tag else {}), "components": [
        {"type": "Image", "anchor": POPUP_ANCHOR, "rect": POPUP_RECT, "color": POPUP_COLOUR},
        {"type": "PanelSwitch"}], "children": popup_texts(title, text) + [
        popup_ok_button([{"target": f"#{target}", "call": "PanelSwitch.Hide"}])]}


def hitching_spot(lv, pose, tag, next_goal, next_parking, sid="hitch", bay_side=1, popup_tag=None):
    """A hitching spot on the route at `pose` with a trailer of colour `tag` waiting in a bay beside
    it. `next_goal` is what the popup names; `next_parking` the reference of the next parking mark;
    `popup_tag` tags the popup's panel. Returns the reference of the trailer that the spot couples
    to the truck."""
    w = lv.route.width
    word, colour = COLOURS[tag]
    side = bay_side * (w / 2 + 9)
    bay = pose.ahead(forward=4, right=side)
    lv.yard(f"{sid.capitalize()}Bay", bay, width=14, length=34)
    waiting = bay.ahead(forward=-6)           # the trailer's origin, kingpin forward
    during = waiting.ahead(forward=KINGPIN[2] + TRUCK_HITCH_BACK + FILM_CLEARANCE)
    exit_pose = pose.ahead(forward=26)
    cam_at = during.ahead(forward=-7, right=bay_side * 10)
    hitch_at = during.ahead(forward=-TRUCK_HITCH_BACK)
    cuts = []
    for field, ctag in CUT_FIELDS:
        cword, ccolour = COLOURS[ctag]
        cuts.append({"name": field, "active": False, "children": [
            camera("View", cam_at.position(4.0), hitch_at.position(1.2)),
            caption("Caption", f"Coupling the {cword} trailer..."),
            {"name": "Lamp", "position": during.ahead(forward=-3).position(4.2), "components": [
                {"type": "MeshRenderer", "mesh": "sphere", "size": [0.5, 0.5, 0.5],
                 "materials": [{"color": ccolour, "emission": ccolour}]}]}]})
    station = {
        "type": "TrailerAtttachT",
        **{field: f"#{sid}/Cuts/{field}" for field, _ in CUT_FIELDS},
        "AttachAbleTrailer": f"#{sid}/Waiting", "popup": f"#{sid}/Popup", "Parking": f"#{sid}/Parking",
        "nxtparking": next_parking, "Arrows": f"#{sid}arrows", "oldarrow": f"#{sid}old",
        "brakes": f"#{sid}/Brakes", "AttachSpawn": f"#{sid}/Exit", "duringspawn": f"#{sid}/During",
    }
    root = {"name": sid.capitalize(), "id": sid, "children": [
        {"name": "Spot", **_pose_dict(pose), "components": [
            {"type": "BoxCollider", "size": [w, 4, 4], "center": [0, 2, 0], "is_trigger": True}, station]},
        {"name": "Cuts", "children": cuts},
        {**prop("Waiting", "trailer_flatbed.gltf", pose=waiting, colour=colour,
                collider=([2.5, 1.0, 8.0], [0, 1.7, -2.0])), "children": wheels.rolling_tyres("trailer_flatbed.gltf")},
        {"name": "Popup", "active": False, "children": [
            trailer("Coupled", tag, colour=colour, active=True),
            popup_panel("Panel", f"The {word} trailer is on", f"Take it to the {next_goal}.", f"{sid}panel",
                        tag=popup_tag)]},
        mark("Parking", pose, [1.0, 0.85, 0.1, 1]),
        brakes(),
        {"name": "During", "position": during.position(ROAD_TOP), "rotation": during.rotation()},
        {"name": "Exit", "position": exit_pose.position(ROAD_TOP), "rotation": exit_pose.rotation()},
        sign(bay.ahead(forward=10, right=bay_side * 6), colour),
    ]}
    lv.objects.append(root)
    lv.keep_out.append((bay.x, bay.z, 22))
    old = arrows(f"{sid.capitalize()}Old", pose.ahead(forward=-30))
    ahead = arrows(f"{sid.capitalize()}Arrows", exit_pose.ahead(forward=8), active=False)
    lv.objects += [old, ahead]
    lv.top.append(order(tag))
    return f"#{sid}/Popup/Coupled"


SITES = {
    "house": ("TrailerAtttachHouseLoading", "house.gltf", ([8, 6, 6], [0, 3, 0]), 20.0),
    "showroom": ("TrailerAtttachShowroom", "showroom.gltf", ([22, 7, 16], [0, 3.5, 0]), 2.0),
    "construction": ("TrailerAtttachConstruction", "construction_site.gltf", ([16, 7, 12], [0, 3.5, 0]), 22.0),
}


def delivery_station(lv, pose, kind, trailer_ref, tag, sid=None, side=1):
    """A delivery station of `kind` beside the route at `pose`: its trigger across the road takes the
    coupled trailer; the truck is parked on the forecourt for the scene and sent on ahead."""
    cls, mesh, collider, _ = SITES[kind]
    sid = sid or kind
    w = lv.route.width
    word, colour = COLOURS[tag]
    yard = pose.ahead(forward=14, right=side * (w / 2 + 12))
    lv.yard(f"{kind.capitalize()}Yard", yard, width=20, length=40)
    during = yard.ahead(forward=8)
    building = yard.ahead(right=side * 22, turn=-90 * side)
    exit_pose = pose.ahead(forward=40)
    cam = yard.ahead(forward=-22, right=-side * 12)
    title = {"house": "the house", "showroom": "the showroom", "construction": "the construction site"}[kind]

    def boxes(names, active, poses, colours, size=(1.4, 1.2, 1.4)):
        out = []
        for n, p, c in zip(names, poses, colours):
            o = {"name": n, **_pose_dict(p, y=ROAD_TOP + size[1] / 2), "components": [
                {"type": "MeshRenderer", "mesh": "box", "size": list(size), "materials": [{"color": c}]}]}
            if not active:
                o["active"] = False
            out.append(o)
        return out

    crate = [[0.62, 0.45, 0.25, 1], [0.55, 0.4, 0.22, 1], [0.7, 0.52, 0.3, 1]]
    # First shot: the load waiting on the forecourt; second: the load taken to the building.
    shot1 = boxes(["Load0", "Load1", "Load2"], True,
                  [yard.ahead(forward=i * 2.2 - 12, right=-side * 7) for i in range(3)], crate)
    shot2 = boxes(["Unloaded0", "Unloaded1", "Unloaded2"], False,
                  [yard.ahead(forward=i * 2.2 - 2.2, right=side * 8) for i in range(3)], crate)
    cuts = []
    for field, ctag in CUT_FIELDS[:3]:
        cword, _ = COLOURS[ctag]
        cuts.append({"name": field, "active": False, "children": [
            camera("View", cam.position(7.0), during.ahead(forward=-6, right=side * 4).position(1.5)),
            caption("Caption", f"Delivering the {cword} trailer to {title}...")]})
    fields = {
        "type": cls, **{f: f"#{sid}/Cuts/{f}" for f, _ in CUT_FIELDS[:3]},
        "AttachAbleTrailer": trailer_ref, "Parking": f"#{sid}/Parking", "Arrows": f"#{sid}arrows",
        "brakes": f"#{sid}/Brakes", "fade": f"#{sid}/Fade", "finalArrows": f"#{sid}final",
        "cut1": [f"#{sid}/Shot1/{o['name']}" for o in shot1], "cut2": [f"#{sid}/Shot2/{o['name']}" for o in shot2],
        "AttachSpawn": f"#{sid}/Exit", "duringspawn": f"#{sid}/During",
    }
    children = [
        {"name": "Station", **_pose_dict(pose), "components": [
            {"type": "BoxCollider", "size": [w, 4, 4], "center": [0, 2, 0], "is_trigger": True}, fields]},
        {"name": "Cuts", "children": cuts},
        prop("Building", mesh, pose=building, collider=collider),
        mark("Parking", during, [1.0, 0.85, 0.1, 1], active=False, size=(4, 1, 20)),
        arrows("Arrows", pose.ahead(forward=4, right=side * 4, turn=side * 60), active=(kind == "house"),
               aid=f"{sid}arrows"),
        brakes(),
        fade(),
        arrows("Final", exit_pose.ahead(forward=6), active=False, aid=f"{sid}final"),
        {"name": "Shot1", "children": shot1},
        {"name": "Shot2", "children": shot2},
        {"name": "During", "position": during.position(ROAD_TOP), "rotation": during.rotation()},
        {"name": "Exit", "position": exit_pose.position(ROAD_TOP), "rotation": exit_pose.rotation()},
    ]
    if kind == "showroom":
        # Third shot: new stock on show in front of the hall, in the trailer's colour.
        shot3 = boxes(["Show0", "Show1", "Show2"], False,
                      [yard.ahead(forward=i * 5.5 - 9.0, right=side * 7) for i in range(3)],
                      [colour] * 3, size=(2.2, 1.6, 4.5))
        children.append({"name": "Shot3", "children": shot3})
        fields["Cut3"] = [f"#{sid}/Shot3/{o['name']}" for o in shot3]
    root = {"name": kind.capitalize(), "id": sid, "children": children}
    lv.objects.append(root)
    lv.keep_out.append((yard.x, yard.z, 30))
    lv.keep_out.append((building.x, building.z, 16))
    return f"#{sid}/Parking"


def coupling_point(lv, pose, tag, sid="coupling"):
    """A coupling point on the route at `pose` for a trailer of type `tag`: the nine trailer
    objects, the one of the type with the popup that PopupOk hides."""
    w = lv.route.width
    trailers = []
    for i, (ttag, mesh, colour) in enumerate(TYPES):
        extra = None
        if ttag == tag:
            extra = [popup_ok(f"{sid}popup", f"The {TYPE_NAMES[ttag]} is on", "Drive on through the gate.", sid)]
        trailers.append(trailer(f"T{i}{ttag}", ttag, mesh=mesh, colour=colour, extra=extra))
    comp = {"type": "MTrailerAttachment", "Trailers": [f"#{sid}/Trailers/{t['name']}" for t in trailers],
            "Popup": f"#{sid}popup"}
    sign_at = pose.ahead(forward=-6, right=w / 2 + 3)
    root = {"name": sid.capitalize(), "id": sid, "children": [
        {"name": "Point", **_pose_dict(pose), "components": [
            {"type": "BoxCollider", "size": [w, 4, 6], "center": [0, 2, 0], "is_trigger": True}, comp]},
        {"name": "Trailers", "children": trailers},
        mark("Parking", pose, [1.0, 0.85, 0.1, 1], size=(w - 2, 1, 6)),
        sign(sign_at, [0.95, 0.6, 0.1, 1]),
    ]}
    lv.objects.append(root)
    lv.keep_out.append((pose.x, pose.z, 16))
    lv.top.append(order(tag))


def popup_ok(pid, title, text, sid):
    """The coupling point's popup: its OK button calls PopupOk."""
    return {"name": "Popup", "id": pid, "components": [
        {"type": "Image", "anchor": POPUP_ANCHOR, "rect": POPUP_RECT, "color": POPUP_COLOUR}],
        "children": popup_texts(title, text) + [
            popup_ok_button([{"target": f"#{sid}/Point", "call": "MTrailerAttachment.PopupOk"}])]}


def gate(lv, pose, gid="gate", run_up=25.0):
    """A swing gate across the road at `pose`, hinged on the left; its trigger lies `run_up` metres
    before it, so that it has swung open by the time the truck gets there."""
    w = lv.route.width
    hinge = pose.ahead(right=-(w / 2 + 0.5))
    root = {"name": gid.capitalize(), "id": gid, "children": [
        {"name": "Trigger", **_pose_dict(pose.ahead(forward=-run_up)), "components": [
            {"type": "BoxCollider", "size": [w, 4, 4], "center": [0, 2, 0], "is_trigger": True},
            {"type": "GateTriggger", "gatebox": f"#{gid}/Leaf"}]},
        {"name": "Leaf", "position": hinge.position(0), "rotation": hinge.rotation(), "components": [
            {"type": "BoxCollider", "enabled": False, "size": [w + 1, 2.4, 0.3], "center": [(w + 1) / 2, 1.2, 0]},
            {"type": "Animator", "enabled": False, "default_state": "Open",
             "states": [{"name": "Open", "length": 2.5, "turn_from": [0, 0, 0], "turn_to": [0, -100, 0]}]}],
         "children": [{"name": "Mesh", "scale": r3([(w + 1) / 7.0, 1, 1]), "components": [
             {"type": "MeshRenderer", "mesh": "swing_gate.gltf"}]}]},
        {"name": "FarPost", **_pose_dict(pose.ahead(right=w / 2 + 0.5), y=1.3), "components": [
            {"type": "MeshRenderer", "mesh": "box", "size": [0.3, 2.6, 0.3], "materials": [{"color": [0.32, 0.33, 0.35, 1]}]},
            {"type": "BoxCollider", "size": [0.3, 2.6, 0.3]}]},
    ]}
    lv.objects.append(root)
    lv.keep_out.append((pose.x, pose.z, 12))


def barrier(lv, pose, bid="barrier"):
    """Two barrier bars across the road at `pose` that lift 10 s after the level starts; the view
    shows them from a camera that gives way to one looking down the open road 5 s later."""
    w = lv.route.width
    half = w / 2

    def bar(name, right, sign):
        at = pose.ahead(right=right)
        return {"name": name, "position": at.position(0), "rotation": r3([0, (pose.yaw + (0 if sign > 0 else 180)) % 360, 0]),
                "children": [{"name": "Boom", "components": [
                    {"type": "Animator", "enabled": False, "default_state": "Lift",
                     "states": [{"name": "Lift", "length": 3, "turn_from": [0, 0, 0], "turn_to": [0, 0, 82]}]},
                    {"type": "BoxCollider", "size": r3([half * 0.95, 0.3, 0.3]), "center": r3([half * 0.5, 1.0, 0])}],
                    "children": [{"name": "Mesh", "scale": r3([half / 6.0, 1, 1]), "components": [
                        {"type": "MeshRenderer", "mesh": "barrier_bar.gltf"}]}]}]}

    left = bar("Bar1", -half, 1)
    right = bar("Bar2", half, -1)
    cam1 = pose.ahead(forward=-16, right=6)
    cam2 = pose.ahead(forward=-12, right=-2)
    root = {"name": bid.capitalize(), "id": bid, "components": [
        {"type": "barrrer", "bar1": f"#{bid}/Bar1/Boom", "bar2": f"#{bid}/Bar2/Boom",
         "curcam": f"#{bid}/BarrierView", "nexcam": f"#{bid}/RoadView"}], "children": [
        left, right,
        camera("BarrierView", cam1.position(3.2), pose.position(1.0), depth=0.6),
        camera("RoadView", cam2.position(7.0), pose.ahead(forward=40).position(0), depth=0.6, active=False),
        {"name": "Booth", **_pose_dict(pose.ahead(forward=-3, right=half + 2.5), y=0), "components": [
            {"type": "MeshRenderer", "mesh": "toll_booth.gltf"},
            {"type": "BoxCollider", "size": [2.4, 3, 2.4], "center": [0, 1.5, 0]}]},
    ]}
    lv.objects.append(root)
    lv.keep_out.append((pose.x, pose.z, 14))
