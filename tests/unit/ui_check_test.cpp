// The UI check over the whole game: every panel of the menu and the driving scene in the
// states a player reaches, at UI scales 60%, 100% and 130% of a 1280x720 window (the smallest
// a player can set, the default and the largest). It fails, naming the objects, where visible
// controls overlap, a text is cut by its rect or the canvas or drawn under another widget, or
// an advert meets the screen's controls or texts.
#include "platform/ui/ui_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "driving/game_play.h"
#include "menu/main_menu.h"
#include "menu_fixture.h"
#include "platform/ads/ad_service.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/world.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_system.h"

#if HAULAGE_HAS_WINDOW
#include <SDL_ttf.h>

#include "frontend/gl_window.h"
#endif

namespace game::test {
namespace {

#if HAULAGE_HAS_WINDOW
// Text sizes from the font the window draws with, opened at each font size once.
class FontMeasure {
 public:
  // SDL_ttf is started only if nothing has started it yet, so a font library the window already
  // runs is reused.
  FontMeasure() { ready_ = TTF_WasInit() || TTF_Init() == 0; }
  ~FontMeasure() {
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  }
  bool ready() const { return ready_; }
  glm::vec2 operator()(const std::string& text, float font_size) {
    // Rounds to the nearest whole size and never below 1: 17.5 gives 18 and 0.2 gives 1. Sizes
    // that round alike share one font.
    int px = std::max(1, static_cast<int>(font_size + 0.5f));
    // A reference into the map: a size not seen before gets a null entry here, and the font opened
    // below is stored through it for the next call.
    TTF_Font*& f = fonts_[px];
    if (!f) f = TTF_OpenFont(hl::kFontFile, px);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return {0, 0};
    return {static_cast<float>(w), static_cast<float>(h)};
  }

 private:
  bool ready_ = false;
  std::map<int, TTF_Font*> fonts_;
};
#endif

class UiCheck : public GameTest {
 protected:
  // These settings are static or global and outlive the fixture, so whatever level, truck or
  // control type a test left behind is put back before the next test runs.
  ~UiCheck() override {
    MainMenu::levelNo = 0;
    MainMenu::carNumber = 0;
    hl::set_control_type(hl::ControlType::TouchButtons);
  }

