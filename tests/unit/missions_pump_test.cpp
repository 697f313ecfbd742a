// The oil pump: the filling scene of each of the three trucks, the payment panel, and the
// release by coins or, in level 5, by an advert.
#include <gtest/gtest.h>

#include <string>

#include "missions/oil_tanker.h"
#include "missions_fixture.h"

namespace game::test {
namespace {

// Sends the truck into the pump with different cab tags and follows it from the filling scene to
// the payment panel and on to its release. Entry moves the truck to the side marker and freezes
// it; at six seconds it stands at the exit with the engine on, but the drive controls stay hidden
// until payment. Payment calls therefore come after until(6.05), when the panel is up.
class PumpTest : public MissionTest {
 protected:
  OiLTanker& pump() { return *OiLTanker::instance; }
  bool near(const std::string& marker) const {
    return glm::distance(truck_object().position(), named(marker).position()) < 0.1f;
  }
  // All three signs must agree, so a half-finished release counts as not released.
  bool released() const { return shown("DriveControls") && shown("Pump/FinalArrow") && !shown("Pump/PayPanel"); }
};

TEST_F(PumpTest, EachTruckIsFilledAndWaitsForPaymentAtTheExit) {
  struct Case {
    const char* tag;
    const char* scene;
  };
  const Case cases[] = {{"Player1", "Pump/Scene1"}, {"Player2", "Pump/Scene2"}, {"Player3", "Pump/Scene3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    start_level(5);
    named("Truck/Cab").set_tag(c.tag);
    drive_into("Pump");
    EXPECT_FALSE(shown("Pump/OldArrow"));
    EXPECT_FALSE(collider_on("Pump"));
    EXPECT_FALSE(shown("Pump/ParkPoint"));
    EXPECT_FALSE(shown("DriveControls"));
    EXPECT_FALSE(controller().engine_running);
    EXPECT_TRUE(frozen());
    EXPECT_TRUE(near("Pump/Side"));
    EXPECT_TRUE(shown(c.scene));
    EXPECT_TRUE(shown("Pump/Fade"));
    // The fade ends at 1 s and the scene at 6 s, each sampled three frames before or after.
    until(1.05);
    EXPECT_FALSE(shown("Pump/Fade"));
    until(5.95);
    EXPECT_FALSE(shown("Pump/PayPanel"));
    until(6.05);
    EXPECT_TRUE(shown("Pump/PayPanel"));
    EXPECT_FALSE(shown(c.scene));
    EXPECT_TRUE(near("Pump/Exit"));
    EXPECT_FALSE(frozen());
    EXPECT_TRUE(controller().engine_running);
    EXPECT_FALSE(shown("DriveControls"));
  }
}

TEST_F(PumpTest, OtherTagsPassThePump) {
  start_level(5);
  for (const char* tag : {"Player4", "Player5", "Player6", "Player"}) {
    SCOPED_TRACE(tag);
    named("Truck/Cab").set_tag(tag);
    drive_into("Pump");
    EXPECT_TRUE(collider_on("Pump"));
    EXPECT_FALSE(frozen());
    EXPECT_TRUE(shown("Pump/OldArrow"));
    // Takes the truck out of the trigger so that the next tag makes an entry of its own.
    put_truck_at(named("Players"));
    frames(1);
  }
}

TEST_F(PumpTest, CoinsPayOnceAndReleaseHalfASecondLater) {
  set_coins(150);
  start_level(5);
  drive_into("Pump");
  until(6.05);
  pump().PayDOllar();
  pump().PayDOllar();
  // One charge of 200 takes 150 to −50; had the second press counted, the balance would be −250.
  EXPECT_EQ(coins(), -50);
  EXPECT_TRUE(controller().enabled());
  until(6.4);
  // A press at 6.4 s falls between the payment at 6.05 s and the release due at 6.55 s, and must
  // not charge again.
  pump().PayDOllar();
  EXPECT_EQ(coins(), -50);
  EXPECT_FALSE(released());
  until(6.6);
  EXPECT_TRUE(released());
  EXPECT_FALSE(frozen());
  EXPECT_FALSE(shown("Loading"));  // coins need no interstitial
}

TEST_F(PumpTest, AnAdvertReleasesTheTruckInLevelFiveOnly) {
  for (int level : {5, 2}) {
    SCOPED_TRACE(level);
    start_level(level);
    drive_into("Pump");
    until(6.05);
    hl::ads::set_rewarded_outcome(hl::ads::RewardedOutcome::Complete);
    pump().WatchAd();
    run_seconds(3.5);  // an advert holds game time while it plays
    EXPECT_EQ(released(), level == 5);
    EXPECT_EQ(shown("Loading"), level == 5);
    EXPECT_EQ(coins(), 0);
  }
  // The loop ends in level 2 with the truck still waiting, so this shows that coins release it
  // where the advert did not.
  pump().PayDOllar();
  run_seconds(0.55);
  EXPECT_TRUE(released());
}

}  // namespace
}  // namespace game::test
