// Timed sequences: coroutines owned by a component, one wait per step.
//
//   hl::Task Splash::UpdateSplash() {
//     co_await hl::game_seconds(7);
//     hl::scenes().open(next);
//   }
//
// The first step runs at once when the sequence is started; each co_await ends a step.
// A sequence ends when it returns or when its object is destroyed. Resuming allocates
// nothing: the frame is allocated once, when the sequence is created.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace hl {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame };

struct Wait {
  WaitKind kind = WaitKind::None;
  double until = 0.0;
  std::uint64_t frame = 0;   // the frame in which the wait began
  std::uint64_t ticket = 0;  // end-of-frame pass after which it may resume
};

class Task {
 public:
  struct promise_type {
    Wait wait;
    std::exception_ptr error;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

// Awaitables. Each fills in the promise's wait; the scheduler resumes when it is over.
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Seconds of game time; stalls while the game-time scale is 0. Always at least one frame.
WaitAwaiter game_seconds(double seconds);
// Seconds of real time, whatever the game-time scale. Always at least one frame.
WaitAwaiter real_seconds(double seconds);
// Resumes in the next frame's sequence pass.
WaitAwaiter next_frame();
// Resumes at the end of this frame (after late update), or of the next frame when
// awaited during the end-of-frame pass or between frames after it.
WaitAwaiter end_of_frame();

}  // namespace hl
