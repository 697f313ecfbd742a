import kit


def build():
    lv = kit.Level(14, "Level 14: three corners round a block.", width=10)
    lv.intro_text = "Drive round the block, three corners, and park on the green mark."
    r = lv.route
    r.straight(50).right(90, 16).straight(60).right(90, 16).straight(70).left(90, 16).straight(60).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.finish_plain(r["Finish"])
    lv.scenery(seed=14, houses=8)
    return lv
