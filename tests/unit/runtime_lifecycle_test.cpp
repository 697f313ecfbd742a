// The behaviour lifecycle through the real frame loop: hook order, activation,
// enabling, destruction at the end of the frame and handles to destroyed objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/component.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "runtime_fixture.h"

namespace hl {
namespace {

using test::note;
using test::take_log;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes "label.hook" for every hook; update also reads through `target` when asked to.
class LifecycleProbe : public Behaviour {
  HL_CLASS(LifecycleProbe, Behaviour)
 public:
  // Declared as a field below, so it is filled in while the scene loads and before awake runs: the
  // log taken right after loading already reads "first.awake".
  std::string label;
  // Neither this nor `reach` is a declared field; a test sets both by hand on a probe that is
  // already loaded.
  ObjectRef target;
  bool reach = false;

  void awake() override { hook("awake"); }
  void on_enable() override { hook("on_enable"); }
  void start() override { hook("start"); }
  void update() override {
    hook("update");
    // The hook is logged before the handle is read, so when `target` is gone the throw leaves
    // "update" in the log with no "sees" entry after it.
    if (reach) hook("sees " + target->name());
  }
  void late_update() override { hook("late_update"); }
  void on_disable() override { hook("on_disable"); }
  void on_destroy() override { hook("on_destroy"); }

