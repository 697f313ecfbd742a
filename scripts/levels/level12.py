import kit


def build():
    lv = kit.Level(12, "Level 12: a parking run that doubles back on itself.", width=10)
    lv.intro_text = "Take the left turn, then the long bend back, and park on the green mark."
    r = lv.route
    r.straight(50).left(90, 18).straight(60).left(90, 24).straight(40).right(60, 25).straight(50).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.finish_plain(r["Finish"])
    lv.scenery(seed=12)
    return lv
