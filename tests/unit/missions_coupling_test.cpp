// Trailer coupling: a coupling point shows the trailer of the entering type and then re-frames
// the camera, arms the gate and shuts its trigger; a hitching spot parks the truck for its
// colour's scene and hands it back at the exit with the trailer on its hitch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/plaza_sceness.h"
#include "missions/trailer_atttach_t.h"
#include "missions_fixture.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/trailer.h"

namespace game::test {
namespace {

// Each test drops a coupling site into level 3, sends a tagged probe into its trigger and looks at
// the scene just before and just after a due time. The until helper counts seconds from the latest
// send, so a second send starts the count afresh. HitchingSpot further down works the same way on
// its own site.
class CouplingPoint : public MissionTest {
 protected:
  void SetUp() override {
    start_level(3);
    place("coupling_point.json");
  }
  // Position i in the result is the object Ti, so the whole vector also shows that no other
  // trailer is visible.
  std::vector<bool> trailers_shown() const {
    std::vector<bool> out;
    for (int i = 0; i < 9; ++i) out.push_back(shown("CouplingSite/T" + std::to_string(i)));
    return out;
  }
  hl::ChaseCamera& chase() const { return *named("CouplingSite/Chase").get<hl::ChaseCamera>(); }
};

// The checks at 1.95 and 2.05 s bracket the two-second delay. Type i must show Ti and nothing
// else: Bed, at index 3, shows only T3.
TEST_F(CouplingPoint, EachTypeTagShowsItsOwnTrailerTwoSecondsLater) {
  // The order is part of the check, since the index selects the trailer object.
  const char* types[] = {"White", "Green", "Red", "Bed", "CarTrailer", "OilTanker", "CLoader", "Hloader", "D_Truck"};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(types[i]);
    // GoogleTest calls this once per test; calling it again gives each tag a fresh level and site,
    // with no trailer left showing.
    SetUp();
    send(probe(types[i]), "CouplingSite/Point");
    until(1.95);
    EXPECT_EQ(trailers_shown(), std::vector<bool>(9, false));
    until(2.05);
    std::vector<bool> expected(9, false);
    expected[i] = true;
    EXPECT_EQ(trailers_shown(), expected);
  }
}

// Near misses: wrong capitals, the colour tags with a T that the hitching spot takes, and player
// tags. Waiting 6 s goes past both the two-second and the five-second step.
TEST_F(CouplingPoint, OtherTagsDoNothing) {
  for (const char* tag : {"WhiteT", "white", "D_truck", "Player", "Player1", "OrangeT"}) {
    SCOPED_TRACE(tag);
    SetUp();
    send(probe(tag), "CouplingSite/Point");
    until(6);
    EXPECT_EQ(trailers_shown(), std::vector<bool>(9, false));
    EXPECT_FLOAT_EQ(chase().distance, 10.0f);
    EXPECT_TRUE(collider_on("CouplingSite/Point"));
    EXPECT_FALSE(collider_on("CouplingSite/GateLeaf"));
  }
}

// The trailer is already out by 4.95 s, yet camera, gate and trigger are still as placed. All
// three change together at 5 s, the camera going from distance 10 and height 4 to 20 and 5.
TEST_F(CouplingPoint, FiveSecondsAfterTheEntryItReframesArmsTheGateAndShutsItsTrigger) {
  send(probe("D_Truck"), "CouplingSite/Point");
  until(4.95);
  EXPECT_TRUE(shown("CouplingSite/T8"));
  EXPECT_FLOAT_EQ(chase().distance, 10.0f);
  EXPECT_FLOAT_EQ(chase().height, 4.0f);
  EXPECT_FALSE(collider_on("CouplingSite/GateLeaf"));
  EXPECT_TRUE(collider_on("CouplingSite/Point"));
  until(5.05);
  EXPECT_FLOAT_EQ(chase().distance, 20.0f);
  EXPECT_FLOAT_EQ(chase().height, 5.0f);
  EXPECT_TRUE(collider_on("CouplingSite/GateLeaf"));
  EXPECT_FALSE(named("CouplingSite/GateLeaf").get<hl::Animator>()->enabled());  // armed, still closed
  EXPECT_FALSE(collider_on("CouplingSite/Point"));
}

// With the reference cleared, the settings go to the level's own camera on Rig, and the site's
// camera keeps its distance of 10.
TEST_F(CouplingPoint, LeftWithoutItsCameraItReframesTheScenesChaseCamera) {
  named("CouplingSite/Point").get<MTrailerAttachment>()->MainCamera = {};
  send(probe("Hloader"), "CouplingSite/Point");
  until(5.05);
  const hl::ChaseCamera& rig = *named("Rig").get<hl::ChaseCamera>();
  EXPECT_FLOAT_EQ(rig.distance, 20.0f);
  EXPECT_FLOAT_EQ(rig.height, 5.0f);
  EXPECT_FLOAT_EQ(chase().distance, 10.0f);
}

// The second probe enters 3 s after the first, so the two delayed steps fall 5 s and 8 s after the
// first entry. Running both must give the same result as running one.
TEST_F(CouplingPoint, ASecondEntryWithinFiveSecondsRepeatsTheSameSettings) {
  send(probe("CLoader"), "CouplingSite/Point");
  until(3);
  hl::SceneObject& second = probe("CLoader");
  send(second, "CouplingSite/Point");
  // Counted from the second entry, so 8.05 s after the first.
  until(5.05);
  EXPECT_FALSE(collider_on("CouplingSite/Point"));
  until(8);
  EXPECT_EQ(trailers_shown(), (std::vector<bool>{false, false, false, false, false, false, true, false, false}));
  EXPECT_FLOAT_EQ(chase().distance, 20.0f);
}

TEST_F(CouplingPoint, PopupOkReleasesTheTruckAndHidesThePopup) {
  // Frozen by hand, so that the release is visible.
  body().kinematic = true;
  named("CouplingSite/Point").get<MTrailerAttachment>()->PopupOk();
  EXPECT_FALSE(frozen());
  EXPECT_FALSE(shown("CouplingSite/Popup"));
}

// Sends a probe into a hitching site and follows the truck through its stay: entry, freeze, brake
// sound, handover and release, due at 0, 1, 8, 10 and 11 s.
class HitchingSpot : public MissionTest {
 protected:
  // Starts the level again on each call, so loops over tags or levels do not inherit a parked
  // truck or a spent site.
  void arrive(int level, const std::string& tag) {
    start_level(level);
    place("hitching_spot.json");
    send(probe(tag), "HitchSite/Spot");
  }
  // On the marker's spot, wherever the truck settled on its wheels.
  bool near(const std::string& marker) const {
    // Only x and z are compared; the height depends on the suspension.
    const glm::vec3 d = truck_object().position() - named(marker).position();
    return glm::length(glm::vec2(d.x, d.z)) < 0.3f;
  }
  bool brakes_on() const { return named("HitchSite/Brakes").get<hl::SoundSource>()->enabled(); }
  bool controls_shown() const { return PlazaSceness::instance->DriveControls->active_self(); }
};

// No time passes between the entry and the checks, so everything here belongs to the entry itself:
// one scene on, the site's props swapped, engine and controls off, and the truck moved to its
// waiting place.
TEST_F(HitchingSpot, EachColourParksTheTruckForItsOwnScene) {
  const char* colours[] = {"Orange", "White", "Yellow", "Red", "Silver", "Blue"};
  for (const char* colour : colours) {
    SCOPED_TRACE(colour);
    arrive(3, std::string(colour) + "T");
    for (const char* other : colours) EXPECT_EQ(shown(std::string("HitchSite/Cuts/") + other), other == colour);
    EXPECT_FALSE(shown("HitchSite/Parking"));
    EXPECT_TRUE(shown("HitchSite/Next"));
    EXPECT_FALSE(shown("HitchSite/Old"));
    EXPECT_TRUE(shown("HitchSite/Arrows"));
    EXPECT_FALSE(controller().engine_running);
    EXPECT_FALSE(controls_shown());
    EXPECT_TRUE(near("HitchSite/During"));
    EXPECT_FALSE(controller().enabled());
  }
}

// White without the T is ignored here, just as WhiteT is ignored at the coupling point, so the two
// sites never answer to the same tag. Twelve seconds go past the last step at 11 s.
TEST_F(HitchingSpot, OtherTagsDoNothing) {
  for (const char* tag : {"White", "orangeT", "Player1", "Player", "D_Truck"}) {
    SCOPED_TRACE(tag);
    arrive(3, tag);
    until(12);
    EXPECT_TRUE(shown("HitchSite/Parking"));
    EXPECT_TRUE(shown("HitchSite/Waiting"));
    EXPECT_FALSE(shown("HitchSite/Popup"));
    EXPECT_TRUE(controller().enabled());
    EXPECT_TRUE(controller().engine_running);
  }
}

TEST_F(HitchingSpot, HandsTheTruckBackAtTheExitWithTheTrailerCoupled) {
  arrive(3, "OrangeT");
  until(0.95);
  // Already parked with its controller off, but the body is still free for the first second.
  EXPECT_FALSE(frozen());
  until(1.05);
  EXPECT_TRUE(frozen());
  until(7.95);
  EXPECT_FALSE(brakes_on());
  until(8.05);
  EXPECT_TRUE(brakes_on());
  until(9.95);
  EXPECT_TRUE(near("HitchSite/During"));
  EXPECT_FALSE(shown("HitchSite/Popup"));

  until(10.05);
  EXPECT_TRUE(near("HitchSite/Exit"));
  EXPECT_TRUE(controller().enabled());
  EXPECT_TRUE(controls_shown());
  EXPECT_TRUE(controller().engine_running);
  EXPECT_FALSE(shown("HitchSite/Cuts/Orange"));
  EXPECT_FALSE(shown("HitchSite/Waiting"));
  EXPECT_TRUE(shown("HitchSite/Popup"));
  // Controls and engine are back at 10 s, but the body stays held for one more second, until the
  // release at 11 s.
  EXPECT_TRUE(frozen());
  hl::Trailer& trailer = *named("HitchSite/Popup/Coupled").get<hl::Trailer>();
  EXPECT_EQ(trailer.coupled_to(), &controller());

  until(11.05);
  EXPECT_FALSE(frozen());
  // The lookup throws for an object that no longer exists, so this means the spot has been
  // destroyed. The prop changes it made remain, as the next lines check.
  EXPECT_THROW(named("HitchSite/Spot"), std::runtime_error);
  EXPECT_TRUE(shown("HitchSite/Next"));
  EXPECT_TRUE(shown("HitchSite/Arrows"));
  EXPECT_FALSE(shown("HitchSite/Parking"));
  EXPECT_FALSE(shown("HitchSite/Old"));

  // Drivable, pulling the trailer.
  const glm::vec3 from = truck_object().position();
  engine.input.throttle = 1.0f;
  run_seconds(3);
  engine.input.throttle = 0.0f;
  EXPECT_GT(glm::distance(truck_object().position(), from), 5.0f);
  EXPECT_EQ(trailer.coupled_to(), &controller());
  const hl::SceneObject& t = named("HitchSite/Popup/Coupled");
  // Both hitch points are taken to world space, so the gap between them shows that the trailer
  // still hangs on the truck after the drive and not merely that the link is recorded.
  EXPECT_LT(glm::distance(truck_object().transform_point(controller().hitch), t.transform_point(trailer.hitch)), 0.05f);
}

// The loading screen comes up with the handover at 10 s, and by 14 s one interstitial has been
// requested. Level 1 gets neither.
TEST_F(HitchingSpot, TheLoadingAdvertComesInEveryLevelButTheFirst) {
  for (int level : {1, 3}) {
    SCOPED_TRACE(level);
    arrive(level, "YellowT");
    until(9.95);
    EXPECT_FALSE(shown("Loading"));
    until(10.05);
    EXPECT_EQ(shown("Loading"), level != 1);
    until(14);
    EXPECT_EQ(events_of("ad.show_interstitial").size(), level == 1 ? 0u : 1u);
  }
}

// The second entry comes 4 s after the first, so its brake, handover and release steps would fall
// at 12, 14 and 15 s. The spot is destroyed at 11 s and its pending steps must go with it, or the
// truck would be thrown back to the exit while being driven.
TEST_F(HitchingSpot, ASecondEntryDoesNotOutliveTheSpot) {
  arrive(3, "WhiteT");
  until(4);
  send(probe("WhiteT"), "HitchSite/Spot");
  until(7.05);  // 11 s after the first entry
  EXPECT_THROW(named("HitchSite/Spot"), std::runtime_error);
  EXPECT_FALSE(frozen());
  until(16);  // the second set would have run by now
  EXPECT_FALSE(frozen());
  EXPECT_TRUE(controller().enabled());
  EXPECT_TRUE(near("HitchSite/Exit"));
}

}  // namespace
}  // namespace game::test
