import kit
import parking
import trailers


def build():
    lv = kit.Level(17, "Level 17: a chicane, a U-turn of two left-hand corners, a bend and a narrow finish, with a heavy flatbed coupled on the way.", width=10)
    r = lv.route
    r.straight(40).mark("Couple")
    r.straight(60).mark("Gate")
    r.straight(35).right(30, 25).left(60, 25).right(30, 25).straight(60).left(90, 20).straight(30).left(90, 20).straight(30).mark("Barrier")
    r.straight(15).right(45, 25).straight(25).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.obstacles("FinishBarrier", r["Finish"].ahead(12), gap=7.0, length=14)
    trailers.coupling_point(lv, r["Couple"], "Hloader")
    trailers.gate(lv, r["Gate"])
    trailers.barrier(lv, r["Barrier"])
    lv.finish_plain(r["Finish"])
    lv.route_aids(["Couple", "Gate", "Barrier", "Finish"])
    lv.scenery(seed=17)
    return lv
