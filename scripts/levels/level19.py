import kit
import parking
import trailers


def build():
    lv = kit.Level(19, "Level 19: tight parking with the trailer between two rows of barriers, with a flatbed coupled on the way.", width=8)
    r = lv.route
    r.straight(40).mark("Couple")
    r.straight(60).mark("Gate")
    r.straight(20).right(90, 18).straight(50).left(90, 18).straight(40).left(90, 18).straight(40).mark("Squeeze")
    r.straight(30).right(90, 18).straight(125).mark("Finish")
    r.straight(12).straight(60, path=False)
    lv.obstacles("Squeeze", r["Squeeze"].ahead(15), gap=5.5, length=20)
    lv.obstacles("Bay", r["Finish"].ahead(12), gap=5.0, length=18)
    trailers.coupling_point(lv, r["Couple"], "Bed")
    trailers.gate(lv, r["Gate"])
    lv.finish_plain(r["Finish"])
    lv.route_aids(["Couple", "Gate", "Finish"])
    lv.scenery(seed=19)
    return lv
