// Scenes through the real frame loop: replacement and survivors, loads requested in
// hooks and in the background, scenes prepared behind a loading screen, templates, copies,
// lookups and files that fail to load.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "platform/physics/physics_system.h"
#include "platform/scene/component.h"
#include "platform/scene/errors.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_loader.h"
#include "platform/time/sequence.h"
#include "platform/ui/widgets.h"
#include "runtime_fixture.h"

namespace hl {
namespace {

namespace fs = std::filesystem;
using test::count_of;
using test::index_of;
using test::note;
using test::take_log;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Carries one reference of each kind the tests need: to a child, to an outside object, to a
// component in another object and to a template. Its hooks go to the shared log under its label.
class YardProbe : public Behaviour {
  HL_CLASS(YardProbe, Behaviour)
 public:
  std::string label;
  ObjectRef mirror;
  ObjectRef lamp;
  Ref<Text> sign;
  PrefabAsset spawn;
  std::string open_next;  // a scene its next update asks for

  void awake() override { hook("awake"); }
  void start() override { hook("start"); }
  void update() override {
    hook("update");
    // The name is emptied as it is handed over, so the request is made once. Otherwise a probe
    // that outlives the change would ask again in its next update.
    if (!open_next.empty()) scenes().open(std::exchange(open_next, ""));
  }
  void late_update() override { hook("late_update"); }
  void on_destroy() override { hook("on_destroy"); }
  void ping() { hook("ping"); }

