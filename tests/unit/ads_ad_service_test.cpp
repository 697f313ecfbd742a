// The ad service: one object for the run, banner slots, the ads-removed flag, interstitials,
// and rewarded adverts with their overlay countdown, held game-time scale and outcomes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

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
    // Both actions are bound to this component, which lets a test destroy the caller and see what
    // becomes of a pending answer.
    hl::AdService::Instance->show_rewarded(hl::ad_action(*this, &AdCaller::Reward),
                                           hl::ad_action(*this, &AdCaller::Fail));
  }
};

HL_DECLARE(AdCaller) { return hl::declare<AdCaller>("AdCaller"); }

class Ads : public GameTest {
 protected:
  // The third option is what LocalAds turns off: with it true the scripted provider answers, with
  // it false the service shows its own panels.
  explicit Ads(hl::EngineOptions options = {kGameData, "", true, 1}) : GameTest(std::move(options)) {}
  hl::AdService& service() { return *hl::AdService::Instance; }
  AdCaller& caller() {
    // Made on first use and then reused, so the counters add up over several adverts until a test
    // clears caller_.
    if (!caller_) caller_ = &engine.world.create("Caller").add<AdCaller>();
    return *caller_;
  }
  // Not owned: the world holds the component. Set it to null after destroying the object, or to
  // get a new caller with zero counts.
  AdCaller* caller_ = nullptr;
};

TEST_F(Ads, OneServiceForTheWholeRun) {
  open("Boot");
  hl::AdService* first = hl::AdService::Instance.get();
  ASSERT_TRUE(first);
  // MainMenu comes up twice, so a return to a scene already visited is checked for a second
  // service as well.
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
  // Slots 3 and -1 lie outside the three banners: the call is still traced, but no banner shows.
  const Step steps[] = {{0, {true, false, false}},
                        {2, {false, false, true}},
                        {1, {false, true, false}},
                        {3, {false, false, false}},
                        {-1, {false, false, false}}};
  for (const Step& s : steps) {
    SCOPED_TRACE("slot " + std::to_string(s.slot));
    // Starts the trace window afresh, so events() below holds just this step's two calls.
    mark();
    service().hide_all_banners();
    service().show_banner(s.slot);
    EXPECT_EQ(events(), (std::vector<std::string>{"ad.hide_banners", "ad.show_banner " + std::to_string(s.slot)}));
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(service().banner_visible(i), s.visible[i]) << i;
      // The service's answer and the banner object's own state are compared separately, so that
      // the two cannot drift apart.
      EXPECT_EQ(service().banners[i]->active_self(), s.visible[i]) << i;
    }
  }
}

TEST_F(Ads, BannersTakeTheirPlaceFromTheSettings) {
  open("GamePlay");
  auto* banner = service().banners[1]->get<hl::Image>();
  EXPECT_EQ(banner->anchor, glm::vec2(0.5f, 0.065f));
  // The offsets are minus half the size, -468 / 2 = -234 and -60 / 2 = -30, which centres the
  // banner on its anchor.
  EXPECT_EQ(banner->rect, glm::vec4(-234.0f, -30.0f, 468.0f, 60.0f));
}

