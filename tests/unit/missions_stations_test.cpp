// Delivery stations: which trailers each takes, the stages of its scene with the main camera
// off, when its brake sound comes per colour, and the truck handed back at the exit.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "missions/plaza_sceness.h"
#include "missions/trailer_atttach_construction.h"
#include "missions_fixture.h"
#include "platform/audio/audio.h"
#include "platform/render/render.h"

namespace game::test {
namespace {

// Sends a tagged probe into one of three delivery stations while the chosen truck is what the
// scene moves, freezes and hands back. arrive must come first: it opens the level, places the
// stations and fixes the site prefix that at and the other helpers put before object names. Each
// scene is then sampled around its expected times with until, which counts from the latest send.
// Completion removes the station object and turns the main camera on again.
class Stations : public MissionTest {
 protected:
  void arrive(const std::string& site, const std::string& tag, int level = 3) {
    start_level(level);
    place("stations.json");
    site_ = site + "Site/";
    send(probe(tag), site_ + "Station");
  }
  std::string at(const std::string& child) const { return site_ + child; }
  // The parking marker is hidden when the scene begins, so its absence serves as the sign that a
  // trailer was taken.
  bool playing() const { return !shown(at("Parking")); }
  bool brakes_on() const { return named(at("Brakes")).get<hl::SoundSource>()->enabled(); }
  bool main_view_on() const { return named("MainView").get<hl::Camera>()->enabled(); }
  bool station_gone() const {
    // named throws for a missing object; here that exception is the positive answer and is turned
    // into true.
    try {
      named(at("Station"));
      return false;
    } catch (const std::runtime_error&) {
      return true;
    }
  }
  bool near(const std::string& marker) const {
    // Height is left out and only the ground distance counts, so a truck that settles on its
    // wheels still matches the marker.
    const glm::vec3 d = truck_object().position() - named(at(marker)).position();
    return glm::length(glm::vec2(d.x, d.z)) < 0.3f;
  }
  // True only if the three parts agree with `on`; a half-switched shot gives false whether asked
  // for true or false.
  bool shot_shown(const std::string& shot, bool on) const {
    for (const char* e : {"A", "B", "C"})
      if (shown(at(shot + "/" + e)) != on) return false;
    return true;
  }