 private:
  void hook(const std::string& what) { note(label + "." + what); }
};

// The fields can be filled from scene files and overrides, and "Ping" is the name that delayed
// calls use. The open_next member is left out, so only test code can set it.
HL_DECLARE(YardProbe) {
  return declare<YardProbe>("YardProbe")
      .field("label", &YardProbe::label)
      .field("mirror", &YardProbe::mirror)
      .field("lamp", &YardProbe::lamp)
      .field("sign", &YardProbe::sign)
      .field("spawn", &YardProbe::spawn)
      .op("Ping", &YardProbe::ping);
}

// A behaviour that takes part in physics steps and preloads.
class StepProbe : public Behaviour, public StepHandler {
  HL_CLASS(StepProbe, Behaviour)
 public:
  std::string label;
  void preload() override { note(label + ".preload"); }
  void awake() override { note(label + ".awake"); }
  // Written once per physics step, so at 60 frames a second one frame normally gives two entries.
  void before_step(float) override { note(label + ".step"); }
  // Left silent so that a step counts once.
  void after_step(float) override {}
};

HL_DECLARE(StepProbe) { return declare<StepProbe>("StepProbe").field("label", &StepProbe::label); }

// A sequence that loops forever never returns, so this destructor runs only when the sequence
// itself is thrown away. Its log entry is the proof that this happened.
struct FrameGuard {
  std::string name;
  ~FrameGuard() { note(name + " sequence freed"); }
};

// The name is taken by value because a coroutine keeps its parameters across suspensions; a
// reference could outlive the caller's string.
Task tick(std::string name) {
  FrameGuard guard{name};
  for (;;) {
    note(name + " tick");
    co_await next_frame();
  }
}

// Looks at the load once when started and then at the end of each frame. Sharing ownership keeps
// the load's state valid however long the sequence runs.
Task watch(std::shared_ptr<AsyncLoad> load) {
  for (;;) {
    note(load->done ? "done" : "loading");
    co_await end_of_frame();
  }
}

void expect_near(glm::vec3 actual, glm::vec3 expected) {
  // Each axis is checked separately, so a failure tells which one is off.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "component " << i;
}

// Opens the yard and throws away the hooks of that load, so tests see only what they cause
// themselves.
class Scenes : public test::RuntimeTest {
 protected:
  Scenes() {
    engine.scenes->open_now("Yard");
    take_log();
  }
  YardProbe& probe(std::string_view name) { return component<YardProbe>(name); }
};

TEST_F(Scenes, ReplacementDestroysAllButSurvivorsAndTheirSequencesAndCalls) {
  frames(1);
  // Keeper and Truck get the same sequence and the same delayed call. Whatever differs afterwards
  // is due to one surviving the change of scene and the other not.
  probe("Keeper").start_sequence(tick("keeper"));
  probe("Truck").start_sequence(tick("truck"));
  // 0.2 s is twelve frames, so neither call is due yet when the scene changes in the next frame.
  probe("Keeper").invoke("Ping", 0.2);
  probe("Truck").invoke("Ping", 0.2);
  std::vector<ObjectRef> gone{&object("Truck"), &object("Mirror"), &object("Lamp"), &object("RedCrate"),
                              &object("Lid")};
  take_log();

  engine.scenes->open("Depot");
  EXPECT_EQ(engine.scenes->active_name(), "Yard") << "a request waits for the end of the frame";
  frames(1);
  EXPECT_EQ(engine.scenes->active_name(), "Depot");
  // Survivors keep their place ahead of the objects the new scene brings.
  EXPECT_THAT(object_names(), ElementsAre("Keeper", "Badge", "Dock"));
  for (const ObjectRef& o : gone) EXPECT_FALSE(o.alive());
  auto log = take_log();
  EXPECT_THAT(log, Contains("truck sequence freed"));
  EXPECT_THAT(log, Contains("truck.on_destroy"));
  // The old scene is torn down before the new one awakens, so a new object's awake never meets the
  // old ones.
  EXPECT_LT(index_of(log, "truck.on_destroy"), index_of(log, "dock.awake"));
  EXPECT_EQ(count_of(log, "keeper.awake"), 0);
  EXPECT_EQ(count_of(log, "dock.start"), 0) << "started in the first frame after the load";

  frames(30);
  log = take_log();
  // One tick per frame, none missed or doubled. Keeper's call also kept its time across the change
  // and fired once.
  EXPECT_EQ(count_of(log, "keeper tick"), 30);
  EXPECT_EQ(count_of(log, "truck tick"), 0);
  EXPECT_EQ(count_of(log, "keeper.ping"), 1);
  EXPECT_EQ(count_of(log, "truck.ping"), 0);
  EXPECT_EQ(count_of(log, "dock.start"), 1);
}

TEST_F(Scenes, AnOpenRequestedInAHookHappensAtTheEndOfTheFrame) {
  frames(1);
  take_log();
  probe("Truck").open_next = "Depot";
  frames(1);
  auto log = take_log();
  EXPECT_EQ(engine.scenes->active_name(), "Depot");
  long asked = index_of(log, "truck.update");
  long last_late = index_of(log, "keeper.late_update");
  // index_of gives -1 for a missing entry, which would pass the less-than check below; this
  // assertion rules that out.
  ASSERT_GE(asked, 0);
  EXPECT_LT(asked, index_of(log, "keeper.update")) << "the rest of the frame ran";
  EXPECT_LT(last_late, index_of(log, "truck.on_destroy"));
  EXPECT_LT(index_of(log, "truck.on_destroy"), index_of(log, "dock.awake"));
}

TEST_F(Scenes, ABackgroundLoadIsDoneOnceItReplacedTheScene) {
  // The returned object is shared with the sequence below, which watches it from inside the game
  // loop while the test reads it from outside.
  auto load = engine.scenes->open_async("Depot");
  // Keeper has to run the watch, because a sequence on an object that is destroyed with the yard
  // would never get to see "done". The first "loading" is written at once, as a sequence runs up
  // to its first wait when it is started.
  probe("Keeper").start_sequence(watch(load));
  EXPECT_THAT(take_log(), ElementsAre("loading"));
  EXPECT_EQ(engine.scenes->active_name(), "Yard");
  EXPECT_NO_THROW(object("Truck"));

  frames(1);
  EXPECT_TRUE(load->done);
  EXPECT_EQ(engine.scenes->active_name(), "Depot");
  auto log = take_log();
  // The end-of-frame pass still sees the old scene; the replacement comes after it.
  EXPECT_EQ(count_of(log, "loading"), 1);
  EXPECT_LT(index_of(log, "loading"), index_of(log, "truck.on_destroy"));
  EXPECT_LT(index_of(log, "truck.on_destroy"), index_of(log, "dock.awake"));
  // The flag turned true after the last end-of-frame pass, so the watch needs one more frame to
  // notice it.
  frames(1);
  EXPECT_THAT(take_log(), Contains("done"));
}

TEST_F(Scenes, OpenByBuildPositionAndIgnoredRequests) {
  int depot = *engine.scenes->index_of("Depot");
  engine.scenes->open(depot);
  frames(1);
  EXPECT_EQ(engine.scenes->active_name(), "Depot");
  EXPECT_EQ(engine.scenes->active_index(), depot);

  struct Case {
    const char* what;
    std::function<void()> request;
  };
  // Positions count from 0, so the scene count itself is the first one out of range.
  const Case cases[] = {
      {"position -1", [&] { engine.scenes->open(-1); }},
      {"position past the end", [&] { engine.scenes->open(engine.scenes->scene_count()); }},
      {"unknown name", [&] { engine.scenes->open("Nowhere"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.request();
    // A request that cannot be met is dropped at once and not kept for later; the frame that
    // follows must therefore leave the scene alone.
    EXPECT_FALSE(engine.scenes->pending());
    frames(1);
    EXPECT_EQ(engine.scenes->active_name(), "Depot");
    EXPECT_NO_THROW(object("Dock"));
  }
  // The immediate form has no quiet refusal: an unknown name throws.
  EXPECT_THROW(engine.scenes->open_now("Nowhere"), ContentError);
}

TEST_F(Scenes, PlacedTemplatesTakeTheirOverrides) {
  SceneObject& red = object("RedCrate");
  SceneObject& blue = object("BlueCrate");
  EXPECT_EQ(red.tag(), "Cargo");
  // Red and blue come from the same template. What red overrides, blue may leave at the template's
  // value, as with the label "crate", so an override that leaked into the template would show up
  // in the other copy.
  EXPECT_EQ(blue.tag(), "Spare");
  expect_near(red.position(), {4, 0, 0});
  expect_near(blue.position(), {8, 0, 0});

  YardProbe& red_probe = *red.get<YardProbe>();
  YardProbe& blue_probe = *blue.get<YardProbe>();
  EXPECT_EQ(red_probe.label, "red");
  EXPECT_EQ(blue_probe.label, "crate");
  EXPECT_FALSE(red_probe.lamp.alive());
  // An override can also point from a placed copy to an object of the scene around it; red did not
  // set one and keeps an empty handle.
  EXPECT_EQ(blue_probe.lamp, ObjectRef(&object("Lamp")));
  // Each copy's references inside the template reach its own parts.
  EXPECT_EQ(red_probe.sign.object(), red.find_child("Lid"));
  EXPECT_EQ(blue_probe.sign.object(), blue.find_child("Lid"));
  EXPECT_EQ(red_probe.sign->text, "red lid");
  EXPECT_EQ(blue_probe.sign->text, "blue lid");
}

TEST_F(Scenes, InstantiatePlacesATemplateAtAPose) {
  frames(1);
  take_log();
  ObjectRef lamp = &object("Lamp");
  // A quarter turn about the vertical axis. The lid sits 1 m straight above the crate, so the turn
  // leaves that offset alone and {1, 2, 3} becomes {1, 3, 3}.
  const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  const PrefabAsset& crate = probe("Truck").spawn;
  // The pose is meant in world space even though Lamp becomes the parent: the position read back
  // is the one passed in.
  ObjectRef a = engine.scenes->instantiate(crate, {1, 2, 3}, turn, lamp);
  ObjectRef b = engine.scenes->instantiate(crate, {5, 2, 3}, turn, lamp);
  // Both copies awaken inside the calls, while their starts wait for the next frame.
  EXPECT_THAT(take_log(), ElementsAre("crate.awake", "crate.awake"));
  ASSERT_TRUE(a.alive());
  ASSERT_TRUE(b.alive());
  EXPECT_EQ(lamp->child_count(), 2);
  expect_near(a->position(), {1, 2, 3});
  EXPECT_NEAR(glm::dot(a->rotation(), turn), 1.0f, 1e-5f);
  expect_near(a->find_child("Lid")->position(), {1, 3, 3});
  // Two copies are made so that references shared by mistake would show: each sign must lead to
  // the lid of its own crate.
  EXPECT_EQ(a->get<YardProbe>()->sign.object(), a->find_child("Lid"));
  EXPECT_EQ(b->get<YardProbe>()->sign.object(), b->find_child("Lid"));
  frames(1);
  EXPECT_EQ(count_of(take_log(), "crate.start"), 2);
}

TEST_F(Scenes, ACopyRebuildsTheObjectAndKeepsOutsideReferences) {
  // The quaternion's w comes first here, so this means no rotation.
  const glm::quat still{1, 0, 0, 0};
  SceneObject& truck = object("Truck");
  ObjectRef copy = engine.scenes->instantiate(truck, {0, 0, 10}, still);
  ASSERT_TRUE(copy.alive());
  YardProbe& copied = *copy->get<YardProbe>();
  EXPECT_EQ(copied.label, "truck");
  EXPECT_EQ(copied.mirror, copy->find_child("Mirror")) << "inside the copy: the copy's own child";
  EXPECT_EQ(copied.lamp, ObjectRef(&object("Lamp"))) << "outside the copy: the original";
  expect_near(copy->position(), {0, 0, 10});

  // Copying a placed template copies it as it now stands, with its overrides, and not the bare
  // template.
  ObjectRef red = engine.scenes->instantiate(object("RedCrate"), {0, 0, 20}, still);
  EXPECT_EQ(red->name(), "RedCrate");
  EXPECT_EQ(red->get<YardProbe>()->label, "red");
  EXPECT_EQ(red->get<YardProbe>()->sign.object(), red->find_child("Lid"));
  EXPECT_EQ(red->get<YardProbe>()->sign->text, "red lid");

  ObjectRef second_mirror = engine.scenes->instantiate(object("Mirror"), {0, 0, 0}, still, &truck);
  EXPECT_TRUE(second_mirror.alive());
  // The mirror it had and the copy just attached. The earlier copy of the truck was made without a
  // parent and does not count.
  EXPECT_EQ(truck.child_count(), 2);
}

// What opening "Yard" from "Depot" gives: the objects in order, the hooks of the opening frame
// and of the next, and what the templates' overrides and references made of the copies.
struct Opened {
  std::vector<std::string> names, hooks;
  std::string red_label, red_lid, blue_lid;
  // Handles cannot be compared between two engines, so what the reference led to is stored as a
  // plain yes or no.
  bool truck_sees_its_mirror = false;
};

// Prepares "Yard" for `frames` frames (none: not prepared) while "Depot" runs, checking that
// nothing of it shows, then opens it.
Opened open_yard(int frames) {
  Engine e{EngineOptions{test::kRuntimeData, "", true, 1}};
  e.scenes->open_now("Depot");
  e.run_frame(test::kFrame);
  // This is the only difference between the two ways of opening; the rest of the function is the
  // same for both, which makes the results comparable.
  if (frames > 0) e.scenes->prepare("Yard");
  // Drops the hooks of the depot's load and first frame. Hooks that run from here on, including
  // any set off by preparing, are checked or recorded.
  take_log();
  const std::size_t depot_objects = e.world.object_count();
  for (int i = 0; i < frames; ++i) {
    e.run_frame(test::kFrame);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // entry begins with "dock.". Any hook of the yard fails it.
    for (const std::string& hook : take_log()) EXPECT_EQ(hook.rfind("dock.", 0), 0u) << hook;
    EXPECT_EQ(e.world.object_count(), depot_objects);
    EXPECT_EQ(e.world.find_by_name("Truck"), nullptr);
    EXPECT_EQ(e.world.find<Text>(), nullptr);
    // Even a search that includes inactive objects must miss the prepared ones: staged is a state
    // of its own, not just inactive.
    EXPECT_TRUE(e.world.find_all<Text>(true).empty());
  }
  e.scenes->open("Yard");
  // The first frame ends with the replacement and the second runs the new scene's starts and
  // updates, so two frames capture the whole opening.
  e.run_frame(test::kFrame);
  e.run_frame(test::kFrame);
  Opened o;
  o.hooks = take_log();
  for (SceneObject* obj : e.world.objects()) o.names.push_back(obj->name());
  // Everything prepared has to move into the world; a leftover would be an object built twice or
  // forgotten.
  EXPECT_TRUE(e.world.staged().empty());
  SceneObject* truck = e.world.find_by_name("Truck");
  SceneObject* red = e.world.find_by_name("RedCrate");
  SceneObject* blue = e.world.find_by_name("BlueCrate");
  if (!truck || !red || !blue) {
    ADD_FAILURE() << "the yard is not whole";
    // The lines below read through these pointers, so an incomplete yard ends here with what was
    // gathered so far.
    return o;
  }
  o.truck_sees_its_mirror = truck->get<YardProbe>()->mirror == truck->find_child("Mirror");
  o.red_label = red->get<YardProbe>()->label;
  o.red_lid = red->get<YardProbe>()->sign->text;
  o.blue_lid = blue->get<YardProbe>()->sign->text;
  return o;
}

TEST(PreparedScenes, OpenUnseenSlicesAsIfBuiltAtOnce) {
  // The yard opened without preparation is the yardstick. It is checked by itself first, so that
  // the prepared runs are not compared with a result that is already wrong.
  const Opened at_once = open_yard(0);
  EXPECT_THAT(at_once.names,
              ElementsAre("Truck", "Mirror", "Lamp", "Keeper", "Badge", "RedCrate", "Lid", "BlueCrate", "Lid"));
  EXPECT_TRUE(at_once.truck_sees_its_mirror);
  EXPECT_EQ(at_once.red_label, "red");
  EXPECT_EQ(at_once.red_lid, "red lid");
  EXPECT_EQ(at_once.blue_lid, "blue lid");
  // Part-way (the file read, some objects built) and whole; each frame is one slice.
  for (int frames : {1, 2, 3, 30}) {
    SCOPED_TRACE(frames);
    const Opened prepared = open_yard(frames);
    EXPECT_EQ(prepared.names, at_once.names);
    // This compares the complete hook order, including the depot's last hooks, and not just which
    // hooks ran.
    EXPECT_EQ(prepared.hooks, at_once.hooks);
    EXPECT_TRUE(prepared.truck_sees_its_mirror);
    EXPECT_EQ(prepared.red_label, at_once.red_label);
    EXPECT_EQ(prepared.red_lid, at_once.red_lid);
    EXPECT_EQ(prepared.blue_lid, at_once.blue_lid);
  }
}

TEST(PreparedScenes, ShareGrowsToWholeAndOpeningOrPreparingAnotherDropsIt) {
  Engine e{EngineOptions{test::kRuntimeData, "", true, 1}};
  e.scenes->open_now("Depot");
  EXPECT_EQ(e.scenes->prepared_share("Yard"), 0.0);
  e.scenes->prepare("Yard");
  double share = 0.0;
  int frames = 0;
  // The share may stand still for a frame but not fall. The limit of 100 frames ends the test if
  // it never reaches 1.
  for (; share < 1.0 && frames < 100; ++frames) {
    e.run_frame(test::kFrame);
    EXPECT_GE(e.scenes->prepared_share("Yard"), share);
    share = e.scenes->prepared_share("Yard");
  }
  EXPECT_EQ(share, 1.0);
  // The counter equals the number of frames run, so the preparation needed at least four.
  EXPECT_GT(frames, 3) << "built in slices";
  EXPECT_EQ(e.scenes->prepared_share("Depot"), 0.0);

  // One prepared scene is held at a time, so this request throws away the finished yard.
  e.scenes->prepare("Lookup");
  e.run_frame(test::kFrame);
  EXPECT_EQ(e.scenes->prepared_share("Yard"), 0.0) << "preparing another scene dropped it";
  EXPECT_GT(e.scenes->prepared_share("Lookup"), 0.0);
  // A second frame is needed because the first may go to reading the file; after it some objects
  // are staged, which gives the drop below something to remove.
  e.run_frame(test::kFrame);
  const std::size_t staged = e.world.staged().size();
  EXPECT_GT(staged, 0u);

  e.scenes->open("Panel");
  e.run_frame(test::kFrame);
  EXPECT_EQ(e.scenes->active_name(), "Panel");
  EXPECT_TRUE(e.world.staged().empty()) << "opening another scene dropped it";
  EXPECT_EQ(e.scenes->prepared_share("Lookup"), 0.0);
  e.scenes->prepare("Yard");
  e.run_frame(test::kFrame);
  // An unknown name neither throws nor takes the place of the preparation under way.
  EXPECT_NO_THROW(e.scenes->prepare("Nowhere"));
  EXPECT_GT(e.scenes->prepared_share("Yard"), 0.0) << "an unknown name is reported and changes nothing";
}

TEST(PreparedScenes, BehavioursPreloadUnseenAndStepOnceTheirSceneOpens) {
  Engine e{EngineOptions{test::kRuntimeData, "", true, 1}};
  e.scenes->open_now("Depot");
  e.scenes->prepare("Relay");
  take_log();
  // Twenty frames let the preparation go far enough to build the probe, as its single preload
  // shows, while the depot keeps running.
  for (int i = 0; i < 20; ++i) e.run_frame(test::kFrame);
  auto log = take_log();
  EXPECT_EQ(count_of(log, "relay.preload"), 1);
  EXPECT_EQ(count_of(log, "relay.awake"), 0);
  EXPECT_EQ(count_of(log, "relay.step"), 0) << "a staged object takes no part in physics";
  e.scenes->open("Relay");
  e.run_frame(test::kFrame);
  e.run_frame(test::kFrame);
  log = take_log();
  // The work done during preparation is not repeated at the opening; only awake was held back for
  // it.
  EXPECT_EQ(count_of(log, "relay.preload"), 0);
  EXPECT_EQ(count_of(log, "relay.awake"), 1);
  EXPECT_EQ(count_of(log, "relay.step"), 2) << "two steps of 1/120 s a frame, after the opening frame";
}

class SceneLookups : public test::RuntimeTest {
 protected:
  SceneLookups() { engine.scenes->open_now("Lookup"); }
};

TEST_F(SceneLookups, FindTheFirstActiveByTagTypeAndName) {
  World& w = engine.world;
  // A lookup that finds nothing gives "none", so a failure prints a readable value instead of
  // crashing the test.
  auto text_of = [](SceneObject* o) { return o ? o->get<Text>()->text : std::string("none"); };

  EXPECT_EQ(text_of(w.find_with_tag("Cargo")), "crate");
  EXPECT_EQ(w.find_with_tag("Spirit"), nullptr) << "only inactive objects carry it";
  EXPECT_EQ(w.find_with_tag("Nothing"), nullptr);
  EXPECT_EQ(text_of(w.find_by_name("Crate")), "crate");
  EXPECT_EQ(text_of(w.find_by_name("Ghost")), "ghost") << "an inactive one when no active one has the name";
  EXPECT_EQ(w.find_by_name("Nobody"), nullptr);
  // The first text in the scene's order is "hidden crate", but it is inactive and therefore passed
  // over.
  EXPECT_EQ(w.find<Text>()->text, "crate");

  std::vector<std::string> active, all;
  for (Text* t : w.find_all<Text>()) active.push_back(t->text);
  for (Text* t : w.find_all<Text>(true)) all.push_back(t->text);
  EXPECT_THAT(active, ElementsAre("crate", "barrel"));
  // Asking for inactive ones as well adds them at their place in the scene's order, not at the
  // end.
  EXPECT_THAT(all, ElementsAre("hidden crate", "crate", "barrel", "ghost"));
  EXPECT_EQ(w.find_all<Widget>().size(), 2u) << "a base class finds what derives from it";

  // This removes "barrel" from the search. Only "crate" is left, and hiding that one as well
  // leaves nothing to find.
  w.find_by_name("Shelf")->set_active(false);
  EXPECT_THAT(w.find_all<Text>(), ::testing::SizeIs(1));
  w.find_by_name("Crate")->set_active(false);
  EXPECT_EQ(w.find_with_tag("Cargo"), nullptr);
  EXPECT_EQ(w.find<Text>(), nullptr);
}

// Content folders written by the test: a good scene with a survivor, a template, a pair
// of templates that place each other, and "bad.json", which each case writes.
class SceneErrors : public ::testing::Test {
 protected:
  SceneErrors() {
    // mkdtemp writes the unique name over the six X characters, so it needs a string it may
    // change. A fresh folder per test keeps tests that run side by side apart.
    std::string tmpl = (fs::temp_directory_path() / "haulage-scenes-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error(std::strerror(errno));
    dir = tmpl;
    write("build.json", R"({"scenes": [{"name": "Good", "file": "good.json"}, {"name": "Bad", "file": "bad.json"}]})");
    write("good.json", R"({"objects": [
        {"name": "Keeper", "survives": true},
        {"name": "Opener", "components": [{"type": "YardProbe", "label": "good"}]}]})");
    write("crate.json", R"({"object": {"name": "Crate", "components": [{"type": "YardProbe", "label": "bad"}],
        "children": [{"name": "Lid", "components": [{"type": "Text"}]}]}})");
    // Each of the two templates places the other, so following them would never end unless the
    // loader notices that it is back where it began.
    write("loop_a.json", R"({"object": {"name": "A", "children": [{"name": "B", "prefab": "loop_b.json"}]}})");
    write("loop_b.json", R"({"object": {"name": "BRoot", "children": [{"name": "Again", "prefab": "loop_a.json"}]}})");
    test::hook_log().clear();
  }
  ~SceneErrors() override {
    std::error_code ec;
    // The error code version does not throw, which matters in a destructor: a failed clean-up must
    // not end the whole test run.
    fs::remove_all(dir, ec);
  }
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before an engine reads it.
  void write(const std::string& file, const std::string& text) const { std::ofstream(dir / file) << text; }
  // Takes the engine as an argument because these tests build their own, with content that differs
  // from case to case.
  std::vector<std::string> object_names(const Engine& e) const {
    std::vector<std::string> names;
    for (SceneObject* o : e.world.objects()) names.push_back(o->name());
    return names;
  }

  fs::path dir;
};

TEST_F(SceneErrors, ABadFileNamesFileObjectAndNameAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    std::string objects;  // the "objects" array of bad.json, or a whole file when it is not one
    // Parts that must all occur in the message, in any order, so its wording can change as long as
    // it still leads to the mistake.
    std::vector<std::string> named;
  };
  // Two rows look alike but fail at different depths. 1e999 is too large even for a double, so
  // only the file and the number are expected. 1e39 is a valid double above the float limit of
  // about 3.4e38, so the object and the field are expected too.
  const Case cases[] = {
      {"invalid JSON", R"({"objects": [{"name": "Crate",}]})", {"bad.json", "not valid JSON"}},
      {"NaN in a pose", R"([{"name": "Crate", "position": [NaN, 0, 0]}])", {"bad.json", "not valid JSON"}},
      {"unknown class",
       R"([{"name": "Crate", "components": [{"type": "Forklift"}]}])",
       {"bad.json", "'Crate'", "Forklift"}},
      {"unknown field",
       R"([{"name": "Crate", "components": [{"type": "YardProbe", "label": "bad", "colour": 1}]}])",
       {"bad.json", "'Crate'", "YardProbe", "colour"}},
      {"unknown key of an object", R"([{"name": "Crate", "colour": 1}])", {"bad.json", "'Crate'", "colour"}},
      {"unknown operation in a binding",
       R"([{"name": "Crate", "components": [{"type": "YardProbe"}, {"type": "Button", "on_click": [{"call": "YardProbe.Launch"}]}]}])",
       {"bad.json", "'Crate'", "Button.on_click", "Launch"}},
      {"unknown object",
       R"([{"name": "Crate", "components": [{"type": "YardProbe", "lamp": "#nowhere"}]}])",
       {"bad.json", "'Crate'", "YardProbe.lamp", "#nowhere"}},
      {"reference to a missing component",
       R"([{"name": "Crate", "id": "c", "components": [{"type": "YardProbe", "sign": "#c"}]}])",
       {"bad.json", "'Crate'", "YardProbe.sign", "Text"}},
      {"text for a number",
       R"([{"name": "Crate", "components": [{"type": "Text", "font_size": "big"}]}])",
       {"bad.json", "'Crate'", "Text.font_size", "expected a number"}},
      {"number for an object's tag",
       R"([{"name": "Crate", "tag": 5}])",
       {"bad.json", "'Crate'", "tag", "expected a text"}},
      {"duplicate id",
       R"([{"name": "Crate", "id": "x"}, {"name": "Second", "id": "x"}])",
       {"bad.json", "'Second'", "'x'"}},
      {"template cycle",
       R"([{"name": "Loop", "prefab": "loop_a.json"}])",
       {"loop_b.json", "Again", "loop_a.json", "cycle"}},
      {"missing template", R"([{"name": "Ghost", "prefab": "nope.json"}])", {"bad.json", "'Ghost'", "nope.json"}},
      {"infinite number in a pose", R"([{"name": "Crate", "position": [0, 1e999, 0]}])", {"bad.json", "1e999"}},
      {"number beyond a float in a pose",
       R"([{"name": "Crate", "rotation": [1e39, 0, 0]}])",
       {"bad.json", "'Crate'", "rotation"}},
      {"unknown field in an override",
       R"([{"name": "Red", "prefab": "crate.json", "set": {"Lid:Text.colour": 1}}])",
       {"bad.json", "'Red'", "colour"}},
      {"wrong type in an override",
       R"([{"name": "Red", "prefab": "crate.json", "set": {"Lid:Text.text": 5}}])",
       {"bad.json", "Red/Lid", "Text.text", "expected a text"}},
      {"impossible values",
       R"([{"name": "Crate", "components": [{"type": "Slider", "min_value": 2, "max_value": 1}]}])",
       {"bad.json", "'Crate'", "Slider", "min_value"}},
  };
  // Built at once, or prepared first a slice a frame: the same error when it opens.
  for (const bool prepared : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (prepared ? ", prepared" : ""));
      // An array is wrapped into a complete scene, while text that begins with a brace is written
      // as it is. The test reads the first character, so a case must not be empty.
      write("bad.json", c.objects.front() == '[' ? R"({"name": "Bad", "objects": )" + c.objects + "}" : c.objects);
      // A new engine per case, so that nothing prepared or left over from one bad file reaches the
      // next.
      Engine engine{EngineOptions{dir, "", true, 1}};
      engine.scenes->open_now("Good");
      test::hook_log().clear();
      if (prepared) {
        engine.scenes->prepare("Bad");
        for (int i = 0; i < 10; ++i) engine.run_frame(test::kFrame);
        // A failed preparation also counts as complete, so a loading screen that waits for 1.0
        // moves on to the opening, where the error is thrown.
        EXPECT_EQ(engine.scenes->prepared_share("Bad"), 1.0);
        EXPECT_TRUE(engine.world.staged().empty()) << "a failed build leaves nothing staged";
        // The failure stays hidden for now, and the scene that is running keeps all its objects.
        EXPECT_THAT(object_names(engine), ElementsAre("Keeper", "Opener"));
      }
      try {
        engine.scenes->open_now("Bad");
        ADD_FAILURE() << "loaded";
      } catch (const ContentError& e) {
        for (const std::string& part : c.named) EXPECT_THAT(e.what(), HasSubstr(part));
      }
      // The old scene is already gone when the error arrives, so Opener is missing and only the
      // survivor is left.
      EXPECT_THAT(object_names(engine), ElementsAre("Keeper"));
      // The probes in the bad files carry the label "bad". No such entry means that no object of a
      // failing scene was awoken, even when it was built before the mistake was met.
      EXPECT_THAT(test::hook_log(), Not(Contains(HasSubstr("bad."))));
    }
}

