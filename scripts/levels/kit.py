"""Builds level templates from route descriptions.

A level script describes its drive as a polyline of straights and arcs; the kit turns it into
road pieces with static colliders, kerbs along the straights, the spawn marker, the waypoint path
`Route/Path` that the scenarios follow, scenery kept clear of the road, the finish and the start
panel. Mission objects are placed at named poses along the route.

Coordinates: metres, +Y up, yaw in degrees about +Y; yaw 0 faces +Z and a growing yaw turns
right as the driver sees it (forward is (sin yaw, 0, cos yaw)).
"""

import json
import math
import os
import random

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")

# The ground plane lies at y = 0; roads and marks sit above it so that nothing fights for depth.
ROAD_TOP = 0.03
ROAD_THICKNESS = 0.1
# Road pieces overlap at their joints: alternate pieces sit a little higher so the overlaps never
# share a plane.
ROAD_STAGGER = 0.01
MARK_LIFT = 0.02
ARC_STEP = 10.0

# Colours multiply the textures, which carry the asphalt's and the stones' own shades.
ROAD_COLOUR = [0.78, 0.78, 0.8, 1]
YARD_COLOUR = [0.85, 0.85, 0.85, 1]
KERB_COLOUR = [0.85, 0.85, 0.85, 1]
KERB_TOP_COLOUR = [0.5, 0.5, 0.49, 1]
# Scenery takes its varieties in turn, so that the placements drawn from a level's seed stay.
HOUSES = ["house.gltf", "house_tall.gltf", "house_bungalow.gltf"]
TREES = ["tree_broadleaf.gltf", "tree_pine.gltf", "tree_poplar.gltf", "tree_broadleaf.gltf"]
MARKERS = ["cone.gltf", "cone.gltf", "drum.gltf"]
KERB_STONE = 1.0  # metres: one stone of kerb.png's four, one block of the rails' stripes


def level_table():
    """The rows of data/levels/levels.json, the table of levels the game reads too."""
    with open(os.path.join(DATA, "levels", "levels.json")) as f:
        return json.load(f)["levels"]


def level_row(number):
    rows = [row for row in level_table() if row["level"] == number]
    if not rows:
        raise ValueError(f"level {number} has no row in data/levels/levels.json")
    return rows[0]


def r3(v):
    return [round(float(c), 3) for c in v]


class Pose:
    """A point on the ground with a heading."""

    def __init__(self, x, z, yaw):
        self.x, self.z, self.yaw = float(x), float(z), float(yaw)

    def forward(self):
        a = math.radians(self.yaw)
        return math.sin(a), math.cos(a)

    def right(self):
        a = math.radians(self.yaw)
        return math.cos(a), -math.sin(a)

    def ahead(self, forward=0.0, right=0.0, turn=0.0):
        """The pose moved along its own axes and turned by `turn` degrees."""
        fx, fz = self.forward()
        rx, rz = self.right()
        return Pose(self.x + fx * forward + rx * right, self.z + fz * forward + rz * right,
                    self.yaw + turn)

    def position(self, y=0.0):
        return r3([self.x, y, self.z])

    def rotation(self):
        return r3([0, self.yaw % 360.0, 0])


def box(name, pose, size, colour, y=None, collider=True, texture=None, tiling=None, mesh="box"):
    """A box standing on the ground (or centred at `y`), optionally with a static collider."""
    material = {"color": colour}
    if texture:
        material["texture"] = texture
        if tiling:
            material["tiling"] = r3(tiling)
    components = [{"type": "MeshRenderer", "mesh": mesh, "size": r3(size), "materials": [material]}]
    if collider:
        components.append({"type": "BoxCollider", "size": r3(size)})
    return {"name": name, "position": pose.position(size[1] / 2 if y is None else y),
            "rotation": pose.rotation(), "components": components}


def kerb(name, pose, length, texture, stones):
    """A kerb of stones along its length, with its collider. The box's projected texture runs
    along the length on the sides only, so a plain cap covers the top."""
    k = box(name, pose, [0.6, 0.7, length], KERB_COLOUR, texture=texture,
            tiling=[length / (KERB_STONE * stones), 1])
    k["children"] = [{"name": "Top", "position": [0, 0.351, 0], "components": [
        {"type": "MeshRenderer", "mesh": "plane", "size": r3([0.6, 1, length]), "materials": [
            {"color": KERB_TOP_COLOUR}]}]}]
    return k


