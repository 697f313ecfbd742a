import kit
import parking
import trailers


def build():
    lv = kit.Level(12, "Level 12: a parking run that doubles back on itself, with a green box trailer coupled on the way.", width=10)
    r = lv.route
    r.straight(40).mark("Couple")
    r.straight(60).mark("Gate")
    r.straight(20).left(90, 18).straight(60).left(90, 24).straight(20).mark("Touch")
    r.straight(20).mark("Corner").right(60, 25, rail=False).straight(50).mark("Finish")
    r.straight(12).straight(70, path=False)
    trailers.coupling_point(lv, r["Couple"], "Green")
    trailers.gate(lv, r["Gate"])
    parking.touch_gate(lv, r["Touch"])
    # A bay of barriers at the finish: the truck stops between them.
    lv.obstacles("FinishBarrier", r["Finish"].ahead(12), gap=9.0, length=14)
    lv.dead_end(r["Corner"], 26)
    lv.finish_plain(r["Finish"])
    lv.route_aids(["Couple", "Gate", "Touch", "Finish"])
    lv.scenery(seed=12)
    return lv