TEST_F(SceneErrors, ABadSceneOpenedFromAHookStopsTheFrameLoop) {
  write("bad.json", R"({"objects": [{"name": "Crate", "components": [{"type": "Forklift"}]}]})");
  Engine engine{EngineOptions{dir, "", true, 1}};
  engine.scenes->open_now("Good");
  engine.world.find_by_name("Opener")->get<YardProbe>()->open_next = "Bad";
  // An error inside an update is only counted, but here the hook merely asks for the scene. The
  // load fails later, at the end of the frame, and that error leaves run_frame.
  EXPECT_THROW(engine.run_frame(test::kFrame), ContentError);
  EXPECT_THAT(object_names(engine), ElementsAre("Keeper"));
}

TEST_F(SceneErrors, ABadBuildListFailsTheEngineCleanly) {
  struct Case {
    const char* what;
    std::string build;  // empty: no build.json at all
  };
  const Case cases[] = {
      {"no build list", ""},
      {"invalid JSON", R"({"scenes": [)"},
      {"no scenes", R"({"scenes": []})"},
      {"a scene without a file", R"({"scenes": [{"name": "Good"}]})"},
      {"a scene listed twice",
       R"({"scenes": [{"name": "Good", "file": "good.json"}, {"name": "Good", "file": "bad.json"}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture wrote a good list, so it has to go first; otherwise the case without a list
    // would start normally.
    fs::remove(dir / "build.json");
    if (!c.build.empty()) write("build.json", c.build);
    try {
      // The list is read while the engine is constructed, so no scene needs to be opened for the
      // error to appear.
      Engine engine{EngineOptions{dir, "", true, 1}};
      ADD_FAILURE() << "started";
    } catch (const ContentError& e) {
      EXPECT_THAT(e.what(), HasSubstr("build.json"));
    }
    // A constructor that throws gets no destructor call, so the failed start itself must undo
    // whatever marks an engine as running.
    EXPECT_FALSE(engine_running());
  }
  // With a good list in the same folder, an engine must start in the same process that has just
  // seen five failed starts.
  write("build.json", R"({"scenes": [{"name": "Good", "file": "good.json"}]})");
  Engine engine{EngineOptions{dir, "", true, 1}};
  EXPECT_TRUE(engine_running());
  engine.scenes->open_now("Good");
  EXPECT_THAT(object_names(engine), ElementsAre("Keeper", "Opener"));
}

}  // namespace
}  // namespace hl
