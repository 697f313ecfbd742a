/*
 * Keeps timed sequences and delayed calls in one list, in the order they were started, and moves
 * them on in two passes, run_due and run_end_of_frame. A co_await takes a Wait from make_wait and
 * stores it in the coroutine's promise, where the passes read it to decide what to resume. finish
 * only marks an entry as ended; compact erases the marked ones once a pass is over, so indexes
 * hold while sequences run and start more.
 */
#include "platform/time/scheduler.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/scene/class_info.h"
#include "platform/scene/component.h"
#include "platform/scene/world.h"

namespace hl {

namespace {
Scheduler* g_scheduler = nullptr;
// Absorbs rounding in summed times: ten steps of 0.1 add up to 0.9999999999999999, which still
// meets a deadline of 1.0.
constexpr double kWaitEpsilon = 1e-9;
}  // namespace

Scheduler& scheduler() {
  assert(g_scheduler && "no scheduler is running");
  return *g_scheduler;
}

Scheduler::Scheduler(const Clock& clock) : clock_(clock) {
  assert(!g_scheduler && "one scheduler at a time");
  g_scheduler = this;
  entries_.reserve(1024);
}

Scheduler::~Scheduler() {
  for (Entry& e : entries_)
    if (e.handle) e.handle.destroy();
  g_scheduler = nullptr;
}

// The result refers to scratch_, which the next call overwrites, so the awaiter factories copy it
// at once. The ticket is the number of end-of-frame passes begun so far.
const Wait& Scheduler::make_wait(WaitKind kind, double seconds) {
  scratch_ = Wait{kind, 0.0, clock_.frame(), eof_passes_};
  if (kind == WaitKind::GameSeconds) scratch_.until = clock_.game_time() + seconds;
  if (kind == WaitKind::RealSeconds) scratch_.until = clock_.real_time() + seconds;
  return scratch_;
}

WaitAwaiter game_seconds(double seconds) { return {scheduler().make_wait(WaitKind::GameSeconds, seconds)}; }
WaitAwaiter real_seconds(double seconds) { return {scheduler().make_wait(WaitKind::RealSeconds, seconds)}; }
WaitAwaiter next_frame() { return {scheduler().make_wait(WaitKind::NextFrame, 0)}; }
WaitAwaiter end_of_frame() { return {scheduler().make_wait(WaitKind::EndOfFrame, 0)}; }

void WaitAwaiter::await_suspend(Task::Handle h) const noexcept { h.promise().wait = wait; }

// Takes the coroutine frame over from the task, so from here finish or the destructor destroys it;
// an empty task is ignored.
void Scheduler::start(Component& owner, Task task) {
  Task::Handle h = task.release();
  if (!h) return;
  entries_.push_back(Entry{owner.object().id(), &owner, h, nullptr, 0.0, clock_.frame(), false});
  resume(entries_.size() - 1);
}

void Scheduler::invoke(Component& owner, const OpInfo& op, double seconds) {
  entries_.push_back(Entry{owner.object().id(), &owner, {}, &op, clock_.game_time() + seconds, clock_.frame(), false});
}

void Scheduler::cancel_invoke(const Component& owner, std::string_view op) {
  for (Entry& e : entries_)
    if (!e.done && e.op && e.component == &owner && e.op->name == op) finish(e);
}

bool Scheduler::is_invoking(const Component& owner, std::string_view op) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return !e.done && e.op && e.component == &owner && e.op->name == op; });
}

void Scheduler::stop_all(const Component& owner) {
  for (Entry& e : entries_)
    if (!e.done && e.handle && e.component == &owner) finish(e);
}

void Scheduler::end_owned_by(ObjectId owner) {
  // By index: a frame's locals may start sequences as they are destroyed.
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (!entries_[i].done && entries_[i].owner == owner) finish(entries_[i]);
}

// The frame test makes a wait of 0 or negative seconds last until a later frame. EndOfFrame is
// never due here, as run_end_of_frame alone resumes it.
bool Scheduler::due(const Wait& w) const {
  switch (w.kind) {
    case WaitKind::None:
      return true;
    case WaitKind::NextFrame:
      return clock_.frame() > w.frame;
    case WaitKind::GameSeconds:
      return clock_.frame() > w.frame && clock_.game_time() + kWaitEpsilon >= w.until;
    case WaitKind::RealSeconds:
      return clock_.frame() > w.frame && clock_.real_time() + kWaitEpsilon >= w.until;
    case WaitKind::EndOfFrame:
      return false;
  }
  return false;
}

void Scheduler::resume(std::size_t index) {
  // Entries are only appended while sequences run, so the index stays valid.
  Task::Handle h = entries_[index].handle;
  h.resume();
  // Looked up only after the step: it may have called start or invoke, and growth of entries_
  // would leave an earlier reference dangling.
  Entry& e = entries_[index];
  if (std::exception_ptr err = std::exchange(h.promise().error, nullptr)) {
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& ex) {
      if (resolve(e.owner)) world().report_error(*const_cast<Component*>(e.component), "sequence", ex);
    }
    finish(e);
    return;
  }
  if (h.done()) finish(e);
}

void Scheduler::finish(Entry& e) {
  Task::Handle h = std::exchange(e.handle, {});
  e.op = nullptr;
  e.done = true;
  dirty_ = true;
  // Last, as `e` may move: the frame's locals may start sequences as they are destroyed.
  if (h) h.destroy();
}

void Scheduler::run_due() {
  // The count is fixed up front, so entries added during the pass wait for a later one.
  for (std::size_t i = 0, n = entries_.size(); i < n; ++i) {
    Entry& e = entries_[i];
    if (e.done) continue;
    if (!resolve(e.owner)) {
      finish(e);
      continue;
    }
    if (e.handle) {
      if (due(e.handle.promise().wait)) resume(i);
    } else if (clock_.frame() > e.frame && clock_.game_time() + kWaitEpsilon >= e.until) {
      // Copied out, and the entry ended, before the call: the op may schedule itself again, which
      // can move entries_, and is_invoking must not count the call now being made.
      const OpInfo* op = e.op;
      auto* c = const_cast<Component*>(e.component);
      finish(entries_[i]);
      world().guarded(*c, op->name.c_str(), [&] { op->call(*c, Value{}); });
    }
  }
  compact();
}

void Scheduler::run_end_of_frame() {
  // Raising the counter first holds back waits made during this pass: with eof_passes_ at 5, an
  // earlier wait has ticket 5 and resumes, while a new one gets 6 and stays.
  std::uint64_t pass = eof_passes_++;
  for (std::size_t i = 0, n = entries_.size(); i < n; ++i) {
    Entry& e = entries_[i];
    if (e.done || !e.handle) continue;
    const Wait& w = e.handle.promise().wait;
    if (w.kind != WaitKind::EndOfFrame || w.ticket > pass) continue;
    if (!resolve(e.owner))
      finish(e);
    else
      resume(i);
  }
  compact();
}

void Scheduler::sweep() {
  for (Entry& e : entries_)
    if (!e.done && !resolve(e.owner)) finish(e);
  compact();
}

void Scheduler::compact() {
  if (!dirty_) return;
  dirty_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.done; });
}

std::size_t Scheduler::running() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.done; }));
}

}  // namespace hl