class Route:
    """The drive as a polyline; each call extends it from the current pose."""

    def __init__(self, width, start=None):
        self.width = float(width)
        self.pose = start or Pose(0, 0, 0)
        self.start = self.pose
        # (from, to, kerbs, on_path) for every piece.
        self.pieces = []
        self.path = [(self.pose.x, self.pose.z)]
        self.poses = {}
        self.turns = []  # degrees of each turn, signed

    def here(self):
        return Pose(self.pose.x, self.pose.z, self.pose.yaw)

    def straight(self, length, kerbs=True, path=True):
        end = self.pose.ahead(length)
        self.pieces.append((self.pose, end, kerbs, path))
        self.pose = end
        if path:
            self.path.append((end.x, end.z))
        return self

    def right(self, degrees, radius, path=True, rail=True):
        return self._arc(degrees, radius, path, rail)

    def left(self, degrees, radius, path=True, rail=True):
        return self._arc(-degrees, radius, path, rail)

    def _arc(self, degrees, radius, path, rail):
        if path:
            self.turns.append(degrees)
        steps = max(1, int(math.ceil(abs(degrees) / ARC_STEP)))
        step = degrees / steps
        chord = 2 * radius * math.sin(math.radians(abs(step)) / 2)
        for _ in range(steps):
            # Each chord runs from the arc's point to the next, at the mean heading of the two.
            mid = self.pose.ahead(0, 0, step / 2)
            end = mid.ahead(chord)
            end = Pose(end.x, end.z, self.pose.yaw + step)
            # A rail along the outside of the bend keeps a truck that runs wide on the road.
            outer = -1 if degrees > 0 else 1
            kerb = (outer, (radius + self.width / 2 + 0.3) / radius) if rail else False
            self.pieces.append((Pose(self.pose.x, self.pose.z, mid.yaw), end, kerb, path))
            self.pose = end
            if path:
                self.path.append((end.x, end.z))
        return self

    def mark(self, name):
        """Remembers the current pose under a name, for placing a mission there."""
        self.poses[name] = self.here()
        return self

    def __getitem__(self, name):
        return self.poses[name]

    def length(self):
        return sum(math.dist((a.x, a.z), (b.x, b.z)) for a, b, _, p in self.pieces if p)

    def distance_to(self, x, z):
        """Distance from a ground point to the nearest piece's centre line."""
        best = float("inf")
        for a, b, _, _ in self.pieces:
            ax, az, bx, bz = a.x, a.z, b.x, b.z
            dx, dz = bx - ax, bz - az
            n = dx * dx + dz * dz
            t = 0.0 if n == 0 else max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / n))
            best = min(best, math.dist((x, z), (ax + t * dx, az + t * dz)))
        return best



# A goal line of the start panel holds this many letters at its font size.
GOAL_LINE = 72


def goal_lines(text):
    """The goal split at spaces into lines of at most GOAL_LINE letters."""
    lines = [""]
    for word in text.split():
        if lines[-1] and len(lines[-1]) + 1 + len(word) > GOAL_LINE:
            lines.append(word)
        else:
            lines[-1] = f"{lines[-1]} {word}" if lines[-1] else word
    return lines

