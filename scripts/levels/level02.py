"""Level 2: a bend off the main road to the log yard, where the crane loads the truck, then on
to the finish, where a second crane lifts the logs off."""
import kit


def build():
    lv = kit.Level(2, "Level 2: the log yard off a right bend; the yard loads by itself or at once for 200 coins; "
                      "the finish's crane unloads the logs.", width=12)
    r = lv.route
    # The yard puts the loaded truck back on the road 55 m past its gate; the finish is 30 m on.
    r.straight(62).mark("Turnoff").right(60, 30).straight(25).mark("Yard")
    # Past the yard's exit the old road runs on into a wall; the log road bears left to the finish.
    r.straight(58).mark("Corner").left(40, 30, rail=False).straight(10).mark("Finish")
    r.straight(12).straight(70, path=False)
    yard = r["Yard"]
    lv.side_road(r["Turnoff"], 60)
    lv.dead_end(r["Corner"], 30)
    lv.yard("YardFloor", yard.ahead(forward=30, right=10), width=22, length=50)
    lv.place({"name": "LogYard", "prefab": "prefabs/missions/log_yard.json"}, yard, keep_clear=45)
    lv.place({"name": "Finish", "prefab": "prefabs/missions/finish_line1.json"}, r["Finish"], keep_clear=25)
    lv.route_aids(["Yard", "Finish"])
    lv.scenery(seed=2)
    return lv
