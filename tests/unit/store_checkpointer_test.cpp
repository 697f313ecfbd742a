// Tests for the store's background checkpoints: the frame's commit leaves the fsyncs to the
// store's thread, closing or failing while that thread works loses nothing, and a store
// whose thread cannot run folds its WAL in itself.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/checkpointer.h"
#include "platform/store/store.h"
#include "store_on_disk.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The default VFS with a watch on one save file: which thread fsyncs the file or its WAL, fsyncs
// off the test's thread held at a gate, the test's own thread finding the WAL's lock taken, opens
// of the file after the first refused, or no shared memory (so no WAL). Registered as the
// default while it lives.
class WatchedVfs {
 public:
  explicit WatchedVfs(fs::path save) : save_(std::move(save)), writer_(std::this_thread::get_id()) {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "haulage-watched";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pNext = nullptr;
    vfs_.xOpen = &WatchedVfs::open;
    methods_ = make_methods(3);
    no_shm_methods_ = make_methods(1);
    current_ = this;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~WatchedVfs() {
    sqlite3_vfs_unregister(&vfs_);
    current_ = nullptr;
  }

  std::atomic<bool> refuse_second_open{false};
  std::atomic<bool> no_shared_memory{false};
  // Fsyncs off the test's thread that pass before the gate holds the others.
  std::atomic<int> fast_background_syncs{0};

  // While the gate is shut, fsyncs off the test's thread wait at it: a checkpoint stays under
  // way for as long as the test needs, whatever the machine's load. It opens on open_gate, or
  // `delay` after open_gate_after; after `limit` it opens by itself and says so (gate_timed_out),
  // so that code that wrongly waits for a held fsync fails its test instead of hanging it.
  void shut_gate(std::chrono::milliseconds limit = 60s) {
    std::lock_guard lock(gate_mutex_);
    gate_shut_ = true;
    gate_timed_out_ = false;
    gate_by_limit_ = true;
    gate_release_ = std::chrono::steady_clock::now() + limit;
  }
  void open_gate() {
    std::lock_guard lock(gate_mutex_);
    gate_shut_ = false;
    gate_.notify_all();
  }
  void open_gate_after(std::chrono::milliseconds delay) {
    std::lock_guard lock(gate_mutex_);
    gate_by_limit_ = false;
    gate_release_ = std::chrono::steady_clock::now() + delay;
    gate_.notify_all();
  }
  bool gate_timed_out() const {
    std::lock_guard lock(gate_mutex_);
    return gate_timed_out_;
  }
  // Times the test's thread found a lock of the WAL taken, as a commit does that meets the
  // store's thread starting the WAL over.
  int writer_busy() const { return writer_busy_; }

  // Fsyncs of the save file itself (not its WAL): a checkpoint's last step.
  int file_syncs(bool on_writer) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(syncs_.begin(), syncs_.end(),
                                          [&](const Sync& s) { return s.file && (s.thread == writer_) == on_writer; }));
  }
  // Fsyncs of the file or its WAL.
  int syncs(bool on_writer) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(syncs_.begin(), syncs_.end(), [&](const Sync& s) { return (s.thread == writer_) == on_writer; }));
  }
  bool syncing() const { return in_flight_ > 0; }
  // Waits until no fsync of the file or its WAL is under way; false after `limit`.
  bool wait_until_quiet(std::chrono::milliseconds limit = 30s) const {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (syncing()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  template <typename Ready>
  static bool wait_for(Ready ready, std::chrono::milliseconds limit = 30s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

 private:
  struct File {
    sqlite3_file base;
    bool watched;
    bool is_file;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  struct Sync {
    std::thread::id thread;
    bool file;
  };
  static_assert(sizeof(File) % 8 == 0);

  static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
  static const sqlite3_io_methods* real_methods(sqlite3_file* f) { return of(f)->real()->pMethods; }

  static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags) {
    WatchedVfs& self = *current_;
    File* f = of(file);
    f->base.pMethods = nullptr;
    const std::string path = name ? name : "";
    const bool is_file = (flags & SQLITE_OPEN_MAIN_DB) && path == self.save_.string();
    f->watched = is_file || ((flags & SQLITE_OPEN_WAL) && path == self.save_.string() + "-wal");
    f->is_file = is_file;
    if (is_file && self.opens_++ > 0 && self.refuse_second_open) return SQLITE_CANTOPEN;
    const int rc = self.real_->xOpen(self.real_, name, f->real(), flags, out_flags);
    if (f->real()->pMethods) f->base.pMethods = self.no_shared_memory ? &self.no_shm_methods_ : &self.methods_;
    return rc;
  }

  static int sync(sqlite3_file* file, int flags) {
    WatchedVfs& self = *current_;
    File* f = of(file);
    if (!f->watched) return real_methods(file)->xSync(f->real(), flags);
    const bool on_writer = std::this_thread::get_id() == self.writer_;
    int background_before = 0;
    {
      std::lock_guard lock(self.mutex_);
      background_before = static_cast<int>(std::count_if(self.syncs_.begin(), self.syncs_.end(),
                                                         [&](const Sync& s) { return s.thread != self.writer_; }));
      self.syncs_.push_back(Sync{std::this_thread::get_id(), f->is_file});
    }
    ++self.in_flight_;
    if (!on_writer && background_before >= self.fast_background_syncs) self.pass_gate();
    const int rc = real_methods(file)->xSync(f->real(), flags);
    --self.in_flight_;
    return rc;
  }

  void pass_gate() {
    std::unique_lock lock(gate_mutex_);
    while (gate_shut_) {
      if (std::chrono::steady_clock::now() >= gate_release_) {
        gate_timed_out_ = gate_by_limit_;
        gate_shut_ = false;
        gate_.notify_all();
        break;
      }
      gate_.wait_until(lock, gate_release_);
    }
  }

  static sqlite3_io_methods make_methods(int version) {
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = [](sqlite3_file* f) { return real_methods(f)->xClose(of(f)->real()); };
    m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
      return real_methods(f)->xRead(of(f)->real(), p, n, o);
    };
    m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
      return real_methods(f)->xWrite(of(f)->real(), p, n, o);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return real_methods(f)->xTruncate(of(f)->real(), n); };
    m.xSync = &WatchedVfs::sync;
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return real_methods(f)->xFileSize(of(f)->real(), n); };
    m.xLock = [](sqlite3_file* f, int l) { return real_methods(f)->xLock(of(f)->real(), l); };
    m.xUnlock = [](sqlite3_file* f, int l) { return real_methods(f)->xUnlock(of(f)->real(), l); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* r) {
      return real_methods(f)->xCheckReservedLock(of(f)->real(), r);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* a) {
      return real_methods(f)->xFileControl(of(f)->real(), op, a);
    };
    m.xSectorSize = [](sqlite3_file* f) { return real_methods(f)->xSectorSize(of(f)->real()); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) { return real_methods(f)->xDeviceCharacteristics(of(f)->real()); };
    if (version >= 2) {
      m.xShmMap = [](sqlite3_file* f, int i, int size, int extend, void volatile** p) {
        return real_methods(f)->xShmMap(of(f)->real(), i, size, extend, p);
      };
      m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        const int rc = real_methods(f)->xShmLock(of(f)->real(), offset, n, flags);
        if (rc == SQLITE_BUSY && std::this_thread::get_id() == current_->writer_) ++current_->writer_busy_;
        return rc;
      };
      m.xShmBarrier = [](sqlite3_file* f) { real_methods(f)->xShmBarrier(of(f)->real()); };
      m.xShmUnmap = [](sqlite3_file* f, int del) { return real_methods(f)->xShmUnmap(of(f)->real(), del); };
    }
    if (version >= 3) {
      m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return real_methods(f)->xFetch(of(f)->real(), o, n, p);
      };
      m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return real_methods(f)->xUnfetch(of(f)->real(), o, p);
      };
    }
    return m;
  }

  static inline WatchedVfs* current_ = nullptr;
  const fs::path save_;
  const std::thread::id writer_;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  sqlite3_io_methods no_shm_methods_{};
  std::atomic<int> opens_{0};
  std::atomic<int> in_flight_{0};
  std::atomic<int> writer_busy_{0};
  mutable std::mutex gate_mutex_;
  std::condition_variable gate_;
  bool gate_shut_ = false;
  bool gate_timed_out_ = false;
  bool gate_by_limit_ = true;
  std::chrono::steady_clock::time_point gate_release_;
  mutable std::mutex mutex_;
  std::vector<Sync> syncs_;
};

