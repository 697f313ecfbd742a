import kit


def build():
    lv = kit.Level(19, "Level 19: tight parking with the trailer between two rows of barriers.", width=8)
    lv.intro_text = "A narrow road, then a tight bay: park the truck and trailer between the barriers."
    r = lv.route
    r.straight(40).left(90, 18).straight(40).mark("Squeeze")
    r.straight(30).right(90, 18).straight(60).mark("Finish")
    r.straight(12).straight(60, path=False)
    lv.obstacles("Squeeze", r["Squeeze"].ahead(15), gap=5.5, length=20)
    lv.obstacles("Bay", r["Finish"].ahead(12), gap=5.0, length=18)
    lv.finish_plain(r["Finish"])
    lv.scenery(seed=19)
    return lv
