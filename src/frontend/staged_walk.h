// A walk over the objects of a scene prepared behind a loading screen, a few a frame within a
// time budget, that starts again whenever another scene is staged.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"

namespace hl {

class StagedWalk {
 public:
  using Clock = std::chrono::steady_clock;

  explicit StagedWalk(Clock::duration budget) : budget_(budget) {}

  // Begins this frame's share: the staged objects, none until their scene is whole (their fields
  // are set only then).
  const std::vector<ObjectId>& begin(const World& world) {
    static const std::vector<ObjectId> kNone;
    if (world.staged_round() != round_) {
      round_ = world.staged_round();
      next_ = 0;
    }
    until_ = Clock::now() + budget_;
    whole_ = engine_running() && engine().scenes->prepared_whole();
    size_ = whole_ ? world.staged().size() : 0;
    return whole_ ? world.staged() : kNone;
  }
  // Whether the object at next() is taken this frame, moving past it: one is left and the
  // frame's budget is not spent.
  bool take() {
    if (next_ >= size_ || Clock::now() >= until_) return false;
    ++next_;
    return true;
  }
  std::size_t next() const { return next_; }
  // Every object of the whole staged scene has been taken.
  bool done() const { return whole_ && next_ >= size_; }
  std::uint64_t round() const { return round_; }

 private:
  Clock::duration budget_;
  Clock::time_point until_{};
  std::uint64_t round_ = 0;
  std::size_t next_ = 0, size_ = 0;
  bool whole_ = false;
};

}  // namespace hl