class Checkpoints : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "haulage-checkpoints-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
    dir_ = tmpl;
    vfs_ = std::make_unique<WatchedVfs>(save());
  }
  void TearDown() override {
    vfs_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path save() const { return dir_ / "save.db"; }
  fs::path wal() const { return dir_ / "save.db-wal"; }
  hl::Store::Warn collect() {
    return [this](const std::string& w) { warnings_.push_back(w); };
  }
  std::uintmax_t wal_size() const {
    std::error_code ec;
    const auto size = fs::file_size(wal(), ec);
    return ec ? 0 : size;
  }
  // The value as the file alone holds it, without its WAL: what a power cut would leave.
  int in_file_alone(const char* key) {
    const fs::path alone = dir_ / "alone.db";
    std::error_code ec;
    fs::remove(alone, ec);
    fs::copy_file(save(), alone, ec);
    return on_disk(alone, key);
  }

  fs::path dir_;
  std::unique_ptr<WatchedVfs> vfs_;
  std::vector<std::string> warnings_;
};

// One page a page: 4 KiB frames and their headers.
constexpr std::uintmax_t kWalPage = 4096 + 24;

// Frames with room between them, as the game's have: the store's thread folds the WAL in
// between them and starts it over, so no commit fsyncs anything and the WAL restarts long
// before its cap. Each frame waits for the thread to finish what its commit woke it for, so a
// loaded machine that is slow to schedule the thread cannot make a commit do the thread's work.
TEST_F(Checkpoints, FramesWithGapsLeaveEveryCheckpointToTheStoresThread) {
  std::uintmax_t largest = 0;
  {
    hl::Store store(save(), collect());
    ASSERT_TRUE(store.background_checkpoints());
    const int at_open = vfs_->syncs(true);  // a new file is put in WAL mode
    // More pages than the cap: without the thread some commit would have to fold them in.
    for (int i = 0; i < 400; ++i) {
      store.set_int("mission/" + std::to_string(i) + "/best", i);
      store.commit();
      largest = std::max(largest, wal_size());
      ASSERT_TRUE(WatchedVfs::wait_for([&] { return store.background_idle(); }));
      ASSERT_TRUE(vfs_->wait_until_quiet());
    }
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(vfs_->syncs(true), at_open) << "a commit folded the WAL in or started it over";
    EXPECT_GE(vfs_->file_syncs(false), 2);
    EXPECT_LT(largest, 192 * kWalPage) << "the WAL restarts soon after the thread wakes at 128 pages";
  }
  EXPECT_TRUE(warnings_.empty());
  hl::Store store(save(), collect());
  EXPECT_EQ(store.get_int("mission/399/best", -1), 399);
}

