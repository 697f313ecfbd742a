"""Films and staged scenes for level scripts: the machines at work behind a start panel."""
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
