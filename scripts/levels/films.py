"""Films and staged scenes for level scripts: the machines at work behind a start panel."""
import math

import kit


def _machine(name, tag, model, colour, pose, path_id, speed, enabled):
    """A machine on a path: a kinematic body whose collider carries its tag into trigger volumes."""
    return {"name": name, "tag": tag, "position": pose.position(), "rotation": pose.rotation(), "components": [
        {"type": "RigidBody", "kinematic": True, "mass": 8000},
        {"type": "BoxCollider", "size": [2.6, 2.6, 4.5], "center": [0, 1.3, 0]},
        {"type": "MovePathScript", "enabled": enabled, "PathFollow": f"#{path_id}:EditorPath", "speed": speed,
         "reachDisance": 0.5, "rotationSpeed": 2.5}], "children": [
        {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": model, "materials": [{"color": colour}]}]}]}


def _path(name, path_id, points):
    return {"name": name, "id": path_id, "components": [{"type": "EditorPath"}],
            "children": [{"name": f"W{i}", "position": p.position()} for i, p in enumerate(points)]}


def machines_at_work(lv, site):
    """`Lv6Cutscene` at a work site beside the road, under Props (nothing the truck drives into):
    the excavator drives to the hand-over spot and stops there; the planks of the forklift's way
    appear and the forklift comes over from its stack of pallets, stopping on reaching the spot."""
    spot = site
    dig_from = site.ahead(-16, -4)
    fork_from = site.ahead(14, 10, 180)
    film = {"name": "MachinesFilm", "id": "machines", "position": spot.position(), "rotation": spot.rotation(),
            "components": [
                {"type": "BoxCollider", "size": [3, 3, 3], "center": [0, 1.5, 0], "is_trigger": True},
                {"type": "Lv6Cutscene", "exvtr": "#excavator", "forklifter": "#forklift",
                 "path": "#machines/Planks"}],
            "children": [
                {"name": "Planks", "active": False, "position": [0, 0.04, 0], "components": [
                    {"type": "MeshRenderer", "mesh": "box", "size": [2.4, 0.05, 12], "offset": [4, 0, 5],
                     "materials": [{"color": [0.55, 0.4, 0.22, 1]}]}]},
                {"name": "Pallets", "position": [10, 0.6, 14], "components": [
                    {"type": "MeshRenderer", "mesh": "box", "size": [2, 1.2, 2], "materials": [{"color": [0.6, 0.45, 0.25, 1]}]}]}]}
    excavator = _machine("Excavator", "Excvatr", "excavator.gltf", [1, 0.75, 0.1, 1], dig_from, "dig_path", 1.6, True)
    excavator["id"] = "excavator"
    forklift = _machine("Forklift", "Fork", "forklift.gltf", [0.95, 0.55, 0.1, 1], fork_from, "fork_path", 1.8, False)
    forklift["id"] = "forklift"
    dig_path = _path("DigPath", "dig_path", [site.ahead(-8, -2), site.ahead(2, 0)])
    fork_path = _path("ForkPath", "fork_path", [site.ahead(8, 6), site.ahead(0, 0.5)])
    lv.yard("WorkSite", site.ahead(0, 2), width=30, length=36)
    site_props = {"name": "WorkSite", "children": [film, excavator, forklift, dig_path, fork_path]}
    lv.extra_props.append(site_props)
    lv.keep_out.append((site.x, site.z, 24))
    return site_props


def _panel(name, title, text, active=False, colour=(0.08, 0.1, 0.14, 0.92)):
    """A dialog box in the middle of the screen with a title and a line of text."""
    state = {} if active else {"active": False}
    return {"name": name, **state, "components": [
        {"type": "Image", "rect": [-360, -120, 720, 240], "color": list(colour)}], "children": [
        {"name": "Title", "components": [{"type": "Text", "text": title, "rect": [-340, 40, 680, 50], "font_size": 30}]},
        {"name": "Body", "components": [{"type": "Text", "text": text, "rect": [-340, -70, 680, 100], "font_size": 22}]}]}


def phone_call(lv, lines):
    """`Ringing`: the phone rings for 3 s, four lines of the call follow one another (3, 3, 8 and
    3 s), then the start panel hands the level to the player, 20 s after the level opens."""
    assert len(lines) == 4
    dialogs = [_panel(f"Line{i}", who, text) for i, (who, text) in enumerate(lines)]
    return lv.film_intro({"name": "PhoneCall", "id": "call", "components": [
        {"type": "Ringing", "ringOb": "#call/Ring", "dialogs": [f"#call/Line{i}" for i in range(4)]}], "children": [
        _panel("Ring", "Incoming call", "Your boss is calling with a job.", active=True,
               colour=(0.1, 0.3, 0.15, 0.92))] + dialogs})


def house_swap(lv, plot, sid="houses"):
    """`HouseTriggerAnimation` at a building plot beside the road, under Props: a bulldozer ("H1")
    drives onto the first old house's plot, which gives way to a new house, and the crane switches
    on 2 s later as the second old house goes; a loader ("H2") reaches the second trigger later,
    and the second new house and the last old house swap. Nothing the truck drives into."""
    def house(name, pose, colour, active):
        state = {} if active else {"active": False}
        return {"name": name, **state, "position": pose.position(), "rotation": pose.rotation(), "components": [
            {"type": "MeshRenderer", "mesh": "house.gltf", "materials": [{"color": list(colour)}]}]}

    old = (0.55, 0.45, 0.4, 1)
    new = (0.95, 0.9, 0.75, 1)
    spots = [plot.ahead(0, 0), plot.ahead(12, 0), plot.ahead(24, 0)]
    t0, t1 = plot.ahead(0, -7), plot.ahead(12, -7)
    swap = {"name": "HouseSwap", "id": sid, "position": plot.position(), "rotation": plot.rotation(), "components": [
        {"type": "RigidBody", "kinematic": True, "mass": 1000},
        {"type": "HouseTriggerAnimation",
         "oldhouse": [f"#{sid}/Old{i}" for i in range(3)], "newHouse": [f"#{sid}/New{i}" for i in range(2)],
         "Triggers": [f"#{sid}/Trigger{i}" for i in range(2)], "Machine": [f"#{sid}/CraneOff", f"#{sid}/CraneOn"]}],
        "children": []}
    # The swap's children are placed relative to the plot: write their poses in its frame.
    def local(pose):
        dx, dz = pose.x - plot.x, pose.z - plot.z
        a = math.radians(plot.yaw)
        return kit.r3([dx * math.cos(a) - dz * math.sin(a), 0, dx * math.sin(a) + dz * math.cos(a)])

    kids = swap["children"]
    for i, at in enumerate(spots):
        kids.append({**house(f"Old{i}", at, old, True), "position": local(at), "rotation": [0, 0, 0]})
    for i, at in enumerate(spots[:2]):
        kids.append({**house(f"New{i}", at, new, False), "position": local(at), "rotation": [0, 0, 0]})
    for i, at in enumerate((t0, t1)):
        state = {} if i == 0 else {"active": False}
        kids.append({"name": f"Trigger{i}", **state, "position": local(at), "components": [
            {"type": "BoxCollider", "size": [4, 3, 4], "center": [0, 1.5, 0], "is_trigger": True}]})
    crane = plot.ahead(6, 8)
    for name, colour, active in (("CraneOff", (0.4, 0.4, 0.42, 1), True), ("CraneOn", (1, 0.75, 0.1, 1), False)):
        state = {} if active else {"active": False}
        kids.append({"name": name, **state, "position": local(crane), "components": [
            {"type": "MeshRenderer", "mesh": "crane_base.gltf", "materials": [{"color": list(colour)}]}]})
    dozer = _machine("Bulldozer", "H1", "excavator.gltf", [1, 0.75, 0.1, 1], t0.ahead(-22, -6), f"{sid}_dozer_path", 2.0, True)
    loader = _machine("Loader", "H2", "forklift.gltf", [0.95, 0.55, 0.1, 1], t1.ahead(30, -8, 180), f"{sid}_loader_path", 1.2, True)
    dozer_path = _path("DozerPath", f"{sid}_dozer_path", [t0.ahead(-10, -2), t0])
    loader_path = _path("LoaderPath", f"{sid}_loader_path", [t1.ahead(14, -3), t1])
    lv.extra_props.append({"name": "BuildingPlots", "children": [swap, dozer, loader, dozer_path, loader_path]})
    lv.keep_out.append((plot.x, plot.z, 30))
