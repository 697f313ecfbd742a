// Physics through the real frame loop: fixed steps and the game-time scale, poses set by code,
// drag, trigger reports, determinism and impossible scene values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/errors.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "test_engine.h"

namespace hl {

// Writes down the trigger reports its object hears of.
class TriggerLog : public Behaviour {
  HL_CLASS(TriggerLog, Behaviour)
 public:
  // Entries stay in the order the reports arrive, which the tests compare exactly.
  std::vector<std::string> log;
  // The tag is taken from the collider itself and not from the body that carries it, so a truck
  // and its cab give different entries.
  void on_trigger_enter(Collider& other) override { log.push_back("enter " + other.tag()); }
  void on_trigger_exit(Collider& other) override { log.push_back("exit " + other.tag()); }
};

// Registration by name lets scene data place a log: the gate has one without any add call, while
// the truck and cab get theirs in code.
HL_DECLARE(TriggerLog) { return hl::declare<TriggerLog>("TriggerLog"); }

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Log = std::vector<std::string>;
using test::TestEngine;

const Log& log_of(TestEngine& t, const std::string& name) { return t.component<TriggerLog>(name).log; }

TEST(PhysicsSteps, FollowTheGameTimeScaleAtAFixedRate) {
  struct Case {
    double scale;
    double frame;
    int frames;
    std::uint64_t steps;
  };
  // A step covers 1/120 s of game time. Scale 0.2 gives 0.4 of a step per frame, so the remainder
  // must carry over: 60 x 0.4 = 24. In the last row a one-second frame would need 120 steps but is
  // cut to 8, and two such frames give 16.
  const std::vector<Case> cases = {
      {1.0, 1.0 / 60, 60, 120},  // two steps a frame at 60 fps
      {1.0, 1.0 / 30, 30, 120}, {0.5, 1.0 / 60, 60, 60}, {0.2, 1.0 / 60, 60, 24},
      {0.0, 1.0 / 60, 60, 0},   {1.0, 1.0, 2, 16},  // a stalled frame runs at most 8 steps and drops the rest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", frame " << c.frame);
    TestEngine t("Flat");
    auto* physics = t.engine.system<PhysicsSystem>();
    ASSERT_NE(physics, nullptr);
    t.engine.clock.set_scale(c.scale);
    // Only the difference is compared, so steps already taken while the engine was set up do not
    // count.
    std::uint64_t before = physics->step_count();
    for (int i = 0; i < c.frames; ++i) t.engine.run_frame(c.frame);
    EXPECT_EQ(physics->step_count() - before, c.steps);
  }
}

TEST(PhysicsSteps, NothingMovesAtTimeScaleZero) {
  TestEngine t("Flat");
  SceneObject& truck = t.object("Truck");
  // Up in the air, gravity would move the truck at the first step even if the throttle did
  // nothing. The exact comparison below therefore shows that no step ran at all.
  truck.set_position(glm::vec3(0, 5, 0));
  t.engine.input.throttle = 1.0f;
  t.engine.clock.set_scale(0.0);
  t.seconds(2);
  EXPECT_EQ(truck.position(), glm::vec3(0, 5, 0));

  t.engine.clock.set_scale(1.0);
  t.seconds(0.5);
  // Half a second of free fall covers about 1.2 m at normal gravity, which takes it from 5 to
  // roughly 3.8.
  EXPECT_LT(truck.position().y, 4.0f);
}

TEST(RigidBodies, TakeUpAPoseSetByCodeAtTheNextStepAndKeepTheirVelocity) {
  TestEngine t("Flat");
  SceneObject& truck = t.object("Truck");
  auto& body = *truck.get<RigidBody>();
  t.engine.input.throttle = 1.0f;
  t.seconds(3);
  t.engine.input.throttle = 0.0f;
  glm::vec3 v = body.velocity();
  // Without a clear speed beforehand, the check that velocity is kept would pass for a standing
  // truck too.
  ASSERT_GT(glm::length(v), 8.0f);

  truck.set_position(glm::vec3(50, 0, -20));
  t.frames(1);
  glm::vec3 p = truck.position();
  EXPECT_NEAR(p.x, 50.0f, 0.01f);
  // The new pose is taken up first and then one frame of motion is added, so z has moved on by a
  // sixtieth of the speed. At 9 m/s that is 0.15 m, well outside the tolerance if it were lost.
  EXPECT_NEAR(p.z, -20.0f + v.z / 60.0f, 0.05f);
  EXPECT_NEAR(glm::length(body.velocity()), glm::length(v), 0.05f * glm::length(v));
}

TEST(RigidBodies, DragDampsVelocityEveryStep) {
  struct Case {
    const char* what;
    std::function<void(RigidBody&)> set_up;
    std::function<float(RigidBody&)> measure;
    float low, high;
  };
  // Metres per second times 3.6 gives km/h, so the bounds of the rolling cases read against a
  // start of 50.
  auto speed = [](RigidBody& b) { return glm::length(b.velocity()) * 3.6f; };
  auto spin = [](RigidBody& b) { return glm::length(b.angular_velocity()); };
  auto rolling = [](float drag) {
    // The drag is captured by value because the returned function runs long after this factory's
    // parameter is gone. The same holds for the spinning factory.
    return [drag](RigidBody& b) {
      b.drag = drag;
      b.set_velocity(b.scene_object().forward() * (50.0f / 3.6f));
    };
  };
  auto spinning = [](float angular_drag) {
    return [angular_drag](RigidBody& b) {
      // From 200 m up the truck is still falling when the measured second ends, so ground contact
      // cannot brake the spin and only angular drag acts on it.
      b.scene_object().set_position(glm::vec3(0, 200, 0));
      b.angular_drag = angular_drag;
      b.set_angular_velocity(glm::vec3(0, 2, 0));
    };
  };
  // Drag works roughly as exponential decay. After a second, 0.01 leaves about 49.5 of 50 km/h and
  // 0.05 leaves about 1.90 of 2 rad/s, just inside the lower bounds; a drag of 10 leaves next to
  // nothing.
  const std::vector<Case> cases = {
      {"drag 10 stops a rolling truck within a second", rolling(10.0f), speed, 0.0f, 1.0f},
      {"drag 0.01 barely slows it", rolling(0.01f), speed, 48.0f, 50.0f},
      {"angular drag 10 stops a spin", spinning(10.0f), spin, 0.0f, 0.01f},
      {"angular drag 0.05 barely slows it", spinning(0.05f), spin, 1.85f, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEngine t("Flat");
    auto& body = t.component<RigidBody>("Truck");
    t.frames(1);
    c.set_up(body);
    t.frames(1);
    t.seconds(1);
    float got = c.measure(body);
    EXPECT_GE(got, c.low);
    EXPECT_LE(got, c.high);
  }
}

TEST(RigidBodies, ComeToRestOnTheGroundByTheirShapeAndScale) {
  struct Case {
    const char* what;
    std::function<void(SceneObject&)> shape;
    float rest_height;
  };
  // The height is that of the object's origin, not of its lowest point. A unit box rests at 0.5
  // and at scale 2 at 1.0. With the centre raised by 1 the bottom lies 0.5 above the origin, so
  // the origin sinks to -0.5. A capsule of height 3 stands at 1.5, but lying down only its radius
  // counts.
  const std::vector<Case> cases = {
      {"a 1 m box", [](SceneObject& o) { o.add<BoxCollider>(); }, 0.5f},
      {"a box scaled 2",
       [](SceneObject& o) {
         o.add<BoxCollider>();
         o.set_local_scale(glm::vec3(2.0f));
       },
       1.0f},
      {"a box whose centre is raised", [](SceneObject& o) { o.add<BoxCollider>().center = glm::vec3(0, 1, 0); }, -0.5f},
      {"a sphere", [](SceneObject& o) { o.add<SphereCollider>().radius = 0.8f; }, 0.8f},
      {"a standing capsule", [](SceneObject& o) { o.add<CapsuleCollider>().height = 3.0f; }, 1.5f},
      {"a lying capsule", [](SceneObject& o) { o.add<CapsuleCollider>().direction = 2; }, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEngine t("Flat");
    SceneObject& crate = t.engine.world.create("Crate");
    crate.set_position(glm::vec3(-20, 4, -20));
    crate.add<RigidBody>().mass = 50.0f;
    c.shape(crate);
    // Long enough to fall the four metres and stop bouncing before the height is read.
    t.seconds(4);
    EXPECT_NEAR(crate.position().y, c.rest_height, 0.03f);
  }
}

TEST(Triggers, ReportEachEnteringColliderOnceWithItsOwnTag) {
  TestEngine t("Flat");
  SceneObject& truck = t.object("Truck");
  truck.add<TriggerLog>();
  t.object("Cab").add<TriggerLog>();
  t.engine.input.throttle = 1.0f;
  // The limit of 1200 frames, or 20 s, turns a truck that never gets there into a failed assertion
  // instead of an endless loop.
  for (int i = 0; i < 20 * 60 && truck.position().z < 80.0f; ++i) t.frames(1);
  ASSERT_GE(truck.position().z, 80.0f);

  // The body and the cab enter together and are told apart by their own tags.
  EXPECT_THAT(log_of(t, "Gate"), ElementsAre("enter Player", "enter Player1", "exit Player1", "exit Player"));
  EXPECT_THAT(log_of(t, "ClosedGate"), IsEmpty());
  // The other side hears of it too: the cab of its own pair, the body's object of both.
  EXPECT_THAT(log_of(t, "Cab"), ElementsAre("enter Gate", "exit Gate"));
  EXPECT_THAT(log_of(t, "Truck"), ElementsAre("enter Gate", "enter Gate", "exit Gate", "exit Gate"));
}

TEST(Triggers, EndAtOnceWhenAColliderStopsTakingPart) {
  struct Case {
    const char* what;
    std::function<void(TestEngine&)> leave;
    Log after;
  };
  auto collider = [](TestEngine& t, const char* name) -> Collider& { return *t.object(name).get<Collider>(); };
  // Here the exits follow the order of entry. Driving through the gate gives the opposite order,
  // because there the cab's pair ends first.
  const Log both{"enter Player", "enter Player1", "exit Player", "exit Player1"};
  // The truck's own collider is still inside, so its pair stays open and no exit for Player may
  // appear.
  const Log cab_only{"enter Player", "enter Player1", "exit Player1"};
  const std::vector<Case> cases = {
      {"the trigger is disabled", [&](TestEngine& t) { collider(t, "Gate").set_enabled(false); }, both},
      {"the trigger is hidden", [](TestEngine& t) { t.object("Gate").set_active(false); }, both},
      {"the truck is hidden", [](TestEngine& t) { t.object("Truck").set_active(false); }, both},
      {"the truck's body is disabled", [](TestEngine& t) { t.component<RigidBody>("Truck").set_enabled(false); }, both},
      {"the truck is destroyed", [](TestEngine& t) { t.engine.world.destroy(ObjectRef(&t.object("Truck"))); }, both},
      {"the cab is hidden", [](TestEngine& t) { t.object("Cab").set_active(false); }, cab_only},
      {"the cab's collider is disabled", [&](TestEngine& t) { collider(t, "Cab").set_enabled(false); }, cab_only},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEngine t("Flat");
    // This pose overlaps the gate without driving; the assertion two lines on makes sure of it
    // before anything is switched off.
    t.object("Truck").set_position(glm::vec3(0, 0, 40));
    t.frames(2);
    ASSERT_THAT(log_of(t, "Gate"), ElementsAre("enter Player", "enter Player1"));
    c.leave(t);
    // Two frames cover the destroyed truck as well, since destruction waits for the end of a
    // frame.
    t.frames(2);
    EXPECT_THAT(log_of(t, "Gate"), ElementsAreArray(c.after));
  }
}

TEST(Triggers, ReportAgainWhenTheColliderComesBack) {
  TestEngine t("Flat");
  t.object("Truck").set_position(glm::vec3(0, 0, 40));
  t.frames(2);
  Collider& gate = *t.object("Gate").get<Collider>();
  // The truck stands still throughout, so the exit and the second entry come from the collider's
  // switch alone.
  gate.set_enabled(false);
  t.frames(2);
  gate.set_enabled(true);
  t.frames(2);
  EXPECT_THAT(log_of(t, "Gate"), ElementsAre("enter Player", "enter Player1", "exit Player", "exit Player1",
                                             "enter Player", "enter Player1"));
}

TEST(Triggers, KeepTheirPairWhileTheBodyTurnsKinematicAndBack) {
  TestEngine t("Flat");
  SceneObject& truck = t.object("Truck");
  truck.set_position(glm::vec3(0, 0, 40));
  t.frames(2);
  auto& body = *truck.get<RigidBody>();
  body.kinematic = true;
  t.seconds(1);
  // Half a metre sideways keeps the truck inside the gate. If either change of mode dropped and
  // remade the contact, an extra exit and enter would be logged.
  truck.set_position(glm::vec3(0.5f, 0, 40));
  t.seconds(1);
  body.kinematic = false;
  t.seconds(1);
  EXPECT_THAT(log_of(t, "Gate"), ElementsAre("enter Player", "enter Player1"));
}

TEST(Triggers, OnABodyMeetStaticCollidersWhichStaticTriggersDoNot) {
  TestEngine t("Flat");
  t.frames(2);
  // The gate overlaps the static kerb from the start and never hears of it.
  EXPECT_THAT(log_of(t, "Gate"), IsEmpty());
  SceneObject& lens = t.object("Lens");
  // The first pose touches the building and the second is clear of it, both set by code, so the
  // exit needs no driven motion.
  lens.set_position(glm::vec3(-30, 2, 20));
  t.frames(2);
  lens.set_position(glm::vec3(-30, 2, 0));
  t.frames(2);
  EXPECT_THAT(log_of(t, "Lens"), ElementsAre("enter Building", "exit Building"));
}

// Poses sampled twice a second while a script drives, and the trigger reports.
struct DriveRecord {
  std::vector<glm::vec3> positions;
  std::vector<glm::quat> rotations;
  Log gate;
  // The comparison is exact, with no tolerance for floats: the smallest drift between two runs
  // fails it, and so does a pose that became NaN.
  bool operator==(const DriveRecord&) const = default;
};

DriveRecord drive(const std::string& scene) {
  TestEngine t(scene);
  DriveRecord run;
  // 2400 frames, or 40 s of driving.
  for (int i = 0; i < 40 * 60; ++i) {
    float s = static_cast<float>(i) / 60.0f;
    // Nine seconds forward, then three in reverse. The handbrake has its own 17 s cycle and the
    // steering a sine of about 9 s, so the inputs keep meeting in new combinations.
    t.engine.input.throttle = std::fmod(s, 12.0f) < 9.0f ? 0.8f : -1.0f;
    t.engine.input.steer = std::sin(s * 0.7f);
    t.engine.input.handbrake = std::fmod(s, 17.0f) > 16.0f;
    t.frames(1);
    // Inputs change in every frame, but poses are taken at frames 0, 30, 60 and so on, which makes
    // 80 samples.
    if (i % 30 != 0) continue;
    for (const auto& o : t.engine.world.objects())
      if (o->get<RigidBody>() && o->active_in_hierarchy()) {
        run.positions.push_back(o->position());
        run.rotations.push_back(o->rotation());
      }
  }
  // A scene without a gate leaves the report list empty, and its runs are then compared by poses
  // alone.
  if (SceneObject* gate = t.engine.world.find_by_name("Gate")) run.gate = gate->get<TriggerLog>()->log;
  return run;
}

TEST(Determinism, TheSameScriptGivesTheSamePosesAndReports) {
  for (const char* scene : {"Flat", "Yard"}) {
    SCOPED_TRACE(scene);
    DriveRecord first = drive(scene);
    DriveRecord second = drive(scene);
    // Two empty recordings would be equal and prove nothing.
    ASSERT_FALSE(first.positions.empty());
    EXPECT_TRUE(first == second);
  }
}

TEST(SceneValues, ImpossibleOnesFailTheLoadWithAClearMessage) {
  struct Case {
    const char* scene;
    const char* message;
  };
  // The message has to lead the reader to the file, the object, the component and, for numbers,
  // the offending value.
  const std::vector<Case> cases = {
      {"NegativeMass", "scenes/negative_mass.json: object 'Crate': RigidBody: mass must be above 0 (got -5.0)"},
      {"NegativeSize",
       "scenes/negative_size.json: object 'Wall': BoxCollider: size must not be negative (got 4.0,-1.0,0.5)"},
      {"NoWheels", "scenes/no_wheels.json: object 'Cart': VehicleController: a vehicle needs wheels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // The engine starts without a scene, because the load itself is what must be caught.
    Engine engine(test::physics_data());
    try {
      engine.scenes->open_now(c.scene);
      ADD_FAILURE() << "the scene loaded";
    } catch (const ContentError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
    // A failed load must not leave half-built objects, and the engine must still be able to run a
    // frame afterwards.
    EXPECT_EQ(engine.world.object_count(), 0u);
    engine.run_frame(1.0 / 60.0);
  }
}

}  // namespace
}  // namespace hl
