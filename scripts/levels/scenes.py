"""Writes what the scenes hold per level, from the table of levels (data/levels/levels.json): the
menu's level buttons and their locks (the level panel and the Pick & Drop routes, with the lists
`LevelLockImages` unlocks) and the driving scene's list of level templates.

The scene files are written by hand everywhere else, so only those values are replaced in them;
the rest of each file stays as it is, byte for byte.
"""

import json
import os

import kit

MENU = "scenes/MainMenu.json"
DRIVING = "scenes/GamePlay.json"

CLICK = {"target": "#click", "call": "SoundSource.Play"}
BUTTON_COLOUR = [0.2, 0.45, 0.8, 1]
LOCK_COLOUR = [0.1, 0.1, 0.1, 0.9]  # the padlock icon drawn over a level button

# The level panel: a scrolling list of four buttons a row in a viewport 375 px high.
LEVELS_A_ROW, LEVEL_ROW, LEVEL_COLUMN, LEVEL_VIEWPORT = 4, 110, 250, 375
# The Pick & Drop panel does not scroll: four rows of route buttons fit above its Back button,
# five a row, or six narrower ones once there are more than twenty routes; a row stays 940 px
# wide from x = -470, so that it is on the canvas at every interface scale.
ROUTE_ROWS, ROUTE_ROW, ROUTE_LEFT = 4, 80, -470
ROUTE_LAYOUTS = {5: (190, 160), 6: (160, 140)}  # buttons a row: (column, button width)


def _end(text, start):
    """The index just past the JSON array or object that opens at `start`."""
    depth, i, in_text = 0, start, False
    while i < len(text):
        c = text[i]
        if in_text:
            if c == "\\":
                i += 1
            elif c == '"':
                in_text = False
        elif c == '"':
            in_text = True
        elif c in "[{":
            depth += 1
        elif c in "]}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    raise ValueError("unbalanced brackets")


def _find(text, needle, start, file):
    at = text.find(needle, start)
    if at < 0:
        raise ValueError(f"{file}: no {needle} after offset {start}")
    return at


def _replace_value(text, anchor, key, value, file):
    """Replaces the value of `key` (an array, or a number) in the first `key` after `anchor`."""
    key_at = _find(text, f'"{key}": ', _find(text, anchor, 0, file), file)
    begin = key_at + len(key) + 4
    if text[begin] == "[":
        end = _end(text, begin)
    else:
        end = begin
        while text[end] in "-.0123456789":
            end += 1
    return text[:begin] + value + text[end:]


def _on_click(level):
    return json.dumps([CLICK, {"target": "#menu", "call": "MainMenu.MenuSelection", "arg": f"level{level}"}])


def _level_button(level):
    i = level - 1
    rect = [LEVEL_COLUMN * (i % LEVELS_A_ROW), -90 - LEVEL_ROW * (i // LEVELS_A_ROW), 210, 90]
    image = json.dumps({"type": "Image", "anchor": [0, 1], "rect": rect, "color": BUTTON_COLOUR})
    label = json.dumps({"name": "Label", "components": [{"type": "Text", "rect": [-105, -45, 210, 90],
                                                         "text": str(level), "font_size": 34}]})
    lock = json.dumps({"name": "Lock", "id": f"lock{level}",
                       "components": [{"type": "Image", "rect": [50, -34, 44, 44], "color": LOCK_COLOUR,
                                       "sprite": "lock"}]})
    pad = " " * 20
    return (f'{pad}{{ "name": "Level{level}",\n'
            f'{pad}  "id": "level{level}",\n'
            f'{pad}  "components": [{image}, {{"type": "Button", "on_click": {_on_click(level)}, "interactable": true}}],\n'
            f'{pad}  "children": [\n'
            f'{pad}    {label},\n'
            f'{pad}    {lock}\n'
            f'{pad}  ] }}')


def _route_button(level, a_row):
    i = level - 1
    column, width = ROUTE_LAYOUTS[a_row]
    rect = [ROUTE_LEFT + column * (i % a_row), 50 - ROUTE_ROW * (i // a_row), width, 70]
    image = json.dumps({"type": "Image", "rect": rect, "color": BUTTON_COLOUR})
    label = json.dumps({"name": "Label", "components": [{"type": "Text", "rect": [-width // 2, -35, width, 70],
                                                         "text": str(level), "font_size": 26}]})
    lock = json.dumps({"name": "Lock", "id": f"route_lock{level}",
                       "components": [{"type": "Image", "rect": [width // 2 - 40, -30, 40, 40], "color": LOCK_COLOUR,
                                       "sprite": "lock"}]})
    pad = " " * 16
    return (f'{pad}{{ "name": "Route{level}",\n'
            f'{pad}  "components": [{image}, {{"type": "Button", "on_click": {_on_click(level)}}}],\n'
            f'{pad}  "children": [\n'
            f'{pad}    {label},\n'
            f'{pad}    {lock}\n'
            f'{pad}  ] }}')


def _replace_children(text, anchor, items, closing_indent, file):
    at = _find(text, '"children": [', _find(text, anchor, 0, file), file) + len('"children": ')
    array = "[\n" + ",\n".join(items) + "\n" + " " * closing_indent + "]"
    return text[:at] + array + text[_end(text, at):]


def menu(text, levels):
    """The menu scene's text with its level buttons, routes and lock lists for `levels`."""
    text = _replace_children(text, '"id": "level_content"', [_level_button(n) for n in levels], 18, MENU)
    rows = (len(levels) + LEVELS_A_ROW - 1) // LEVELS_A_ROW
    # How far the list scrolls: the last row's bottom edge below the viewport's.
    extent = max(0, LEVEL_ROW * rows - (LEVEL_ROW - 90) - LEVEL_VIEWPORT)
    text = _replace_value(text, '"id": "level_list"', "extent", str(extent), MENU)
    a_row = max(5, -(-len(levels) // ROUTE_ROWS))
    if a_row not in ROUTE_LAYOUTS:
        raise ValueError(f"{MENU}: the Pick & Drop panel holds {ROUTE_ROWS * max(ROUTE_LAYOUTS)} routes, "
                         f"not {len(levels)}")
    text = _replace_children(text, '"name": "Routes"', [_route_button(n, a_row) for n in levels], 14, MENU)
    locks = '"type": "LevelLockImages"'
    text = _replace_value(text, locks, "LockImage", json.dumps([f"#lock{n}" for n in levels]), MENU)
    text = _replace_value(text, locks, "RouteLockImage", json.dumps([f"#route_lock{n}" for n in levels]), MENU)
    text = _replace_value(text, locks, "LevelBtns", json.dumps([f"#level{n}" for n in levels]), MENU)
    return text


def driving(text, levels):
    """The driving scene's text with `LevelSeletion.levels` listing the templates of `levels`."""
    files = ",\n".join(f'      "levels/Level{n}.json"' for n in levels)
    return _replace_value(text, '"type": "LevelSeletion"', "levels", "[\n" + files + "\n     ]", DRIVING)


def write(data_dir, out_dir=None):
    """Rewrites both scenes in `out_dir` (default: the data folder) from the table; returns the
    paths written."""
    levels = [row["level"] for row in kit.level_table()]
    written = []
    for name, rewrite in ((MENU, menu), (DRIVING, driving)):
        with open(os.path.join(data_dir, name)) as f:
            text = rewrite(f.read(), levels)
        path = os.path.join(out_dir, os.path.basename(name)) if out_dir else os.path.join(data_dir, name)
        with open(path, "w") as f:
            f.write(text)
        written.append(path)
    return written
