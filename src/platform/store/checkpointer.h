// Folds a store's write-ahead log into its file on a thread of its own, off the frame.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace hl {

// A second SQLite connection to a store's file in WAL mode, used only by its own thread,
// that runs PASSIVE checkpoints: they never take the write lock, so the store's commits go
// on while the WAL is copied into the file and both are fsync'ed. One runs when a commit
// leaves the WAL at `wake_pages` pages or more, and about once a `period` after any commit,
// so committed frames reach the file itself (and survive a power cut) within about a period.
// When a checkpoint has folded in the whole WAL the thread also starts the WAL over, with a
// write that changes nothing: the one fsync that costs (of the WAL's new header) then lands
// here and not in the next frame's commit.
class Checkpointer {
 public:
  struct Timing {
    int wake_pages;
    std::chrono::milliseconds period;
  };

  // Null with `error` set when the connection cannot be opened or the thread not started.
  static std::unique_ptr<Checkpointer> start(const std::filesystem::path& file, Timing timing, std::string& error);
  // Waits for a checkpoint under way, then closes the connection.
  ~Checkpointer();
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // Told after every commit, with the WAL's length in pages. Cheap: wakes the thread only
  // when the WAL has grown past the wake threshold.
  void committed(int wal_pages);
  // Held by a checkpoint run on another connection of the same file, so the two never
  // overlap (the second would find the checkpoint lock taken and do nothing).
  std::unique_lock<std::mutex> hold() { return std::unique_lock<std::mutex>(running_); }
  // True while the thread holds the write lock to start the WAL over: a commit that finds
  // the lock taken waits for that one fsync rather than giving up.
  bool restarting() const { return restarting_; }
  // True while no checkpoint is due or under way: what a commit left for the thread is done.
  bool idle() const {
    std::lock_guard lock(mutex_);
    return !due_ && !working_;
  }

 private:
  Checkpointer(sqlite3* db, Timing timing);
  void run();
  void start_wal_over();

  sqlite3* db_;
  const Timing timing_;
  std::mutex running_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool due_ = false;
  bool dirty_ = false;
  bool working_ = false;
  bool stop_ = false;
  std::atomic<bool> restarting_{false};
  std::thread thread_;
};

}  // namespace hl
