import kit
import parking
import trailers


def build():
    lv = kit.Level(20, "Level 20: the narrowest road, two squeezes and the tightest bay, with a red box trailer coupled on the way.", width=7, start=kit.Pose(0, 0, 90))
    r = lv.route
    r.straight(40).mark("Couple")
    r.straight(60).mark("Gate")
    r.straight(20).mark("FirstSqueeze")
    r.straight(30).left(90, 18).straight(50).right(90, 18).straight(30).mark("SecondSqueeze")
    r.straight(30).right(90, 18).straight(40).right(90, 18).straight(30).left(90, 18).straight(60).mark("Finish")
    r.straight(12).straight(60, path=False)
    lv.obstacles("FirstSqueeze", r["FirstSqueeze"].ahead(15), gap=5.0, length=16)
    lv.obstacles("SecondSqueeze", r["SecondSqueeze"].ahead(15), gap=4.6, length=16)
    lv.obstacles("Bay", r["Finish"].ahead(12), gap=4.4, length=18)
    trailers.coupling_point(lv, r["Couple"], "Red")
    trailers.gate(lv, r["Gate"])
    lv.finish_plain(r["Finish"])
    lv.route_aids(["Couple", "Gate", "Finish"])
    lv.scenery(seed=20)
    return lv
