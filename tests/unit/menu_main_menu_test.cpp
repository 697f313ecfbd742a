// The menu controller: what its start applies from the store, the dispatcher's ignored
// calls, banner order, and the showroom and reward paths the scenarios do not reach.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>

#include "menu/level_lock_images.h"
#include "menu/main_menu.h"
#include "menu_fixture.h"
#include "platform/audio/audio.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_system.h"

namespace game::test {
namespace {

// Values a case puts in the store before the menu starts. An unset field leaves its key unwritten,
// so the menu sees a missing key rather than a zero. MenuStart turns these into store entries for
// the start tests; the Menu fixture opens the scene without them, and MenuContent builds a small
// scene of its own to provoke load errors.
struct Keys {
  std::optional<int> sound_setting{};
  std::optional<int> sound{};
  std::optional<int> control_index{};
  std::optional<int> quality_index{};
  std::optional<float> master{};
};

// A fresh menu start over the given store.
class MenuStart {
 public:
  // The keys go in before any scene opens, because the menu applies them as it starts. The control
  // type is set after GamePlay and just before MainMenu, so it is the current type the menu finds,
  // which is what an out-of-range ControlIndex must leave alone.
  explicit MenuStart(const Keys& k, hl::ControlType control = hl::ControlType::TouchButtons) {
    auto put = [&](const char* key, std::optional<int> v) {
      if (v) engine.store->set_int(key, *v);
    };
    put("SoundSetting", k.sound_setting);
    put("sound", k.sound);
    put("ControlIndex", k.control_index);
    put("QualityIndex", k.quality_index);
    if (k.master) engine.store->set_float("Vvalue", *k.master);
    engine.scenes->open_now("GamePlay");
    hl::set_control_type(control);
    engine.scenes->open_now("MainMenu");
    // Opening the scene is not enough: the start work runs in the first frame after it.
    engine.run_frame(kFrame);
  }
  MainMenu& menu() { return *MainMenu::Instance; }
  hl::Engine engine{hl::EngineOptions{kGameData, "", true, 1}};
};

// SoundSetting is applied first and sound second, so the later one wins: 0 then 1 ends at volume
// 0, and 1 then 2 ends at volume 1. Values that neither step handles, such as 4 with 0 or 3, leave
// the stored Vvalue, here 0.3 or 0.
TEST(MainMenuStart, MasterVolumeFollowsSoundSettingThenSound) {
  struct Case {
    Keys keys;
    float master;
    // Follows the final volume: on at 0.3 and 1, off at 0. SoundOff must be its opposite.
    bool sound_on_face;
    // Goes with SoundSetting 1 in these rows and not with the volume: the fourth row ends at
    // volume 1 and the second at 0, and both show it.
    bool sound_on_img;
  };
  const Case cases[] = {
      {{.sound_setting = 0, .sound = 0, .master = 0.3f}, 1.0f, true, false},
      {{.sound_setting = 1, .sound = 0, .master = 1.0f}, 0.0f, false, true},
      {{.sound_setting = 0, .sound = 1, .master = 1.0f}, 0.0f, false, false},
      {{.sound_setting = 1, .sound = 2, .master = 0.0f}, 1.0f, true, true},
      {{.sound_setting = 4, .sound = 0, .master = 0.3f}, 0.3f, true, false},
      {{.sound_setting = 4, .sound = 3, .master = 0.0f}, 0.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("SoundSetting " + std::to_string(*c.keys.sound_setting) + " sound " + std::to_string(*c.keys.sound));
    // Built anew for each row, so no marks or keys carry over from the row before.
    MenuStart run(c.keys);
    EXPECT_FLOAT_EQ(hl::audio().master_volume, c.master);
    EXPECT_EQ(run.menu().SoundOn->active_self(), c.sound_on_face);
    EXPECT_EQ(run.menu().SoundOff->active_self(), !c.sound_on_face);
    EXPECT_EQ(run.menu().SoundOnImg->active_self(), c.sound_on_img);
  }
}

// Each index selects a control type, a quality level and the one mark that is lit in each group.
// The last row separates the stored value from the mark: quality 9 still reaches the device as 9,
// while the mark stays on high.
TEST(MainMenuStart, ControlTypeAndQualityComeFromTheStore) {
  struct Case {
    int control;
    hl::ControlType type;
    // Index into the controls array below: touch, steering, gyro.
    int control_mark;
    int quality;
    // Index into the qualities array below: low, medium, high.
    int quality_mark;
  };
  // Values outside the ranges keep the scene's marks (touch, high) and the current type.
  const Case cases[] = {
      {0, hl::ControlType::TouchButtons, 0, 0, 0},
      {1, hl::ControlType::SteeringWheel, 1, 1, 1},
      {2, hl::ControlType::Tilt, 2, 2, 2},
      {5, hl::ControlType::SteeringWheel, 0, 9, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ControlIndex " + std::to_string(c.control) + " QualityIndex " + std::to_string(c.quality));
    // Starting from the steering wheel makes the last row telling: the type stays on the wheel
    // although the lit mark is touch, so the mark alone does not set the type.
    MenuStart run({.control_index = c.control, .quality_index = c.quality}, hl::ControlType::SteeringWheel);
    MainMenu& m = run.menu();
    EXPECT_EQ(hl::control_type(), c.type);
    EXPECT_EQ(run.engine.device.quality_level, c.quality);
    const hl::ObjectRef controls[] = {m.TouchControl, m.SteeringControl, m.GyroControl};
    const hl::ObjectRef qualities[] = {m.LowBG, m.MediumBG, m.HighBG};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(controls[i]->active_self(), i == c.control_mark) << i;
      EXPECT_EQ(qualities[i]->active_self(), i == c.quality_mark) << i;
    }
  }
}

class Menu : public GameTest {
 protected:
  // The frame completes the menu's start, so each test begins with a running menu. Anything its
  // start logged must be cut off with mark before events are compared.
  Menu() {
    open("MainMenu");
    frames(1);
  }
  MainMenu& menu() { return *MainMenu::Instance; }
  // Calls the menu through its operation table by name. The name has to exist there, since the
  // lookup result is used at once. The default empty Value stands for a call made with no
  // argument.
  void call(const char* op, hl::Value arg = {}) { menu().info().find_op(op)->call(menu(), arg); }
};

// The menu is opened a second time so that the whole start falls after mark. Comparing complete
// lists checks the order as well as the absence of further calls.
TEST_F(Menu, StartMovesTheBannerThenLogs) {
  // Keeps only advert and analytics events, in their logged order, so other events in the same
  // frame do not disturb the comparison.
  auto services = [this] {
    std::vector<std::string> out;
    for (const std::string& e : events())
      if (e.rfind("ad.", 0) == 0 || e.rfind("analytics.", 0) == 0) out.push_back(e);
    return out;
  };
  open("MainMenu");
  mark();
  frames(1);
  EXPECT_EQ(services(), (std::vector<std::string>{"ad.hide_banners", "ad.show_banner 0", "analytics.log MainMenu"}));
  // Without a connection only the analytics entry drops out; the two banner calls are still made.
  engine.device.internet_reachable = false;
  open("MainMenu");
  mark();
  frames(1);
  EXPECT_EQ(services(), (std::vector<std::string>{"ad.hide_banners", "ad.show_banner 0"}));
}

TEST_F(Menu, BannerChangesHideAllFirst) {
  for (const char* command : {"setting", "cont", "exit", "no"}) {
    SCOPED_TRACE(command);
    mark();
    // Each command should give exactly two advert events, hiding first. Only the hiding call is
    // compared by text, so the second may differ between commands.
    call("MenuSelection", std::string(command));
    std::vector<std::string> banners;
    for (const std::string& e : events())
      if (e.rfind("ad.", 0) == 0) banners.push_back(e);
    // Must be an ASSERT: it ends the test before the two elements are read from a list that may be
    // shorter.
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0], "ad.hide_banners");
  }
}

TEST_F(Menu, MissingCommandIsIgnoredAndYesQuits) {
  mark();
  // No argument at all, which must neither touch the banners nor stop the later command from
  // working.
  call("MenuSelection");
  frames(1);
  EXPECT_EQ(events_of("ad.hide_banners"), std::vector<std::string>{});
  // The leading space belongs to the command text sent here.
  call("MenuSelection", std::string(" Yes"));
  EXPECT_TRUE(engine.device.quit_requested);
  EXPECT_EQ(events_of("app.quit"), std::vector<std::string>{"app.quit"});
}

// The purchase still runs through to its success message for a truck already owned; only the debit
// is left out, so 700 coins stay 700.
TEST_F(Menu, BuyingAnOwnedTruckCostsNothing) {
  engine.store->set_int("coins", 700);
  frames(1);
  menu().BuyMethod();
  EXPECT_EQ(prefs().get_int("coins"), 700);
  EXPECT_TRUE(menu().successMsg->active_self());
  EXPECT_EQ(menu().CoinsCars->text, "$ PURCHASED");
}

// The price appears as bare digits on this path, and the buy and play buttons are opposites: a
// truck not yet owned offers Buy and hides VSPlay.
TEST_F(Menu, CheckCarPurchaseOfATruckNotOwnedShowsThePriceWithoutDollar) {
  menu().CarNumberIncrease();
  menu().CheckCarPurchase();
  EXPECT_EQ(menu().CoinsCars->text, "5000");
  EXPECT_TRUE(menu().Buy->active_self());
  EXPECT_FALSE(menu().VSPlay->active_self());
}

// A count of 1 and a count of 0 both unlock truck 2 on the first reward. The stored count is not
// lowered on the way: it reads 1 or 0 afterwards, just as it was written.
TEST_F(Menu, AdvertCountsOfOneOrLessUnlockOnTheFirstAdvert) {
  for (int count : {1, 0}) {
    SCOPED_TRACE(count);
    engine.store->set_int("RewardCar2", count);
    // The round before has unlocked truck 2, so ownership is taken back.
    engine.store->set_int("BuyVehicle2", 0);
    // carNumber is static, so the truck can be picked without going through the showroom's arrows.
    MainMenu::carNumber = 2;
    menu().CheckRewardADNo();
    menu().VSGiveCarReward();
    EXPECT_EQ(prefs().get_int("BuyVehicle2"), 1);
    EXPECT_EQ(prefs().get_int("RewardCar2"), count);
    // The capitals differ from the "$ PURCHASED" that BuyMethod leaves; the two paths write
    // different texts.
    EXPECT_EQ(menu().CoinsCars->text, "$ Purchased");
  }
}

// The fixture's own start has already set up the counters, so a changed value of 1 survives
// reopening. Clearing CarRewardAD makes the next opening write them again and 1 becomes 3. No
// frame runs in between, so this happens while the scene opens.
TEST_F(Menu, CountersAreInitialisedOnlyOnce) {
  engine.store->set_int("RewardCar1", 1);
  open("MainMenu");
  EXPECT_EQ(prefs().get_int("RewardCar1"), 1);
  engine.store->set_int("CarRewardAD", 0);
  open("MainMenu");
  EXPECT_EQ(prefs().get_int("RewardCar1"), 3);
}

// Three buttons meet two lock images, and the stored level count of 5 is larger than both. Only
// indexes 0 and 1 have a partner, so a loop bounded by the level count or by the buttons alone
// would run past the lock images.
TEST_F(Menu, LocksStopAtTheShorterArrayAndKeepLockedButtonsAsTheSceneHasThem) {
  hl::SceneObject& holder = engine.world.create("Locks");
  // Kept inactive while the arrays are filled, so the component does not start with empty ones.
  holder.set_active(false);
  auto& locks = holder.add<LevelLockImages>();
  for (int i = 0; i < 3; ++i) {
    hl::SceneObject& b = engine.world.create("Button" + std::to_string(i), &holder);
    // The first two begin untappable, so finding them tappable later proves that the component
    // changed them.
    b.add<hl::Button>().interactable = i == 2;
    locks.LevelBtns.push_back(&b);
  }
  for (int i = 0; i < 2; ++i) locks.LockImage.push_back(&engine.world.create("Lock" + std::to_string(i), &holder));
  locks.LockPanel = &engine.world.create("LockPanel", &holder);
  engine.store->set_int("levels", 5);
  holder.set_active(true);
  frames(1);
  EXPECT_TRUE(locks.LevelBtns[0]->get<hl::Button>()->interactable);
  EXPECT_TRUE(locks.LevelBtns[1]->get<hl::Button>()->interactable);
  EXPECT_FALSE(locks.LockImage[0]->active_self());
  EXPECT_FALSE(locks.LockImage[1]->active_self());
  // The static instance now points to the component that was just activated.
  EXPECT_EQ(LevelLockImages::instance.get(), &locks);
}

// The scene leaves locked levels tappable, so that a tap shows the lock panel.
TEST_F(Menu, LockedButtonsKeepTheirSceneState) {
  auto& locks = *LevelLockImages::instance;
  EXPECT_TRUE(locks.LevelBtns[1]->get<hl::Button>()->interactable);
  EXPECT_TRUE(locks.LockImage[1]->active_self());
}

// Writes a minimal game folder and loads it, to see which error the menu's fields cause. The
// process id in the folder name keeps test processes running at once out of each other's files.
class MenuContent : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("haulage_menu_content_test_" + std::to_string(::getpid()));
  // Returns the load error's text, or an empty string when the scene opens. The caller searches
  // the text for a message, so an unexpected success fails there too.
  std::string load(const std::string& menu_fields) {
    std::filesystem::create_directories(dir / "scenes");
    // The temporary stream closes at the end of its statement, so the file is complete on disk
    // before the engine reads it. The scene file below relies on the same.
    std::ofstream(dir / "build.json") << R"({"scenes": [{"name": "M", "file": "scenes/m.json"}]})";
    std::ofstream(dir / "scenes/m.json") << R"({"name": "M", "objects": [{"name": "T", "id": "t"},)"
                                         << R"({"name": "Menu", "components": [{"type": "MainMenu", )" << menu_fields
                                         << "}]}]}";
    // Local to this call, so the engine is gone before the destructor removes the folder.
    hl::Engine engine(hl::EngineOptions{dir, "", true, 1});
    try {
      engine.scenes->open_now("M");
    } catch (const hl::ContentError& e) {
      return e.what();
    }
    return {};
  }
  ~MenuContent() override { std::filesystem::remove_all(dir); }
};

// Each row breaks one rule: no truck at all, two trucks with one price, and a reward list of two
// entries where the other rows have three. The reference #t resolves to the object with id t in
// the generated scene.
TEST_F(MenuContent, ShowroomArraysMustCoverTheTrucks) {
  struct Case {
    const char* fields;
    const char* message;
  };
  const Case cases[] = {
      {R"("TotalCars": [], "TotalCarPrice": [], "GiveRewardAdNo": [0, 0, 0])", "TotalCars needs at least one truck"},
      {R"("TotalCars": ["#t", "#t"], "TotalCarPrice": [0], "GiveRewardAdNo": [0, 0, 0])",
       "TotalCarPrice needs a price"},
      {R"("TotalCars": ["#t"], "TotalCarPrice": [0], "GiveRewardAdNo": [0, 0])", "GiveRewardAdNo needs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    std::string error = load(c.fields);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The error has to name the scene object that holds the bad fields, not just the field.
    EXPECT_NE(error.find("'Menu'"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace game::test
