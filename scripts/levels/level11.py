import kit
import parking
import trailers


def build():
    lv = kit.Level(11, "Level 11: a parking run with two right-angle turns, with a white box trailer coupled on the way.", width=10)
    r = lv.route
    r.straight(40).mark("Couple")
    r.straight(70).mark("Gate")
    r.straight(20).right(90, 20).straight(40).mark("Check1")
    r.straight(30).mark("Corner").left(90, 20, rail=False).straight(50).mark("Finish")
    r.straight(12).straight(70, path=False)
    trailers.coupling_point(lv, r["Couple"], "White")
    trailers.gate(lv, r["Gate"])
    parking.checkpoint(lv, r["Check1"], "Checkpoint1")
    # A bay of barriers at the finish: the truck stops between them.
    lv.obstacles("FinishBarrier", r["Finish"].ahead(12), gap=9.5, length=14)
    lv.dead_end(r["Corner"], 24)
    lv.finish_plain(r["Finish"])
    lv.route_aids(["Couple", "Gate", "Check1", "Finish"])
    lv.scenery(seed=11)
    return lv
