// The scheduler: running timed sequences and pending delayed calls, in the order started.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/time/clock.h"
#include "platform/time/sequence.h"

namespace hl {

struct OpInfo;

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock);
  ~Scheduler();

  // Runs the sequence's first step now; it goes on in later passes if it waits.
  void start(Component& owner, Task task);
  // Calls `op` of `owner` after `seconds` of game time (at least one frame later).
  void invoke(Component& owner, const OpInfo& op, double seconds);
  void cancel_invoke(const Component& owner, std::string_view op);
  bool is_invoking(const Component& owner, std::string_view op) const;
  void stop_all(const Component& owner);
  // Ends the sequences and delayed calls of an object that is being destroyed.
  void end_owned_by(ObjectId owner);

  // Resumes what is due in this frame's pass, then the end-of-frame pass.
  void run_due();
  void run_end_of_frame();
  // Ends everything whose object is gone.
  void sweep();

  const Wait& make_wait(WaitKind kind, double seconds);
  std::size_t running() const;

 private:
  struct Entry {
    ObjectId owner;
    const Component* component = nullptr;
    Task::Handle handle;         // a sequence, or
    const OpInfo* op = nullptr;  // a delayed call
    double until = 0.0;
    std::uint64_t frame = 0;
    bool done = false;
  };
  void resume(std::size_t index);
  void finish(Entry& e);
  void compact();
  bool due(const Wait& w) const;

  const Clock& clock_;
  std::vector<Entry> entries_;
  std::uint64_t eof_passes_ = 0;
  Wait scratch_;
  bool dirty_ = false;
};

Scheduler& scheduler();

}  // namespace hl
