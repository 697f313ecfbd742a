import kit


def build():
    lv = kit.Level(18, "Level 18: the longest parking run, five corners and a narrow finish.", width=10)
    lv.intro_text = "Five corners and a narrow gap at the end: park between the barriers."
    r = lv.route
    r.straight(50).right(90, 18).straight(50).left(90, 18).straight(40).left(90, 18).straight(50)
    r.right(120, 20).straight(50).left(30, 25).straight(50).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.obstacles("FinishBarrier", r["Finish"].ahead(12), gap=6.5, length=14)
    lv.finish_plain(r["Finish"])
    lv.scenery(seed=18)
    return lv
