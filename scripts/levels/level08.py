"""Level 8: a barrier that lifts ten seconds into the level while the view moves from it to the
road, a coupling point for a tipper ("D_Truck"), the gate the coupling arms round a right turn, a left bend, and the plain finish."""
import kit
import trailers


def build():
    lv = kit.Level(8, "Level 8: the barrier lifting at the start, a coupling point for a tipper, the gate, the plain finish.",
                   width=10.5)
    r = lv.route
    r.straight(25).mark("Barrier").straight(60).mark("Couple").straight(50).right(90, 22)
    r.straight(30).mark("Gate").straight(25).mark("Corner").left(45, 25, rail=False).straight(30).mark("Finish")
    r.straight(12).straight(70, path=False)
    trailers.barrier(lv, r["Barrier"])
    trailers.coupling_point(lv, r["Couple"], "D_Truck")
    trailers.gate(lv, r["Gate"])
    lv.dead_end(r["Corner"], 26)
    lv.finish_plain(r["Finish"])
    lv.route_aids(["Barrier", "Couple", "Gate", "Finish"])
    lv.scenery(seed=8)
    return lv
