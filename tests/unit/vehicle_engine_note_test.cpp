// The engine's note: the gearbox and engine speed it follows, and the layers' gains and rates it gives.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/vehicle/engine_note.h"

namespace hl {
namespace {

EngineInput moving(float kmh, float pull, EngineInput::Selector selector = EngineInput::Selector::Forward) {
  EngineInput in;
  in.running = true;
  in.selector = selector;
  in.speed = kmh;
  in.pull = pull;
  return in;
}

// Runs the note for `seconds` at a steady input, as frames of 1/60 s.
void hold(EngineNote& note, const EngineInput& in, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) note.update(in, 1.0f / 60.0f);
}

float total_power(const std::array<LayerMix, 3>& layers) {
  float p = 0;
  for (const LayerMix& l : layers) p += l.gain * l.gain;
  return p;
}

TEST(EngineNote, EachLayerPlaysAloneAtItsOwnSpeedAndAsRecorded) {
  for (std::size_t i = 0; i < EngineNote::kLayerRpm.size(); ++i) {
    auto layers = EngineNote::layers_at(EngineNote::kLayerRpm[i], 0.5f);
    for (std::size_t j = 0; j < layers.size(); ++j) {
      EXPECT_FLOAT_EQ(layers[j].pitch, EngineNote::kLayerRpm[i] / EngineNote::kLayerRpm[j]);
      if (j == i)
        EXPECT_GT(layers[j].gain, 0.3f) << "layer " << j;
      else
        EXPECT_NEAR(layers[j].gain, 0.0f, 1e-6f) << "layer " << j << " at the speed of layer " << i;
    }
  }
}

TEST(EngineNote, NeighbouringLayersCrossFadeAtEqualPower) {
  struct Case {
    float rpm;
    std::size_t lower;
  };
  for (Case c : {Case{900.0f, 0}, Case{1100.0f, 0}, Case{1500.0f, 1}, Case{1800.0f, 1}}) {
    auto layers = EngineNote::layers_at(c.rpm, 0.0f);
    EXPECT_GT(layers[c.lower].gain, 0.0f) << c.rpm;
    EXPECT_GT(layers[c.lower + 1].gain, 0.0f) << c.rpm;
    EXPECT_NEAR(layers[2 - 2 * c.lower].gain, 0.0f, 1e-6f) << "only two layers sound at " << c.rpm;
    // Loudness follows the engine speed a little, never a dip between the layers.
    EXPECT_GT(total_power(layers), total_power(EngineNote::layers_at(EngineNote::kIdleRpm, 0.0f))) << c.rpm;
  }
  // The share moves from the lower layer to the upper one as the speed rises.
  EXPECT_GT(EngineNote::layers_at(900.0f, 0.0f)[0].gain, EngineNote::layers_at(1100.0f, 0.0f)[0].gain);
}

TEST(EngineNote, PullingIsLouderThanCoastingAndAStoppedEngineIsSilent) {
  EXPECT_GT(total_power(EngineNote::layers_at(1400.0f, 1.0f)),
            2.0f * total_power(EngineNote::layers_at(1400.0f, 0.0f)));
  EngineNote note;
  EngineInput in = moving(30.0f, 1.0f);
  note.settle(in);
  EXPECT_GT(total_power(note.layers()), 0.0f);
  in.running = false;
  note.update(in, 1.0f / 60.0f);
  EXPECT_FALSE(note.running());
  EXPECT_EQ(total_power(note.layers()), 0.0f);
}

TEST(EngineNote, TheBoxChangesUpThroughEveryGearAndTheEngineSpeedDropsAtEachChange) {
  EngineNote note;
  note.settle(moving(0.0f, 1.0f));
  EXPECT_EQ(note.gear(), 1);
  // At full throttle from a standstill the slipping clutch revs the engine above idle.
  EXPECT_NEAR(note.rpm(), EngineNote::kLaunchRpm, 1.0f);
  int gear = 1, changes = 0;
  float before = note.rpm();
  for (float kmh = 0.5f; kmh <= 89.0f; kmh += 0.5f) {
    hold(note, moving(kmh, 1.0f), 0.1f);
    if (note.gear() != gear) {
      EXPECT_EQ(note.gear(), gear + 1) << "one gear at a time, at " << kmh << " km/h";
      hold(note, moving(kmh, 1.0f), 0.5f);
      EXPECT_LT(note.rpm(), before * 0.8f) << "the change up to " << note.gear() << " at " << kmh << " km/h";
      gear = note.gear();
      ++changes;
    } else if (kmh > 8.0f) {
      // Within a gear the engine speed follows the road speed up.
      EXPECT_GE(note.rpm(), before - 1.0f) << kmh << " km/h in gear " << gear;
    }
    before = note.rpm();
    EXPECT_LE(note.rpm(), EngineNote::kMaxRpm);
  }
  EXPECT_EQ(changes, EngineNote::kGears - 1);
  EXPECT_EQ(note.gear(), EngineNote::kGears);
}

TEST(EngineNote, SlowingDownChangesDownAndNeutralAndReverseHaveTheirOwnSpeeds) {
  EngineNote note;
  note.settle(moving(80.0f, 1.0f));
  EXPECT_EQ(note.gear(), EngineNote::kGears);
  hold(note, moving(10.0f, 0.0f), 1.0f);
  EXPECT_EQ(note.gear(), 1);
  EXPECT_NEAR(note.load(), 0.0f, 0.01f) << "coasting";

  using S = EngineInput::Selector;
  note.settle(moving(0.0f, 0.0f, S::Neutral));
  EXPECT_EQ(note.gear(), 0);
  EXPECT_NEAR(note.rpm(), EngineNote::kIdleRpm, 1.0f);
  hold(note, moving(0.0f, 1.0f, S::Neutral), 1.0f);
  EXPECT_NEAR(note.rpm(), EngineNote::kMaxRpm, 5.0f) << "revving in neutral";

  // Backing up, by the reverse gear or by braking on past a stop in first, is reverse.
  for (EngineInput in : {moving(-12.5f, 0.3f, S::Reverse), moving(-12.5f, 0.3f, S::Forward)}) {
    note.settle(in);
    EXPECT_EQ(note.gear(), -1);
    EXPECT_NEAR(note.rpm(), EngineNote::kMaxRpm / 2, 5.0f) << "half the reverse speed";
  }
}

}  // namespace
}  // namespace hl
