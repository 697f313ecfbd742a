// Level set-up: the level copy at the anchor, the truck at the spawn marker once the intro
// ends, the saved control type and button volume, and the rewarded-advert routing by level.
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>
#include <string>

#include "driving/adscallingmm.h"
#include "driving/level_seletion.h"
#include "driving/truck_load.h"
#include "menu/main_menu.h"
#include "menu_fixture.h"
#include "missions/cutscene.h"
#include "missions/finish_line.h"
#include "platform/ads/ad_service.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/mobile_controls.h"
#include "platform/vehicle/vehicle_system.h"

namespace game::test {
namespace {

// The set-up tests use this data folder, while DrivingScene below passes no options and takes the
// defaults of GameTest.
const hl::EngineOptions kSetupData{std::string(HAULAGE_TEST_DATA) + "/levels", "", true, 1};

// Compares each axis on its own, so a failure tells which one is off.
void expect_near(glm::vec3 got, glm::vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.z, want.z, 1e-3f);
}

// Level set-up on its own (tests/data/levels): the anchor stands at (100, 0, 50) turned 90°.
class Setup : public GameTest {
 protected:
  Setup() : GameTest(kSetupData) {}
  // The level and truck numbers are static and outlive the engine, so they are put back to zero
  // for the tests that follow.
  ~Setup() override {
    MainMenu::levelNo = 0;
    MainMenu::carNumber = 0;
  }
  // The numbers must be set before the scene opens, since the set-up builds the level and picks
  // the truck from them as it starts.
  void start(int level, int truck = 0) {
    MainMenu::levelNo = level;
    MainMenu::carNumber = truck;
    open("Setup");
    frames(1);
  }
  hl::SceneObject& object(const char* name) { return *engine.world.find_by_name(name); }
};

TEST_F(Setup, TheLevelCopyStandsAtTheAnchorAndTheTruckAppearsOnlyWhenTheIntroEnds) {
  start(1, 1);
  LevelSeletion& setup = *LevelSeletion::Instance;
  TruckLoad& trucks = *TruckLoad::Instance;
  hl::SceneObject& copy = *setup.level();
  EXPECT_EQ(copy.name(), "Plain");
  expect_near(copy.position(), {100, 0, 50});
  EXPECT_NEAR(copy.euler_angles().y, 90.0f, 1e-3f);
  EXPECT_TRUE(object("Environment").active_self());
  // Truck numbers count from zero, so 1 means TruckB; level numbers count from one.
  EXPECT_EQ(trucks.CarIndex, 1);
  for (const char* hidden : {"TruckA", "TruckB", "Cam", "Control"})
    EXPECT_FALSE(object(hidden).active_self()) << hidden;
  EXPECT_FALSE(engine.world.find<hl::MobileControls>()->enabled());

  // Half a second of frames changes nothing: the truck waits for the intro to end, not for time to
  // pass.
  frames(30);
  EXPECT_FALSE(object("TruckB").active_self());

  hl::SceneObject& marker = *copy.find_child("Spawn");
  // The click ends the intro within the call; the checks below run no frame in between.
  object("StartPanel").get<hl::Button>()->click();
  hl::SceneObject& truck = object("TruckB");
  EXPECT_TRUE(truck.active_self());
  EXPECT_FALSE(object("TruckA").active_self());
  EXPECT_TRUE(object("Cam").active_self());
  EXPECT_TRUE(object("Control").active_self());
  EXPECT_EQ(trucks.Player, hl::ObjectRef(&truck));
  // The marker's own pose inside the copy, turned with the anchor: (100 + 10, 0, 50 - 4), 180°.
  expect_near(marker.position(), {110, 0, 46});
  expect_near(truck.position(), marker.position());
  // The sign is not dropped here, so the two quaternions must match in sign as well as in the
  // rotation they describe.
  EXPECT_NEAR(glm::dot(truck.rotation(), marker.rotation()), 1.0f, 1e-4f);
  EXPECT_TRUE(engine.world.find<hl::MobileControls>()->enabled());
  EXPECT_FALSE(object("StartPanel").active_self());
  EXPECT_FALSE(object("Intro").active_self());
  // The intro is hidden, not destroyed, so the static instance still refers to it.
  EXPECT_EQ(Cutscene::instance.object(), hl::ObjectRef(&object("Intro")));
}

// The decision: a level or truck number without a template falls back to the first.
TEST_F(Setup, NumbersOutsideTheTemplatesBuildTheFirstLevelAndShowTheFirstTruck) {
  // This data has two levels and two trucks, so level 3 and truck 2 are the first numbers past the
  // end. Zero and negative levels and a negative truck cover the other side.
  const struct {
    int level;
    int truck;
  } cases[] = {{0, 2}, {3, -1}, {-4, 7}};
  for (const auto& c : cases) {
    start(c.level, c.truck);
    EXPECT_EQ(LevelSeletion::Instance->level()->name(), "Plain") << c.level;
    // Ends the intro without the button, which brings out the chosen truck.
    Cutscene::instance->Khtm();
    EXPECT_TRUE(object("TruckA").active_self()) << c.truck;
    EXPECT_FALSE(object("TruckB").active_self()) << c.truck;
    EXPECT_EQ(TruckLoad::Instance->Player, hl::ObjectRef(&object("TruckA")));
  }
  // Falling back is normal behaviour and must not be reported as an error in any of the cases.
  EXPECT_EQ(engine.world.error_count(), 0);
}

TEST_F(Setup, ALevelWithItsOwnVehicleHidesEveryTruckAndSwapsTheFilmVehicle) {
  start(2);
  // Hiding the parent hides the trucks under it, whatever their own flags say.
  EXPECT_FALSE(object("Players").active_self());
  EXPECT_TRUE(LvlRequirements::instance);
  LvlRequirements::instance->AfterCutScene();
  EXPECT_TRUE(object("Driveable").active_self());
  EXPECT_FALSE(object("FilmTruck").active_self());
  Cutscene::instance->Khtm();
  // Ending the intro still switches the chosen truck on, but its hidden parent keeps it out of the
  // scene. That is why its own flag and its state in the hierarchy differ.
  EXPECT_TRUE(object("TruckA").active_self());
  EXPECT_FALSE(object("TruckA").active_in_hierarchy());
}

TEST_F(Setup, ButtonVolumeStartsFromTheStoreOrTheSourceAndFollowsTheSlider) {
  start(1);
  // Nothing is stored yet, so the slider takes the volume of the sound source.
  EXPECT_FLOAT_EQ(LevelSeletion::Instance->SoundSlider->value(), 0.7f);
  // Stored before the scene opens again, because the set-up reads it at start; a stored value then
  // wins over the source.
  prefs().set_float("SoundVolume", 0.25f);
  start(1);
  LevelSeletion& setup = *LevelSeletion::Instance;
  EXPECT_FLOAT_EQ(setup.SoundSlider->value(), 0.25f);
  EXPECT_FLOAT_EQ(setup.ButtonsSound->volume, 0.25f);
  setup.SoundSlider->set_value(0.6f);
  frames(1);
  EXPECT_FLOAT_EQ(setup.ButtonsSound->volume, 0.6f);
}

TEST_F(Setup, SavedControlIndexSetsTheControlTypeAndOtherValuesKeepIt) {
  using hl::ControlType;
  // For the saved values 0, 1 and 2 the type set before differs from the one expected, so a set-up
  // that did nothing would fail. 7 and -1 match no type and must leave the earlier one in place.
  const struct {
    int saved;
    ControlType before, after;
  } cases[] = {
      {0, ControlType::Tilt, ControlType::TouchButtons}, {1, ControlType::TouchButtons, ControlType::SteeringWheel},
      {2, ControlType::TouchButtons, ControlType::Tilt}, {7, ControlType::SteeringWheel, ControlType::SteeringWheel},
      {-1, ControlType::Tilt, ControlType::Tilt},
  };
  for (const auto& c : cases) {
    prefs().set_int("ControlIndex", c.saved);
    hl::set_control_type(c.before);
    start(1);
    EXPECT_EQ(hl::control_type(), c.after) << c.saved;
  }
}

// The real driving scene, for the advert paths and the finish; the level-3 receiver is made
// here because no level template carries it yet.
class DrivingScene : public GameTest {
 protected:
  ~DrivingScene() override { MainMenu::levelNo = 0; }
  // The popup is added once the scene has run its first frame, with its panel as a child object.
  // The returned receiver belongs to this scene, so take a new one after each start.
  Adscallingmm& start(int level) {
    MainMenu::levelNo = level;
    open("GamePlay");
    frames(1);
    hl::SceneObject& popup = engine.world.create("Popup");
    hl::SceneObject& panel = engine.world.create("PopupPanel", &popup);
    Adscallingmm& receiver = popup.add<Adscallingmm>();
    receiver.PopupPanel = &panel;
    return receiver;
  }
  // The lookup also finds a hidden panel, so false means closed; the panel must still exist.
  bool popup_shown() { return engine.world.find_by_name("PopupPanel")->active_self(); }
};

TEST_F(DrivingScene, ABCRunsOnlyTheCurrentLevelsReceiverWhenItExists) {
  // Only level 3 leads to the receiver made in start, which closes its popup. On the other levels
  // the popup must stay open.
  const struct {
    int level;
    bool popup_after;
  } cases[] = {{1, true}, {2, true}, {3, false}, {4, true}, {5, true}, {6, true}, {20, true}};
  for (const auto& c : cases) {
    start(c.level);
    LevelSeletion::Instance->ABC();
    EXPECT_EQ(popup_shown(), c.popup_after) << c.level;
  }
  start(3);
  // Receivers reached above may report that no truck is out yet; a gone one is skipped quietly.
  const int errors_before = engine.world.error_count();
  engine.world.destroy(engine.world.find_by_name("Popup"));
  // Called straight after the destroy and again a frame later, so the missing receiver is met both
  // at once and after the world has moved on.
  LevelSeletion::Instance->ABC();
  frames(1);
  LevelSeletion::Instance->ABC();
  EXPECT_EQ(engine.world.error_count(), errors_before);
}

TEST_F(DrivingScene, WatchingAnAdvertOfflineShowsTheInternetPanelAndNeverAsksTheService) {
  start(3);
  engine.device.internet_reachable = false;
  mark();
  LevelSeletion::Instance->RewardAd();
  frames(10);
  EXPECT_TRUE(LevelSeletion::Instance->internetpanel->active_self());
  EXPECT_TRUE(events_of("ad.show_rewarded").empty());
  // Without an advert there is no reward, so the popup stays open.
  EXPECT_TRUE(popup_shown());
}

TEST_F(DrivingScene, AWatchedAdvertReachesTheReceiverAndAMissingOneShowsThePanel) {
  const struct {
    hl::ads::RewardedOutcome outcome;
    bool popup_after, no_advert_panel;
  } cases[] = {{hl::ads::RewardedOutcome::Complete, false, false}, {hl::ads::RewardedOutcome::Fail, true, true}};
  for (const auto& c : cases) {
    start(3);
    hl::ads::set_rewarded_outcome(c.outcome);
    LevelSeletion::Instance->RewardAd();
    // Ten seconds of frames, enough for the advert to finish and its outcome to reach the level
    // set-up. A completed one closes the popup; a failed one leaves it open and shows the panel
    // for a missing advert.
    frames(600);
    EXPECT_EQ(popup_shown(), c.popup_after);
    EXPECT_EQ(LevelSeletion::Instance->adnotavailpanel->active_self(), c.no_advert_panel);
  }
}

TEST_F(DrivingScene, ThePopupsWatchButtonGoesThroughTheLevelSetUp) {
  Adscallingmm& popup = start(3);
  hl::ads::set_rewarded_outcome(hl::ads::RewardedOutcome::Complete);
  mark();
  // The popup does not close itself here: the request goes to the level set-up, and the finished
  // advert comes back to this receiver. One request in the trace shows that the service is asked
  // once.
  popup.Reward();
  frames(600);
  EXPECT_EQ(events_of("ad.show_rewarded").size(), 1u);
  EXPECT_FALSE(popup_shown());
}

TEST_F(DrivingScene, TheFinishDecorationsAreEachPickedAndStayShown) {
  start(1);
  FinishLine& finish = *FinishLine::Instance;
  const hl::ObjectRef decorations[] = {finish.Finish1, finish.Finish2, finish.Finish3};
  for (hl::ObjectRef d : decorations) EXPECT_FALSE(d->active_self());
  int shown_after_first = 0;
  // Each call shows one random decoration and hides none, so the shown set only grows. With even
  // picks, one given decoration is missed in all 60 calls with a chance of (2/3)^60, about 3 in
  // 100 billion.
  for (int i = 0; i < 60; ++i) {
    finish.ChangeRandomTextures();
    // Counted after the first call only, where exactly one must be showing; each true adds one to
    // the sum.
    if (i == 0)
      for (hl::ObjectRef d : decorations) shown_after_first += d->active_self();
  }
  EXPECT_EQ(shown_after_first, 1);
  for (hl::ObjectRef d : decorations) EXPECT_TRUE(d->active_self());
}

}  // namespace
}  // namespace game::test
