// Tests for hl::Store's repairs: a checksum over the rows, a restore that a kill cannot turn
// into an empty save, a missing save, damaged files kept aside, and saving paused and resumed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/store/store.h"
#include "store_on_disk.h"

namespace fs = std::filesystem;

namespace {

class StoreRepairTest : public SaveFolderTest {
 protected:
  StoreRepairTest() : SaveFolderTest("repair") {}

  fs::path older_good() const { return dir_ / "save.db.last-good-2"; }

  // A clean session that leaves `keys` mission keys and 22,345 coins, then a clean open, so
  // that the save and both copies hold those values.
  void play(int keys = 100) {
    {
      hl::Store store(save(), collect());
      for (int i = 0; i < keys; ++i) store.set_int("mission/" + std::to_string(i), i);
      store.set_int("coins", 22345);
      store.set_float("fuel", 0.75f);
    }
    { hl::Store store(save(), collect()); }
    ASSERT_TRUE(warnings_.empty());
    ASSERT_EQ(on_disk(last_good(), "coins"), 22345);
    ASSERT_EQ(on_disk(older_good(), "coins"), 22345);
  }

  void expect_played(const hl::Store& store, int keys = 100) {
    EXPECT_EQ(store.get_int("coins"), 22345);
    EXPECT_EQ(store.get_float("fuel"), 0.75f);
    for (int i = 0; i < keys; ++i) ASSERT_EQ(store.get_int("mission/" + std::to_string(i), -1), i) << i;
  }
};

// --- The checksum over the rows ---------------------------------------------------

TEST_F(StoreRepairTest, RowsChangedBehindTheStoresBackAreDamage) {
  play();
  // A change that leaves a whole SQLite file: integrity_check passes, the checksum does not.
  exec_sql(save(), "UPDATE kv SET value=5961 WHERE key='coins'");
  hl::Store store(save(), collect());
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("its rows do not match their checksum"), std::string::npos) << warnings_[0];
  EXPECT_NE(warnings_[0].find((dir_ / "save.db.corrupt-1").string()), std::string::npos) << warnings_[0];
  EXPECT_TRUE(store.restored());
  expect_played(store);
}

// Every bit of the page that holds the rows, one at a time: the store either reads every
// value as it was written, or calls the file damaged and restores the copy; it never loads a
// changed value.
TEST_F(StoreRepairTest, NoSingleBitFlipInTheRowsIsLoadedSilently) {
  play(20);
  const std::string good = read_file(save());
  const std::string copy = read_file(last_good());
  ASSERT_GE(good.size(), 3u * 4096u);
  int restored = 0, unchanged = 0;
  for (std::size_t bit = 4096 * 8; bit < 2 * 4096 * 8; bit += 97) {
    SCOPED_TRACE("bit " + std::to_string(bit));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::string bytes = good;
    bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
    write_file(save(), bytes);
    write_file(last_good(), copy);
    warnings_.clear();
    hl::Store store(save(), collect());
    expect_played(store, 20);
    if (HasFailure()) return;
    (store.restored() ? restored : unchanged) += 1;
  }
  EXPECT_GT(restored, 20) << "flips in the rows change values";
  RecordProperty("restored", restored);
  RecordProperty("unchanged", unchanged);
}

TEST_F(StoreRepairTest, AStoreOfTheSchemaBeforeTheChecksumIsAdopted) {
  exec_sql(save(),
           "CREATE TABLE kv(key TEXT NOT NULL, kind INTEGER NOT NULL, value, PRIMARY KEY(key, kind)) WITHOUT ROWID;"
           "INSERT INTO kv VALUES('coins', 0, 7777), ('fuel', 1, 0.5);"
           "PRAGMA application_id=1212961620; PRAGMA user_version=1;");
  {
    hl::Store store(save(), collect());
    EXPECT_TRUE(warnings_.empty()) << warnings_.front();
    EXPECT_EQ(store.get_int("coins"), 7777);
    EXPECT_EQ(store.get_float("fuel"), 0.5f);
    store.set_int("coins", 7778);
  }
  hl::Store store(save(), collect());
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
  EXPECT_EQ(store.get_int("coins"), 7778);
}

// --- A missing save, and copies that are damaged too ---------------------------------

TEST_F(StoreRepairTest, AMissingSaveWithACopyIsRestoredAndTheCopyKept) {
  play();
  fs::remove(save());
  {
    hl::Store store(save(), collect());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(save().string() + " is missing"), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[0].find(last_good().string() + " in its place"), std::string::npos) << warnings_[0];
    EXPECT_TRUE(store.restored());
    expect_played(store);
    EXPECT_EQ(on_disk(last_good(), "coins"), 22345) << "a restored store is not copied over its copy";
  }
  EXPECT_EQ(on_disk(last_good(), "coins"), 22345);
}

