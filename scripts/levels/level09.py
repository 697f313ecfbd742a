"""Level 9: a white trailer coupled at a hitching spot, its delivery to the construction site
round a left turn, a right bend, and the plain finish."""
import films
import kit
import trailers


def build():
    lv = kit.Level(9, "Level 9: a white trailer coupled in a bay, its delivery to the construction site, the plain finish.",
                   width=10)
    r = lv.route
    r.straight(60).mark("Hitch").straight(50).left(90, 20)
    r.straight(50).mark("Site").straight(45).right(60, 22).straight(26.5).mark("Finish")
    r.straight(12).straight(70, path=False)
    parking = trailers.delivery_station(lv, r["Site"], "construction", "#hitch/Popup/Coupled", "WhiteT")
    trailers.hitching_spot(lv, r["Hitch"], "WhiteT", "construction site", parking)
    films.phone_call(lv, [
        ("The boss", "Morning! A white trailer waits in the bay."),
        ("The boss", "Couple it and take it to the building site."),
        ("The boss", "Mind the corner with the trailer behind you."),
        ("You", "On my way. I'll call you from the site.")])
    lv.finish_plain(r["Finish"])
    lv.route_aids(["Hitch", "Site", "Finish"])
    lv.scenery(seed=9)
    return lv