TEST(AdsRemovedFlag, IsReadOnceWhenTheServiceIsCreated) {
  struct Case {
    const char* what;
    bool set;
    int value;
    bool removed;
  };
  // Just the value 1 removes adverts: 2 is treated like 0 or an absent key.
  const Case cases[] = {
      {"absent", false, 0, false}, {"0", true, 0, false}, {"1", true, 1, true}, {"2", true, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hl::Engine fresh(hl::EngineOptions{kGameData, "", true, 1});
    if (c.set) fresh.store->set_int("AdsRemoved", c.value);
    fresh.scenes->open_now("GamePlay");
    hl::AdService& ads = *hl::AdService::Instance;
    EXPECT_EQ(ads.ads_removed(), c.removed);
    // Turns the stored flag the other way once the service exists. Opening another scene must
    // leave the answer as it was, since the flag is not read again.
    fresh.store->set_int("AdsRemoved", c.removed ? 0 : 1);
    fresh.scenes->open_now("MainMenu");
    EXPECT_EQ(ads.ads_removed(), c.removed);
  }
}

class AdsRemoved : public Ads {
 protected:
  AdsRemoved() {
    // Has to come before the first scene opens: the service reads the flag when it is created and
    // ignores later changes.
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
  // The trace records the calls, not what was shown, so suppressed adverts still leave their
  // events.
  EXPECT_EQ(events(), (std::vector<std::string>{"ad.show_banner 2", "ad.show_interstitial"}));
  caller().ask();
  // Two seconds at 60 frames a second, the length of the rewarded countdown.
  frames(120);
  EXPECT_EQ(caller().rewards, 1);
}

TEST_F(Ads, InterstitialIsShownWhenReadyAndOtherwiseRequested) {
  open("GamePlay");
  // A reference to the live counters, so the checks below see each call's effect without fetching
  // the state again.
  auto& state = hl::ads::scripted_state();
  service().show_interstitial();
  EXPECT_EQ(state.interstitials_shown, 1);
  EXPECT_EQ(state.interstitial_requests, 0);
  // With nothing ready, the next call asks for an advert instead of showing one: shown stays at 1
  // and requests goes from 0 to 1.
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
  // A failure also requests another advert. An unconfigured provider runs neither action and
  // traces no outcome, so the caller hears nothing.
  const Case cases[] = {
      {RewardedOutcome::Complete, 1, 0, 0, {"ad.show_rewarded", "ad.reward"}},
      {RewardedOutcome::Fail, 0, 1, 1, {"ad.show_rewarded", "ad.reward_failed"}},
      {RewardedOutcome::Unconfigured, 0, 0, 0, {"ad.show_rewarded"}},
  };
  open("GamePlay");
  frames(1);  // the scene's own banners come before the first frame
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    // The scripted state outlives a case, so its counters are reset first and the outcome is
    // chosen after that.
    hl::ads::scripted_state() = {};
    hl::ads::set_rewarded_outcome(c.outcome);
    // The next caller() makes a new component with zero counts, so results of the earlier case are
    // not added in.
    caller_ = nullptr;
    mark();
    caller().ask();
    // One frame short of the two-second countdown: neither action may have run yet. The next frame
    // brings the outcome.
    frames(119);
    EXPECT_EQ(caller().rewards + caller().failures, 0);
    frames(1);
    EXPECT_EQ(caller().rewards, c.rewards);
    EXPECT_EQ(caller().failures, c.failures);
    EXPECT_EQ(hl::ads::scripted_state().rewarded_requests, c.requests);
    // Five more seconds show that the outcome is delivered once and not repeated.
    frames(300);
    EXPECT_EQ(caller().rewards, c.rewards);
    EXPECT_EQ(events(), c.trace);
  }
}

TEST_F(Ads, OverlayCountsWholeSecondsOfRealTime) {
  open("GamePlay");
  caller().ask();
  EXPECT_TRUE(service().overlay->active_self());
  // The text rounds the time left up: it reads 2 through frame 59, 1 from frame 60, and the
  // overlay goes at frame 120. The count advances although the overlay holds game time at zero.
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
  // A game that was paused at the call stays paused afterwards, even if other code set 1
  // meanwhile. Any other scale comes back as 1, so 0.5 is not restored as 0.5.
  const Case cases[] = {{1.0, 1.0, 1.0}, {0.0, 1.0, 0.0}, {0.5, 0.5, 1.0}};
  open("GamePlay");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale_at_call);
    engine.clock.set_scale(c.scale_at_call);
    caller().ask();
    EXPECT_EQ(engine.clock.scale(), 0.0);
    frames(30);
    // Other code changes the scale while the overlay is up; the service must put it back to 0 by
    // the next frame.
    engine.clock.set_scale(c.held_against);
    frames(1);
    EXPECT_EQ(engine.clock.scale(), 0.0);
    // 30 + 1 + 89 = 120 frames, the end of the countdown, when the scale is released.
    frames(89);
    EXPECT_EQ(engine.clock.scale(), c.after);
  }
}

