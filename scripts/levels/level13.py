import kit
import parking
import trailers


def build():
    lv = kit.Level(13, "Level 13: an S-bend between the houses, then a right angle to the finish, with a red box trailer coupled on the way.", width=10)
    r = lv.route
    r.straight(40).mark("Couple")
    r.straight(70).mark("Gate")
    r.straight(20).right(45, 25).left(90, 25).right(45, 25).straight(30).mark("Check1")
    r.straight(30).mark("Toll")
    r.straight(30).left(90, 18).straight(30).mark("Check2")
    r.straight(30).mark("Finish")
    r.straight(12).straight(70, path=False)
    trailers.coupling_point(lv, r["Couple"], "Red")
    trailers.gate(lv, r["Gate"])
    parking.checkpoint(lv, r["Check1"], "Checkpoint1")
    parking.checkpoint(lv, r["Check2"], "Checkpoint2")
    parking.exit_plaza(lv, r["Toll"])
    # A bay of barriers at the finish: the truck stops between them.
    lv.obstacles("FinishBarrier", r["Finish"].ahead(12), gap=8.5, length=14)
    lv.finish_plain(r["Finish"])
    lv.route_aids(["Couple", "Gate", "Check1", "Toll", "Check2", "Finish"])
    lv.scenery(seed=13, houses=8)
    return lv
