"""Level 6: a coupling point for a low loader ("CLoader") on the way, the gate that the coupling
arms and the truck opens, a left turn and a right bend, and the plain finish."""
import films
import kit
import trailers


def build():
    lv = kit.Level(6, "Level 6: a coupling point for a low loader, the gate it arms, the plain finish.", width=11)
    r = lv.route
    r.straight(60).mark("Couple").straight(60).mark("Gate").straight(30).mark("Corner").left(90, 22, rail=False)
    r.straight(20).right(45, 30).straight(22).mark("Finish")
    r.straight(12).straight(70, path=False)
    trailers.coupling_point(lv, r["Couple"], "CLoader")
    trailers.gate(lv, r["Gate"])
    lv.dead_end(r["Corner"], 26)
    lv.finish_plain(r["Finish"])
    machines_film(lv, r)
    lv.route_aids(["Couple", "Gate", "Finish"])
    lv.scenery(seed=6)
    return lv


def machines_film(lv, r):
    """The excavator and the forklift at work beside the first straight, behind the start panel."""
    films.machines_at_work(lv, r.start.ahead(10, 24))
