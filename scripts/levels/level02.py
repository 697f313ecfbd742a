"""Level 2: a turn-off to the log yard, where the crane loads the truck, then a bend to the
finish, where a second crane lifts the logs off."""
import kit


def build():
    lv = kit.Level(2, "Level 2: the log yard off a right turn; the yard loads by itself or at once for 200 coins; "
                      "the finish's crane unloads the logs.", width=12)
    lv.intro_text = "Drive to the log yard, let the crane load your truck, and take the logs to the finish."
    r = lv.route
    r.straight(70).right(90, 22).straight(30).mark("Yard")
    r.straight(90).left(90, 25).straight(60).mark("Finish")
    r.straight(12).straight(70, path=False)
    yard = r["Yard"]
    lv.side_road(r.start.ahead(70), 60)
    lv.yard("YardFloor", yard.ahead(forward=30, right=10), width=22, length=50)
    lv.place({"name": "LogYard", "prefab": "prefabs/missions/log_yard.json"}, yard, keep_clear=45)
    lv.place({"name": "Finish", "prefab": "prefabs/missions/finish_line1.json"}, r["Finish"], keep_clear=25)
    lv.scenery(seed=2)
    return lv
