"""Level 7: an orange trailer coupled at a hitching spot, its delivery to the showroom round a
left turn, a right bend, and the showroom level's finish (FinishLine7)."""
import kit
import trailers


def build():
    lv = kit.Level(7, "Level 7: an orange trailer coupled in a bay, its delivery to the showroom, FinishLine7.", width=10.5)
    r = lv.route
    r.straight(60).mark("Hitch").straight(40).left(90, 22)
    r.straight(35).mark("Showroom").straight(50).right(45, 25).straight(23).mark("Finish")
    r.straight(12).straight(70, path=False)
    parking = trailers.delivery_station(lv, r["Showroom"], "showroom", "#hitch/Popup/Coupled", "OrangeT")
    trailers.hitching_spot(lv, r["Hitch"], "OrangeT", "showroom", parking)
    lv.place({"name": "Finish", "prefab": "prefabs/missions/finish_line7.json"}, r["Finish"], keep_clear=20)
    lv.route_aids(["Hitch", "Showroom", "Finish"])
    lv.scenery(seed=7)
    return lv