 private:
  std::string site_;
};

TEST_F(Stations, TakeOrangeWhiteAndYellowTrailersOnly) {
  struct Case {
    const char* tag;
    bool taken;
  };
  for (const char* site : {"Construction", "House", "Showroom"})
    for (const Case& c : {Case{"OrangeT", true}, Case{"WhiteT", true}, Case{"YellowT", true}, Case{"RedT", false},
                          Case{"SilverT", false}, Case{"BlueT", false}, Case{"White", false}, Case{"yellowT", false},
                          Case{"Player1", false}}) {
      SCOPED_TRACE(std::string(site) + " " + c.tag);
      arrive(site, c.tag);
      EXPECT_EQ(playing(), c.taken);
      EXPECT_EQ(main_view_on(), !c.taken);
      EXPECT_EQ(PlazaSceness::instance->DriveControls->active_self(), !c.taken);
      EXPECT_EQ(controller().engine_running, !c.taken);
      // A taken trailer freezes the truck at 1.2 s, so 1.3 s is late enough to tell both outcomes
      // apart.
      until(1.3);
      EXPECT_EQ(frozen(), c.taken);
    }
}

TEST_F(Stations, TheArrowsAtArrivalAreHiddenOnlyAtTheHouse) {
  for (const char* site : {"Construction", "House", "Showroom"}) {
    SCOPED_TRACE(site);
    arrive(site, "OrangeT");
    EXPECT_EQ(shown(at("Arrows")), std::string(site) != "House");
  }
}

TEST_F(Stations, BrakeSoundAndCompletionComeAtEachSitesTimes) {
  struct Case {
    const char* site;
    const char* tag;
    // Empty when no brake sound comes at all; equal to `done` when it starts together with
    // completion.
    std::optional<double> brakes;
    double done;
  };
  for (const Case& c : {Case{"Construction", "OrangeT", std::nullopt, 31.7}, Case{"Construction", "WhiteT", 1.2, 31.7},
                        Case{"Construction", "YellowT", 31.7, 31.7}, Case{"House", "OrangeT", std::nullopt, 29.7},
                        Case{"House", "WhiteT", 1.2, 29.7}, Case{"House", "YellowT", 29.7, 29.7},
                        Case{"Showroom", "OrangeT", 15.7, 20.7}, Case{"Showroom", "WhiteT", 15.7, 20.7},
                        Case{"Showroom", "YellowT", 15.7, 20.7}}) {
    SCOPED_TRACE(std::string(c.site) + " " + c.tag);
    arrive(c.site, c.tag);
    // For the white trailer at the house, 1.2 < 29.7 is early and gets its own samples. The yellow
    // one has 29.7 for both, so its sound is expected off just before completion and on just
    // after.
    const bool early = c.brakes && *c.brakes < c.done;  // before completion, not with it
    if (early) {
      until(*c.brakes - 0.05);
      EXPECT_FALSE(brakes_on());
      until(*c.brakes + 0.05);
      EXPECT_TRUE(brakes_on());
    }
    until(c.done - 0.05);
    EXPECT_FALSE(station_gone());
    EXPECT_FALSE(main_view_on());
    EXPECT_EQ(brakes_on(), early);
    until(c.done + 0.05);
    EXPECT_TRUE(station_gone());
    EXPECT_TRUE(main_view_on());
    EXPECT_EQ(brakes_on(), c.brakes.has_value());
  }
}

TEST_F(Stations, TheSceneRunsInStagesBetweenFades) {
  for (const char* site : {"Construction", "Showroom"}) {
    SCOPED_TRACE(site);
    const bool showroom = std::string(site) == "Showroom";
    arrive(site, "WhiteT");
    EXPECT_TRUE(shown(at("Fade")));
    // The truck is already at its marker with the controller off, but the body is frozen and the
    // trailer's object shown only at 1.2 s.
    until(1.15);
    EXPECT_TRUE(near("During"));
    EXPECT_FALSE(controller().enabled());
    EXPECT_FALSE(frozen());
    EXPECT_FALSE(shown(at("White")));
    until(1.25);
    EXPECT_TRUE(frozen());
    EXPECT_TRUE(shown(at("White")));
    EXPECT_FALSE(shown(at("Fade")));
    until(6.25);
    EXPECT_TRUE(shown(at("Fade")));
    EXPECT_TRUE(shot_shown("Shot1", true));
    // The fade seen at 6.25 s covers the change of shots; by 8.25 s it has lifted and the second
    // shot has replaced the first.
    until(8.25);
    EXPECT_FALSE(shown(at("Fade")));
    EXPECT_TRUE(shot_shown("Shot1", false));
    EXPECT_TRUE(shot_shown("Shot2", true));
    // The showroom fades again about twenty seconds sooner, since it goes on to a third shot; the
    // construction scene is near its end at 31.7 s.
    until(showroom ? 10.25 : 30.25);
    EXPECT_TRUE(shown(at("Fade")));
    if (showroom) {
      until(11.75);
      EXPECT_FALSE(shown(at("Fade")));
      EXPECT_TRUE(shot_shown("Shot2", false));
      EXPECT_TRUE(shot_shown("Shot3", true));
    }
  }
}

TEST_F(Stations, CompletionHandsTheTruckBackAndRunsTheLevelsReward) {
  // In level 1 the reward dispatcher reaches the plaza, whose fade follows half a second later.
  arrive("House", "YellowT", 1);
  until(29.65);
  EXPECT_FALSE(shown("Loading"));
  until(29.75);
  EXPECT_TRUE(shown("Loading"));
  EXPECT_TRUE(main_view_on());
  EXPECT_TRUE(near("Exit"));
  EXPECT_TRUE(PlazaSceness::instance->DriveControls->active_self());
  EXPECT_TRUE(controller().enabled());
  EXPECT_FALSE(frozen());
  EXPECT_TRUE(controller().engine_running);
  EXPECT_TRUE(shown(at("Final")));
  EXPECT_FALSE(shown(at("Fade")));
  EXPECT_FALSE(shown(at("Yellow")));
  EXPECT_FALSE(shown(at("Trailer")));
  EXPECT_FALSE(shown(at("Parking")));
  EXPECT_TRUE(shot_shown("Shot1", false));
  EXPECT_TRUE(shot_shown("Shot2", true));
  // Completion at 29.7 s plus half a second puts the plaza's fade at 30.2 s.
  until(30.3);
  EXPECT_TRUE(shown("Plaza/Fade"));
}

TEST_F(Stations, ASecondEntryEndsWithTheFirstCompletion) {
  arrive("Construction", "OrangeT");
  until(5);
  // This send restarts the count of until, so the times below run from the second entry, five
  // seconds after the first.
  send(probe("WhiteT"), at("Station"));
  until(26.75);  // 31.7 s after the first entry
  EXPECT_TRUE(station_gone());
  // A scene run for the second entry would complete 31.7 s after it, so by 40 s a second
  // interstitial or a truck frozen again would have shown.
  until(40);
  EXPECT_EQ(events_of("ad.show_interstitial").size(), 1u);
  EXPECT_TRUE(controller().enabled());
  EXPECT_FALSE(frozen());
}

}  // namespace
}  // namespace game::test