 private:
  void hook(const std::string& what) { note(label + "." + what); }
};

HL_DECLARE(LifecycleProbe) { return declare<LifecycleProbe>("LifecycleProbe").field("label", &LifecycleProbe::label); }

// Keeps the context it is handed, as seen from its first hook.
class ContextProbe : public Behaviour {
  HL_CLASS(ContextProbe, Behaviour)
 public:
  const Context* seen = nullptr;
  // On an active object awake runs inside add, so `seen` is already set when add returns.
  void awake() override { seen = &context(); }
};

HL_DECLARE(ContextProbe) { return declare<ContextProbe>("ContextProbe"); }

// GoogleTest builds a new fixture for each test, so each has its own engine and a newly loaded
// scene. The base constructor clears the shared log before this one opens the scene.
class Lifecycle : public test::RuntimeTest {
 protected:
  Lifecycle() {
    engine.scenes->open_now("Lifecycle");
    // Taking the load's entries here leaves the log empty, so a test's first take_log holds only
    // what the test itself caused.
    loaded = take_log();
  }
  LifecycleProbe& probe(std::string_view name) { return component<LifecycleProbe>(name); }
  std::vector<std::string> loaded;
};

TEST_F(Lifecycle, LoadAwakensActiveObjectsAndTheFirstFramesRunStartThenUpdates) {
  // Per object in creation order, parents before children; the disabled behaviour
  // awakens but is not enabled; the inactive subtree runs nothing.
  EXPECT_THAT(loaded, ElementsAre("first.awake", "first.on_enable", "parent.awake", "parent.on_enable", "child.awake",
                                  "child.on_enable", "idle.awake"));
  frames(1);
  // The hooks run in passes over all objects: every start comes before the first update, and every
  // update before the first late_update.
  EXPECT_THAT(take_log(), ElementsAre("first.start", "parent.start", "child.start", "first.update", "parent.update",
                                      "child.update", "first.late_update", "parent.late_update", "child.late_update"));
  frames(1);
  EXPECT_THAT(take_log(), ElementsAre("first.update", "parent.update", "child.update", "first.late_update",
                                      "parent.late_update", "child.late_update"));
}

TEST_F(Lifecycle, InactiveObjectAwakensOnFirstActivationWithItsActiveChildren) {
  frames(1);
  take_log();
  SceneObject& sleeper = object("Sleeper");
  SceneObject& dreamer = object("Dreamer");
  SceneObject& nap = object("Nap");

  // The hooks run inside set_active itself, parent before child, without waiting for a frame; only
  // start is left for the next frame.
  sleeper.set_active(true);
  EXPECT_THAT(take_log(), ElementsAre("sleeper.awake", "sleeper.on_enable", "dreamer.awake", "dreamer.on_enable"));
  EXPECT_TRUE(dreamer.active_in_hierarchy());
  EXPECT_FALSE(nap.active_in_hierarchy()) << "its own flag is still off";
  frames(1);
  EXPECT_THAT(take_log(), ElementsAre("sleeper.start", "dreamer.start", "first.update", "parent.update", "child.update",
                                      "sleeper.update", "dreamer.update", "first.late_update", "parent.late_update",
                                      "child.late_update", "sleeper.late_update", "dreamer.late_update"));

  sleeper.set_active(false);
  EXPECT_THAT(take_log(), ElementsAre("sleeper.on_disable", "dreamer.on_disable"));
  // Turning a parent off leaves the child's own flag alone, which is why turning Sleeper on again
  // brings Dreamer back without a call of its own.
  EXPECT_TRUE(dreamer.active_self());
  EXPECT_FALSE(dreamer.active_in_hierarchy());
  frames(1);
  EXPECT_EQ(test::count_of(take_log(), "dreamer.update"), 0);

  sleeper.set_active(true);
  EXPECT_THAT(take_log(), ElementsAre("sleeper.on_enable", "dreamer.on_enable")) << "awake and start run once";
  // Nap was passed over both times Sleeper came on, so its awake is still due and runs now, ahead
  // of on_enable.
  nap.set_active(true);
  EXPECT_THAT(take_log(), ElementsAre("nap.awake", "nap.on_enable"));
  frames(1);
  EXPECT_THAT(take_log(), ::testing::Contains("nap.start"));
}

TEST_F(Lifecycle, EnablingAndDisablingABehaviour) {
  frames(1);
  take_log();
  LifecycleProbe& idle = probe("Idle");

  // Idle awoke during the load although it was disabled, so only on_enable is left to run here.
  idle.set_enabled(true);
  EXPECT_THAT(take_log(), ElementsAre("idle.on_enable"));
  frames(1);
  // A late start still runs ahead of all updates of that frame, while Idle's update keeps its
  // place in creation order, after Child.
  EXPECT_THAT(take_log(),
              ElementsAre("idle.start", "first.update", "parent.update", "child.update", "idle.update",
                          "first.late_update", "parent.late_update", "child.late_update", "idle.late_update"));

  idle.set_enabled(false);
  EXPECT_THAT(take_log(), ElementsAre("idle.on_disable"));
  frames(1);
  EXPECT_EQ(test::count_of(take_log(), "idle.update"), 0);

  idle.set_enabled(true);
  frames(1);
  auto log = take_log();
  EXPECT_EQ(test::count_of(log, "idle.on_enable"), 1);
  EXPECT_EQ(test::count_of(log, "idle.start"), 0);
  EXPECT_EQ(test::count_of(log, "idle.update"), 1);
}

TEST_F(Lifecycle, DisablingBeforeTheFirstFrameDefersStartUntilEnabled) {
  LifecycleProbe& first = probe("First");
  // First was enabled at load but has had no frame yet, so its start is still pending when it is
  // switched off.
  first.set_enabled(false);
  frames(2);
  EXPECT_EQ(test::count_of(take_log(), "first.start"), 0);
  first.set_enabled(true);
  frames(1);
  // Parent and Child started during the two frames before, so only First starts here. It still
  // updates ahead of them, because starting late does not move it back in the order.
  EXPECT_THAT(take_log(), ElementsAre("first.on_enable", "first.start", "first.update", "parent.update", "child.update",
                                      "first.late_update", "parent.late_update", "child.late_update"));
}

TEST_F(Lifecycle, DestructionHappensAtTheEndOfTheFrameWithChildren) {
  frames(1);
  take_log();
  ObjectRef parent = &object("Parent");
  ObjectRef child = &object("Child");
  ObjectRef idle = &object("Idle");
  ObjectRef sleeper = &object("Sleeper");

  // destroy only marks the object; the handles stay alive until the coming frame ends.
  engine.world.destroy(parent);
  engine.world.destroy(idle);
  engine.world.destroy(sleeper);
  EXPECT_TRUE(parent.alive());
  EXPECT_TRUE(child.alive());
  frames(1);
  // Still updated in the frame it was marked; then disable hooks for the whole tree,
  // then destroy hooks; never-enabled and never-awoken behaviours skip what they missed.
  EXPECT_THAT(take_log(), ElementsAre("first.update", "parent.update", "child.update", "first.late_update",
                                      "parent.late_update", "child.late_update", "parent.on_disable",
                                      "child.on_disable", "parent.on_destroy", "child.on_destroy", "idle.on_destroy"));
  for (const ObjectRef& gone : {parent, child, idle, sleeper}) EXPECT_FALSE(gone.alive());
  // Child and Dreamer were never passed to destroy themselves; they went with their parents.
  EXPECT_EQ(engine.world.find_by_name("Child"), nullptr);
  EXPECT_EQ(engine.world.find_by_name("Dreamer"), nullptr);

  // Slots of destroyed objects are reused; old handles must still answer "gone".
  std::vector<ObjectRef> fresh;
  // The new objects carry no behaviours, so they add nothing to the log checked after the next
  // frame.
  for (int i = 0; i < 6; ++i) fresh.emplace_back(&engine.world.create("Fresh"));
  for (const ObjectRef& f : fresh) EXPECT_TRUE(f.alive());
  for (const ObjectRef& gone : {parent, child, idle, sleeper}) EXPECT_FALSE(gone.alive());

  frames(1);
  EXPECT_THAT(take_log(), ElementsAre("first.update", "first.late_update"));
}

TEST_F(Lifecycle, ReachingThroughAGoneHandleIsReportedAndTheFrameGoesOn) {
  frames(1);
  ObjectRef first = &object("First");
  LifecycleProbe& parent = probe("Parent");
  parent.target = first;
  parent.reach = true;
  // First is only marked here, so Parent can still read its name in the coming frame and fails
  // from the one after.
  engine.world.destroy(first);
  frames(1);
  EXPECT_THAT(take_log(), ::testing::Contains("parent.sees First"));

  int errors = engine.world.error_count();
  frames(1);
  // The exception costs Parent only the rest of that update: it counts as one error, and Child's
  // update and Parent's own late_update still run.
  EXPECT_EQ(engine.world.error_count(), errors + 1);
  EXPECT_THAT(take_log(), ElementsAre("parent.update", "child.update", "parent.late_update", "child.late_update"));

  EXPECT_THROW(first->name(), MissingReference);
  EXPECT_THROW(*ObjectRef(), MissingReference) << "a handle that was never set";
  EXPECT_FALSE(Ref<LifecycleProbe>().alive());
}

TEST_F(Lifecycle, ObjectsCreatedByCodeJoinTheLoopAfterTheSceneObjects) {
  frames(1);
  take_log();
  SceneObject& made = engine.world.create("Made", ObjectRef(&object("Parent")));
  // Switched off before the probe is added, because on an active object awake would run inside add
  // and be logged with the label still empty.
  made.set_active(false);
  made.add<LifecycleProbe>().label = "made";
  EXPECT_THAT(take_log(), IsEmpty());
  made.set_active(true);
  EXPECT_THAT(take_log(), ElementsAre("made.awake", "made.on_enable"));
  frames(1);
  EXPECT_THAT(take_log(),
              ElementsAre("made.start", "first.update", "parent.update", "child.update", "made.update",
                          "first.late_update", "parent.late_update", "child.late_update", "made.late_update"));
}

TEST_F(Lifecycle, ABehaviourHasItsEnginesPartsFromItsFirstHook) {
  ContextProbe& p = engine.world.create("Made").add<ContextProbe>();
  ASSERT_NE(p.seen, nullptr);
  // Addresses are compared, not values: the context must lead to this engine's own parts, not to
  // copies of them.
  EXPECT_EQ(&p.seen->clock, &engine.clock);
  EXPECT_EQ(&p.seen->world, &engine.world);
  EXPECT_EQ(&p.seen->scenes, engine.scenes.get());
  EXPECT_EQ(&p.seen->prefs, engine.prefs.get());
  EXPECT_EQ(&p.seen->input, &engine.input);
  EXPECT_EQ(&p.seen->device, &engine.device);
  EXPECT_EQ(&p.seen->trace, &engine.trace);
}

}  // namespace
}  // namespace hl
