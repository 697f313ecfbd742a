import kit


def build():
    lv = kit.Level(15, "Level 15: a hairpin on the way out and a corner on the way back.", width=10)
    lv.intro_text = "Turn round the hairpin, take the corner and park on the green mark."
    r = lv.route
    r.straight(80).left(30, 30).straight(40).right(180, 18).straight(70).left(90, 18).straight(60).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.finish_plain(r["Finish"])
    lv.scenery(seed=15)
    return lv
