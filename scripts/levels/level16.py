import kit
import parking
import trailers


def build():
    lv = kit.Level(16, "Level 16: a zig-zag of four corners, with a tanker coupled on the way.", width=10)
    r = lv.route
    r.straight(40).mark("Couple")
    r.straight(60).mark("Gate")
    r.straight(20).left(90, 16).straight(45).right(90, 16).straight(20).mark("Touch")
    r.straight(25).left(90, 16).straight(45).right(90, 16).straight(30).mark("Check1")
    r.straight(30).mark("Finish")
    r.straight(12).straight(70, path=False)
    trailers.coupling_point(lv, r["Couple"], "OilTanker")
    trailers.gate(lv, r["Gate"])
    parking.checkpoint(lv, r["Check1"], "Checkpoint1")
    parking.touch_gate(lv, r["Touch"])
    # A bay of barriers at the finish: the truck stops between them.
    lv.obstacles("FinishBarrier", r["Finish"].ahead(12), gap=7.25, length=14)
    lv.finish_plain(r["Finish"])
    lv.route_aids(["Couple", "Gate", "Touch", "Check1", "Finish"])
    lv.scenery(seed=16)
    return lv
