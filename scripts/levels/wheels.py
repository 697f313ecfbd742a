"""The tractors' wheels: where each model's axles stand, and the tyre objects that draw them.

The tractor models carry no wheels; every wheel is `tyre.gltf` on an object of its own, so that
it turns and is drawn once. On a driven truck (data/prefabs/trucks) the tyres of the axles that
carry it sit under its `Wheel` objects, and the other axles' tyres (a tandem's second axle) roll
by `RollingWheel`; a truck that is only shown (the menu, the films, the ghost) has all its tyres
rolling, so that they turn whenever it is moved.
"""

TYRE = "tyre.gltf"
# Per model: the wheel radius, the tyre's scale (tyre.gltf is 0.5 m round and 0.4 m wide), the
# wheels' distance either side of the middle, and the axles along the truck.
MODELS = {
    "truck.gltf": (0.5, None, 1.1, (2.2, -1.1, -2.2)),
    "truck_long_nose.gltf": (0.5, None, 1.1, (2.2, -2.2, -3.25)),
    "truck_heavy.gltf": (0.55, [1.125, 1.1, 1.1], 1.1, (2.2, -1.2, -2.3, -3.4)),
}


def tyre(name, model, position, left, rolling, material=None):
    """One tyre of `model`: a left one turned round so that its rim faces out."""
    radius, size, _, _ = MODELS[model]
    renderer = {"type": "MeshRenderer", "mesh": TYRE}
    if size:
        renderer["size"] = size
    if material:
        renderer.update(material)
    obj = {"name": name, "position": [round(v, 3) for v in position]}
    if left:
        obj["rotation"] = [0, 180, 0]
    obj["components"] = [renderer] + ([{"type": "RollingWheel", "radius": radius}] if rolling else [])
    return obj


def rolling_tyres(model, material=None):
    """Every wheel of a shown truck, as children of the object that draws `model`."""
    radius, _, x, axles = MODELS[model]
    return [tyre(f"Tyre{i}{side}", model, [sx * x, radius, z], sx < 0, True, material)
            for i, z in enumerate(axles) for side, sx in (("L", -1), ("R", 1))]
