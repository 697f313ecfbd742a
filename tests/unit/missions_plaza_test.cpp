// The plaza: the entry's freeze and automatic release, colours bought with coins or adverts,
// the exit panel, and the truck's own reactions to gates and plaza triggers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/plaza_sceness.h"
#include "missions_fixture.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"

namespace game::test {
namespace {

using hl::ads::RewardedOutcome;

// Follows the truck through the plaza: the entry takes control away, a purchase, a reward or an
// automatic call starts the release, and the truck reappears at the exit. Colours are pairs of
// objects, one hidden and the other shown when the colour switches. The tests call the button
// handlers directly and then sample just before and just after each expected moment. Times given
// to until count from the last drive_into, those given to run_seconds from the previous step, and
// both need the clock at scale 1 to equal game time.
class PlazaTest : public MissionTest {
 protected:
  PlazaSceness& plaza() { return *PlazaSceness::instance; }
  std::string colour_object(int set, int k) {
    // Set 1 is the look before a purchase and set 2 the one after it, so colour_object(2, 3) is
    // "Plaza/B3".
    return std::string("Plaza/") + (set == 1 ? "A" : "B") + std::to_string(k);
  }
  bool at_exit() const { return glm::distance(truck_object().position(), named("Plaza/Exit").position()) < 0.1f; }
  void advert(RewardedOutcome outcome) { hl::ads::set_rewarded_outcome(outcome); }
};

TEST_F(PlazaTest, LevelOneHoldsTheTruckAndReleasesItAtTheExitByItself) {
  start_level(1);
  drive_into("Plaza/Entry");
  EXPECT_FALSE(controller().enabled());
  EXPECT_TRUE(shown("Plaza/T1"));
  EXPECT_FALSE(shown("DriveControls"));
  EXPECT_FALSE(collider_on("Plaza/Entry"));
  EXPECT_TRUE(named("Plaza/Entry").get<hl::SoundSource>()->is_playing());
  EXPECT_FALSE(controller().engine_running);

  // The pairs of times lie 0.05 s, three frames, either side of an event: here the body freezes
  // one second after entry, though the controller went off at once.
  until(0.95);
  EXPECT_FALSE(frozen());
  until(1.05);
  EXPECT_TRUE(frozen());

  // The automatic call comes at 7 s and gives control back; the fade follows at 7.5 s and the move
  // to the exit three seconds later, at 10.5 s.
  until(6.95);
  EXPECT_FALSE(controller().enabled());
  until(7.05);
  EXPECT_TRUE(controller().enabled());
  EXPECT_TRUE(controller().engine_running);
  until(7.45);
  EXPECT_FALSE(shown("Plaza/Fade"));
  until(7.55);
  EXPECT_TRUE(shown("Plaza/Fade"));
  until(9.05);
  EXPECT_FALSE(frozen());

  until(10.45);
  EXPECT_FALSE(at_exit());
  EXPECT_TRUE(shown("Plaza/T1"));
  until(10.55);
  EXPECT_TRUE(at_exit());
  EXPECT_TRUE(shown("DriveControls"));
  EXPECT_FALSE(shown("Plaza/T1"));
  EXPECT_FALSE(shown("Plaza/Popup"));
  EXPECT_FALSE(shown("Plaza/Popup2"));
  EXPECT_TRUE(shown("Loading"));  // the loading panel with its interstitial

  // The fade outlasts the move by four seconds: 10.5 + 4 = 14.5 s.
  until(14.45);
  EXPECT_TRUE(shown("Plaza/Fade"));
  until(14.55);
  EXPECT_FALSE(shown("Plaza/Fade"));
  EXPECT_TRUE(shown("Plaza/A0"));  // nothing was bought
}

TEST_F(PlazaTest, OnlyTheSixTruckTagsEnter) {
  start_level(1);
  const std::string cab_tag = named("Truck/Cab").tag();
  for (const char* tag : {"Player", "Player0", "Player7", "player1", "Human"}) {
    SCOPED_TRACE(tag);
    // The tag goes on the cab, the child whose tag decides entry, and not on the truck's root.
    named("Truck/Cab").set_tag(tag);
    drive_into("Plaza/Entry");
    EXPECT_TRUE(controller().enabled());
    EXPECT_TRUE(collider_on("Plaza/Entry"));
    // A refused truck must leave the trigger for a frame, or the next tag would be tried without a
    // new entry.
    put_truck_at(named("Players"));
    frames(1);
  }
  named("Truck/Cab").set_tag("Player3");
  drive_into("Plaza/Entry");
  EXPECT_TRUE(shown("Plaza/T3"));
  EXPECT_FALSE(shown("Plaza/T1"));
  EXPECT_FALSE(collider_on("Plaza/Entry"));
}

TEST_F(PlazaTest, AColourBoughtWithCoinsSwitchesAndReleasesTheTruck) {
  struct Case {
    void (PlazaSceness::*pay)();
    int k;
    int coins_before;
    // Whether the bought colour's object still shows once the truck is at the exit; colours 0 to 2
    // are hidden again by then, 3 to 5 stay.
    bool kept_after_release;
  };
  const Case cases[] = {
      {&PlazaSceness::Popup_orngCash, 0, 500, false},   {&PlazaSceness::Popup_whiteCash, 1, 200, false},
      {&PlazaSceness::Popup_YellowCash, 2, 0, false},   {&PlazaSceness::Popup_RedCash, 3, 250, true},
      {&PlazaSceness::Popup_SilverCash, 4, 1000, true}, {&PlazaSceness::Popup_BlueCash, 5, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    set_coins(c.coins_before);
    start_level(3);  // no automatic release: only the purchase lets the truck go
    drive_into("Plaza/Entry");
    (plaza().*c.pay)();
    // Every colour costs 200, so 500 becomes 300 and 1000 becomes 800.
    EXPECT_EQ(coins(), c.coins_before - 200);
    EXPECT_FALSE(shown(colour_object(1, c.k)));
    EXPECT_TRUE(shown(colour_object(2, c.k)));
    // Measured from the press, the samples fall at 0.45 and 0.55 s around the fade, then at 2.95
    // and 3.05 s around the move to the exit.
    run_seconds(0.45);
    EXPECT_FALSE(shown("Plaza/Fade"));
    run_seconds(0.1);
    EXPECT_TRUE(shown("Plaza/Fade"));
    run_seconds(2.4);
    EXPECT_FALSE(at_exit());
    run_seconds(0.1);
    EXPECT_TRUE(at_exit());
    EXPECT_TRUE(controller().enabled());
    EXPECT_FALSE(frozen());
    EXPECT_TRUE(shown("DriveControls"));
    EXPECT_EQ(shown(colour_object(2, c.k)), c.kept_after_release);
    run_seconds(10);
    EXPECT_TRUE(shown("Plaza/Fade"));  // the coin path leaves the fade to a button
  }
}

TEST_F(PlazaTest, ASecondPressOfTheSameColourWhileItIsSoldTakesNothing) {
  set_coins(1000);
  start_level(1);
  drive_into("Plaza/Entry");
  plaza().Popup_RedCash();
  plaza().Popup_RedCash();
  EXPECT_EQ(coins(), 800);
  run_seconds(0.4);
  plaza().Popup_RedCash();
  // The third press came at 0.4 s and the fourth comes at 2.4 s, both before the red sale's
  // release at 3 s, so neither is charged.
  run_seconds(2.0);
  plaza().Popup_RedCash();
  EXPECT_EQ(coins(), 800);
  plaza().Popup_BlueCash();  // another colour is another purchase
  EXPECT_EQ(coins(), 600);
  run_seconds(0.6);
  // Blue was pressed at 2.4 s, so its release is due at 5.4 s, inside the 2.5 s counted from here.
  // Had the later red presses started releases of their own, those would land at 3.4 and 5.4 s and
  // raise the count.
  mark();
  run_seconds(2.5);
  EXPECT_EQ(events_of("ad.show_interstitial").size(), 1u);  // one release per purchase started
}

TEST_F(PlazaTest, AdvertColoursSwitchOnSuccessOnly) {
  start_level(1);
  drive_into("Plaza/Entry");
  advert(RewardedOutcome::Complete);
  plaza().Popup_WhiteRewardAd();
  run_seconds(2.5);
  EXPECT_TRUE(shown(colour_object(2, 1)));
  // The first reward must switch only the colour that was asked for.
  EXPECT_FALSE(shown(colour_object(2, 3)));
  plaza().Popup_RedRewardAd();
  run_seconds(2.5);
  EXPECT_TRUE(shown(colour_object(2, 3)));
  EXPECT_EQ(coins(), 0);
}

TEST_F(PlazaTest, AFailedAdvertColourStillSwitchesAtTheAutomaticCall) {
  start_level(1);
  drive_into("Plaza/Entry");
  advert(RewardedOutcome::Fail);
  until(2);
  plaza().Popup_WhiteRewardAd();
  run_seconds(2.5);  // the advert's attempt holds game time still
  EXPECT_TRUE(shown("NoAdvert"));
  EXPECT_FALSE(shown(colour_object(2, 1)));
  EXPECT_FALSE(controller().enabled());
  // The press came at 2 s of game time, so 5.5 s more reaches 7.5 s, past the automatic call at 7
  // s. That call switches the colour the failed advert left pending.
  run_seconds(5.5);
  EXPECT_TRUE(controller().enabled());
  EXPECT_TRUE(shown(colour_object(2, 1)));
  EXPECT_FALSE(shown(colour_object(1, 1)));
}

TEST_F(PlazaTest, ARewardWithoutAColourStillFadesAndReleases) {
  start_level(1);
  drive_into("Plaza/Entry");
  until(1.5);
  // Called with no colour chosen beforehand. The steps then count from 1.5 s: fade at 2 s, exit at
  // 5 s, fade gone at 9 s.
  plaza().OnRewardSuccess();
  for (int k = 0; k < 6; ++k) EXPECT_FALSE(shown(colour_object(2, k)));
  until(1.95);
  EXPECT_FALSE(shown("Plaza/Fade"));
  until(2.05);
  EXPECT_TRUE(shown("Plaza/Fade"));
  until(4.95);
  EXPECT_FALSE(at_exit());
  until(5.05);
  EXPECT_TRUE(at_exit());
  until(8.95);
  EXPECT_TRUE(shown("Plaza/Fade"));
  until(9.05);
  EXPECT_FALSE(shown("Plaza/Fade"));
}

TEST_F(PlazaTest, OutsideLevelOneTheAutomaticCallGivesTheTruckBackWhereItStands) {
  start_level(2);
  drive_into("Plaza/Entry");
  const glm::vec3 stop = truck_object().position();
  // Well past the automatic call at 7 s, which here returns the controller and engine but neither
  // moves the truck nor shows the drive controls.
  until(9.5);
  EXPECT_TRUE(controller().enabled());
  EXPECT_TRUE(controller().engine_running);
  EXPECT_FALSE(frozen());
  EXPECT_FALSE(shown("DriveControls"));
  EXPECT_FALSE(at_exit());
  EXPECT_LT(glm::distance(truck_object().position(), stop), 0.5f);

  advert(RewardedOutcome::Complete);
  // Even a completed advert switches no colour in this level; the truck leaves for the exit only
  // through ButtnOk below.
  plaza().Popup_OrngRewardAd();
  run_seconds(3);
  EXPECT_FALSE(shown(colour_object(2, 0)));

  plaza().ButtnOk();
  run_seconds(3.05);
  EXPECT_TRUE(at_exit());
  EXPECT_TRUE(shown("DriveControls"));
}

TEST_F(PlazaTest, TheExitPanelPutsTheTruckAtItsPlaceAfterThreeSeconds) {
  struct Case {
    void (Plaza::*button)();
    int coins_after;
  };
  // Only Cash charges, 300 − 200 = 100; the other two buttons leave the balance alone.
  const Case cases[] = {{&Plaza::PlazaBtnCalling, 300}, {&Plaza::Cash, 100}, {&Plaza::RewardAd, 300}};
  for (const Case& c : cases) {
    set_coins(300);
    start_level(1);
    Plaza& exit = *named("Plaza/ExitPanel").get<Plaza>();
    // Holds the truck by hand, because no entry trigger has run, so that the release has something
    // to undo.
    controller().set_enabled(false);
    body().kinematic = true;
    (exit.*c.button)();
    EXPECT_EQ(coins(), c.coins_after);
    run_seconds(2.95);
    EXPECT_TRUE(shown("Plaza/ExitPanel/Scene"));
    run_seconds(0.1);
    EXPECT_FALSE(shown("Plaza/ExitPanel/Scene"));
    EXPECT_TRUE(controller().enabled());
    EXPECT_FALSE(frozen());
    EXPECT_LT(glm::distance(truck_object().position(), named("Plaza/ExitPanel/Pos").position()), 0.1f);
    EXPECT_TRUE(events_of("ad.show_rewarded").empty());
  }
}

TEST_F(PlazaTest, TheTruckOpensGatesAndStopsAtPlazaTriggers) {
  start_level(1);
  drive_into("Plaza/Human");
  EXPECT_TRUE(controller().enabled());
  EXPECT_FALSE(frozen());
  drive_into("Plaza/Gate");
  EXPECT_TRUE(named("Plaza/Gate").get<hl::Animator>()->enabled());
  EXPECT_TRUE(controller().enabled());
  drive_into("Plaza/TPlaza");
  EXPECT_TRUE(frozen());
  EXPECT_FALSE(controller().enabled());
  // With its collider off, the trigger cannot stop the truck a second time.
  EXPECT_FALSE(collider_on("Plaza/TPlaza"));

  named("Truck").get<Playercontrolling>()->AttachTrailerOff();
  EXPECT_FALSE(shown("Truck/AttachPopup"));
}

}  // namespace
}  // namespace game::test
