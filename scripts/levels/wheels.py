"""The tractors' and trailers' wheels: where each model's axles stand, and the tyre objects that
draw them.

The tractor and trailer models carry no wheels; every wheel is `tyre.gltf` on an object of its
own, so that it turns and is drawn once. On a driven truck (data/prefabs/trucks) or a trailer the
tyres of the axles that carry it sit under its `Wheel` objects, and the other axles' tyres (a
tandem's second axle, a trailer's third, a low loader's small bogie wheels) roll by
`RollingWheel`; a truck or trailer that is only shown (the menu, the films, the ghost, a trailer
waiting in its bay) has all its tyres rolling, so that they turn whenever it is moved.
"""

TYRE = "tyre.gltf"
# Per model: the wheel radius, the tyre's scale (tyre.gltf is 0.5 m round and 0.4 m wide), the
# wheels' distance either side of the middle, and the axles along the truck.
MODELS = {
    "truck.gltf": (0.5, None, 1.1, (2.2, -1.1, -2.2)),
    "truck_long_nose.gltf": (0.5, None, 1.1, (2.2, -2.2, -3.25)),
    "truck_heavy.gltf": (0.55, [1.125, 1.1, 1.1], 1.1, (2.2, -1.2, -2.3, -3.4)),
    # The trailers' axles are where the models' mudguards are; the tipper is 2 m shorter, and
    # the low loader's well deck leaves room for small wheels only, behind it.
    "trailer_box.gltf": (0.5, None, 1.05, (-5.0, -3.9, -2.8)),
    "trailer_flatbed.gltf": (0.5, None, 1.05, (-5.0, -3.9, -2.8)),
    "trailer_tanker.gltf": (0.5, None, 1.05, (-5.0, -3.9, -2.8)),
    "trailer_car_carrier.gltf": (0.5, None, 1.05, (-5.0, -3.9, -2.8)),
    "trailer_tipper.gltf": (0.5, None, 1.05, (-4.0, -2.9, -1.8)),
    "trailer_low_loader.gltf": (0.35, [0.875, 0.7, 0.7], 1.05, (-5.2, -6.0)),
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


def carried_tyres(model, wheels):
    """The tyres of `model` on a vehicle whose `Wheel` objects are `wheels` (name, x, y, z, radius).
    Returns, per wheel name, the tyre that wheel carries (None where the model has no wheel
    there), and the rolling tyres of the model's other wheels."""
    radius, _, x, axles = MODELS[model]
    places = [(sx * x, radius, z) for z in axles for sx in (-1, 1)]
    carried, taken = {}, set()
    for name, wx, wy, wz, wr in wheels:
        place = next((p for p in places if wr == radius and all(abs(a - b) < 1e-6 for a, b in zip(p, (wx, wy, wz)))),
                     None)
        carried[name] = tyre("Tyre", model, [0, 0, 0], wx < 0, False) if place else None
        if place:
            taken.add(place)
    rolling = [tyre(f"Tyre{i}{side}", model, [sx * x, radius, z], sx < 0, True)
               for i, z in enumerate(axles) for side, sx in (("L", -1), ("R", 1))
               if (sx * x, radius, z) not in taken]
    return carried, rolling