  // "First/Child/Grandchild": the first object by name, then children by name.
  hl::SceneObject& object(const std::string& path) {
    std::size_t slash = path.find('/');
    hl::SceneObject* o = engine.world.find_by_name(path.substr(0, slash));
    // Walks down one name per turn and stops at the first one missing. For "StartPanel/Start" the
    // slash is at 10 and no other follows, so the count passed to substr is huge and is clamped,
    // leaving "Start".
    while (o && slash != std::string::npos) {
      std::size_t next = path.find('/', slash + 1);
      o = o->find_child(path.substr(slash + 1, next - slash - 1)).get();
      slash = next;
    }
    // Throws because a function that returns a reference cannot use ASSERT; the exception fails
    // the test with the path in its message.
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  void click(const std::string& path) {
    hl::Button* b = object(path).get<hl::Button>();
    // A refused click throws too, otherwise the check would go on to judge the previous screen
    // under the new state's name.
    if (!b || !b->click()) throw std::runtime_error("cannot click " + path);
    frames(60);  // panels that slide in have arrived
  }
  // Calls the game's own end of level directly, so no state has to drive to the finish. The
  // GamePlay scene must be open, since the call goes through its Instance.
  void finish(bool complete) {
    if (complete)
      GamePlay::Instance->LevelComplete();
    else
      GamePlay::Instance->LevelFail();
    frames(20);
  }
  void show(const std::string& path) {
    object(path).set_active(true);
    frames(2);
  }

  // Every problem of the screen as it stands, at each scale, with the state's name.
  std::vector<std::string> problems(const std::string& state) {
    std::vector<std::string> out;
#if HAULAGE_HAS_WINDOW
    std::vector<const hl::SceneObject*> adverts;
    const hl::SceneObject* advert_panels = nullptr;
    // Without an advert service the banner list stays empty and the panel pointer null, and the
    // layout is checked without adverts.
    if (hl::AdService* ads = hl::AdService::Instance.get()) {
      advert_panels = &ads->scene_object();
      for (const hl::ObjectRef& b : ads->banners)
        if (b) adverts.push_back(b.get());
    }
    for (int percent : {60, 100, 130}) {
      // A smaller UI scale means a larger canvas: 60% gives about 2133x1200, 100% gives 1280x720
      // and 130% about 985x554, where room is tightest. No frames run between the scales, so all
      // three judge the same moment.
      glm::vec2 canvas = glm::vec2(1280.0f, 720.0f) / (static_cast<float>(percent) / 100.0f);
      // std::ref matters: a copied FontMeasure would hold the same font pointers and close them in
      // its own destructor, and its cache would be lost after each call.
      for (const std::string& p : hl::check_layout(engine.world, canvas, std::ref(measure_), adverts, advert_panels))
        out.push_back(state + " at " + std::to_string(percent) + "%: " + p);
    }
#else
    (void)state;
#endif
    return out;
  }

#if HAULAGE_HAS_WINDOW
  FontMeasure measure_;
#endif
};

// One screen to check. reach opens its scene afresh and walks to the screen from there, so a state
// depends on no earlier one; name prefixes the problems found in it.
struct State {
  const char* name;
  std::function<void()> reach;
};

// Joins everything into one failure message, so a single run shows the whole list of problems.
void expect_clean(const std::vector<std::string>& found) {
  std::string all;
  for (const std::string& p : found) all += p + "\n";
  EXPECT_TRUE(found.empty()) << found.size() << " problems:\n" << all;
}

TEST_F(UiCheck, EveryMenuPanelInEveryState) {
#if !HAULAGE_HAS_WINDOW
  // GTEST_SKIP returns from the test body, so without a window the rest compiles but does not run.
  GTEST_SKIP() << "text sizes come from the window's font";
#endif
  // The menu is walked with the network up; the no internet panel is switched on by hand in its
  // own state below.
  engine.device.internet_reachable = true;
  // menu, home and showroom build on each other, each one replaying the one before and adding a
  // click.
  auto menu = [&] {
    open("MainMenu");
    frames(30);
  };
  auto home = [&] {
    menu();
    click("StartPanel/Start");
  };
  auto showroom = [&] {
    home();
    click("HomePanel/PlayButton");
  };
  // The comma operator runs the steps of a state strictly left to right.
  const State states[] = {
      {"start", menu},
      {"home", home},
      {"settings", [&] { home(), click("HomePanel/SettingButton"); }},
      {"options", [&] { home(), click("HomePanel/SettingButton"), click("SettingsScreen/OptionsButton"); }},
      {"quit", [&] { home(), click("HomePanel/ExitButton"); }},
      {"showroom, first truck", showroom},
      {"showroom, second truck", [&] { showroom(), click("SelectionPanel/Right"); }},
      {"showroom, watch adverts",
       [&] {
         showroom(), click("SelectionPanel/Right");
         // Makes sure the advert offer is really up; otherwise this state would quietly repeat the
         // second truck's.
         if (!object("SelectionPanel/CarReward").active_in_hierarchy()) throw std::runtime_error("no Watch adverts");
       }},
      {"showroom, third truck", [&] { showroom(), click("SelectionPanel/Right"), click("SelectionPanel/Right"); }},
      {"modes", [&] { showroom(), click("SelectionPanel/Modes/AllModes"); }},
      {"parking levels", [&] { showroom(), click("SelectionPanel/Modes/Parking"); }},
      {"pick & drop levels", [&] { showroom(), click("SelectionPanel/Modes/PickDrop"); }},
      {"free drive levels", [&] { showroom(), click("SelectionPanel/Modes/Free"); }},
      {"lock panel",
       [&] { showroom(), click("SelectionPanel/Modes/Parking"), click("LevelPanel/Levels/Content/Level5"); }},
      {"no internet", [&] { home(), show("Popups/InternetPanel"); }},
      {"no advert", [&] { home(), show("Popups/AdnotavailPanel"); }},
      {"rewarded advert", [&] { showroom(), show("AdService/Rewarded"); }},
      {"loading", [&] { showroom(), show("LoadingPanel"); }},
  };
  std::vector<std::string> found;
  // Problems gather over all states before anything is judged, so one bad screen does not hide the
  // next. An exception from reach does end the test at that state.
  for (const State& s : states) {
    s.reach();
    for (std::string& p : problems(s.name)) found.push_back(std::move(p));
  }
  expect_clean(found);
}

TEST_F(UiCheck, EveryDrivingPanelInEveryState) {
#if !HAULAGE_HAS_WINDOW
  GTEST_SKIP() << "text sizes come from the window's font";
#endif
  engine.device.internet_reachable = false;
  auto intro = [&] {
    // The level is chosen before the scene opens, as is the control type in driving below.
    MainMenu::levelNo = 1;
    open("GamePlay");
    frames(5);
  };
  auto driving = [&](hl::ControlType type) {
    // Returns the steps for later use. type is captured by value because the parameter is gone by
    // the time the state runs, while intro lives as long as the test body.
    return [&, type] {
      hl::set_control_type(type);
      intro();
      click("Intro/StartPanel/Start");
    };
  };
  auto touch = driving(hl::ControlType::TouchButtons);
  // The music and speed panels get 60 frames on top of the 60 in click, 120 in all, before they
  // are measured.
  const State states[] = {
      {"intro", intro},
      {"driving with buttons", touch},
      {"driving with the wheel", driving(hl::ControlType::SteeringWheel)},
      {"driving with tilt", driving(hl::ControlType::Tilt)},
      {"pause", [&] { touch(), click("DrivingUI/ControlBtns/Pause"); }},
      {"music panel", [&] { touch(), click("DrivingUI/ControlBtns/MusicPanel/Handle"), frames(60); }},
      {"speed panel", [&] { touch(), click("DrivingUI/ControlBtns/SpeedPanel/Handle"), frames(60); }},
      {"level complete", [&] { touch(), finish(true); }},
      {"level failed", [&] { touch(), finish(false); }},
      {"loading", [&] { touch(), finish(true), click("LevelCompletePanel/Next"); }},
      {"advert after next", [&] { touch(), finish(true), show("AdService/Interstitial"); }},
  };
  std::vector<std::string> found;
  for (const State& s : states) {
    s.reach();
    for (std::string& p : problems(s.name)) found.push_back(std::move(p));
  }
  expect_clean(found);
}

// Each level's start panel with its goal, as the level opens or after its opening tour: the goal
// stays inside the panel's box and the panel leaves the driving display's rows alone.
TEST_F(UiCheck, EveryLevelsStartPanel) {
#if !HAULAGE_HAS_WINDOW
  GTEST_SKIP() << "text sizes come from the window's font";
#endif
  engine.device.internet_reachable = false;
  hl::set_control_type(hl::ControlType::TouchButtons);
  std::vector<std::string> found;
  for (int n = 1; n <= 20; ++n) {
    MainMenu::levelNo = n;
    open("GamePlay");
    const std::string level = "Level" + std::to_string(n);
    hl::SceneObject& panel = object(level + "/Intro/StartPanel");
    for (int f = 0; f < 60 * 40 && !panel.active_in_hierarchy(); f += 30) frames(30);
    frames(120);  // the level's opening fade has cleared; the panel waits for Start
    ASSERT_TRUE(panel.active_in_hierarchy()) << level << " shows no start panel";
    for (std::string& p : problems(level + " start panel")) found.push_back(std::move(p));
  }
  expect_clean(found);
}

// The missions' own panels over the driving display, each in the level that has it and with
// the driving controls hidden as the mission hides them: the oil pump's and the log yard's
// payment panels, the plaza's colour shop.
TEST_F(UiCheck, EveryMissionPanelOverTheDrivingDisplay) {
#if !HAULAGE_HAS_WINDOW
  GTEST_SKIP() << "text sizes come from the window's font";
#endif
  engine.device.internet_reachable = false;
  auto level = [&](int n) {
    hl::set_control_type(hl::ControlType::TouchButtons);
    MainMenu::levelNo = n;
    open("GamePlay");
    frames(60 * 30);  // past any opening tour
    if (object("Intro/StartPanel").active_in_hierarchy()) click("Intro/StartPanel/Start");
  };
  auto held = [&](const std::string& panel) {
    object("DriveControls").set_active(false);
    hl::VehicleController::player()->body().kinematic = true;
    show(panel);
    frames(30);  // a panel that slides in has arrived
  };
  const State states[] = {
      {"oil pump payment", [&] { level(5), held("OilPump/FuelPayCanvas"); }},
      {"log yard payment", [&] { level(2), held("LogYard/Logcanvas"); }},
      {"hitching spot film", [&] { level(1), held("Hitch/Cuts/OrngCut"); }},
      {"hitching spot coupled", [&] { level(7), show("Hitch/Popup"); }},
      {"coupling point CLoader", [&] { level(6), show("Coupling/Trailers/T6CLoader"); }},
      {"coupling point D_Truck", [&] { level(8), show("Coupling/Trailers/T8D_Truck"); }},
      {"toll", [&] { level(3); }},
      {"plaza fade", [&] { level(1), held("DrivingUI/PlazaFade"); }},
      {"plaza colour shop", [&] { level(1), held("DrivingUI/PlazaPopup"); }},
      {"plaza colour bought",
       [&] {
         level(1), held("DrivingUI/PlazaPopup");
         object("DrivingUI/PlazaPopup/Colours/Blue/ForSale").set_active(false);
         show("DrivingUI/PlazaPopup/Colours/Blue/Bought");
       }},
  };
  std::vector<std::string> found;
  for (const State& s : states) {
    s.reach();
    for (std::string& p : problems(s.name)) found.push_back(std::move(p));
  }
  expect_clean(found);
}

// A popup that waits for an answer while the truck is on the road stands in the top 40% of the
// screen or in a side's 30%, never over the middle of the view where the road ahead is. At the
// largest UI scale the dashboard alone takes a third of the height: there the popup ends above
// the screen's middle.
TEST_F(UiCheck, PopupsThatWaitStandClearOfTheRoadAhead) {
  engine.device.internet_reachable = false;
  auto level = [&](int n) {
    hl::set_control_type(hl::ControlType::TouchButtons);
    MainMenu::levelNo = n;
    open("GamePlay");
    frames(60 * 30);
    if (object("Intro/StartPanel").active_in_hierarchy()) click("Intro/StartPanel/Start");
  };
  struct Case {
    const char* name;
    int level;
    const char* popup;  // the object whose picture is the popup's box
  };
  const Case cases[] = {
      {"toll", 3, "Toll/Popup/Panel"},
      {"trailer coupled, level 1", 1, "Hitch/Popup/Panel"},
      {"trailer coupled, level 7", 7, "Hitch/Popup/Panel"},
      {"coupling point CLoader", 6, "Coupling/Trailers/T6CLoader/Popup"},
      {"coupling point D_Truck", 8, "Coupling/Trailers/T8D_Truck/Popup"},
      {"oil pump payment", 5, "OilPump/FuelPayCanvas"},
      {"log yard payment", 2, "LogYard/Logcanvas"},
      {"plaza colour shop", 1, "DrivingUI/PlazaPopup"},
  };
  for (const Case& c : cases) {
    level(c.level);
    hl::SceneObject& popup = object(c.popup);
    for (hl::SceneObject* o = &popup; o; o = o->parent().get()) o->set_active(true);
    frames(30);  // a popup that slides in has arrived
    const hl::Image* box = popup.get<hl::Image>();
    ASSERT_NE(box, nullptr) << c.name;
    for (int percent : {60, 100, 130}) {
      glm::vec2 canvas = glm::vec2(1280.0f, 720.0f) / (static_cast<float>(percent) / 100.0f);
      glm::vec4 r = hl::layout_rect(*box, canvas);
      bool top = r.y >= (percent > 100 ? 0.5f : 0.6f) * canvas.y;
      bool side = r.x + r.z <= 0.3f * canvas.x || r.x >= 0.7f * canvas.x;
      EXPECT_TRUE(top || side) << c.name << " at " << percent << "%: [" << r.x << ", " << r.y << ", " << r.z << ", "
                               << r.w << "] on " << canvas.x << "x" << canvas.y;
    }
  }
}

}  // namespace
}  // namespace game::test
