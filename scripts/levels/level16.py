import kit


def build():
    lv = kit.Level(16, "Level 16: a zig-zag of four corners.", width=10)
    lv.intro_text = "Four corners, left and right in turn: keep to the road and park on the green mark."
    r = lv.route
    r.straight(40).left(90, 16).straight(45).right(90, 16).straight(45).left(90, 16).straight(45)
    r.right(90, 16).straight(60).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.finish_plain(r["Finish"])
    lv.scenery(seed=16)
    return lv
