// The log yard: the truck's intro scene, the loading by itself in level 2, by coins and by
// the buttons, and the tags and levels that do nothing.
#include <gtest/gtest.h>

#include <string>

#include "missions/logs_entering.h"
#include "missions_fixture.h"
#include "platform/anim/animator.h"

namespace game::test {
namespace {

class YardTest : public MissionTest {
 protected:
  // The pointer is read again at each call instead of being cached, because the tests start levels
  // repeatedly.
  LogsEntering& yard() { return *LogsEntering::instance; }
  // Distance is measured between world positions, so 0.1 leaves room for a little physics settling
  // but not for a truck parked at another marker.
  bool near(const std::string& marker) const {
    return glm::distance(truck_object().position(), named(marker).position()) < 0.1f;
  }
  // False means that at least one of the three is hidden, not that all are; the test of the
  // loading relies on this while the swap has yet to happen.
  bool loaded() const { return shown("Truck/Logs") && shown("Plaza/Logs2") && shown("Plaza/Logs3"); }
  bool crane_moving() const { return named("Yard/Crane").get<hl::Animator>()->enabled(); }
};

TEST_F(YardTest, LevelTwoParksTheTruckAndLoadsItByItself) {
  struct Case {
    const char* tag;
    const char* scene;
    double first_wait;
  };
  // Player1 waits 0.5 s before being parked and the other two wait 1.0 s. Everything later is
  // measured from that wait, so one timetable serves all three rows.
  const Case cases[] = {
      {"Player1", "Yard/Scene1", 0.5}, {"Player3", "Yard/Scene3", 1.0}, {"Player6", "Yard/Scene6", 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    start_level(2);
    named("Truck/Cab").set_tag(c.tag);
    drive_into("Yard");
    EXPECT_FALSE(shown("DriveControls"));
    EXPECT_FALSE(shown("Yard/ParkPoint"));
    EXPECT_FALSE(controller().enabled());
    EXPECT_FALSE(collider_on("Yard"));
    EXPECT_FALSE(controller().engine_running);
    EXPECT_TRUE(shown("Yard/Fade"));
    EXPECT_TRUE(shown("Yard/Logcanvas"));

    const double w = c.first_wait;
    until(w - 0.05);
    EXPECT_FALSE(near("Yard/Side"));
    until(w + 0.05);
    EXPECT_TRUE(near("Yard/Side"));
    EXPECT_FALSE(frozen());
    until(w + 1.05);
    EXPECT_TRUE(frozen());
    EXPECT_TRUE(shown(c.scene));
    until(w + 5.05);
    EXPECT_FALSE(shown("Yard/Fade"));

    // For Player1 this is 0.5 + 6.0 = 6.5 s, for the others 7.0 s. The release checked at start +
    // 14.55 then falls at 21.05 s and 21.55 s.
    const double start = w + 6.0;  // the intro hands over to the loading
    until(start - 0.05);
    EXPECT_TRUE(shown("Yard/Logcanvas"));
    until(start + 0.05);
    EXPECT_FALSE(shown("Yard/Logcanvas"));
    EXPECT_TRUE(shown("Yard/Fade"));
    until(start + 2.05);
    EXPECT_FALSE(shown("Yard/Fade"));
    EXPECT_FALSE(shown("Yard/A0"));
    EXPECT_TRUE(shown("Yard/B5"));
    EXPECT_FALSE(crane_moving());
    until(start + 5.05);
    EXPECT_TRUE(crane_moving());
    until(start + 11.05);
    EXPECT_TRUE(shown("Yard/Fade"));
    // The fade is back up before the logs change place; the swap and the move to the exit are seen
    // only at the check two seconds later.
    EXPECT_FALSE(loaded());
    until(start + 13.05);
    EXPECT_TRUE(loaded());
    EXPECT_FALSE(shown("Yard/B0")) << "the logs left the crane for the truck";
    EXPECT_FALSE(shown("Yard/B5"));
    EXPECT_TRUE(near("Yard/Exit"));
    EXPECT_FALSE(shown(c.scene));
    EXPECT_TRUE(shown("DriveControls"));
    EXPECT_TRUE(shown("Loading"));
    EXPECT_FALSE(controller().enabled());
    until(start + 13.55);
    // Control returns in two steps: the controller is enabled by start + 13.55, but the body stays
    // frozen until about start + 14.5.
    EXPECT_TRUE(controller().enabled());
    EXPECT_TRUE(frozen());
    until(start + 14.45);
    EXPECT_TRUE(frozen());
    until(start + 14.55);
    EXPECT_FALSE(frozen());
    EXPECT_TRUE(controller().engine_running);
    EXPECT_TRUE(shown("Yard/FinalArrows"));
    EXPECT_FALSE(shown("Yard/OldArrows"));
  }
}

TEST_F(YardTest, OnlyTheSixTruckTagsEnterAndOnlyOnce) {
  start_level(2);
  for (const char* tag : {"Player", "Player7", "Human"}) {
    SCOPED_TRACE(tag);
    named("Truck/Cab").set_tag(tag);
    drive_into("Yard");
    EXPECT_TRUE(controller().enabled());
    EXPECT_TRUE(collider_on("Yard"));
    // Taking the truck out of the yard between tags makes the next drive_into a new entry, not a
    // continued stay.
    put_truck_at(named("Players"));
    frames(1);
  }
  named("Truck/Cab").set_tag("Player2");
  drive_into("Yard");
  // The accepted tag switches the yard's collider off. That is why Player4 below cannot start a
  // second scene over the one Player2 began.
  EXPECT_FALSE(collider_on("Yard"));
  named("Truck/Cab").set_tag("Player4");
  put_truck_at(named("Players"));
  frames(1);
  drive_into("Yard");
  run_seconds(2);
  EXPECT_FALSE(shown("Yard/Scene4"));
  EXPECT_TRUE(shown("Yard/Scene2"));
}

TEST_F(YardTest, CoinsLoadInAnyLevelAndPayOncePerLoading) {
  set_coins(150);
  start_level(3);
  drive_into("Yard");
  until(8);
  EXPECT_FALSE(shown("Yard/B0"));  // outside level 2 the intro ends and waits
  yard().Cash();
  yard().Cash();
  // Two calls in a row cost 200 once: 150 - 200 = -50. The balance may go below zero, so a lack of
  // coins does not block the loading.
  EXPECT_EQ(coins(), -50);
  until(8.4);
  yard().Cash();
  until(19);
  yard().Cash();
  EXPECT_EQ(coins(), -50);
  // The loading began at 8 s, and 8 + 14.55 = 22.55 is the same release offset as in the level two
  // test.
  until(22.55);
  EXPECT_TRUE(loaded());
  EXPECT_FALSE(frozen());
  yard().Cash();  // the loading is over: a new one is a new service
  // -50 - 200 = -250.
  EXPECT_EQ(coins(), -250);
}

TEST_F(YardTest, CoinsDuringTheIntroOfLevelTwoLoadTwiceButPayOnce) {
  set_coins(500);
  start_level(2);
  drive_into("Yard");
  until(1);
  yard().Cash();
  // Just before 6.5 s, when the intro would start its own loading, so the hidden canvas is the
  // work of the paid one.
  until(6.45);
  EXPECT_EQ(coins(), 300);
  EXPECT_FALSE(shown("Yard/Logcanvas"));
  // Paid at 1 s, released by 1 + 14.55 s.
  until(15.55);
  EXPECT_FALSE(frozen());  // the paid loading gave the truck back
  put_truck_at(named("Players"));
  // The intro's loading starts at 6.5 s and reaches the exit by 6.5 + 13.05 s. The truck was moved
  // away first, so being at the exit proves a second placement.
  until(19.55);
  EXPECT_TRUE(near("Yard/Exit"));  // the intro's own loading places it once more
  EXPECT_EQ(coins(), 300);
}

TEST_F(YardTest, ButtonsAndAdvertsLoadInLevelTwoOnly) {
  struct Case {
    int level;
    bool advert;
    bool loads;
  };
  const Case cases[] = {{2, false, true}, {2, true, true}, {4, false, false}, {4, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + (c.advert ? " advert" : " button"));
    start_level(c.level);
    drive_into("Yard");
    if (c.advert) {
      hl::ads::set_rewarded_outcome(hl::ads::RewardedOutcome::Complete);
      yard().RewardAd();
    } else {
      yard().Popup2();
    }
    // Five seconds also end before the intro's own loading could begin, so a visible B0 comes from
    // the call above.
    run_seconds(5);  // an advert holds game time while it plays
    EXPECT_EQ(shown("Yard/B0"), c.loads);
    EXPECT_EQ(coins(), 0);
  }
}

TEST_F(YardTest, TheFadeButtonOnlyHidesTheFade) {
  start_level(2);
  drive_into("Yard");
  yard().fadekhtm();
  EXPECT_FALSE(shown("Yard/Fade"));
  // Player1's timetable again: 0.5 s wait plus 1.05 s. The scene still appears on time, so hiding
  // the fade neither stops nor shortens the intro.
  until(1.55);
  EXPECT_TRUE(shown("Yard/Scene1"));
  EXPECT_TRUE(shown("Yard/Logcanvas"));
}

}  // namespace
}  // namespace game::test
