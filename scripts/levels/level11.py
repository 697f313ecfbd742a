import kit


def build():
    lv = kit.Level(11, "Level 11: a parking run with two right-angle turns.", width=10)
    lv.intro_text = "Follow the road round two corners and park on the green mark."
    r = lv.route
    r.straight(60).right(90, 20).straight(70).left(90, 20).straight(50).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.finish_plain(r["Finish"])
    lv.scenery(seed=11)
    return lv
