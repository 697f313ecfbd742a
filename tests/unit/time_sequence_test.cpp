// Timed sequences and delayed calls through the real frame loop: waits in game and real
// time, frame waits, copies, ends on destroy, errors, and resuming without allocation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/time/sequence.h"
#include "runtime_fixture.h"

namespace {
std::atomic<long> g_allocations{0};
}

// Counting every allocation of the program lets a test prove that resuming allocates
// nothing. Kept out of line so that the compiler does not pair their malloc and free with
// the new and delete expressions it inlines them into.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// The nothrow forms too (std::stable_sort's buffer takes one), or their memory would come from
// the library's allocator and go back through the free below.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace hl {
namespace {

using test::note;
using test::take_log;
using ::testing::ElementsAre;

class SequenceProbe : public Behaviour {
  HL_CLASS(SequenceProbe, Behaviour)
 public:
  bool log_hooks = false;

  void update() override {
    if (log_hooks) note("update");
  }
  void late_update() override {
    if (log_hooks) note("late_update");
  }
  void ping() { note(scene_object().name() + ".ping"); }
  void pong() { note(scene_object().name() + ".pong"); }
  // Counts frames forever; a public operation, so bindings and delayed calls can start it.
  Task beat(int id) {
    for (int i = 0;; ++i) {
      note(std::to_string(id) + ":" + std::to_string(i));
      co_await next_frame();
    }
  }
};

HL_DECLARE(SequenceProbe) {
  return declare<SequenceProbe>("SequenceProbe")
      .op("Ping", &SequenceProbe::ping)
      .op("Pong", &SequenceProbe::pong)
      .op("Beat", &SequenceProbe::beat);
}

Task wait_then_note(std::string name, WaitKind kind, double seconds) {
  note(name + " begins");
  if (kind == WaitKind::GameSeconds)
    co_await game_seconds(seconds);
  else
    co_await real_seconds(seconds);
  note(name + " ends");
}

Task frame_steps() {
  note("a");
  co_await end_of_frame();
  note("b");
  co_await next_frame();
  note("c");
  co_await end_of_frame();
  note("d");
}

// Notes whether its frame was freed while the object it belongs to still existed, as
// code in a sequence's locals may touch its owner when they go.
struct OwnerFrameGuard {
  ObjectRef owner;
  ~OwnerFrameGuard() { note(owner.alive() ? "freed with its object present" : "freed after its object"); }
};

Task loop_forever(ObjectRef owner) {
  OwnerFrameGuard guard{owner};
  for (;;) {
    note("loop");
    co_await next_frame();
  }
}

// Waits in a loop without allocating anything of its own.
Task tick(long& steps, WaitKind kind) {
  for (;;) {
    ++steps;
    switch (kind) {
      case WaitKind::EndOfFrame:
        co_await end_of_frame();
        break;
      case WaitKind::GameSeconds:
        co_await game_seconds(0.0);
        break;
      case WaitKind::RealSeconds:
        co_await real_seconds(0.0);
        break;
      default:
        co_await next_frame();
        break;
    }
  }
}

Task fail_after(int frames) {
  note("fragile begins");
  for (int i = 0; i < frames; ++i) co_await next_frame();
  throw std::runtime_error("fragile broke");
}

class Sequences : public test::RuntimeTest {
 protected:
  Sequences() { engine.scenes->open_now("Timing"); }
  SequenceProbe& runner() { return component<SequenceProbe>("Runner"); }

