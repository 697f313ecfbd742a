import kit


def build():
    lv = kit.Level(13, "Level 13: an S-bend between the houses, then a right angle to the finish.", width=10)
    lv.intro_text = "Steer through the S-bend and the corner, and park on the green mark."
    r = lv.route
    r.straight(40).right(45, 25).left(90, 25).right(45, 25).straight(70).left(90, 18).straight(60).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.finish_plain(r["Finish"])
    lv.scenery(seed=13, houses=8)
    return lv
