"""Level 10: a yellow trailer coupled at a hitching spot, its delivery to the construction site
round a right turn, a left turn, and the plain finish."""
import kit
import trailers


def build():
    lv = kit.Level(10, "Level 10: a yellow trailer coupled in a bay, its delivery to the construction site, the plain finish.",
                   width=10)
    r = lv.route
    r.straight(60).mark("Hitch").straight(50).right(90, 20)
    r.straight(50).mark("Site").straight(45).mark("Corner").left(90, 20, rail=False).straight(30).mark("Finish")
    r.straight(12).straight(70, path=False)
    parking = trailers.delivery_station(lv, r["Site"], "construction", "#hitch/Popup/Coupled", "YellowT")
    trailers.hitching_spot(lv, r["Hitch"], "YellowT", "construction site", parking)
    lv.dead_end(r["Corner"], 24)
    lv.finish_plain(r["Finish"])
    lv.route_aids(["Hitch", "Site", "Finish"])
    lv.scenery(seed=10)
    return lv
