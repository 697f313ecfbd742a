import kit
import parking
import trailers


def build():
    lv = kit.Level(18, "Level 18: the longest parking run, five corners and a narrow finish, with a white box trailer coupled on the way.", width=10)
    r = lv.route
    r.straight(40).mark("Couple")
    r.straight(60).mark("Gate")
    r.straight(20).right(90, 18).straight(50).left(90, 18).straight(20).mark("Touch")
    r.straight(20).left(90, 18).straight(50).right(120, 20).straight(20).mark("Check1")
    r.straight(30).left(30, 25).straight(50).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.obstacles("FinishBarrier", r["Finish"].ahead(12), gap=6.5, length=14)
    trailers.coupling_point(lv, r["Couple"], "White")
    trailers.gate(lv, r["Gate"])
    parking.checkpoint(lv, r["Check1"], "Checkpoint1")
    parking.touch_gate(lv, r["Touch"])
    lv.finish_plain(r["Finish"])
    lv.route_aids(["Couple", "Gate", "Touch", "Check1", "Finish"])
    lv.scenery(seed=18)
    return lv
