// The films and staged scenes: the camera tours and the phone call with their timings and
// ends, the machines' handover, the houses, the menu's dance show, and the path follower and
// turntable that move them.
#include <gtest/gtest.h>

#include <cmath>

#include "built_scene_fixture.h"
#include "driving/truck_load.h"
#include "menu/main_menu.h"
#include "missions/camer_trigger_anim.h"
#include "missions/cutscene.h"
#include "missions/editor_path.h"
#include "missions/house_trigger_animation.h"
#include "missions/lv4_cut_cams.h"
#include "missions/lv5_cut_cams.h"
#include "missions/lv6_cutscene.h"
#include "missions/move_path_script.h"
#include "missions/object_rotation.h"
#include "missions/ringing.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"

namespace game::test {
namespace {

// One expected picture at a time in seconds from the film's start. Film tests build their scene in
// code, step to each moment and compare the string of visible things, usually just before and just
// after a change. The houses, the path follower, the turntable and the dance show use the same
// built scene but are driven by trigger bodies or by plain frames.
struct Moment {
  double at;
  const char* showing;
};

// Supplies the start panel that the tours and the phone call end on. The films are not handed the
// panel; they reach it through the Cutscene made here, so that has to exist before they play.
class Films : public BuiltSceneTest {
 protected:
  Films() {
    auto& cut = make_with<Cutscene>("Cutscene");
    cut.startInstuctionpanel = ref("Start panel", false);
    panel = cut.startInstuctionpanel;
  }
  // These statics outlive the test. Left alone, the next test would inherit a level number and
  // references to objects that are gone.
  ~Films() override {
    MainMenu::levelNo = 0;
    LvlRequirements::instance = {};
    MainMenu::Instance = {};
  }
  // All hidden, so a visible first shot is the tour's own doing.
  std::vector<hl::ObjectRef> shots(int n) {
    std::vector<hl::ObjectRef> out;
    for (int i = 0; i < n; ++i) out.push_back(ref("Shot " + std::to_string(i), false));
    return out;
  }
  // What the screen shows: the shot that is on, "fade" for the fade image, "panel" for the start
  // panel once everything else is off.
  std::string showing(const std::vector<hl::ObjectRef>& cams, hl::ObjectRef fadeimg) const {
    // Everything visible is joined together, so an overlap reads as shot1fade and cannot pass for
    // shot1. A plain match therefore also proves that the rest is off.
    std::string out;
    for (std::size_t i = 0; i < cams.size(); ++i)
      if (cams[i]->active_self()) out += "shot" + std::to_string(i);
    if (fadeimg->active_self()) out += "fade";
    if (panel->active_self()) out += "panel";
    return out;
  }
  // Plays the film from its first frame and checks each moment; returns when it started.
  double play(const std::vector<Moment>& film, const std::vector<hl::ObjectRef>& cams, hl::ObjectRef fadeimg) {
    frames(1);  // the tour starts before its object's first frame
    double start = now();
    for (const Moment& m : film) {
      run_to(start, m.at);
      EXPECT_EQ(showing(cams, fadeimg), m.showing) << "at " << m.at << " s";
    }
    return start;
  }
  hl::ObjectRef panel;
};

// Two seconds of the first shot, one of fade, then the second shot from 3 s. The steps at 2, 3 and
// 18 s are pinned to within 0.05 s and the others more loosely. The entry at 25 s checks that the
// tour neither repeats nor hides the panel.
const std::vector<Moment> kLv4Film = {{0.0, "shot0"},  {1.95, "shot0"},  {2.05, "fade"},   {2.95, "fade"},
                                      {3.05, "shot1"}, {5.95, "shot1"},  {6.5, "fade"},    {7.5, "shot2"},
                                      {10.5, "fade"},  {11.05, "shot3"}, {17.95, "shot3"}, {18.05, "panel"},
                                      {25.0, "panel"}};

// The film and its closing panel are the same in both levels. Only in level 4 does the end show
// the drivable truck and hide the film truck; in level 3 both stay as they were.
TEST_F(Films, Level4TourShowsItsShotsThenHandsOverOnlyInLevel4) {
  for (int level : {4, 3}) {
    MainMenu::levelNo = level;
    // Left inactive, with the static instance set by hand on the next line, so only the fields
    // filled in here matter.
    auto& req = make("Requirements", false).add<LvlRequirements>();
    LvlRequirements::instance = hl::Ref<LvlRequirements>(&req);
    req.driveable = ref("Drivable", false);
    req.CSTruck = ref("Film truck");
    auto& tour = make_with<Lv4CutCams>("Tour");
    tour.cameraz = shots(4);
    tour.fadeimg = ref("Fade", false);
    play(kLv4Film, tour.cameraz, tour.fadeimg);
    EXPECT_EQ(req.driveable->active_self(), level == 4) << level;
    EXPECT_EQ(req.CSTruck->active_self(), level != 4) << level;
    // The second pass would otherwise read panel in every moment.
    panel->set_active(false);
  }
}

// Props change together with the shots: the pipe appears with the second shot at 3 s, the film
// truck's animation starts with the third at 7 s, and the arrows come with the panel at 19 s.
TEST_F(Films, Level5TourSwitchesItsPropsWithTheShotsAndEndsOnTheArrows) {
  auto& tour = make_with<Lv5CutCams>("Tour");
  tour.cameraz = shots(5);
  tour.fadeimg = ref("Fade", false);
  tour.pipe = ref("Pipe", false);
  tour.Arrows = ref("Arrows", false);
  tour.Truck = ref("Film truck");
  auto& drive = tour.Truck->add<hl::Animator>();
  // Off from the start, so the tour switching it on can be seen.
  drive.set_enabled(false);
  // Only the opening goes through play; the rest steps along from the returned start, because the
  // props have to be checked between the shots.
  double start = play({{1.95, "shot0"}, {2.5, "fade"}, {2.95, "fade"}}, tour.cameraz, tour.fadeimg);
  EXPECT_FALSE(tour.pipe->active_self());
  run_to(start, 3.05);
  EXPECT_EQ(showing(tour.cameraz, tour.fadeimg), "shot1");
  EXPECT_TRUE(tour.pipe->active_self());
  run_to(start, 6.95);
  EXPECT_FALSE(drive.enabled());
  run_to(start, 7.05);
  EXPECT_EQ(showing(tour.cameraz, tour.fadeimg), "shot2");
  EXPECT_TRUE(drive.enabled());
  for (Moment m :
       std::vector<Moment>{{10.5, "fade"}, {11.5, "shot3"}, {14.5, "fade"}, {15.5, "shot4"}, {18.95, "shot4"}}) {
    run_to(start, m.at);
    EXPECT_EQ(showing(tour.cameraz, tour.fadeimg), m.showing) << m.at;
  }
  EXPECT_FALSE(tour.Arrows->active_self());
  run_to(start, 19.05);
  EXPECT_EQ(showing(tour.cameraz, tour.fadeimg), "panel");
  EXPECT_TRUE(tour.Arrows->active_self());
}

// The phone gives way to the first dialog at 3 s. The next two are up by 6.05 and 9.05 s, the
// fourth comes at 17 s and the panel at 20 s, and the joined string shows that only one of them is
// visible at a time.
TEST_F(Films, PhoneCallRingsThenShowsFourDialogsAndTheStartPanelAt20Seconds) {
  auto& call = make_with<Ringing>("Phone call");
  call.ringOb = ref("Phone");
  for (int i = 0; i < 4; ++i) call.dialogs.push_back(ref("Dialog " + std::to_string(i), false));
  auto on = [&] {
    std::string out = call.ringOb->active_self() ? "ring" : "";
    for (int i = 0; i < 4; ++i)
      if (call.dialogs[i]->active_self()) out += "dialog" + std::to_string(i);
    return out + (panel->active_self() ? "panel" : "");
  };
  frames(1);
  double start = now();
  const Moment moments[] = {{2.95, "ring"},     {3.05, "dialog0"},  {6.05, "dialog1"}, {9.05, "dialog2"},
                            {16.95, "dialog2"}, {17.05, "dialog3"}, {19.95, "dialog3"}};
  for (const Moment& m : moments) {
    run_to(start, m.at);
    EXPECT_EQ(on(), m.showing) << m.at;
  }
  // A pause holds the call: no real time counts.
  engine.clock.set_scale(0);
  // Ten seconds' worth of frames at scale 0, far more than the 0.05 s the last dialog has left, so
  // a call that counted real time would have ended.
  frames(600);
  EXPECT_EQ(on(), "dialog3");
  engine.clock.set_scale(1);
  run_to(start, 20.05);
  EXPECT_EQ(on(), "panel");
}

// The exact tag Excvatr stops the excavator's follower, starts the forklift's and shows the path;
// a lower-case spelling does nothing. After that, Fork stops the forklift at its own destination.
TEST_F(Films, ForkliftStartsOnlyWhenTheExcavatorArrives) {
  auto& film = make_with<Lv6Cutscene>("Handover");
  film.exvtr = ref("Excavator");
  film.forklifter = ref("Forklift");
  film.path = ref("Path", false);
  auto& digger = film.exvtr->add<MovePathScript>();
  auto& fork = film.forklifter->add<MovePathScript>();
  // The forklift waits switched off; enabling its follower is what sets it moving.
  fork.set_enabled(false);
  for (const char* tag : {"Fork", "Player1", "excvatr", "Untagged"}) {
    film.on_trigger_enter(body(tag));
    EXPECT_FALSE(fork.enabled()) << tag;
    EXPECT_TRUE(digger.enabled()) << tag;
    EXPECT_FALSE(film.path->active_self()) << tag;
  }
  film.on_trigger_enter(body("Excvatr"));
  EXPECT_FALSE(digger.enabled());
  EXPECT_TRUE(fork.enabled());
  EXPECT_TRUE(film.path->active_self());
  film.on_trigger_enter(body("Fork"));
  EXPECT_FALSE(fork.enabled());
}

// Three old houses, two new ones, a pair of triggers and a pair of machine models. In each pair
// the first is visible and the second hidden, so passing on a trigger or turning the machine on
// means swapping the pair.
class Houses : public Films {
 protected:
  Houses() : houses(make_with<HouseTriggerAnimation>("Houses")) {
    for (int i = 0; i < 3; ++i) houses.oldhouse.push_back(ref("Old " + std::to_string(i)));
    for (int i = 0; i < 2; ++i) houses.newHouse.push_back(ref("New " + std::to_string(i), false));
    houses.Triggers = {ref("Trigger 0"), ref("Trigger 1", false)};
    houses.Machine = {ref("Machine off"), ref("Machine on", false)};
  }
  // Which objects are shown, in a fixed order: old houses, new houses, triggers, machines.
  std::string shown() const {
    std::string out;
    for (auto* list : {&houses.oldhouse, &houses.newHouse, &houses.Triggers, &houses.Machine})
      for (auto& o : *list) out += o->active_self() ? '1' : '0';
    return out;
  }
  HouseTriggerAnimation& houses;
};

// H1 and FH1 both replace the first old house and pass on to the second trigger, but only FH1
// turns the machine on at once; H1 does so after a delay. H2 removes old houses 1 and 2, while FH2
// removes only house 1.
TEST_F(Houses, EachTagSwapsItsHouses) {
  const struct {
    const char* tag;
    const char* shown;  // old 0-2, new 0-1, triggers 0-1, machine off/on
  } cases[] = {{"H1",
                "011"
                "10"
                "01"
                "10"},
               {"H2",
                "100"
                "01"
                "10"
                "10"},
               {"FH1",
                "011"
                "10"
                "01"
                "01"},
               {"FH2",
                "101"
                "01"
                "10"
                "10"},
               {"h1",
                "111"
                "00"
                "10"
                "10"},
               {"Player1",
                "111"
                "00"
                "10"
                "10"}};
  for (const auto& c : cases) {
    // The same houses serve all rows, so each row restores them. No frame runs in this loop, so
    // the delayed machine step that H1 leaves pending cannot land in a later row.
    for (auto& o : houses.oldhouse) o->set_active(true);
    for (auto& o : houses.newHouse) o->set_active(false);
    houses.Triggers[0]->set_active(true);
    houses.Triggers[1]->set_active(false);
    houses.Machine[0]->set_active(true);
    houses.Machine[1]->set_active(false);
    houses.on_trigger_enter(body(c.tag));
    EXPECT_EQ(shown(), c.shown) << c.tag;
  }
}

// Entries at 0 and 0.5 s leave two separate two-second calls, due at 2 and 2.5 s. The second entry
// neither cancels nor restarts the first, and its own call finds everything already switched.
TEST_F(Houses, H1TwiceSwitchesTheMachineOnTwiceAndNothingNewTheSecondTime) {
  frames(1);
  double start = now();
  houses.on_trigger_enter(body("H1"));
  run_to(start, 0.5);
  houses.on_trigger_enter(body("H1"));
  EXPECT_TRUE(houses.is_invoking("MachineOn"));
  run_to(start, 1.95);
  EXPECT_EQ(shown(),
            "011"
            "10"
            "01"
            "10");
  run_to(start, 2.05);
  EXPECT_EQ(shown(),
            "001"
            "10"
            "01"
            "01")
      << "the machine is on and the second old house gone";
  // The first call has run; the one still pending belongs to the second entry.
  EXPECT_TRUE(houses.is_invoking("MachineOn"));
  run_to(start, 2.55);
  EXPECT_FALSE(houses.is_invoking("MachineOn"));
  EXPECT_EQ(shown(),
            "001"
            "10"
            "01"
            "01");
}

class Motion : public BuiltSceneTest {
 protected:
  // Three waypoints on a square, the follower at the fourth corner.
  MovePathScript& follower(float speed) {
    hl::SceneObject& path_object = make("Path");
    for (glm::vec3 p : {glm::vec3(0, 0, 10), glm::vec3(10, 0, 10), glm::vec3(10, 0, 0)})
      make("Point", true, hl::ObjectRef(&path_object)).set_position(p);
    auto& path = path_object.add<EditorPath>();
    hl::SceneObject& machine = make("Machine");
    auto& f = machine.add<MovePathScript>();
    f.PathFollow = hl::Ref<EditorPath>(&path);
    f.speed = speed;
    return f;
  }
};

// At 7 units a second a frame covers about 0.12 units; at 6000 it covers 100, ten times a side of
// the square, so each move must be cut short at the waypoint. Both speeds have to visit the points
// in the same order and wrap from 2 to 0.
TEST_F(Motion, PathFollowerNeverOvershootsAndLoops) {
  for (float speed : {7.0f, 6000.0f}) {
    MovePathScript& f = follower(speed);
    // Later lines index this list, so the test stops here unless all three points were collected.
    ASSERT_EQ(f.PathFollow->path_objs.size(), 3u);
    hl::SceneObject& m = f.scene_object();
    std::vector<int> visits;
    int last = f.currentWayPointID;
    // Five arrivals cover about 54 units, less than 8 s at the slow speed. The limit of 20 s only
    // keeps a stuck follower from looping forever.
    for (int frame = 0; frame < 60 * 20 && visits.size() < 5; ++frame) {
      // Taken before the frame, because arriving switches the current waypoint within that frame.
      glm::vec3 target = f.PathFollow->path_objs[f.currentWayPointID]->position();
      float before = glm::distance(m.position(), target);
      frames(1);
      float after = glm::distance(m.position(), target);
      EXPECT_LE(after, before + 1e-4f) << "never past the waypoint";
      // The distance covered is a full step or whatever was left to the waypoint, whichever is
      // smaller.
      EXPECT_NEAR(before - after, std::min(before, speed * static_cast<float>(kFrame)), 1e-3f);
      if (f.currentWayPointID != last) visits.push_back(last = f.currentWayPointID);
    }
    EXPECT_EQ(visits, (std::vector<int>{1, 2, 0, 1, 2})) << speed;
    glm::vec3 facing = m.forward();
    // A level unit vector gives at least 1 here, so the machine must be looking along the ground
    // and not up or down.
    EXPECT_GT(std::fabs(facing.x) + std::fabs(facing.z), 0.9f);
    // Removes this round's machine before the next speed builds another.
    engine.world.destroy_now(f.object());
  }
}

// Thirty frames at 6 units a second bring it to about z = 3, well short of the first waypoint at z
// = 10. Switching it off holds the position and the target, so it carries on from there.
TEST_F(Motion, DisabledFollowerStopsAndResumesTowardsTheSameWaypoint) {
  MovePathScript& f = follower(6.0f);
  frames(30);
  f.set_enabled(false);
  glm::vec3 stopped = f.scene_object().position();
  frames(30);
  EXPECT_EQ(f.scene_object().position(), stopped);
  f.set_enabled(true);
  frames(1);
  EXPECT_EQ(f.currentWayPointID, 0);
  EXPECT_GT(f.scene_object().position().z, stopped.z);
}

// At 90 degrees a second, 60 frames turn it by 90 degrees, which brings its forward direction onto
// the x axis. With the clock scale at 0, another 60 frames add nothing.
TEST_F(Motion, TurntableTurnsAboutItsSetAxesByFrameTime) {
  auto& table = make_with<ObjectRotation>("Turntable");
  table.speed = 90.0f;
  table.y = true;
  frames(60);
  EXPECT_NEAR(table.scene_object().forward().x, 1.0f, 1e-4f) << "a quarter turn in one second";
  engine.clock.set_scale(0);
  frames(60);
  EXPECT_NEAR(table.scene_object().forward().x, 1.0f, 1e-4f);
}

// Six trucks, each with a turntable script that is switched off and a dancer carrying both the
// animator and the song. The menu object is inactive and registered by hand, because the show
// needs only its music source.
class Dance : public Films {
 protected:
  Dance() : show(make_with<camerTriggerAnim>("Show")) {
    auto& menu = make("Menu", false).add<MainMenu>();
    MainMenu::Instance = hl::Ref<MainMenu>(&menu);
    menu.MusicSound = hl::Ref<hl::SoundSource>(&make("Music").add<hl::SoundSource>());
    menu.MusicSound->clip = hl::find_clip("MainMenu1");
    // Playing from the start, so that the first truck's turn has something to stop.
    menu.MusicSound->play();
    for (int i = 0; i < 6; ++i) {
      hl::SceneObject& truck = make("Truck " + std::to_string(i + 1));
      truck.add<ObjectRotation>().set_enabled(false);
      show.trucks.push_back(hl::ObjectRef(&truck));
      hl::SceneObject& dancer = make("Dance " + std::to_string(i + 1));
      show.Dances.push_back(hl::Ref<hl::Animator>(&dancer.add<hl::Animator>()));
      dancer.add<hl::SoundSource>().clip = hl::find_clip("Song1");
    }
    show.Phone = ref("Phone", false);
  }
  // Tags are the truck number, counted from 1, followed by truck; the arrays behind them count
  // from 0.
  void turn(int k) { show.on_trigger_enter(body(std::to_string(k) + "truck")); }
  // Each truck as '1' dancing (turntable on, parameter 1, song playing), '2' stopped (all off,
  // parameter 2) or '0' never touched; anything mixed is spelled out.
  std::string state() const {
    std::string out;
    for (int i = 0; i < 6; ++i) {
      bool spin = show.trucks[i]->get<ObjectRotation>()->enabled();
      // Each dancer has a parameter of its own, Dance1 to Dance6, so the name has to follow the
      // index.
      int param = show.Dances[i]->get_integer("Dance" + std::to_string(i + 1));
      bool song = show.Dances[i].object()->get<hl::SoundSource>()->is_playing();
      if (spin && param == 1 && song)
        out += '1';
      else if (!spin && !song && (param == 2 || param == 0))
        out += char('0' + param);
      else
        out += "?";
    }
    return out;
  }
  camerTriggerAnim& show;
};

// Each turn starts its own truck and stops the one before it. Turn 1 wraps, so it marks truck 6 as
// stopped although it never danced: 100002. The phone is visible after turn 4 only and is gone
// again with turn 5.
TEST_F(Dance, TurnsInOrderPassTheDanceAlong) {
  const struct {
    int k;
    const char* state;
    bool phone;
  } turns[] = {{1, "100002", false}, {2, "210002", false}, {3, "221002", false}, {4, "222102", true},
               {5, "222212", false}, {6, "222221", false}, {1, "122222", false}};
  for (const auto& t : turns) {
    turn(t.k);
    EXPECT_EQ(state(), t.state) << t.k;
    EXPECT_EQ(show.Phone->active_self(), t.phone) << t.k;
  }
  // The first turn silences the menu by hiding the object that carries the music.
  EXPECT_FALSE(MainMenu::Instance->MusicSound.object()->active_self());
}

// The truck to stop is the one actually dancing. Only when none is does the turn fall back on its
// predecessor, so turn 3 first marks truck 2 and gives 021000.
TEST_F(Dance, OutOfOrderTurnsStopWhicheverTruckDances) {
  turn(3);
  EXPECT_EQ(state(), "021000") << "nobody danced: the truck before stops, as in order";
  EXPECT_TRUE(MainMenu::Instance->MusicSound.object()->active_self()) << "only truck 1's turn stops the music";
  turn(1);
  EXPECT_EQ(state(), "122000") << "truck 3 stops, not truck 6";
  // Truck 3's song and the menu music must both have ended for the count to be one.
  EXPECT_EQ(hl::audio().playing().size(), 1u) << "one song at a time";
  turn(5);
  // Truck 1 stops because it was dancing; truck 4, the one before in order, stays untouched at 0.
  EXPECT_EQ(state(), "222010");
  turn(5);
  EXPECT_EQ(state(), "222010") << "the same truck again dances on";
  // A number outside the six, the parts in the wrong order, a capital letter and a player tag all
  // leave the dance as it is.
  for (const char* tag : {"7truck", "truck1", "1Truck", "Player"}) {
    show.on_trigger_enter(body(tag));
    EXPECT_EQ(state(), "222010") << tag;
  }
  // The dancers are objects of their own and not children of the show, so hiding the show does not
  // hide them; their songs have to be stopped.
  show.scene_object().set_active(false);
  EXPECT_TRUE(hl::audio().playing().empty()) << "hiding the show silences every song";
}

}  // namespace
}  // namespace game::test
