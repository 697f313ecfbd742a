// A truck's sound sources follow its engine, its driving and the game's pause, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/vehicle/truck_sound.h"
#include "platform/vehicle/vehicle_controller.h"

namespace hl {
namespace {

// Drives a whole engine headless and checks which sounds a truck makes. The fixture opens a scene,
// and each test sets the input or calls the vehicle, steps frames, then reads the shared list of
// playing sources from audio(). Helpers reduce that list to the truck's clip names or the summed
// engine volume. Input stays as set until a test changes it, so the steps within a test depend on
// their order.
EngineOptions sound_data() {
  EngineOptions o;
  o.data_dir = std::string(HAULAGE_TEST_DATA) + "/sound";
  return o;
}

class TruckSoundTest : public ::testing::Test {
 protected:
  TruckSoundTest() {
    engine_.scenes->open_now("Drive");
    frames(2);
  }

  // Steps are a fixed sixtieth of a second, so 30 frames are half a second of game time however
  // fast the machine runs.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_.run_frame(1.0 / 60.0);
  }
  // Runs frames until `done` holds, at most `seconds`; whether it came to hold.
  bool run_until(double seconds, const std::function<bool()>& done) {
    // The condition is tested before each step, so one that already holds costs no frame; 0.2
    // seconds allows 12 frames.
    for (int i = 0; i < seconds * 60; ++i) {
      if (done()) return true;
      frames(1);
    }
    // Catches a condition that only the last frame made true.
    return done();
  }
  // Looked up afresh and dereferenced at once, so a scene holding the truck must be open.
  SceneObject& truck() { return *engine_.world.find_by_name("Truck"); }
  VehicleController& vehicle() { return *truck().get<VehicleController>(); }
  TruckSound& sound() { return *truck().get<TruckSound>(); }
  // The clips of the truck's sources now playing.
  std::vector<std::string> playing() {
    std::vector<std::string> out;
    for (const SoundSource* s : audio().playing())
      if (&s->scene_object() == &truck()) out.push_back(s->clip.name);
    // Sorted so that two lists compare equal whatever order the sources come in.
    std::sort(out.begin(), out.end());
    return out;
  }
  bool plays(const std::string& clip) {
    auto p = playing();
    return std::find(p.begin(), p.end(), clip) != p.end();
  }
  // Sums the whole engine group, so a shift of loudness from one layer to another does not read as
  // a change by itself; with no source it gives 0.
  float engine_volume() {
    float v = 0;
    for (const SoundSource* s : audio().playing())
      if (s->group == SoundGroup::Engine) v += s->volume;
    return v;
  }

