// Wheels that roll with what carries them: forwards, backwards, not sideways, not when placed.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/vehicle/rolling_wheel.h"
#include "test_engine.h"

namespace hl {
namespace {

// A carrier facing +X (so that its forward is not the world's) with one wheel, `rest` its turn.
struct Rig {
  explicit Rig(glm::quat rest = glm::quat(1, 0, 0, 0)) {
    carrier.set_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    carrier.set_position({10, 0, 5});
    wheel.set_local_position({1.1f, 0.5f, -1.1f});
    wheel.set_local_rotation(rest);
    roller.radius = 0.5f;
    engine.run_frame(1.0 / 60.0);
  }
  // Moves the carrier by `step` (in its own axes) each frame for `n` frames.
  void drive(glm::vec3 step, int n) {
    for (int i = 0; i < n; ++i) {
      carrier.set_position(carrier.position() + carrier.rotation() * step);
      engine.run_frame(1.0 / 60.0);
    }
  }
  // A direction of the wheel's own, in the carrier's axes.
  glm::vec3 seen(glm::vec3 own) const { return glm::inverse(carrier.rotation()) * (wheel.rotation() * own); }

  Engine engine{test::physics_data()};
  SceneObject& carrier = engine.world.create("Truck");
  SceneObject& wheel = engine.world.create("Tyre", ObjectRef(&carrier));
  RollingWheel& roller = wheel.add<RollingWheel>();
};

TEST(RollingWheel, TurnsByTheDistanceAlongItsCarriersForwardOverItsRadius) {
  const struct {
    const char* what;
    glm::vec3 step;  // per frame
    float angle;     // radians after 20 frames
  } cases[] = {{"forwards", {0, 0, 0.05f}, 2.0f},
               {"backwards", {0, 0, -0.05f}, -2.0f},
               {"sideways", {0.05f, 0, 0}, 0.0f},
               {"up and down", {0, 0.05f, 0}, 0.0f}};
  for (const auto& c : cases) {
    Rig rig;
    rig.drive(c.step, 20);
    EXPECT_NEAR(rig.roller.angle(), c.angle, 1e-4f) << c.what;
    // Rolling forwards carries the top of the wheel forwards.
    EXPECT_NEAR(rig.seen({0, 1, 0}).z, std::sin(c.angle), 1e-4f) << c.what;
    EXPECT_NEAR(rig.seen({0, 1, 0}).y, std::cos(c.angle), 1e-4f) << c.what;
  }
}

TEST(RollingWheel, AWheelTurnedRoundKeepsItsRimOutAndRollsTheSameWay) {
  Rig rig(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
  rig.drive({0, 0, 0.05f}, 10);
  EXPECT_NEAR(rig.roller.angle(), 1.0f, 1e-4f);
  EXPECT_NEAR(rig.seen({0, 1, 0}).z, std::sin(1.0f), 1e-4f);
  EXPECT_NEAR(rig.seen({1, 0, 0}).x, -1.0f, 1e-4f) << "the rim side still faces the carrier's left";
}

TEST(RollingWheel, APlacedCarrierTurnsNothingAndRollsOnFromWhereItWasPut) {
  Rig rig;
  rig.drive({0, 0, 0.05f}, 10);
  const float before = rig.roller.angle();
  rig.drive({0, 0, 80.0f}, 1);
  EXPECT_FLOAT_EQ(rig.roller.angle(), before);
  rig.drive({0, 0, 0.05f}, 10);
  EXPECT_NEAR(rig.roller.angle(), before + 1.0f, 1e-4f);
}

TEST(RollingWheel, AWheelWithoutARadiusIsRefused) {
  Rig rig;
  rig.roller.radius = 0.0f;
  EXPECT_FALSE(rig.roller.content_error().empty());
  rig.roller.radius = 0.4f;
  EXPECT_TRUE(rig.roller.content_error().empty());
}

}  // namespace
}  // namespace hl
