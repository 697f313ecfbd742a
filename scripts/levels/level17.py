import kit


def build():
    lv = kit.Level(17, "Level 17: a chicane, a U-turn of two corners and a narrow finish.", width=10)
    lv.intro_text = "Thread the chicane, take the two corners back and park between the barriers."
    r = lv.route
    r.straight(50).right(30, 25).left(60, 25).right(30, 25).straight(60).left(90, 18).straight(30).left(90, 18).straight(80)
    r.mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.obstacles("FinishBarrier", r["Finish"].ahead(12), gap=7.0, length=14)
    lv.finish_plain(r["Finish"])
    lv.scenery(seed=17)
    return lv