  // Built before the constructor body that uses it, and anew for each test, so input and clock
  // scale do not carry over.
  Engine engine_{sound_data()};
};

TEST_F(TruckSoundTest, TheEngineSoundsOnlyWhileItRuns) {
  EXPECT_TRUE(playing().empty()) << "nothing before the engine starts";
  vehicle().start_engine();
  frames(2);
  EXPECT_TRUE(plays("EngineIdle"));
  for (const SoundSource* s : audio().playing()) {
    EXPECT_TRUE(s->spatial);
    EXPECT_EQ(s->group, SoundGroup::Engine);
    EXPECT_GT(s->volume, 0.0f);
  }
  vehicle().stop_engine();
  EXPECT_TRUE(run_until(0.2, [&] { return playing().empty(); })) << "the note stops with the engine";
}

TEST_F(TruckSoundTest, FullThrottleRaisesTheEngineSpeedThroughTheGearsAndItsLoudness) {
  vehicle().start_engine();
  // Half a second at idle gives the baseline; an idle sum of 0.5 would have to pass 0.65 under
  // throttle.
  frames(30);
  const float idle = engine_volume();
  engine_.input.throttle = 1.0f;
  frames(20);
  EXPECT_GT(engine_volume(), 1.3f * idle);
  EXPECT_TRUE(run_until(6, [&] { return sound().note().gear() >= 3; })) << "gear " << sound().note().gear();
  // The layers play faster than recorded as the engine revs.
  float pitch = 0;
  for (const SoundSource* s : audio().playing())
    if (s->group == SoundGroup::Engine) pitch = std::max(pitch, s->pitch);
  EXPECT_GT(pitch, 1.0f);
}

TEST_F(TruckSoundTest, AHitOfTheWallKnocksAndBackingUpBeeps) {
  vehicle().start_engine();
  engine_.input.throttle = 1.0f;
  // Stops on the frame the first hit is counted, so the knock is looked for while it is fresh.
  EXPECT_TRUE(run_until(10, [&] { return sound().hit_count() > 0; })) << "no hit of the wall";
  EXPECT_TRUE(plays("Knock"));
  // The position shows the truck had driven far enough for the hit to be the wall's.
  EXPECT_GT(truck().position().z, 35.0f);
  EXPECT_FALSE(plays("Beeper"));
  engine_.input.throttle = -1.0f;
  EXPECT_TRUE(run_until(3, [&] { return plays("Beeper"); }));
  EXPECT_TRUE(run_until(4, [&] { return vehicle().forward_speed() < -5.0f; })) << vehicle().forward_speed();
  EXPECT_TRUE(plays("Beeper"));
  // The box stays in reverse once the truck backs up, and so does the beeper, until the throttle
  // asks for forward again.
  engine_.input.throttle = 0.0f;
  frames(30);
  EXPECT_EQ(vehicle().gear, Gear::Reverse);
  EXPECT_TRUE(plays("Beeper"));
  engine_.input.throttle = 1.0f;
  EXPECT_TRUE(run_until(4, [&] { return !plays("Beeper"); }));
  EXPECT_EQ(vehicle().gear, Gear::First);
}

TEST_F(TruckSoundTest, HoldingTheBrakeAtAStopLetsOutAirOnReleaseAndTheHornFollowsItsAction) {
  vehicle().start_engine();
  engine_.input.handbrake = true;
  frames(30);
  EXPECT_FALSE(plays("Brakes"));
  engine_.input.handbrake = false;
  frames(1);
  EXPECT_TRUE(plays("Brakes"));
  engine_.input.keys_held.insert("horn");
  frames(1);
  EXPECT_TRUE(plays("Horn"));
  engine_.input.keys_held.erase("horn");
  frames(1);
  EXPECT_FALSE(plays("Horn"));
}

TEST_F(TruckSoundTest, HardBrakingAtSpeedSquealsUntilTheTruckSlows) {
  vehicle().start_engine();
  engine_.input.throttle = 1.0f;
  ASSERT_TRUE(run_until(6, [&] { return vehicle().speed() > 40.0f; }));
  EXPECT_FALSE(plays("BrakeSqueal"));
  // While the truck still rolls forward, negative throttle brakes it; from a stop the same input
  // backs it up.
  engine_.input.throttle = -1.0f;
  frames(2);
  EXPECT_TRUE(plays("BrakeSqueal"));
  EXPECT_TRUE(run_until(4, [&] { return !plays("BrakeSqueal"); }));
  EXPECT_LT(vehicle().speed(), 15.0f);
}

TEST_F(TruckSoundTest, TyresScrubWhenTheTruckSlides) {
  vehicle().start_engine();
  engine_.input.throttle = 1.0f;
  ASSERT_TRUE(run_until(6, [&] { return vehicle().speed() > 40.0f; }));
  EXPECT_FALSE(plays("TyreScrub")) << "gripping in a straight line";
  engine_.input.throttle = 0.0f;
  engine_.input.steer = 1.0f;
  engine_.input.handbrake = true;
  EXPECT_TRUE(run_until(1, [&] { return plays("TyreScrub"); })) << "slip " << vehicle().slip();
}

TEST_F(TruckSoundTest, ATrailerLockingOnClunks) {
  vehicle().start_engine();
  frames(60);
  EXPECT_FALSE(plays("Coupling"));
  engine_.world.find_by_name("Trailer")->set_active(true);
  EXPECT_TRUE(run_until(0.5, [&] { return vehicle().trailer() != nullptr; }));
  // One more frame lets the sound side respond to the coupling just seen.
  frames(1);
  EXPECT_TRUE(plays("Coupling"));
}

TEST_F(TruckSoundTest, APauseSilencesTheTruckAndItGoesOnAfterwards) {
  vehicle().start_engine();
  engine_.input.throttle = -1.0f;
  frames(30);
  const auto before = playing();
  // Without this, two empty lists would match at the end and prove nothing.
  ASSERT_FALSE(before.empty());
  // A scale of zero holds game time while frames go on running.
  engine_.clock.set_scale(0.0);
  frames(1);
  EXPECT_TRUE(playing().empty());
  frames(30);
  EXPECT_TRUE(playing().empty()) << "still silent while paused";
  engine_.clock.set_scale(1.0);
  frames(1);
  EXPECT_EQ(playing(), before);
}

TEST_F(TruckSoundTest, OtherSoundsDuckTheEngine) {
  vehicle().start_engine();
  frames(30);
  const float alone = engine_volume();
  engine_.world.find_by_name("Bell")->get<SoundSource>()->play();
  frames(30);
  // From 0.8 alone, the engine must drop below 0.4 under the bell, then climb back above 0.76.
  EXPECT_LT(engine_volume(), 0.5f * alone);
  EXPECT_TRUE(run_until(3, [&] { return engine_volume() > 0.95f * alone; })) << "back once the bell is over";
}

TEST_F(TruckSoundTest, ASceneChangeAndAClosedPanelStopTheirLoops) {
  vehicle().start_engine();
  engine_.input.throttle = -1.0f;
  SoundSource& ringing = *engine_.world.find_by_name("Ringing")->get<SoundSource>();
  ringing.play();
  frames(10);
  EXPECT_TRUE(ringing.is_playing());
  engine_.world.find_by_name("Panel")->set_active(false);
  // No frame runs in between, so deactivating the panel itself has to stop the source.
  EXPECT_FALSE(ringing.is_playing());
  // The truck still sounds, so only the panel's loop was cut.
  EXPECT_FALSE(audio().playing().empty());
  // The ringing reference belongs to the scene being left and is not used past here.
  engine_.scenes->open_now("Empty");
  frames(1);
  EXPECT_TRUE(audio().playing().empty());
}

}  // namespace
}  // namespace hl
