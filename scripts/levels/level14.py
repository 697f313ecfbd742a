import kit
import parking
import trailers


def build():
    lv = kit.Level(14, "Level 14: three corners round a block and a bend to the finish, with a flatbed coupled on the way.", width=10)
    r = lv.route
    r.straight(40).mark("Couple")
    r.straight(70).mark("Gate")
    r.straight(20).right(90, 16).straight(60).right(90, 16).straight(30).mark("Touch")
    r.straight(40).left(90, 16).straight(20).right(45, 20).straight(25).mark("Finish")
    r.straight(12).straight(70, path=False)
    trailers.coupling_point(lv, r["Couple"], "Bed")
    trailers.gate(lv, r["Gate"])
    parking.touch_gate(lv, r["Touch"])
    # A bay of barriers at the finish: the truck stops between them.
    lv.obstacles("FinishBarrier", r["Finish"].ahead(12), gap=8.0, length=14)
    lv.finish_plain(r["Finish"])
    lv.route_aids(["Couple", "Gate", "Touch", "Finish"])
    lv.scenery(seed=14, houses=8)
    return lv
