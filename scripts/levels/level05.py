"""Level 5: a turn-off to the oil pump, where the tanker is filled and paid for, then a bend to
the depot where the finish empties it."""
import kit


def build():
    lv = kit.Level(5, "Level 5: the oil pump off a left turn, paid with 200 coins or an advert; the depot finish.",
                   width=12)
    lv.intro_text = "Drive to the oil pump, fill the tanker, pay for the oil and take it to the depot."
    r = lv.route
    r.straight(60).left(90, 22).straight(25).mark("Pump")
    r.straight(80).right(90, 25).straight(50).mark("Finish")
    r.straight(12).straight(70, path=False)
    lv.side_road(r.start.ahead(60), 60)
    lv.yard("Forecourt", r["Pump"].ahead(forward=25, right=8), width=18, length=40)
    lv.place({"name": "OilPump", "prefab": "prefabs/missions/oil_pump.json"}, r["Pump"], keep_clear=40)
    lv.place({"name": "Finish", "prefab": "prefabs/missions/finish_line5.json"}, r["Finish"], keep_clear=25)
    lv.scenery(seed=5)
    return lv