TEST_F(Ads, ActionsOfAGoneCallerAreDropped) {
  open("GamePlay");
  caller().ask();
  engine.world.destroy(caller().object());
  // The pointer must not be used once its object is destroyed, and caller() would otherwise hand
  // it out again.
  caller_ = nullptr;
  mark();
  // Well past the 120 frames at which the reward would have been paid.
  frames(200);
  EXPECT_EQ(events_of("ad.reward"), std::vector<std::string>{});
}

class BadAdSettings : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("haulage_ad_settings_test_" + std::to_string(::getpid()));
  // The text goes in unquoted as the value of "ads", so a case can supply a value of the wrong
  // type, such as an array, as well as a bad key.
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
  // The expected messages give the dotted path of the key, with an index inside arrays, as in
  // ads.banners[0].size. The last case has no key to name because the whole value is of the wrong
  // type.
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ads);
    write(c.ads);
    // Stands outside the try, so an error from building the engine is not mistaken for the refusal
    // expected from load_ad_settings. The loader takes no path, so the engine must already be open
    // on this directory.
    hl::Engine engine(hl::EngineOptions{dir, "", true, 1});
    try {
      hl::load_ad_settings();
      ADD_FAILURE() << "loaded";
    } catch (const hl::ContentError& e) {
      // Looks for the message within the error text, which leaves room for other details around
      // it.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

class LocalAds : public Ads {
 protected:
  LocalAds() : Ads(hl::EngineOptions{kGameData, "", false, 1}) { open("GamePlay"); }
};

TEST_F(LocalAds, InterstitialPanelClosesAfterItsTimeOrByItsButton) {
  ASSERT_FALSE(service().scripted());
  service().show_interstitial();
  EXPECT_TRUE(service().interstitial_panel->active_self());
  // The panel stays for three seconds: still open at frame 179, closed at 180.
  frames(179);
  EXPECT_TRUE(service().interstitial_panel->active_self());
  frames(1);
  EXPECT_FALSE(service().interstitial_panel->active_self());

  // A click anywhere on it closes it.
  service().show_interstitial();
  frames(100);
  service().interstitial_panel->get<hl::Button>()->click();
  EXPECT_FALSE(service().interstitial_panel->active_self());
  service().show_interstitial();
  // The first showing was clicked away at frame 100, leaving 80 frames on its timer. At frame 150
  // of this showing that timer would have fired, while this one's own 180 frames are not yet over.
  frames(150);
  EXPECT_TRUE(service().interstitial_panel->active_self()) << "the first showing's timer closed the second";
}

TEST_F(LocalAds, RewardedPanelPaysOnlyWhenWatchedToTheEnd) {
  caller().ask();
  // The two-second overlay runs first; the panel then counts five seconds, so the reward falls 300
  // frames later.
  frames(120);
  ASSERT_TRUE(service().rewarded_panel->active_self());
  EXPECT_EQ(service().rewarded_text->text, "Reward in 5");
  frames(299);
  EXPECT_EQ(caller().rewards, 0);
  frames(1);
  EXPECT_EQ(caller().rewards, 1);
  EXPECT_FALSE(service().rewarded_panel->active_self());

  caller().ask();
  frames(200);
  // 80 frames into the panel's count. Closing early drops the advert: neither action runs, even
  // 400 frames later.
  service().CloseRewarded();
  frames(400);
  EXPECT_EQ(caller().rewards, 1);
  EXPECT_EQ(caller().failures, 0);
}

TEST_F(LocalAds, ConsoleSteeringPutsTheScriptedProviderInPlace) {
  // Choosing an outcome replaces the local provider, so the failure arrives right after the
  // 120-frame countdown with no panel to watch.
  hl::ads::set_rewarded_outcome(hl::ads::RewardedOutcome::Fail);
  EXPECT_TRUE(service().scripted());
  caller().ask();
  frames(120);
  EXPECT_EQ(caller().failures, 1);
}

}  // namespace
}  // namespace game::test