class Level:
    """One level template: the route, what stands on it and the start panel."""

    def __init__(self, number, comment, width=12, start=None):
        self.number = number
        self.comment = comment
        self.route = Route(width, start)
        self.objects = []  # children of Route besides the generated ones
        self.top = []  # children of the level root besides Route, the fade and Intro
        self.fade = None  # widgets are drawn in creation order: the fade comes before Intro
        self.keep_out = []  # (x, z, radius) where no scenery may stand
        self.row = level_row(number)  # title and goal of the start panel, the time limit, …
        self.intro = None
        self.yards = []
        self.gaps = []  # the narrow places the truck passes, in metres
        self.barriers = []
        self.extra_props = []  # staged scenes beside the road, among the scenery
        self._scenery = []
        self.extra_pieces = []  # side roads: (from, to, kerbs, on_path) off the drive
        self.dead_ends = []  # corners whose road runs on into a wall
        self.start_panel_shown = True  # a film or phone call shows it when it ends
        self.see_through_houses = False

    # Placing things

    def place(self, obj, pose, keep_clear=10.0):
        """Puts a scene object (a dict, or a prefab placement) under Route at a pose."""
        obj = dict(obj)
        obj.setdefault("position", pose.position())
        obj.setdefault("rotation", pose.rotation())
        self.objects.append(obj)
        if keep_clear:
            self.keep_out.append((pose.x, pose.z, keep_clear))
        return obj

    def yard(self, name, pose, width, length):
        """A paved area (with a collider) centred on a pose: a yard, a parking lot, a forecourt."""
        self.yards.append(box(name, pose, [width, ROAD_THICKNESS, length], YARD_COLOUR,
                              y=ROAD_TOP - ROAD_THICKNESS / 2 + ROAD_STAGGER * 2,
                              texture="asphalt.png", tiling=[width / 4, length / 4]))
        self.keep_out.append((pose.x, pose.z, max(width, length) / 2 + 2))

    def obstacles(self, name, pose, gap, length=12.0, colour=(0.9, 0.35, 0.1, 1)):
        """Two rows of barriers along a pose's heading, `gap` metres apart: a tight place to pass
        or to park in. Placed under Route/Props."""
        rows = []
        for side, sign in (("L", -1), ("R", 1)):
            p = pose.ahead(0, sign * (gap / 2 + 0.3))
            rows.append(box(f"{name}{side}", p, [0.6, 1.0, length], list(colour)))
        self.barriers += rows
        self.gaps.append(gap)

    def stats(self):
        """Length of the driven route, turns of 45 degrees or more, and the narrowest gap."""
        return {"length": round(self.route.length()),
                "turns": sum(1 for t in self.route.turns if abs(t) >= 45),
                "narrowest": min([self.route.width] + self.gaps)}

    def side_road(self, pose, length):
        """A road off the drive (the main road a turn-off leaves, a dead end): no waypoints, no kerbs."""
        self.extra_pieces.append((Pose(pose.x, pose.z, pose.yaw), pose.ahead(length), False, False))

    def dead_end(self, pose, length=20.0):
        """The road running on past a corner into a wall of red and white blocks. Build the corner
        with `rail=False`: a rail there would steer a truck round the bend that nobody steers,
        while the wall stops it head on until the driver turns."""
        self.side_road(pose, length)
        w = self.route.width + 1.0
        blocks = 5
        end = pose.ahead(length - 0.4)
        for k in range(11):
            p = end.ahead(0, -w / 2 + w * k / 10)
            if self.route.distance_to(p.x, p.z) < self.route.width / 2 + 0.5:
                raise ValueError(f"level {self.number}: the dead end's wall at ({p.x:.1f}, {p.z:.1f}) stands on "
                                 f"the route; make it longer than {length:g} m")
        for k in range(blocks):
            colour = [0.85, 0.1, 0.1, 1] if k % 2 == 0 else [0.95, 0.95, 0.95, 1]
            self.barriers.append(box(f"DeadEnd{len(self.dead_ends)}Block{k}",
                                     end.ahead(0, -w / 2 + w * (k + 0.5) / blocks), [w / blocks, 1.2, 0.8], colour))
        self.dead_ends.append(pose)
        for k in range(int(length // 8) + 1):
            spot = pose.ahead(min(k * 8.0, length))
            self.keep_out.append((spot.x, spot.z, self.route.width / 2 + 1))

    def finish_plain(self, pose=None, name="Finish"):
        """The plain finish: a trigger across the road and the parking marks 12 m past it."""
        pose = pose or self.route.here()
        w = self.route.width
        fid = "finish" if name == "Finish" else name.lower()

        def mark(mark_name, colour, active=True):
            m = {"name": mark_name, "position": [0, MARK_LIFT + ROAD_TOP + ROAD_STAGGER, 12],
                 "components": [{"type": "MeshRenderer", "mesh": "plane", "size": [4, 1, 9],
                                 "materials": [{"color": colour}]}]}
            if not active:
                m["active"] = False
            return m

        def post(post_name, x, y, size, colour):
            return {"name": post_name, "position": r3([x, y, 0]), "active": False,
                    "components": [{"type": "MeshRenderer", "mesh": "box", "size": r3(size),
                                    "materials": [{"color": colour}]}]}

        obj = {
            "name": name, "id": fid, "position": pose.position(), "rotation": pose.rotation(),
            "components": [
                {"type": "BoxCollider", "size": r3([w, 4, 6]), "center": [0, 2, 0], "is_trigger": True},
                {"type": "FinishLine", "Jashan": f"#{fid}/Jashan", "ParkingWhite": f"#{fid}/ParkingWhite",
                 "ParkingGreen": f"#{fid}/ParkingGreen", "playerpos": f"#{fid}/ParkPosition",
                 "Finish1": f"#{fid}/Finish1", "Finish2": f"#{fid}/Finish2", "Finish3": f"#{fid}/Finish3"},
            ],
            "children": [
                mark("ParkingWhite", [1, 1, 1, 1]),
                mark("ParkingGreen", [0.1, 0.8, 0.2, 1], active=False),
                {"name": "ParkPosition", "position": [0, 0.1 + ROAD_TOP, 12]},
                {"name": "Jashan", "active": False, "position": [0, 6, 12],
                 "components": [{"type": "ParticleSystem", "play_on_awake": True, "rate": 60, "speed": 4,
                                 "color": [1, 0.85, 0.2, 1]}]},
                post("Finish1", -(w / 2 + 1), 3, [0.4, 6, 0.4], [0.9, 0.1, 0.1, 1]),
                post("Finish2", 0, 6, [w + 2, 0.6, 0.4], [1, 1, 1, 1]),
                post("Finish3", w / 2 + 1, 3, [0.4, 6, 0.4], [0.1, 0.3, 0.9, 1]),
            ],
        }
        self.objects.append(obj)
        self.keep_out.append((pose.x, pose.z, 20))
        return obj

    # Films and props along the route

    def film_intro(self, obj):
        """An intro (film, phone call) under the level root; the start panel waits for it."""
        self.start_panel_shown = False
        self.top.append(obj)
        return obj

    def path_points(self):
        """The waypoints of Route/Path as ground points, spawn first."""
        return list(self.route.path)

    def route_aids(self, goals, arrows_every=35.0, fade_in=True):
        """The level's presentation props in one call: guidance arrows along Route/Path leg by leg
        (`Route/Arrows/Leg0` leads to the first goal, `Leg1` to the second...), a flashing
        indicator over each goal, a scrolling strip on the road at the start, a fade from black
        as the level opens, a dust puff at the spawn that removes itself, and houses that turn
        see-through in front of the driving camera. `goals` names marked poses in route order.
        The fade lies over the world and the driving display but under the start panel, so the
        panel can be pressed from the first frame; `fade_in=False` leaves it out."""
        stops = [self.route[g] for g in goals]
        pts = self.route.path
        # Arc length along the path of every waypoint, and of the point nearest each goal.
        arc = [0.0]
        for p, q in zip(pts, pts[1:]):
            arc.append(arc[-1] + math.dist(p, q))

        def arc_of(pose):
            best, where = float("inf"), 0.0
            for i, (p, q) in enumerate(zip(pts, pts[1:])):
                dx, dz = q[0] - p[0], q[1] - p[1]
                n = dx * dx + dz * dz
                t = 0.0 if n == 0 else max(0.0, min(1.0, ((pose.x - p[0]) * dx + (pose.z - p[1]) * dz) / n))
                d = math.dist((pose.x, pose.z), (p[0] + t * dx, p[1] + t * dz))
                if d < best:
                    best, where = d, arc[i] + t * math.sqrt(n)
            return where

        goal_arcs = [arc_of(g) for g in stops]
        groups = {}
        at = 12.0
        i = 0
        while at < arc[-1] - 8.0:
            while arc[i + 1] < at:
                i += 1
            p, q = pts[i], pts[i + 1]
            t = (at - arc[i]) / max(arc[i + 1] - arc[i], 1e-9)
            x, z = p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t
            if all(abs(at - g) > 10.0 for g in goal_arcs):
                leg = min(sum(1 for g in goal_arcs if g < at), max(len(stops) - 1, 0))
                groups.setdefault(leg, []).append(Pose(x, z, math.degrees(math.atan2(q[0] - p[0], q[1] - p[1]))))
            at += arrows_every
        arrows = {"name": "Arrows", "children": []}
        for n in range(max(1, len(stops))):
            arrows["children"].append({"name": f"Leg{n}", "id": f"arrows_leg{n}", "children": [
                self._arrow_set(f"Set{i}", f"arrows{n}_{i}", pose) for i, pose in enumerate(groups.get(n, []))]})
        self.objects.append(arrows)
        for g, pose in zip(goals, stops):
            self.objects.append(self._indicator(f"{g}Indicator", pose.ahead(0, self.route.width / 2 + 1.5)))
        start = self.route.start
        self.objects.append(self._scrolling_strip(start.ahead(14)))
        self.objects.append({"name": "StartDust", "position": start.position(0.4), "components": [
            {"type": "ParticleSystem", "play_on_awake": True, "rate": 24, "lifetime": 1.2, "speed": 1.5,
             "start_size": 0.3, "color": [0.75, 0.68, 0.55, 0.35]},
            {"type": "Destroyer", "myTime": 4}]})
        self.fade = self._fade_in() if fade_in else None
        self.see_through_houses = True
        return self

    @staticmethod
    def _chevron(name, forward):
        arm = {"type": "MeshRenderer", "mesh": "box", "size": [0.5, 0.04, 3.2],
               "materials": [{"color": [1, 0.8, 0.1, 1], "emission": [0.9, 0.65, 0.05, 1]}]}
        return {"name": name, "position": r3([0, 0, forward]), "children": [
            {"name": "L", "position": [-1.0, 0, 0], "rotation": [0, 35, 0], "components": [arm]},
            {"name": "R", "position": [1.0, 0, 0], "rotation": [0, -35, 0], "components": [arm]}]}

    def _arrow_set(self, name, sid, pose):
        return {"name": name, "id": sid, "position": pose.position(ROAD_TOP + ROAD_STAGGER + MARK_LIFT),
                "rotation": pose.rotation(),
                "components": [{"type": "MovingArrows", "one": f"#{sid}/One", "two": f"#{sid}/Two",
                                "three": f"#{sid}/Three", "speed": 0.3}],
                "children": [self._chevron("One", -3), self._chevron("Two", 0), self._chevron("Three", 3)]}

    @staticmethod
    def _indicator(name, pose):
        """A post beside the road whose beacon blinks."""
        iid = name.lower()
        return {"name": name, "id": iid, "position": pose.position(), "rotation": pose.rotation(),
                "components": [{"type": "Indicator", "btn": f"#{iid}/Beacon"}], "children": [
                    {"name": "Pole", "position": [0, 3, 0], "components": [
                        {"type": "MeshRenderer", "mesh": "cylinder", "size": [0.3, 6, 0.3],
                         "materials": [{"color": [0.3, 0.3, 0.3, 1]}]}]},
                    {"name": "Beacon", "position": [0, 6.8, 0], "components": [
                        {"type": "MeshRenderer", "mesh": "sphere", "size": [1.8, 1.8, 1.8],
                         "materials": [{"color": [0.2, 1, 0.3, 1], "emission": [0.1, 0.9, 0.2, 1]}]}]}]}

    def _scrolling_strip(self, pose):
        return {"name": "ScrollingStrip", "position": pose.position(ROAD_TOP + ROAD_STAGGER + MARK_LIFT / 2),
                "rotation": pose.rotation(), "components": [
                    {"type": "MeshRenderer", "mesh": "plane", "size": [2.5, 1, 16],
                     "materials": [{"color": [1, 1, 1, 1], "texture": "road.png", "tiling": [0.5, 2]}]},
                    {"type": "runn"}]}

    @staticmethod
    def _fade_in():
        return {"name": "LevelFade", "id": "level_fade", "components": [
            {"type": "Image", "rect": [-640, -360, 1280, 720], "color": [0, 0, 0, 1]},
            {"type": "Animator", "default_state": "Clear", "states": [
                {"name": "Clear", "length": 1.5, "alpha_from": 1, "alpha_to": 0,
                 "on_end": [{"call": "fade.Fadekhtm"}]}]},
            {"type": "fade", "fadeimg": "#level_fade"}]}

    # Building the template

    def _road(self):
        pieces = []
        w = self.route.width
        for i, (a, b, _, _) in enumerate(self.route.pieces + self.extra_pieces):
            length = math.dist((a.x, a.z), (b.x, b.z))
            # Overlap the neighbours by the widest joint gap (a 10 degree arc step).
            extend = w / 2 * math.tan(math.radians(ARC_STEP / 2)) + 0.1
            centre = Pose((a.x + b.x) / 2, (a.z + b.z) / 2, a.yaw)
            top = ROAD_TOP + (i % 2) * ROAD_STAGGER
            size = [w, ROAD_THICKNESS, length + 2 * extend]
            pieces.append(box(f"Road{i}", centre, size, ROAD_COLOUR, y=top - ROAD_THICKNESS / 2,
                              texture="road.png", tiling=[1, size[2] / 10]))
        return pieces

    def _on_other_road(self, own, x, z, margin):
        """Whether a ground point lies on a road that does not join piece `own` directly."""
        w = self.route.width
        for j, (a, b, _, _) in enumerate(self.route.pieces + self.extra_pieces):
            if abs(j - own) <= 12:  # the pieces of the turns on either side
                continue
            dx, dz = b.x - a.x, b.z - a.z
            n = dx * dx + dz * dz
            t = 0.0 if n == 0 else max(0.0, min(1.0, ((x - a.x) * dx + (z - a.z) * dz) / n))
            if math.dist((x, z), (a.x + t * dx, a.z + t * dz)) < w / 2 + margin:
                return True
        return False

    def _kerbs(self):
        kerbs = []
        w = self.route.width
        for i, (a, b, want, _) in enumerate(self.route.pieces):
            if not want:
                continue
            length = math.dist((a.x, a.z), (b.x, b.z))
            if isinstance(want, tuple):
                sign, stretch = want
                p = a.ahead(length / 2, sign * (w / 2 + 0.3))
                kerbs.append(kerb(f"Rail{i}", p, length * stretch + 0.2, "kerb_stripes.png", 2))
                continue
            # One unbroken kerb a side, meeting the bends' rails: a gap would leave a blunt end
            # for a truck that hugs the edge to run into.
            for side, sign in (("L", -1), ("R", 1)):
                ends = [a.ahead(length * k / 8, sign * (w / 2 + 0.3)) for k in range(9)]
                # A kerb never closes a crossing or a junction with another road: cut it there.
                runs, run = [], []
                for k, e in enumerate(ends):
                    if self._on_other_road(i, e.x, e.z, 1.0):
                        if len(run) > 1:
                            runs.append(run)
                        run = []
                    else:
                        run.append(k)
                if len(run) > 1:
                    runs.append(run)
                for r, run in enumerate(runs):
                    s0, s1 = length * run[0] / 8, length * run[-1] / 8
                    p = a.ahead((s0 + s1) / 2, sign * (w / 2 + 0.3))
                    kerbs.append(kerb(f"Kerb{i}{side}{r}", p, s1 - s0, "kerb.png", 4))
        return kerbs

    def _path(self):
        children = [{"name": f"P{i}", "position": r3([x, 0, z])} for i, (x, z) in enumerate(self.route.path)]
        return {"name": "Path", "children": children}

    def scenery(self, seed, houses=6, trees=24, cones=8):
        """Houses, trees and cones beside the route, kept off the road and away from the goals."""
        rng = random.Random(seed)
        w = self.route.width
        pts = self.route.path
        props = []

        def spot(min_d, max_d):
            for _ in range(200):
                i = rng.randrange(len(pts))
                x, z = pts[i]
                ang = rng.uniform(0, 2 * math.pi)
                d = rng.uniform(w / 2 + min_d, w / 2 + max_d)
                x, z = x + math.cos(ang) * d, z + math.sin(ang) * d
                if self.route.distance_to(x, z) < w / 2 + min_d:
                    continue
                if any(math.dist((x, z), (kx, kz)) < kr for kx, kz, kr in self.keep_out):
                    continue
                if any(math.dist((x, z), (px, pz)) < pr for px, pz, pr in placed):
                    continue
                return x, z
            return None

        placed = []
        for i in range(houses):
            s = spot(12, 26)
            if s:
                placed.append((s[0], s[1], 9))
                props.append({"name": f"House{i}", "position": r3([s[0], 0, s[1]]),
                              "rotation": [0, rng.choice([0, 90, 180, 270]), 0],
                              "components": [{"type": "MeshRenderer", "mesh": HOUSES[i % len(HOUSES)]},
                                             {"type": "BoxCollider", "size": [8, 6, 8], "center": [0, 3, 0]}]})
        for i in range(trees):
            s = spot(5, 30)
            if s:
                placed.append((s[0], s[1], 3))
                h = rng.uniform(3.5, 6.0)
                props.append({"name": f"Tree{i}", "position": r3([s[0], 0, s[1]]), "children": [
                    {"name": "Trunk", "position": r3([0, h * 0.25, 0]), "components": [
                        {"type": "MeshRenderer", "mesh": "cylinder", "size": r3([0.5, h * 0.5, 0.5]),
                         "materials": [{"color": [0.4, 0.27, 0.15, 1]}]},
                        {"type": "BoxCollider", "size": r3([0.5, h * 0.5, 0.5])}]},
                    {"name": "Crown", "position": r3([0, h * 0.7, 0]), "components": [
                        {"type": "MeshRenderer", "mesh": TREES[i % len(TREES)],
                         "size": r3([h * 0.6, h * 0.6, h * 0.6])}]}]})
        for i in range(cones):
            s = spot(1.5, 3)
            if s:
                placed.append((s[0], s[1], 1))
                props.append({"name": f"Cone{i}", "position": r3([s[0], 0.4, s[1]]), "components": [
                    {"type": "MeshRenderer", "mesh": MARKERS[i % len(MARKERS)], "size": [0.5, 0.8, 0.5]},
                    {"type": "BoxCollider", "size": [0.5, 0.8, 0.5]}]})
        self._scenery = props
        return self

    def _intro(self):
        if self.intro is not None:
            return self.intro
        panel_state = {} if self.start_panel_shown else {"active": False}
        # The start panel's backdrop dims the driving display and takes its presses until
        # Start is pressed; the panel's box is its first child. The box is opaque, so that no
        # popup of the level shows through it, and stays below the dashboard's two rows and
        # above the bottom banner at every UI scale. Texts are drawn on one line each, so a
        # long goal takes two.
        goal = []
        for i, line in enumerate(goal_lines(self.row["goal"])):
            goal.append({"name": "Goal" if i == 0 else f"Goal{i + 1}", "components": [
                {"type": "Text", "text": line, "rect": [-450, -14 - 34 * i, 900, 32], "font_size": 20}]})
        return {"name": "Intro", "id": "intro", "components": [
            {"type": "Cutscene", "startInstuctionpanel": "#intro/StartPanel"}], "children": [
            {"name": "StartPanel", **panel_state, "components": [
                {"type": "Image", "stretch": True, "color": [0, 0, 0, 0.5]}], "children": [
                {"name": "Box", "components": [
                    {"type": "Image", "rect": [-470, -200, 940, 285], "color": [0.08, 0.1, 0.14, 1]}]},
                {"name": "Title", "components": [
                    {"type": "Text", "text": self.row["title"], "rect": [-300, 28, 600, 50], "font_size": 38}]},
                *goal,
                {"name": "Start", "components": [
                    {"type": "Image", "rect": [-110, -186, 220, 64], "color": [0.15, 0.6, 0.2, 1]},
                    {"type": "Button", "on_click": [{"target": "#intro", "call": "Cutscene.Khtm"}]}], "children": [
                    {"name": "Label", "components": [
                        {"type": "Text", "text": "Start", "rect": [-100, -30, 200, 60], "font_size": 30}]}]}]}]}

    def _houses_see_through(self, props):
        # The driving camera's volume fades what it finds tagged "Building", through the shared
        # material every such house paints itself with.
        for p in props:
            if p["name"].startswith("House"):
                p["tag"] = "Building"
                p["components"][0]["materials"] = ["$SeeThroughBuilding"]
        return props

    def template(self):
        start = self.route.start
        scenery = self._scenery
        if self.see_through_houses:
            scenery = self._houses_see_through(json.loads(json.dumps(scenery)))
        route = {"name": "Route", "children": [
            {"name": "Spawn", "position": start.position(ROAD_TOP), "rotation": start.rotation(),
             "components": [{"type": "VehicleLoader"}]},
            {"name": "Road", "children": self._road() + self.yards},
            {"name": "Props", "children": self._kerbs() + self.barriers + self.extra_props + scenery},
            self._path(),
        ] + self.objects}
        return {"comment": self.comment, "object": {"name": f"Level{self.number}",
                                                     "children": [route] + ([self.fade] if self.fade else []) +
                                                                 [self._intro()] + self.top}}

    def write(self, out_dir=None):
        out_dir = out_dir or os.path.join(DATA, "levels")
        path = os.path.join(out_dir, f"Level{self.number}.json")
        with open(path, "w") as f:
            json.dump(self.template(), f, indent=1)
            f.write("\n")
        return path