// A few small frames, far from waking the thread by their size, still reach the file itself
// within about two seconds, so a power cut soon after loses none of them.
TEST_F(Checkpoints, AQuietWalReachesTheFileWithinSeconds) {
  hl::Store store(save(), collect());
  const int at_open = vfs_->file_syncs(true);
  store.set_int("coins", 10);
  store.commit();
  store.set_int("BuyVehicle1", 1);
  store.set_int("coins", 5);
  store.commit();
  EXPECT_EQ(in_file_alone("BuyVehicle1"), -1) << "only in the WAL at first";
  ASSERT_TRUE(WatchedVfs::wait_for([&] { return vfs_->file_syncs(false) > 0; }));
  ASSERT_TRUE(vfs_->wait_until_quiet());
  EXPECT_EQ(in_file_alone("BuyVehicle1"), 1);
  EXPECT_EQ(in_file_alone("coins"), 5);
  EXPECT_EQ(vfs_->file_syncs(true), at_open);
}

// The store's connection ends while its thread is inside a slow checkpoint: commits made
// meanwhile are neither refused nor held up, and nothing committed is lost.
enum class End { close, failing_write };

class CheckpointUnderWay : public Checkpoints, public ::testing::WithParamInterface<End> {};

TEST_P(CheckpointUnderWay, EndingTheStoreLosesNothingCommitted) {
  // The checkpoint's first fsync is held while the commits below are made: one that waited for
  // it would wait until the gate gave up.
  vfs_->shut_gate();
  int keys = 0;
  auto commit_next = [&](hl::Store& store) {
    store.set_int("key-" + std::to_string(keys), keys);
    store.commit();
    ++keys;
  };
  {
    hl::Store store(save(), collect());
    ASSERT_TRUE(store.background_checkpoints());
    // Enough to wake the thread (half the WAL's cap), then nothing until its checkpoint is under way.
    while (wal_size() < 128 * kWalPage) commit_next(store);
    ASSERT_TRUE(WatchedVfs::wait_for([&] { return vfs_->syncing(); })) << "the thread never started";
    for (int i = 0; i < 20; ++i) commit_next(store);
    EXPECT_FALSE(vfs_->gate_timed_out()) << "a commit waited for the checkpoint";
    EXPECT_TRUE(vfs_->syncing());
    ASSERT_TRUE(store.persistent());
    // The store ends, or its write fails, with its thread still inside the checkpoint, which
    // goes on a moment later.
    vfs_->open_gate_after(300ms);
    if (GetParam() == End::failing_write) {
      store.fail_writes_for_testing(true);
      store.set_int("key-" + std::to_string(keys), keys);
      store.commit();
      EXPECT_FALSE(store.persistent());
      EXPECT_EQ(warnings_.size(), 1u);
    }
  }
  if (GetParam() == End::close) {
    EXPECT_TRUE(warnings_.empty());
    EXPECT_EQ(wal_size(), 0u) << "a clean close cuts the WAL to nothing";
    EXPECT_EQ(on_disk(dir_ / "save.db.last-good", ("key-" + std::to_string(keys - 1)).c_str()), keys - 1)
        << "the last good copy is up to date";
  }
  hl::Store store(save(), collect());
  for (int i = 0; i < keys; ++i) ASSERT_EQ(store.get_int("key-" + std::to_string(i), -1), i) << "key " << i;
  EXPECT_FALSE(store.has_key("key-" + std::to_string(keys)));
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, CheckpointUnderWay, ::testing::Values(End::close, End::failing_write),
                         [](const auto& info) { return info.param == End::close ? "close" : "failing_write"; });