  // Frames until `entry` is logged, or -1 when it is not within `limit` frames.
  int frames_until(std::string_view entry, int limit = 600) {
    for (int n = 1; n <= limit; ++n) {
      frames(1);
      if (test::count_of(take_log(), entry) > 0) return n;
    }
    return -1;
  }
};

TEST_F(Sequences, FirstStepRunsAtOnce) {
  runner().start_sequence(wait_then_note("wait", WaitKind::GameSeconds, 1.0));
  EXPECT_THAT(take_log(), ElementsAre("wait begins"));
}

TEST_F(Sequences, GameWaitsFollowTheScaleAndRealWaitsDoNot) {
  struct Case {
    const char* name;
    WaitKind kind;
    double scale;
    int frames;  // to wait half a second at 60 frames a second; -1: never
  };
  const Case cases[] = {
      {"game, scale 1", WaitKind::GameSeconds, 1.0, 30},   {"game, scale 2", WaitKind::GameSeconds, 2.0, 15},
      {"game, scale 0.5", WaitKind::GameSeconds, 0.5, 60}, {"game, scale 0", WaitKind::GameSeconds, 0.0, -1},
      {"real, scale 0", WaitKind::RealSeconds, 0.0, 30},   {"real, scale 2", WaitKind::RealSeconds, 2.0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.scheduler.stop_all(runner());
    engine.clock.set_scale(c.scale);
    runner().start_sequence(wait_then_note(c.name, c.kind, 0.5));
    take_log();
    EXPECT_EQ(frames_until(std::string(c.name) + " ends"), c.frames);
  }
}

TEST_F(Sequences, AGameWaitStalledAtScaleZeroGoesOnWhenTimeRuns) {
  engine.clock.set_scale(0.0);
  runner().start_sequence(wait_then_note("stalled", WaitKind::GameSeconds, 0.25));
  frames(120);
  EXPECT_THAT(take_log(), ElementsAre("stalled begins"));
  engine.clock.set_scale(1.0);
  EXPECT_EQ(frames_until("stalled ends"), 15);
}

TEST_F(Sequences, FrameWaitsResumeInTheirPlaceInTheFrame) {
  runner().log_hooks = true;
  runner().start_sequence(frame_steps());
  EXPECT_THAT(take_log(), ElementsAre("a"));
  frames(1);
  EXPECT_THAT(take_log(), ElementsAre("update", "late_update", "b"));
  frames(1);
  EXPECT_THAT(take_log(), ElementsAre("update", "c", "late_update", "d"));
  frames(1);
  EXPECT_THAT(take_log(), ElementsAre("update", "late_update"));
}

TEST_F(Sequences, SeveralCopiesRunAtOnceInTheOrderStarted) {
  runner().start_sequence(runner().beat(1));
  runner().start_sequence(runner().beat(2));
  // Through the class table, as a binding or the console would start it.
  runner().info().find_op("Beat")->call(runner(), Value{3});
  EXPECT_THAT(take_log(), ElementsAre("1:0", "2:0", "3:0"));
  frames(2);
  EXPECT_THAT(take_log(), ElementsAre("1:1", "2:1", "3:1", "1:2", "2:2", "3:2"));
  EXPECT_EQ(engine.scheduler.running(), 3u);
}

TEST_F(Sequences, ASequenceEndsWithItsObjectAndItsFrameIsFreed) {
  ObjectRef owner = &object("Runner");
  runner().start_sequence(loop_forever(owner));
  component<SequenceProbe>("Other").start_sequence(component<SequenceProbe>("Other").beat(7));
  frames(1);
  take_log();

  engine.world.destroy(owner);
  frames(1);
  EXPECT_THAT(take_log(), ElementsAre("loop", "7:2", "freed with its object present"));
  EXPECT_FALSE(owner.alive());
  EXPECT_EQ(engine.scheduler.running(), 1u);
  frames(1);
  EXPECT_THAT(take_log(), ElementsAre("7:3"));
}

TEST_F(Sequences, AnErrorEndsOnlyTheSequenceThatRaisedIt) {
  int errors = engine.world.error_count();
  runner().start_sequence(fail_after(0));
  EXPECT_EQ(engine.world.error_count(), errors + 1) << "an error in the first step";

  runner().start_sequence(fail_after(1));
  runner().start_sequence(runner().beat(1));
  take_log();
  frames(3);
  EXPECT_EQ(engine.world.error_count(), errors + 2);
  EXPECT_THAT(take_log(), ElementsAre("1:1", "1:2", "1:3"));
  EXPECT_EQ(engine.scheduler.running(), 1u);
}

TEST_F(Sequences, ResumingAllocatesNothing) {
  long steps = 0;
  for (WaitKind kind : {WaitKind::NextFrame, WaitKind::EndOfFrame, WaitKind::GameSeconds, WaitKind::RealSeconds})
    for (int i = 0; i < 50; ++i) runner().start_sequence(tick(steps, kind));
  frames(2);
  long before_steps = steps;
  long before = g_allocations.load();
  for (int i = 0; i < 5; ++i) {
    engine.clock.begin_frame(test::kFrame);
    engine.scheduler.run_due();
    engine.scheduler.run_end_of_frame();
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_EQ(steps - before_steps, 5 * 200);
}

TEST_F(Sequences, DelayedCallsRunAfterGameSeconds) {
  struct Case {
    double scale;
    int frames;  // for half a second at 60 frames a second; -1: never
  };
  for (const Case& c : {Case{1.0, 30}, Case{2.0, 15}, Case{0.0, -1}}) {
    SCOPED_TRACE(c.scale);
    engine.clock.set_scale(c.scale);
    runner().cancel_invoke("Ping");
    runner().invoke("Ping", 0.5);
    EXPECT_TRUE(runner().is_invoking("Ping"));
    EXPECT_EQ(frames_until("Runner.ping"), c.frames);
    EXPECT_EQ(runner().is_invoking("Ping"), c.frames < 0);
  }
}

TEST_F(Sequences, CancelInvokeDropsOnlyThatOperation) {
  runner().invoke("Ping", 0.1);
  runner().invoke("Ping", 0.2);
  runner().invoke("Pong", 0.1);
  runner().cancel_invoke("Ping");
  EXPECT_FALSE(runner().is_invoking("Ping"));
  EXPECT_TRUE(runner().is_invoking("Pong"));
  frames(30);
  EXPECT_THAT(take_log(), ElementsAre("Runner.pong"));
  EXPECT_THROW(runner().invoke("Launch", 1.0), MissingReference);
}

TEST_F(Sequences, DelayedCallsAreDroppedWhenTheObjectIsDestroyed) {
  runner().invoke("Ping", 0.1);
  component<SequenceProbe>("Other").invoke("Ping", 0.1);
  engine.world.destroy(&object("Runner"));
  frames(30);
  EXPECT_THAT(take_log(), ElementsAre("Other.ping"));
  EXPECT_EQ(engine.scheduler.running(), 0u);
}

}  // namespace
}  // namespace hl
