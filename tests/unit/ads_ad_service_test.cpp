// The ad service: one object for the run, banner slots, the ads-removed flag, interstitials,
// and rewarded adverts with their overlay countdown, held game-time scale and outcomes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>

#include "menu/main_menu.h"
#include "menu_fixture.h"
#include "platform/ads/ad_service.h"
#include "platform/ui/widgets.h"

namespace game::test {
namespace {

// Counts the actions the service calls back.
class AdCaller : public hl::Behaviour {
  HL_CLASS(AdCaller, hl::Behaviour)
 public:
  int rewards = 0;
  int failures = 0;
  void Reward() { ++rewards; }
  void Fail() { ++failures; }
  void ask() {
    hl::AdService::Instance->show_rewarded(hl::ad_action(*this, &AdCaller::Reward, "+5 coins"),
                                           hl::ad_action(*this, &AdCaller::Fail));
  }
};

HL_DECLARE(AdCaller) { return hl::declare<AdCaller>("AdCaller"); }

class Ads : public GameTest {
 protected:
  explicit Ads(hl::EngineOptions options = {kGameData, "", true, 1}) : GameTest(std::move(options)) {}
  hl::AdService& service() { return *hl::AdService::Instance; }
  // The same caller is handed back until caller_ is set to null. A test does that when it wants
  // counts from zero or has destroyed the object.
  AdCaller& caller() {
    if (!caller_) caller_ = &engine.world.create("Caller").add<AdCaller>();
    return *caller_;
  }
  AdCaller* caller_ = nullptr;
};

TEST_F(Ads, OneServiceForTheWholeRun) {
  open("Boot");
  hl::AdService* first = hl::AdService::Instance.get();
  ASSERT_TRUE(first);
  for (const char* scene : {"MainMenu", "GamePlay", "MainMenu"}) {
    open(scene);
    frames(1);
    EXPECT_EQ(hl::AdService::Instance.get(), first) << scene;
    EXPECT_EQ(engine.world.find_all<hl::AdService>(true).size(), 1u) << scene;
  }
}

TEST_F(Ads, BannerSlotsShowOneAtATime) {
  open("GamePlay");
  struct Step {
    int slot;
    std::vector<bool> visible;
  };
  const Step steps[] = {{0, {true, false, false}},
                        {2, {false, false, true}},
                        {1, {false, true, false}},
                        {3, {false, false, false}},
                        {-1, {false, false, false}}};
  for (const Step& s : steps) {
    SCOPED_TRACE("slot " + std::to_string(s.slot));
    mark();
    service().hide_all_banners();
    service().show_banner(s.slot);
    EXPECT_EQ(events(), (std::vector<std::string>{"ad.hide_banners", "ad.show_banner " + std::to_string(s.slot)}));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(service().banner_visible(i), s.visible[i]) << i;
      EXPECT_EQ(service().banners[i]->active_self(), s.visible[i]) << i;
    }
  }
}

TEST_F(Ads, BannersTakeTheirPlaceFromTheSettings) {
  open("GamePlay");
  auto* banner = service().banners[1]->get<hl::Image>();
  EXPECT_EQ(banner->anchor, glm::vec2(0.5f, 0.065f));
  EXPECT_EQ(banner->rect, glm::vec4(-234.0f, -30.0f, 468.0f, 60.0f));
}

TEST(AdsRemovedFlag, IsReadOnceWhenTheServiceIsCreated) {
  struct Case {
    const char* what;
    bool set;
    int value;
    bool removed;
  };
  // Only the exact value 1 removes adverts: an absent key, 0 and 2 all leave them on.
  const Case cases[] = {
      {"absent", false, 0, false}, {"0", true, 0, false}, {"1", true, 1, true}, {"2", true, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hl::Engine fresh(hl::EngineOptions{kGameData, "", true, 1});
    if (c.set) fresh.store->set_int("AdsRemoved", c.value);
    fresh.scenes->open_now("GamePlay");
    hl::AdService& ads = *hl::AdService::Instance;
    EXPECT_EQ(ads.ads_removed(), c.removed);
    // The store now says the opposite of what was read, 0 for the row with 1 and 1 for the rest.
    // The service outlives the scene and keeps its first reading.
    fresh.store->set_int("AdsRemoved", c.removed ? 0 : 1);
    fresh.scenes->open_now("MainMenu");
    EXPECT_EQ(ads.ads_removed(), c.removed);
  }
}

class AdsRemoved : public Ads {
 protected:
  // The key goes into the store before the scene opens because the service reads it once, when it
  // is created.
  AdsRemoved() {
    engine.store->set_int("AdsRemoved", 1);
    open("GamePlay");
  }
};

TEST_F(AdsRemoved, SuppressesBannersAndInterstitialsButNotRewardedAdverts) {
  mark();
  service().show_banner(2);
  service().show_interstitial();
  EXPECT_FALSE(service().banner_visible(2));
  EXPECT_EQ(hl::ads::scripted_state().interstitials_shown, 0);
  EXPECT_EQ(events(), (std::vector<std::string>{"ad.show_banner 2", "ad.show_interstitial"}));
  caller().ask();
  frames(120);
  EXPECT_EQ(caller().rewards, 1);
}

TEST_F(Ads, InterstitialIsShownWhenReadyAndOtherwiseRequested) {
  open("GamePlay");
  auto& state = hl::ads::scripted_state();
  service().show_interstitial();
  EXPECT_EQ(state.interstitials_shown, 1);
  EXPECT_EQ(state.interstitial_requests, 0);
  hl::ads::set_interstitial_ready(false);
  service().show_interstitial();
  EXPECT_EQ(state.interstitials_shown, 1);
  EXPECT_EQ(state.interstitial_requests, 1);
}

TEST_F(Ads, RewardedOutcomes) {
  struct Case {
    hl::ads::RewardedOutcome outcome;
    int rewards;
    int failures;
    int requests;
    std::vector<std::string> trace;
  };
  using hl::ads::RewardedOutcome;
  // A failure is also followed by a request for another advert. An unconfigured provider calls
  // neither action, so its trace ends at the show.
  const Case cases[] = {
      {RewardedOutcome::Complete, 1, 0, 0, {"ad.show_rewarded", "ad.reward"}},
      {RewardedOutcome::Fail, 0, 1, 1, {"ad.show_rewarded", "ad.reward_failed"}},
      {RewardedOutcome::Unconfigured, 0, 0, 0, {"ad.show_rewarded"}},
  };
  open("GamePlay");
  frames(1);  // the scene's own banners come before the first frame
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    hl::ads::scripted_state() = {};
    hl::ads::set_rewarded_outcome(c.outcome);
    caller_ = nullptr;
    mark();
    caller().ask();
    // The countdown is 2 seconds, or 120 frames: nothing is answered at frame 119 and the outcome
    // arrives on the next. The 300 frames after that check that it is not answered twice.
    frames(119);
    EXPECT_EQ(caller().rewards + caller().failures, 0);
    frames(1);
    EXPECT_EQ(caller().rewards, c.rewards);
    EXPECT_EQ(caller().failures, c.failures);
    EXPECT_EQ(hl::ads::scripted_state().rewarded_requests, c.requests);
    frames(300);
    EXPECT_EQ(caller().rewards, c.rewards);
    EXPECT_EQ(events(), c.trace);
  }
}

// The number is the time left rounded up: with 59 frames gone 61/60 s remain and it reads 2, at 60
// frames it reads 1, and at 120 the overlay closes. It counts on although the time scale is held
// at 0.
TEST_F(Ads, OverlayCountsWholeSecondsOfRealTime) {
  open("GamePlay");
  caller().ask();
  EXPECT_TRUE(service().overlay->active_self());
  EXPECT_EQ(service().overlay_text->text, "2");
  frames(59);
  EXPECT_EQ(service().overlay_text->text, "2");
  frames(1);
  EXPECT_EQ(service().overlay_text->text, "1");
  frames(60);
  EXPECT_FALSE(service().overlay->active_self());
}

TEST_F(Ads, OverlayHoldsTheGameStillAndRestoresTheScale) {
  struct Case {
    double scale_at_call;
    double held_against;  // what other code sets meanwhile
    double after;
  };
  // What comes back is whether the game was running, not the exact scale: 0 stays 0, but 0.5 comes
  // back as 1.
  const Case cases[] = {{1.0, 1.0, 1.0}, {0.0, 1.0, 0.0}, {0.5, 0.5, 1.0}};
  open("GamePlay");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale_at_call);
    engine.clock.set_scale(c.scale_at_call);
    caller().ask();
    EXPECT_EQ(engine.clock.scale(), 0.0);
    frames(30);
    // Other code that raises the scale under the overlay is overruled by the next frame. The 30 +
    // 1 + 89 frames make up the 120 of the countdown, so the last check falls on the frame that
    // ends it.
    engine.clock.set_scale(c.held_against);
    frames(1);
    EXPECT_EQ(engine.clock.scale(), 0.0);
    frames(89);
    EXPECT_EQ(engine.clock.scale(), c.after);
  }
}

