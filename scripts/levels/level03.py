"""Level 3: a toll to pay or watch an advert for, a yellow trailer to couple in a bay beside the
road, the first right-angled turn, its delivery to a house just round it, and the plain finish."""
import films
import kit
import trailers


def toll(lv, pose):
    """The pay-or-watch popup with the toll bar it holds across the road until it is answered."""
    w = lv.route.width
    bar = pose.ahead(right=-w / 2)
    return lv.place({"name": "Toll", "id": "toll", "components": [
        {"type": "Adscallingmm", "PopupPanel": "#toll/Popup"}], "children": [
        {"name": "Popup", "children": [
            {"name": "Bar", "position": [-w / 2, 0, 0], "components": [
                {"type": "BoxCollider", "size": kit.r3([w, 0.4, 0.4]), "center": kit.r3([w / 2, 1.0, 0])}],
             "children": [{"name": "Mesh", "scale": kit.r3([w / 6.0, 1, 1]), "components": [
                 {"type": "MeshRenderer", "mesh": "barrier_bar.gltf"}]}]},
            {"name": "Panel", "components": [
                {"type": "Image", "anchor": trailers.POPUP_ANCHOR, "rect": trailers.POPUP_RECT,
                 "color": trailers.POPUP_COLOUR}], "children": trailers.popup_texts(
                     "Toll road", "Pay 200 coins or watch an advert to open the toll.", width=560) + [
                {"name": "Pay", "components": [
                    {"type": "Image", "rect": [220, 4, 150, 30], "color": [0.15, 0.6, 0.2, 1]},
                    {"type": "Button", "on_click": [{"target": "#toll", "call": "Adscallingmm.Cash"}]}], "children": [
                    {"name": "Label", "components": [
                        {"type": "Text", "text": "Pay 200$", "rect": [-70, -15, 140, 30], "font_size": 20}]}]},
                {"name": "Watch", "components": [
                    {"type": "Image", "rect": [220, -34, 150, 30], "color": [0.2, 0.4, 0.8, 1]},
                    {"type": "Button", "on_click": [{"target": "#toll", "call": "Adscallingmm.Reward"}]}], "children": [
                    {"name": "Label", "components": [
                        {"type": "Text", "text": "Watch advert", "rect": [-70, -15, 140, 30], "font_size": 20}]}]}]}]},
        {"name": "Booth", "position": kit.r3([w / 2 + 2.5, 0, -3]), "components": [
            {"type": "MeshRenderer", "mesh": "toll_booth.gltf"},
            {"type": "BoxCollider", "size": [2.4, 3, 2.4], "center": [0, 1.5, 0]}]}]}, pose, keep_clear=12)


def build():
    lv = kit.Level(3, "Level 3: a toll, a yellow trailer coupled in a bay, its delivery to a house, the plain finish.",
                   width=12)
    r = lv.route
    # The house delivery puts the truck back on the road 40 m past the house's turn-in; the
    # finish is 24 m on.
    r.straight(20).mark("Toll").straight(35).mark("Hitch").straight(34).right(90, 25)
    r.straight(22).mark("House").straight(64).mark("Finish")
    r.straight(12).straight(70, path=False)
    toll(lv, r["Toll"])
    parking = trailers.delivery_station(lv, r["House"], "house", "#hitch/Popup/Coupled", "YellowT")
    trailers.hitching_spot(lv, r["Hitch"], "YellowT", "house", parking)
    lv.finish_plain(r["Finish"])
    films.house_swap(lv, r["House"].ahead(10, -28))
    lv.route_aids(["Toll", "Hitch", "House", "Finish"])
    lv.scenery(seed=3)
    return lv
