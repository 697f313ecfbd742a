import kit
import parking
import trailers


def build():
    lv = kit.Level(15, "Level 15: a bend and a hairpin on the way out, a corner and a bend on the way back, with a car carrier coupled on the way.", width=10)
    r = lv.route
    r.straight(40).mark("Couple")
    r.straight(70).mark("Gate")
    r.straight(30).left(45, 30).straight(32).right(180, 18).straight(40).mark("Barrier")
    r.straight(30).left(90, 18).straight(20).right(45, 20).straight(24).mark("Finish")
    r.straight(12).straight(70, path=False)
    trailers.coupling_point(lv, r["Couple"], "CarTrailer")
    trailers.gate(lv, r["Gate"])
    trailers.barrier(lv, r["Barrier"])
    # A bay of barriers at the finish: the truck stops between them.
    lv.obstacles("FinishBarrier", r["Finish"].ahead(12), gap=7.5, length=14)
    lv.finish_plain(r["Finish"])
    lv.route_aids(["Couple", "Gate", "Barrier", "Finish"])
    lv.scenery(seed=15)
    return lv