TEST_F(Ads, ActionsOfAGoneCallerAreDropped) {
  open("GamePlay");
  caller().ask();
  // The object goes while the countdown is still running, and 200 frames run past the 120 at which
  // the reward would be given. caller_ is cleared because it would point at a destroyed component.
  engine.world.destroy(caller().object());
  caller_ = nullptr;
  mark();
  frames(200);
  EXPECT_EQ(events_of("ad.reward"), std::vector<std::string>{});
}

// Writes a small content folder: a build list, one empty scene and a settings file whose ads value
// is the text under test. The process id in its name keeps test programs running at the same time
// apart.
class BadAdSettings : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("haulage_ad_settings_test_" + std::to_string(::getpid()));
  void write(const std::string& ads) {
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "build.json") << R"({"scenes": [{"name": "Empty", "file": "scenes/empty.json"}]})";
    std::ofstream(dir / "scenes/empty.json") << R"({"name": "Empty", "objects": []})";
    std::ofstream(dir / "settings.json") << R"({"ads": )" << ads << "}";
  }
  ~BadAdSettings() override { std::filesystem::remove_all(dir); }
};

TEST_F(BadAdSettings, NameTheKey) {
  struct Case {
    const char* ads;
    const char* message;
  };
  const Case cases[] = {
      {R"({"countdown_seconds": -1})", "ads.countdown_seconds: must be at least 0"},
      {R"({"countdown_seconds": 1.5})", "ads.countdown_seconds: counts whole seconds"},
      {R"({"countdown_seconds": "2"})", "ads.countdown_seconds: expected a number"},
      {R"({"hold_time_scale": 1})", "ads.hold_time_scale: expected true or false"},
      {R"({"units": {"rewarded": 5}})", "ads.units.rewarded: expected a text"},
      {R"({"banners": {}})", "ads.banners: expected an array"},
      {R"({"banners": [{"size": [1]}]})", "ads.banners[0].size: expected an array of two numbers"},
      {R"({"removed_key": ""})", "ads.removed_key: needs the store key that removes adverts"},
      {R"({"removed_key": 1})", "ads.removed_key: expected a text"},
      {R"([])", "needs an object 'ads'"},
      {R"({"cards": []})", "ads.cards: expected an object"},
      {R"({"cards": {"first_interstitial_seconds": -5}})", "ads.cards.first_interstitial_seconds: must be at least 0"},
      {R"({"cards": {"tips": {"0": "Drive"}}})", "ads.cards.tips.0: expected an array of texts"},
      {R"({"cards": {"tips": {"0": [1]}}})", "ads.cards.tips.0: expected an array of texts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ads);
    write(c.ads);
    hl::Engine engine(hl::EngineOptions{dir, "", true, 1});
    try {
      hl::load_ad_settings();
      ADD_FAILURE() << "loaded";
    } catch (const hl::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// With the third option off the service answers with cards of its own. play_minutes passes the
// whole stretch as one long frame: 5 minutes is a single step of 300 seconds.
class LocalAds : public Ads {
 protected:
  LocalAds() : Ads(hl::EngineOptions{kGameData, "", false, 1}) { open("GamePlay"); }
  // Past the session's first minutes, when a full-screen card may show.
  void play_minutes(double minutes) { engine.run_frame(minutes * 60.0); }
  bool card_up() const { return hl::AdService::Instance->interstitial_panel->active_self(); }
  std::string tip() const { return hl::AdService::Instance->interstitial_text->text; }
};

// A card stays up for 8 seconds: it is still there after 479 frames and gone at the 480th. The
// minutes played before each later showing get past the least gap between cards.
TEST_F(LocalAds, InterstitialCardClosesAfterItsTimeOrByItsButton) {
  ASSERT_FALSE(service().scripted());
  play_minutes(5);
  service().show_interstitial();
  EXPECT_TRUE(card_up());
  EXPECT_FALSE(tip().empty());
  frames(479);
  EXPECT_TRUE(card_up());
  frames(1);
  EXPECT_FALSE(card_up());

  // A click anywhere on it closes it, and the first showing's timer leaves the next one be.
  play_minutes(3);
  service().show_interstitial();
  frames(100);
  service().interstitial_panel->get<hl::Button>()->click();
  EXPECT_FALSE(card_up());
  play_minutes(3);
  service().show_interstitial();
  frames(400);
  EXPECT_TRUE(card_up()) << "the first showing's timer closed the second";
}

TEST_F(LocalAds, InterstitialCardClosesOnAnyKeyClickOrTouch) {
  struct Case {
    const char* what;
    std::function<void(hl::Input&)> press;
    std::function<void(hl::Input&)> release;
  };
  const Case cases[] = {
      {"a key", [](hl::Input& in) { in.keys_held.insert("x"); }, [](hl::Input& in) { in.keys_held.clear(); }},
      {"a click", [](hl::Input& in) { in.mouse_buttons[0] = true; },
       [](hl::Input& in) { in.mouse_buttons[0] = false; }},
      {"a touch",
       [](hl::Input& in) {
         in.touches.push_back({1, hl::TouchPhase::Began, {10, 10}, {}});
       },
       [](hl::Input& in) { in.touches.clear(); }},
  };
  hl::Input& in = engine.input;
  in.keys_held.insert("up");  // a key already held when the card comes up does not close it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    play_minutes(5);
    service().show_interstitial();
    frames(30);
    ASSERT_TRUE(card_up());
    c.press(in);
    frames(1);
    EXPECT_FALSE(card_up());
    c.release(in);
    // The key row's release clears every held key, "up" included, so it is put back before the
    // next card comes up and again counts as held beforehand.
    in.keys_held.insert("up");
  }
}

TEST_F(LocalAds, InterstitialsWaitForTheFirstMinutesAndThenComeAtMostOnceInAWhile) {
  // A call the cap turns away is answered as an advert shown and closed at once: the trace
  // and the caller's flow are the same as when one shows.
  struct Step {
    double minutes_before;
    bool shows;
  };
  // The times add up to 0, 4.9, 5.1, 6.1, 8.0, 8.2 and 11.7 minutes. The first card waits for
  // about 5 and the next for about 3 more: 8.0 is 2.9 after the showing at 5.1 and is turned away,
  // 8.2 is 3.1 after it and shows. The gap runs from the last card shown; if refused calls
  // restarted it, 8.2 would be turned away too.
  const Step steps[] = {{0.0, false}, {4.9, false}, {0.2, true}, {1.0, false}, {1.9, false}, {0.2, true}, {3.5, true}};
  for (const Step& st : steps) {
    play_minutes(st.minutes_before);
    mark();
    service().show_interstitial();
    EXPECT_EQ(events(), std::vector<std::string>{"ad.show_interstitial"});
    EXPECT_EQ(card_up(), st.shows) << "at minute " << engine.clock.real_time() / 60.0;
    service().CloseInterstitial();
  }
  EXPECT_EQ(service().interstitial_cards_shown(), 3);
}

TEST_F(LocalAds, BannersAreTipsForTheScreenTheyAreOn) {
  // The source names a key for camera alone. An empty answer leaves an action with its default
  // key, such as Space for the handbrake.
  hl::ads::set_key_source([](const std::string& action) { return action == "camera" ? std::string("v") : ""; });
  std::set<std::string> seen;
  for (int i = 0; i < 12; ++i) {
    service().hide_all_banners();
    service().show_banner(0);
    ASSERT_TRUE(service().banners[0]->active_self());
    seen.insert(service().banners[0]->find_child("Label")->get<hl::Text>()->text);
  }
  hl::ads::set_key_source(nullptr);
  EXPECT_GT(seen.size(), 3u) << "the driving tips take turns";
  EXPECT_TRUE(seen.count("Drive Up, brake Down, steer Left and Right")) << "keys the player did not remap";
  EXPECT_TRUE(seen.count("V changes the view; Space is the handbrake")) << "a remapped key";
  for (const std::string& t : seen) EXPECT_EQ(t.find('{'), std::string::npos) << t;

  service().hide_all_banners();
  service().show_banner(2);
  std::string panel_tip = service().banners[2]->find_child("Label")->get<hl::Text>()->text;
  EXPECT_FALSE(panel_tip.empty());
  EXPECT_EQ(seen.count(panel_tip), 0u) << "a result panel has tips of its own";
}

TEST_F(LocalAds, LevelOneOpensWithHowCouplingWorks) {
  const std::string coupling = "Drive onto the marked spot by the trailer to couple it";
  // The level is set before the scene opens, since the tips depend on it. One frame runs so that
  // the scene's own banner calls are over before slot 0 is emptied and shown again.
  auto first_tip = [&](int level) {
    MainMenu::levelNo = level;
    open("GamePlay");
    frames(1);
    service().hide_all_banners();
    service().show_banner(0);
    return service().banners[0]->find_child("Label")->get<hl::Text>()->text;
  };
  EXPECT_EQ(first_tip(1), coupling);
  EXPECT_NE(first_tip(2), coupling);
  // levelNo is static and outlives the fixture, so it goes back to 0 for the tests that follow.
  MainMenu::levelNo = 0;
}

// A card's text is one line: 16 px type in a 468 px slot, 24 px in an 840 px card, at about
// half an em a character, with room for the longest key names.
TEST_F(LocalAds, EveryTipFitsOnItsCard) {
  for (const auto& [screen, tips] : service().settings().cards.tips) {
    // At half an em a character, 468 px holds 58 characters of 16 px type and 840 px holds 70 of
    // 24 px; the limits stay 4 below that. Screens whose name begins with "interstitial" get the
    // wider card.
    const std::size_t most = screen.rfind("interstitial", 0) == 0 ? 66 : 54;
    for (const std::string& tip : tips) {
      std::string shown = hl::fill_keys(tip, [](const std::string&) { return std::string("Escape"); });
      EXPECT_LE(shown.size(), most) << screen << ": " << shown;
    }
  }
}

TEST_F(LocalAds, TheCardsSettingEmptiesTheSlotsButKeepsEveryCall) {
  engine.store->set_int("TipCardsOff", 1);
  mark();
  service().hide_all_banners();
  service().show_banner(0);
  EXPECT_EQ(events(), (std::vector<std::string>{"ad.hide_banners", "ad.show_banner 0"}));
  EXPECT_TRUE(service().banner_visible(0));
  EXPECT_FALSE(service().banners[0]->active_self()) << "the slot takes no room";
  play_minutes(10);
  // Ten minutes are past the wait for a first card, so it is the setting that keeps this one down.
  // The call does not count as a showing, or the gap would hold back the one made at the same
  // moment below.
  service().show_interstitial();
  EXPECT_FALSE(card_up());
  engine.store->set_int("TipCardsOff", 0);
  service().show_interstitial();
  EXPECT_TRUE(card_up());
}

TEST_F(LocalAds, RewardedCardSaysWhatItGivesAndPaysOnlyWhenWatchedToTheEnd) {
  caller().ask();
  frames(120);
  ASSERT_TRUE(service().rewarded_panel->active_self());
  // The 2 second overlay comes first, then the card counts down 5 seconds beside the text given
  // with the reward action. The reward lands on the card's 300th frame.
  EXPECT_EQ(service().rewarded_text->text, "+5 coins in 5");
  frames(299);
  EXPECT_EQ(caller().rewards, 0);
  frames(1);
  EXPECT_EQ(caller().rewards, 1);
  EXPECT_FALSE(service().rewarded_panel->active_self());

  caller().ask();
  frames(200);
  // This closes the card 80 frames in, after the overlay's 120. Neither action is called, and the
  // 400 frames that follow check that no timer pays later.
  service().CloseRewarded();
  frames(400);
  EXPECT_EQ(caller().rewards, 1);
  EXPECT_EQ(caller().failures, 0);
}

TEST_F(LocalAds, ConsoleSteeringPutsTheScriptedProviderInPlace) {
  // Setting an outcome is enough to switch a running service from its own cards to the scripted
  // provider.
  hl::ads::set_rewarded_outcome(hl::ads::RewardedOutcome::Fail);
  EXPECT_TRUE(service().scripted());
  caller().ask();
  frames(120);
  EXPECT_EQ(caller().failures, 1);
}

}  // namespace
}  // namespace game::test