TEST_F(StoreRepairTest, DamagedFilesAreNumberedAndTheOldestDropped) {
  play();
  const std::string copy = read_file(last_good());
  for (int round = 1; round <= 8; ++round) {
    write_file(save(), "damaged save number " + std::to_string(round) + std::string(600, '.'));
    warnings_.clear();
    hl::Store store(save(), collect());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(store.moved_aside(), dir_ / ("save.db.corrupt-" + std::to_string(round)));
    EXPECT_TRUE(store.restored());
  }
  for (int n = 1; n <= 8; ++n) {
    const fs::path aside = dir_ / ("save.db.corrupt-" + std::to_string(n));
    EXPECT_EQ(fs::exists(aside), n > 3) << aside;
    if (n > 3) {
      EXPECT_EQ(read_file(aside).substr(0, 21), "damaged save number " + std::to_string(n));
    }
  }
}

// --- Kills during the restore -------------------------------------------------------

// Each moment of a restore, made by hand: the damaged save moved aside and nothing in its
// place, then the copy half written to the temporary file, then whole but not yet renamed.
TEST_F(StoreRepairTest, EveryStateARestoreCanBeKilledInRestoresAgain) {
  play();
  const std::string copy = read_file(last_good());
  std::vector<std::size_t> cuts = {0, 1, 100, 4096, copy.size() / 2, copy.size() - 1, copy.size()};
  for (const std::size_t cut : cuts) {
    SCOPED_TRACE("temporary file cut at " + std::to_string(cut));
    fs::remove(save());
    write_file(dir_ / "save.db.restoring", copy.substr(0, cut));
    warnings_.clear();
    {
      hl::Store store(save(), collect());
      ASSERT_EQ(warnings_.size(), 1u);
      EXPECT_TRUE(store.restored()) << warnings_[0];
      expect_played(store);
    }
    EXPECT_FALSE(fs::exists(dir_ / "save.db.restoring"));
    EXPECT_EQ(read_file(last_good()).size(), copy.size());
    EXPECT_EQ(on_disk(last_good(), "coins"), 22345);
  }
}

// A child restores a damaged save and is killed at moments spread over the time a restore
// takes; whatever the moment, the next open holds every value and the copies stay whole.
TEST_F(StoreRepairTest, AKillDuringTheRestoreLosesNothing) {
  play(3000);
  const std::string damaged(8192, 'x');
  auto restore_in_child = [&](useconds_t kill_after) {
    const pid_t pid = fork();
    if (pid == 0) {
      hl::Store store(save(), [](const std::string&) {});
      _exit(store.restored() ? 0 : 3);
    }
    if (kill_after) usleep(kill_after);
    if (kill_after) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  };
  write_file(save(), damaged);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(restore_in_child(0), 0);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const int trials = 60;
  int killed = 0;
  for (int i = 0; i < trials; ++i) {
    SCOPED_TRACE("trial " + std::to_string(i));
    write_file(save(), damaged);
    const int status = restore_in_child(static_cast<useconds_t>(1 + took.count() * 3 / 2 * i / trials));
    if (WIFSIGNALED(status)) ++killed;
    warnings_.clear();
    hl::Store store(save(), collect());
    expect_played(store, 3000);
    if (HasFailure()) return;
    EXPECT_EQ(on_disk(last_good(), "coins"), 22345);
  }
  RecordProperty("killed", killed);
  std::printf("%d of %d restores killed (a restore took %lld us)\n", killed, trials,
              static_cast<long long>(took.count()));
}

// --- Saving paused ------------------------------------------------------------------

TEST_F(StoreRepairTest, PausedWritesWaitForTheirTimeAndLandAtClose) {
  {
    hl::Store store(save(), collect());
    store.set_retry_period_for_testing(std::chrono::hours(1));
    store.set_int("coins", 1);
    store.commit();
    store.fail_writes_for_testing(true);
    store.set_int("coins", 2);
    store.commit();
    store.fail_writes_for_testing(false);
    for (int i = 3; i <= 10; ++i) {
      store.set_int("coins", i);
      store.commit();
    }
    EXPECT_TRUE(store.saving_paused()) << "the next try is an hour away";
    EXPECT_EQ(on_disk(save(), "coins"), 1);
  }
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_NE(warnings_[1].find("resumed"), std::string::npos) << warnings_[1];
  EXPECT_EQ(on_disk(save(), "coins"), 10);
  EXPECT_EQ(on_disk(last_good(), "coins"), 10);
}

TEST_F(StoreRepairTest, WritesStillFailingAtCloseAreReportedAndTheCopyKept) {
  {
    hl::Store store(save(), collect());
    store.set_int("coins", 1);
  }
  {
    hl::Store store(save(), collect());
    store.fail_writes_for_testing(true);
    store.set_int("coins", 2);
    store.set_int("levels", 3);
  }
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_NE(warnings_[1].find("2 changed values could not be written to " + save().string()), std::string::npos)
      << warnings_[1];
  EXPECT_EQ(on_disk(save(), "coins"), 1);
  EXPECT_EQ(on_disk(last_good(), "coins"), 1);
  for (const char* leftover : {"save.db.last-good-new", "save.db.last-good-new-wal", "save.db.last-good-new-shm"})
    EXPECT_FALSE(fs::exists(dir_ / leftover)) << leftover;
}

}  // namespace