// The thread starts the WAL over holding the write lock for one fsync, here held for as long as
// the commit that comes meanwhile keeps meeting that lock, longer than the second another
// program's lock is waited for: the commit waits for it and goes through.
TEST_F(Checkpoints, ACommitWaitsForTheThreadStartingTheWalOver) {
  // The checkpoint's two fsyncs (WAL, file) pass; the new header's, under the lock, is held.
  vfs_->fast_background_syncs = 2;
  vfs_->shut_gate();
  hl::Store store(save(), collect());
  // One frame of long keys wakes the thread; no commit follows until it has started over.
  for (int i = 0; i < 140; ++i) store.set_int(std::string(3000, 'k') + std::to_string(i), i);
  store.commit();
  ASSERT_TRUE(WatchedVfs::wait_for([&] { return vfs_->syncs(false) >= 3; }));
  ASSERT_TRUE(vfs_->syncing());
  // The header's fsync ends once the commit has found the lock taken well over a second's worth
  // of the store's waits for another program; without that it ends after a while all the same.
  std::thread opener([this] {
    WatchedVfs::wait_for([this] { return vfs_->writer_busy() > 2000; });
    vfs_->open_gate();
  });
  store.set_int("BuyVehicle1", 1);
  store.set_int("coins", 5);
  store.commit();
  opener.join();
  EXPECT_GT(vfs_->writer_busy(), 2000) << "the commit did not wait at the thread's lock";
  EXPECT_FALSE(vfs_->gate_timed_out());
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(warnings_.empty());
  EXPECT_EQ(on_disk(save(), "BuyVehicle1"), 1);
  EXPECT_EQ(on_disk(save(), "coins"), 5);
}

// Without the thread the commits fold the WAL in themselves, back to back as in the tightest
// loop, and keep it under its cap; nothing is lost.
struct NoThreadCase {
  const char* name;
  bool refuse_second_open;
  bool no_shared_memory;
  bool warns;
};

class NoCheckpointer : public Checkpoints, public ::testing::WithParamInterface<NoThreadCase> {};

TEST_P(NoCheckpointer, CommitsKeepTheWalSmallThemselves) {
  const NoThreadCase& c = GetParam();
  vfs_->refuse_second_open = c.refuse_second_open;
  vfs_->no_shared_memory = c.no_shared_memory;
  std::uintmax_t largest = 0;
  {
    hl::Store store(save(), collect());
    EXPECT_FALSE(store.background_checkpoints());
    ASSERT_TRUE(store.persistent());
    for (int i = 0; i < 400; ++i) {
      store.set_int("mission/" + std::to_string(i) + "/best", i);
      store.commit();
      largest = std::max(largest, wal_size());
    }
    EXPECT_TRUE(store.persistent());
  }
  EXPECT_LT(largest, 1200u * 1024u);
  if (c.no_shared_memory) {
    EXPECT_EQ(largest, 0u) << "a rollback journal, no WAL";
  } else {
    EXPECT_GE(vfs_->file_syncs(true), 2) << "the commits at the cap and the close fold the WAL in";
  }
  ASSERT_EQ(warnings_.size(), c.warns ? 1u : 0u);
  if (c.warns) {
    EXPECT_NE(warnings_[0].find(save().string()), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[0].find("background"), std::string::npos) << warnings_[0];
  }
  vfs_->refuse_second_open = false;
  vfs_->no_shared_memory = false;
  hl::Store store(save(), collect());
  for (int i = 0; i < 400; ++i) ASSERT_EQ(store.get_int("mission/" + std::to_string(i) + "/best", -1), i);
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, NoCheckpointer,
                         ::testing::Values(NoThreadCase{"second_connection_refused", true, false, true},
                                           NoThreadCase{"no_wal_on_this_file_system", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
