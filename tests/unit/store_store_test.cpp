// Tests for hl::Store: persistence, kinds, defaults, crash durability, corrupt files
// and write failures.
#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "store_on_disk.h"

namespace fs = std::filesystem;

namespace {

// Drives hl::Store through whole sessions on real files and checks what a later reader finds. A
// test opens a store in an inner block, and leaving that block closes it and writes what is
// pending; the result is then read through a second store, on_disk or the raw bytes. Expected
// warning counts add up over the stores of one test, because they report into the same warnings_.
// Two parameterised fixtures damage the save or its copies before reopening, and a third mounts a
// small file system to get a disk that is really full or read-only.
class StoreTest : public SaveFolderTest {
 protected:
  StoreTest() : SaveFolderTest("store") {}
};

// Compares the stored bits, because == takes 0.0f and -0.0f for equal although their bits are
// 0x00000000 and 0x80000000. A sign lost on the way through the file would otherwise pass.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

TEST_F(StoreTest, EmptyPathLivesInMemoryWithoutWarning) {
  // With no path, persistent() is false by request and not through a failure, so this is the one
  // in-memory case that must stay silent.
  hl::Store store("", collect());
  store.set_int("coins", 12);
  store.set_float("fuel", 0.5f);
  EXPECT_EQ(store.get_int("coins"), 12);
  EXPECT_EQ(store.get_float("fuel"), 0.5f);
  EXPECT_FALSE(store.persistent());
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(StoreTest, CreatesFileAndParentFolders) {
  // Neither "a" nor "b" exists yet, so the open has to create both levels before it can create the
  // file.
  const fs::path p = dir_ / "a" / "b" / "save.db";
  {
    hl::Store store(p, collect());
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.path(), p);
    store.set_int("coins", 3);
  }
  EXPECT_TRUE(fs::is_regular_file(p));
  hl::Store again(p, collect());
  EXPECT_EQ(again.get_int("coins"), 3);
  EXPECT_TRUE(warnings_.empty());
  // An empty moved_aside() shows that the second open accepted the file the first one wrote.
  EXPECT_TRUE(again.moved_aside().empty());
}

TEST_F(StoreTest, ValuesSurviveReopenExactly) {
  // 16777217 is 2^24 + 1, the first positive integer a float cannot hold: passed through a float
  // it would come back as 16777216. INT_MIN and INT_MAX catch narrowing at both ends.
  const std::vector<int> ints = {0, 1, -1, 42, INT_MAX, INT_MIN, 16777217, -123456789};
  // These are the values a lossy conversion would damage: a signed zero, the smallest subnormal,
  // both infinities, the ends of the range, and the nearest float above 1, which needs nine
  // decimal digits to survive as text.
  const std::vector<float> floats = {0.0f,
                                     -0.0f,
                                     0.1f,
                                     3.14159274f,
                                     -2.5e-30f,
                                     16777217.0f,
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::lowest(),
                                     std::numeric_limits<float>::min(),
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::epsilon(),
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::nextafter(1.0f, 2.0f)};
  {
    hl::Store store(save(), collect());
    for (std::size_t i = 0; i < ints.size(); ++i) store.set_int("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) store.set_float("f" + std::to_string(i), floats[i]);
    // NaN is kept out of the list because its exact bits need not survive; below only its presence
    // and its being a NaN are checked.
    store.set_float("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(store.persistent());
  }
  hl::Store store(save(), collect());
  for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.get_int("i" + std::to_string(i)), ints[i]) << i;
  for (std::size_t i = 0; i < floats.size(); ++i) {
    // The fallback 99 is not in the list, so a key that was lost cannot pass for a stored 0.
    const float got = store.get_float("f" + std::to_string(i), 99.0f);
    EXPECT_TRUE(same_bits(got, floats[i])) << i << ": " << got << " vs " << floats[i];
  }
  // isnan alone would not tell why a value was wrong; has_float first shows that the key came back
  // at all.
  EXPECT_TRUE(store.has_float("nan"));
  EXPECT_TRUE(std::isnan(store.get_float("nan")));
  EXPECT_TRUE(store.persistent());
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(StoreTest, OverwriteKeepsLastValue) {
  {
    hl::Store store(save(), collect());
    store.set_int("coins", 1);
    store.set_int("coins", 2);
    // Writing the value a key already has must leave it as it is, both in memory and after the
    // reopen.
    store.set_int("coins", 2);
    store.set_float("speed", 1.0f);
    store.set_float("speed", 7.25f);
    EXPECT_EQ(store.get_int("coins"), 2);
  }
  hl::Store store(save(), collect());
  EXPECT_EQ(store.get_int("coins"), 2);
  EXPECT_EQ(store.get_float("speed"), 7.25f);
}

TEST_F(StoreTest, IntAndFloatKindsAreSeparate) {
  {
    hl::Store store(save(), collect());
    store.set_int("x", 5);
    store.set_float("x", 2.5f);
    EXPECT_EQ(store.get_int("x"), 5);
    EXPECT_EQ(store.get_float("x"), 2.5f);
    // The float read below falls back to -1, which is neither 9 nor 0, so an integer converted on
    // the fly or a zero default would both be noticed.
    store.set_int("only_int", 9);
    EXPECT_FALSE(store.has_float("only_int"));
    EXPECT_EQ(store.get_float("only_int", -1.0f), -1.0f);
  }
  hl::Store store(save(), collect());
  EXPECT_EQ(store.get_int("x"), 5);
  EXPECT_EQ(store.get_float("x"), 2.5f);
  EXPECT_TRUE(store.has_int("x"));
  EXPECT_TRUE(store.has_float("x"));
  EXPECT_TRUE(store.has_int("only_int"));
  EXPECT_FALSE(store.has_float("only_int"));
}

TEST_F(StoreTest, MissingKeysGiveFallbacks) {
  hl::Store store(save(), collect());
  EXPECT_EQ(store.get_int("nope"), 0);
  EXPECT_EQ(store.get_int("nope", 42), 42);
  EXPECT_EQ(store.get_float("nope"), 0.0f);
  EXPECT_EQ(store.get_float("nope", 1.5f), 1.5f);
  EXPECT_FALSE(store.has_key("nope"));
  EXPECT_FALSE(store.has_int("nope"));
  EXPECT_FALSE(store.has_float("nope"));
}

TEST_F(StoreTest, HasKeyCoversBothKinds) {
  hl::Store store(save(), collect());
  store.set_int("a", 1);
  store.set_float("b", 1.0f);
  EXPECT_TRUE(store.has_key("a"));
  EXPECT_TRUE(store.has_key("b"));
  EXPECT_FALSE(store.has_key("c"));
}

TEST_F(StoreTest, DeleteRemovesBothKindsAndPersists) {
  {
    hl::Store store(save(), collect());
    store.set_int("gone", 1);
    store.set_float("gone", 1.0f);
    store.set_int("kept", 2);
    store.delete_key("gone");
    // Deleting a key that was never written has to be harmless: the warning count at the end of
    // the test is still zero.
    store.delete_key("never-there");
    EXPECT_FALSE(store.has_key("gone"));
    EXPECT_EQ(store.get_int("gone", -7), -7);
  }
  {
    hl::Store store(save(), collect());
    EXPECT_FALSE(store.has_key("gone"));
    EXPECT_EQ(store.get_int("kept"), 2);
    store.set_int("gone", 3);  // a deleted key can be written again
  }
  hl::Store store(save(), collect());
  EXPECT_EQ(store.get_int("gone"), 3);
  // Only the integer was written again. If the delete had reached just one kind in the file, the
  // old float 1 would show up here.
  EXPECT_FALSE(store.has_float("gone"));
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(StoreTest, OddKeysRoundTrip) {
  // The explicit length keeps all three bytes; built from the literal alone the string would end
  // at the NUL and become "a", which is a separate key below. A store that bound keys as
  // NUL-terminated text would mix the two up.
  const std::string with_nul("a\0b", 3);
  const std::string long_key(5000, 'k');
  {
    hl::Store store(save(), collect());
    // The empty string is a key like the others, not a sign for "no key".
    store.set_int("", 1);
    store.set_int(with_nul, 2);
    store.set_int("a", 3);
    store.set_int("grüße/ключ 🚚", 4);
    store.set_int(long_key, 5);
  }
  hl::Store store(save(), collect());
  EXPECT_EQ(store.get_int(""), 1);
  EXPECT_EQ(store.get_int(with_nul), 2);
  EXPECT_EQ(store.get_int("a"), 3);
  EXPECT_EQ(store.get_int("grüße/ключ 🚚"), 4);
  EXPECT_EQ(store.get_int(long_key), 5);
}

TEST_F(StoreTest, ZeroByteFileIsANewStore) {
  // SQLite itself takes a file of zero bytes for an empty database. With no last good copy beside
  // it the store does so too, without a warning; the zero_length case further down has copies, and
  // there the same file counts as damage.
  write_file(save(), "");
  {
    hl::Store store(save(), collect());
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(store.moved_aside().empty());
    store.set_int("coins", 8);
  }
  hl::Store store(save(), collect());
  EXPECT_EQ(store.get_int("coins"), 8);
  EXPECT_TRUE(warnings_.empty());
}

// A child plays frames of two writes each (a truck and its price, as a purchase does) and
// reports each commit that returned; it is killed with SIGKILL at a random point. Every
// reported frame must be in the file, and every frame whole.
TEST_F(StoreTest, SigkillKeepsEveryCommittedFrameWhole) {
  // The seed goes into the trace so that a failing run's random choices can be repeated, though
  // the scheduling of the two processes cannot.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // The save is not cleared between rounds. Each round writes under its own prefix, and after
  // every kill the frames of all earlier rounds are checked again against these counts.
  std::vector<int> confirmed_per_round;

  for (int round = 0; round < 6; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child leaves this block only through _exit or the kill. Returning or calling exit
      // could run the test's teardown in the child and remove the folder the parent still uses.
      close(fds[0]);
      // The child has its own copy of memory, so warnings collected there would never reach the
      // parent; failures are reported through the exit codes 3, 4 and 5 instead.
      hl::Store store(save(), [](const std::string&) {});
      if (!store.persistent()) _exit(3);
      const std::string prefix = "r" + std::to_string(round) + "/";
      for (int i = 1;; ++i) {
        // Both writes of a frame carry the same number: key i holds i and "last" holds i too. That
        // is what lets the parent see a split frame, as a "last" that does not match the highest
        // key.
        store.set_int(prefix + std::to_string(i), i);
        store.set_float(prefix + "last", static_cast<float>(i));
        store.commit();
        if (!store.persistent()) _exit(4);
        // The number is sent only after commit() has returned, so whatever the parent reads is a
        // promise the file must keep. A write this small goes into a pipe whole, so the parent
        // never gets half a number.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(5);
      }
    }
    // The parent must give up its own write end, or the draining loop after the kill would wait
    // forever instead of reaching end of file.
    close(fds[1]);
    // The child numbers its frames from 1 without gaps, so this is both the number to wait for and
    // the count of reported commits before the kill.
    const int kill_after = std::uniform_int_distribution<int>(1, 300)(rng);
    int last = 0, got = 0, n = 0;
    while (got < kill_after && (n = static_cast<int>(read(fds[0], &got, sizeof got))) == sizeof got) last = got;
    // Half of the rounds wait up to 3 ms more, so that the kill can fall at different points
    // within a later commit and not just after a report.
    if (std::uniform_int_distribution<int>(0, 1)(rng)) usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Commits reported before the child died returned, so they count too.
    while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
    close(fds[0]);
    // A child that stopped by itself with one of its exit codes fails here; otherwise the round
    // would pass without any kill having been tested.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    ASSERT_GT(last, 0);
    confirmed_per_round.push_back(last);

    // This open is the recovery under test. The object ends with the round, before the next fork,
    // because an SQLite connection must not be carried over into a child process.
    hl::Store store(save(), collect());
    ASSERT_TRUE(store.persistent());
    ASSERT_TRUE(store.moved_aside().empty());
    for (int r = 0; r <= round; ++r) {
      const std::string prefix = "r" + std::to_string(r) + "/";
      const int confirmed = confirmed_per_round[static_cast<std::size_t>(r)];
      for (int i = 1; i <= confirmed; ++i) {
        ASSERT_EQ(store.get_int(prefix + std::to_string(i), -1), i) << "round " << r << " key " << i;
      }
      // At most the one frame in flight when the child died went further, and then all of it.
      EXPECT_FALSE(store.has_key(prefix + std::to_string(confirmed + 2)));
      // For example, with 120 frames confirmed, "last" must be 121 if key 121 is in the file and
      // 120 if it is not. Any other pair means that one write of a frame landed without the other.
      const float recorded = store.get_float(prefix + "last", -1.0f);
      const bool in_flight_landed = store.has_key(prefix + std::to_string(confirmed + 1));
      EXPECT_EQ(recorded, static_cast<float>(in_flight_landed ? confirmed + 1 : confirmed))
          << "round " << r << " confirmed " << confirmed << ": a frame was split";
    }
  }
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(StoreTest, WritesReachTheFileTogetherAtCommit) {
  hl::Store store(save(), collect());
  // A committed first value gives the later checks something to compare with: 10 on disk means
  // "not yet updated", while -1 means "never written".
  store.set_int("coins", 10);
  store.commit();
  store.set_int("BuyVehicle1", 1);
  store.set_int("coins", 5);
  store.set_int("tmp", 3);
  store.delete_key("tmp");
  EXPECT_EQ(store.get_int("coins"), 5) << "reads see a write at once";
  // The count is of operations and not of keys: two sets, then a set and a delete of "tmp", make
  // four although only three keys are involved.
  EXPECT_EQ(store.uncommitted(), 4u);
  // on_disk opens a connection of its own, so it sees committed data only, whatever the store
  // already answers from memory.
  EXPECT_EQ(on_disk(save(), "BuyVehicle1"), -1);
  EXPECT_EQ(on_disk(save(), "coins"), 10);
  store.commit();
  EXPECT_EQ(store.uncommitted(), 0u);
  EXPECT_EQ(on_disk(save(), "BuyVehicle1"), 1);
  EXPECT_EQ(on_disk(save(), "coins"), 5);
  EXPECT_EQ(on_disk(save(), "tmp"), -1) << "a delete after a write in one frame keeps their order";
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(StoreTest, FailedCommitWritesNoneOfTheFrame) {
  {
    hl::Store store(save(), collect());
    store.set_int("coins", 10);
    store.commit();
    // Another connection holds the write lock past the busy timeout: the commit fails.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(save().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock without changing a row, and readers of a WAL database
    // do not wait for it, so on_disk can still look at the file while the lock is held.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.set_int("BuyVehicle1", 1);
    store.set_int("coins", 5);
    store.commit();
    EXPECT_EQ(on_disk(save(), "coins"), 10);
    EXPECT_EQ(on_disk(save(), "BuyVehicle1"), -1);
    // The lock has to go before the store's block ends, since the close makes one more attempt and
    // would otherwise meet the same lock.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(warnings_.size(), 1u);
    // After the failure the file and the memory differ on purpose: the file keeps 10 and has no
    // truck, while reads go on returning what the game last wrote.
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.get_int("coins"), 5);
    EXPECT_EQ(store.get_int("BuyVehicle1"), 1);
  }
  // The close tried the paused frame again, whole.
  hl::Store store(save(), collect());
  EXPECT_EQ(store.get_int("coins"), 5);
  EXPECT_EQ(store.get_int("BuyVehicle1"), 1);
}

TEST_F(StoreTest, ACheckpointPutsEveryCommittedFrameInTheFileItself) {
  hl::Store store(save(), collect());
  store.set_int("coins", 10);
  store.commit();
  store.set_int("BuyVehicle1", 1);
  store.commit();
  store.checkpoint();
  store.set_int("coins", 5);  // after the checkpoint: only in the WAL
  store.commit();
  // The file alone, as a copy without its WAL would read it.
  const fs::path alone = dir_ / "alone.db";
  // Only the main file is copied. Without a "-wal" file beside the copy, a reader sees just what
  // the checkpoint folded in, so "coins" is still 10 there.
  fs::copy_file(save(), alone);
  EXPECT_EQ(on_disk(alone, "BuyVehicle1"), 1);
  EXPECT_EQ(on_disk(alone, "coins"), 10);
  EXPECT_EQ(on_disk(save(), "coins"), 5) << "with its WAL the file holds the later frame too";
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(StoreTest, CleanCloseLeavesNoWalAndAWalThatStaysSmall) {
  const fs::path wal = save().string() + "-wal";
  {
    hl::Store store(save(), collect());
    std::uintmax_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
      // Only 500 keys are used over 3000 commits, so the database itself stays small while the log
      // keeps receiving frames; without regular checkpoints the WAL would grow all through the
      // loop.
      store.set_int("key-" + std::to_string(i % 500), i);
      store.commit();
      std::error_code ec;
      // On an error file_size returns the largest uintmax_t, so the WAL has to exist after each
      // commit, or the limit below fails.
      largest = std::max(largest, fs::file_size(wal, ec));
    }
    // The limit is 1,228,800 bytes, which leaves some room above 1 MiB (1,048,576) for the frames
    // written before a checkpoint takes effect.
    EXPECT_LT(largest, 1200u * 1024u) << "the WAL is folded back before it grows past about 1 MiB";
    EXPECT_TRUE(store.persistent());
  }
  std::error_code ec;
  // SQLite may either delete the WAL or leave it empty; both mean that the save is complete
  // without it.
  EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal, ec) == 0);
  hl::Store store(save(), collect());
  // Key 499 is written whenever i % 500 is 499, for the last time at i = 2999.
  EXPECT_EQ(store.get_int("key-499"), 2999);
}

// --- Files that are not a valid store ---------------------------------------------

enum class Bad {
  garbage,
  short_garbage,
  one_byte,
  fake_header,
  truncated_store,
  truncated_last_page,
  truncated_whole_page,
  other_program,
  other_program_wal,
  our_id_no_table,
  old_version,
};

// The name becomes the end of the test's name, so it has to be unique among the cases and made of
// letters, digits and underscores; the kind selects the branch in make_bad_file.
struct BadCase {
  const char* name;
  Bad kind;
};

// StoreTest brings the temporary folder and the collected warnings, WithParamInterface brings
// GetParam(); make_bad_file must run before the store under test is opened.
class StoreCorruptTest : public StoreTest, public ::testing::WithParamInterface<BadCase> {
 protected:
  // Writes the bad file at save().
  void make_bad_file() {
    // The seed is fixed, so the "random" files are the same in each run and a failure can be
    // repeated.
    std::mt19937 rng(1234);
    auto random_bytes = [&](std::size_t n) {
      std::string s(n, '\0');
      for (auto& c : s) c = static_cast<char>(rng());
      return s;
    };
    switch (GetParam().kind) {
      case Bad::garbage:
        write_file(save(), random_bytes(8192));
        break;
      case Bad::short_garbage:
        // Eight bytes are less than the 100 of an SQLite header.
        write_file(save(), "not a db");
        break;
      case Bad::one_byte:
        write_file(save(), "x");
        break;  // SQLite alone would take it for empty
      case Bad::fake_header:
        // The length 16 is given because the header text includes its own NUL. The file therefore
        // opens with the right signature and is wrong from the next byte on, so a check of the
        // signature alone would accept it.
        write_file(save(), std::string("SQLite format 3\0", 16) + random_bytes(4000));
        break;
      case Bad::truncated_store: {
        {
          // Warnings from building the file are dropped, because the test expects exactly one
          // warning in warnings_, the one from opening the damaged save.
          hl::Store store(save(), [](const std::string&) {});
          ASSERT_TRUE(store.persistent());
          for (int i = 0; i < 2000; ++i) store.set_int("key-" + std::to_string(i) + std::string(40, 'x'), i);
        }
        fs::remove(last_good());  // these cases are about a damaged save with no copy to fall back on
        const auto size = fs::file_size(save());
        // With more than four pages of 4096 bytes, half the file is still more than two pages: the
        // header and the start of the data remain, and the rows after them are gone.
        ASSERT_GT(size, 4u * 4096u);
        fs::resize_file(save(), size / 2);
        break;
      }
      case Bad::truncated_last_page:
      case Bad::truncated_whole_page: {
        // A small store: cutting 1-6 bytes off its last page zeroes the "coins" row, and
        // SQLite's own checks (quick_check included) do not notice.
        {
          hl::Store store(save(), [](const std::string&) {});
          ASSERT_TRUE(store.persistent());
          store.set_int("coins", 1);
          store.set_int("level", 2);
          store.set_float("fuel", 0.5f);
        }
        fs::remove(last_good());
        const auto size = fs::file_size(save());
        ASSERT_GE(size, 8192u);
        // From 8192 bytes the first case leaves 8188, which is no whole number of pages, and the
        // second leaves 4096, which is. The second shows that checking the length against the page
        // size would not be enough.
        fs::resize_file(save(), GetParam().kind == Bad::truncated_last_page ? size - 4 : size - 4096);
        break;
      }
      case Bad::other_program:
        // This is a perfectly valid SQLite database, so being readable must not be enough for the
        // store to take a file as its own.
        exec_sql(save(),
                 "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);"
                 "INSERT INTO users(name) VALUES('ann'),('bob');");
        break;
      case Bad::other_program_wal: {
        // Another program's WAL database left with its WAL, as after a crash.
        const fs::path live = dir_ / "live.db";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(live.c_str(), &db), SQLITE_OK);
        // The table is named kv and holds a "coins" row on purpose. If the store went by the table
        // alone it would load 999, and the test's check that "coins" is absent would fail.
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL; CREATE TABLE kv(key TEXT, kind INTEGER, value);"
                               "INSERT INTO kv VALUES('coins', 0, 999);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Both files are copied while the connection is still open, because closing the last
        // connection folds the WAL into the database and deletes it.
        fs::copy_file(live, save());
        fs::copy_file(fs::path(live.string() + "-wal"), fs::path(save().string() + "-wal"));
        sqlite3_close(db);
        ASSERT_GT(fs::file_size(save().string() + "-wal"), 0u);
        break;
      }
      case Bad::our_id_no_table:
        // The application id and version are ones the store accepts, but the table with the values
        // does not exist.
        exec_sql(save(), "PRAGMA application_id=1212961620; PRAGMA user_version=1; CREATE TABLE other(x);");
        break;
      case Bad::old_version:
        // user_version is not set and so stays at SQLite's default of 0, while the application id
        // is the store's own.
        exec_sql(save(), "PRAGMA application_id=1212961620; CREATE TABLE kv(key, kind, value);");
        break;
    }
  }
};

TEST_P(StoreCorruptTest, IsMovedAsideAndStoreStartsEmpty) {
  make_bad_file();
  // An ASSERT inside make_bad_file only leaves that function, so the test has to stop by itself
  // when the bad file could not be made.
  if (HasFatalFailure()) return;
  // The bytes are taken before the open, since the open renames the file; they are compared with
  // the moved file later to show that nothing was written into it.
  const std::string original = read_file(save());
  const fs::path aside = dir_ / "save.db.corrupt-1";
  {
    hl::Store store(save(), collect());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(save().string()), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[0].find(aside.string()), std::string::npos) << warnings_[0];
    EXPECT_EQ(store.moved_aside(), aside);
    EXPECT_TRUE(store.persistent());
    EXPECT_FALSE(store.has_key("coins"));
    // This key belongs to the truncated_store case. Rows that survive in the first half must not
    // be loaded, as a partly loaded save would look like a valid one.
    EXPECT_FALSE(store.has_key("key-1" + std::string(40, 'x')));
    store.set_int("coins", 77);
    store.set_float("fuel", 0.25f);
  }
  EXPECT_EQ(read_file(aside), original) << "the moved-aside file must be kept as it was";
  if (GetParam().kind == Bad::other_program_wal) {
    EXPECT_TRUE(fs::exists(aside.string() + "-wal")) << "the WAL goes with its database";
  }
  hl::Store store(save(), collect());
  // The count is still the one warning from the first open, so the second open added none.
  EXPECT_EQ(warnings_.size(), 1u) << "the new store is valid";
  EXPECT_EQ(store.get_int("coins"), 77);
  EXPECT_EQ(store.get_float("fuel"), 0.25f);
  // moved_aside() speaks of this open only, not of what an earlier store on the same path did.
  EXPECT_TRUE(store.moved_aside().empty());
}

// The last argument names each run after its case instead of its index, so a failure reads
// "IsMovedAsideAndStoreStartsEmpty/garbage".
INSTANTIATE_TEST_SUITE_P(BadFiles, StoreCorruptTest,
                         ::testing::Values(BadCase{"garbage", Bad::garbage},
                                           BadCase{"short_garbage", Bad::short_garbage},
                                           BadCase{"fake_header", Bad::fake_header}, BadCase{"one_byte", Bad::one_byte},
                                           BadCase{"truncated_store", Bad::truncated_store},
                                           BadCase{"truncated_last_page", Bad::truncated_last_page},
                                           BadCase{"truncated_whole_page", Bad::truncated_whole_page},
                                           BadCase{"other_program", Bad::other_program},
                                           BadCase{"other_program_wal", Bad::other_program_wal},
                                           BadCase{"our_id_no_table", Bad::our_id_no_table},
                                           BadCase{"old_version", Bad::old_version}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The last good copy --------------------------------------------------------

enum class Damage { cut_at_6000, cut_at_4096, cut_at_100, random_bytes, zero_length };

// Works like BadCase: the name ends the test's name in the report and the kind selects the branch
// in damage().
struct DamageCase {
  const char* name;
  Damage kind;
};

// Each test here runs once for each kind of damage. They all start from play_two_sessions, which
// leaves 99 coins in the save and in the newest copy and 41 in the copy before it.
class StoreRestoreTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {
 protected:
  void damage(const fs::path& p) {
    const auto size = fs::file_size(p);
    // The file must be longer than 6000 bytes, or the longest cut would extend it with zeros
    // instead of shortening it.
    ASSERT_GT(size, 6000u);
    switch (GetParam().kind) {
      case Damage::cut_at_6000:
        // 6000 lies inside the second block of 4096 bytes, so this cut tears a page; the next one
        // ends exactly on a page boundary, and 100 bytes leave no more than the SQLite header.
        fs::resize_file(p, 6000);
        break;
      case Damage::cut_at_4096:
        fs::resize_file(p, 4096);
        break;
      case Damage::cut_at_100:
        fs::resize_file(p, 100);
        break;
      case Damage::random_bytes: {
        // The length stays the same and only the content changes, so the damage cannot be found
        // from the size.
        std::mt19937 rng(99);
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        write_file(p, bytes);
        break;
      }
      case Damage::zero_length:
        fs::resize_file(p, 0);
        break;
    }
  }

  // Two clean sessions: the first leaves 41 coins, the second 99 coins and a truck.
  void play_two_sessions() {
    {
      // There is no commit in this session: its values reach the file through the close at the end
      // of the block.
      hl::Store store(save(), collect());
      for (int i = 0; i < 100; ++i) store.set_int("mission/" + std::to_string(i), i);
      store.set_int("coins", 41);
      store.set_float("fuel", 0.75f);
    }
    hl::Store store(save(), collect());
    EXPECT_EQ(on_disk(last_good(), "coins"), 41) << "the copy is made when the store opens";
    store.set_int("coins", 99);
    store.set_int("BuyVehicle1", 1);
    store.commit();
    // A commit changes the save and leaves the copy alone. The copy moves on to 99 only when this
    // store closes at the end of the function, and the one with 41 becomes save.db.last-good-2.
    EXPECT_EQ(on_disk(last_good(), "coins"), 41);
  }
};

TEST_P(StoreRestoreTest, TheLastCleanSessionComesBack) {
  play_two_sessions();
  EXPECT_EQ(on_disk(last_good(), "coins"), 99) << "and brought up to date at a clean close";
  damage(save());
  if (HasFatalFailure()) return;
  const std::string damaged = read_file(save());
  {
    hl::Store store(save(), collect());
    ASSERT_EQ(warnings_.size(), 1u);
    // This refers into warnings_, so it must not be used after a store has had the chance to add
    // another warning, which can move the strings.
    const std::string& line = warnings_[0];
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find(save().string() + " is not a valid store"), std::string::npos) << line;
    EXPECT_NE(line.find(last_good().string()), std::string::npos) << line;
    EXPECT_NE(line.find((dir_ / "save.db.corrupt-1").string()), std::string::npos) << line;
    EXPECT_TRUE(store.restored());
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.get_int("coins"), 99);
    EXPECT_EQ(store.get_int("BuyVehicle1"), 1);
    EXPECT_EQ(store.get_float("fuel"), 0.75f);
    EXPECT_EQ(store.get_int("mission/57"), 57);
    // A restored save has to be a working one: this value is written at the close and must come
    // back from the next open without a second warning.
    store.set_int("coins", 120);
  }
  EXPECT_EQ(read_file(dir_ / "save.db.corrupt-1"), damaged) << "the damaged file is kept as it was";
  hl::Store store(save(), collect());
  EXPECT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(store.get_int("coins"), 120);
}

TEST_P(StoreRestoreTest, ADamagedCopyIsNotRestoredButTheOneBeforeIt) {
  play_two_sessions();
  damage(save());
  if (HasFatalFailure()) return;
  // With the newest copy damaged in the same way, the store has to check a copy before using it
  // and go one step further back, from save.db.last-good to save.db.last-good-2.
  damage(last_good());
  if (HasFatalFailure()) return;
  const std::string damaged_copy = read_file(last_good());
  hl::Store store(save(), collect());
  // The whole chain of attempts is told in a single warning, which names the rejected copy, where
  // it was put and which copy was used.
  ASSERT_EQ(warnings_.size(), 1u);
  const std::string& line = warnings_[0];
  EXPECT_NE(line.find(last_good().string() + " cannot replace it"), std::string::npos) << line;
  EXPECT_NE(line.find((dir_ / "save.db.last-good.corrupt-1").string()), std::string::npos) << line;
  EXPECT_NE(line.find((dir_ / "save.db.last-good-2").string() + " in its place"), std::string::npos) << line;
  EXPECT_TRUE(store.restored());
  EXPECT_EQ(store.get_int("coins"), 41) << "the copy made when the second session opened";
  EXPECT_EQ(read_file(dir_ / "save.db.last-good.corrupt-1"), damaged_copy);
}

TEST_P(StoreRestoreTest, WithEveryCopyDamagedAllAreKeptAsideAndAnEmptyStoreStarts) {
  play_two_sessions();
  // These are all the files a restore could draw on, so nothing is left to load and the store has
  // to begin anew.
  for (const fs::path& p : {save(), last_good(), dir_ / "save.db.last-good-2"}) {
    damage(p);
    if (HasFatalFailure()) return;
  }
  const std::string damaged_copy = read_file(last_good());
  {
    hl::Store store(save(), collect());
    ASSERT_EQ(warnings_.size(), 1u);
    const std::string& line = warnings_[0];
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find("empty store"), std::string::npos) << line;
    for (const char* aside : {"save.db.corrupt-1", "save.db.last-good.corrupt-1", "save.db.last-good-2.corrupt-1"})
      EXPECT_NE(line.find((dir_ / aside).string()), std::string::npos) << aside << ": " << line;
    // restored() is false because no values came back, yet persistent() is true: the new empty
    // store saves normally.
    EXPECT_FALSE(store.restored());
    EXPECT_TRUE(store.persistent());
    EXPECT_FALSE(store.has_key("coins"));
    EXPECT_FALSE(fs::exists(last_good())) << "the empty store is not a last good copy";
    store.set_int("coins", 3);
  }
  EXPECT_EQ(read_file(dir_ / "save.db.last-good.corrupt-1"), damaged_copy) << "not overwritten";
  EXPECT_EQ(on_disk(last_good(), "coins"), 3) << "made at the close of a session played on it";
}

INSTANTIATE_TEST_SUITE_P(Damage, StoreRestoreTest,
                         ::testing::Values(DamageCase{"cut_at_6000", Damage::cut_at_6000},
                                           DamageCase{"cut_at_4096", Damage::cut_at_4096},
                                           DamageCase{"cut_at_100", Damage::cut_at_100},
                                           DamageCase{"random_bytes", Damage::random_bytes},
                                           DamageCase{"zero_length", Damage::zero_length}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, MovingAsideNeverOverwritesEarlierFiles) {
  // Numbers 1 and 2 are already taken, so the damaged saves must get 3 and then 4. Four files are
  // also few enough that none is dropped; the repair tests show the five newest being kept.
  write_file(dir_ / "save.db.corrupt-1", "first");
  write_file(dir_ / "save.db.corrupt-2", "second");
  write_file(save(), "garbage one, long enough to be read as a header by sqlite..................");
  {
    hl::Store store(save(), collect());
    EXPECT_EQ(store.moved_aside(), dir_ / "save.db.corrupt-3");
  }
  write_file(save(), "garbage two, long enough to be read as a header by sqlite..................");
  {
    hl::Store store(save(), collect());
    EXPECT_EQ(store.moved_aside(), dir_ / "save.db.corrupt-4");
    EXPECT_TRUE(store.persistent());
  }
  EXPECT_EQ(read_file(dir_ / "save.db.corrupt-1"), "first");
  EXPECT_EQ(read_file(dir_ / "save.db.corrupt-2"), "second");
  EXPECT_EQ(read_file(dir_ / "save.db.corrupt-3").substr(0, 11), "garbage one");
  EXPECT_EQ(read_file(dir_ / "save.db.corrupt-4").substr(0, 11), "garbage two");
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_NE(warnings_[1].find("save.db.corrupt-4"), std::string::npos);
}

TEST_F(StoreTest, NewerSchemaIsLeftUntouched) {
  {
    hl::Store store(save(), collect());
    store.set_int("coins", 5);
  }
  // The file stays whole and keeps the store's own id; only its schema version is higher than the
  // store knows. It is therefore not damaged, and it must be neither moved nor written.
  exec_sql(save(), "PRAGMA user_version=3;");
  // The bytes are read after the version was changed, so that a difference found later can only
  // come from the store.
  const std::string before = read_file(save());
  {
    hl::Store store(save(), collect());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("newer"), std::string::npos) << warnings_[0];
    EXPECT_TRUE(store.moved_aside().empty());
    EXPECT_FALSE(store.persistent());
    store.set_int("coins", 6);  // works in memory, no second warning
    EXPECT_EQ(store.get_int("coins"), 6);
  }
  EXPECT_EQ(warnings_.size(), 1u);
  // The comparison comes after the store has closed, so it also shows that the 6 set in memory was
  // not written at the close.
  EXPECT_EQ(read_file(save()), before);
  EXPECT_FALSE(fs::exists(dir_ / "save.db.corrupt-1"));
}

// --- Stores that cannot be written ------------------------------------------------

TEST_F(StoreTest, AFailedWritePausesSavingUntilTheDiskTakesWritesAgain) {
  {
    hl::Store store(save(), collect());
    // With a period of zero every commit during the pause tries the disk again, so saving resumes
    // at the first commit after the hook is switched off and the test need not wait.
    store.set_retry_period_for_testing(std::chrono::milliseconds(0));
    store.set_int("before", 1);
    // "tmp" is in the file before the failure starts, which is what makes the later delete matter.
    store.set_int("tmp", 7);
    store.commit();
    ASSERT_TRUE(store.persistent());
    EXPECT_EQ(store.notice(), "");
    store.fail_writes_for_testing(true);
    for (int i = 0; i < 200; ++i) {
      store.set_int("coins", i);
      store.set_float("fuel", static_cast<float>(i) / 2.0f);
      store.set_int("tmp", i);
      // In memory the set and the delete cancel out, but the file still holds 7. The store must
      // remember the delete as well, or the old value would return at the next start.
      store.delete_key("tmp");
      store.commit();
    }
    // 200 frames failed and there is one warning: it marks the start of the pause, not each failed
    // try.
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_.front().find(save().string()), std::string::npos) << warnings_.front();
    EXPECT_NE(warnings_.front().find("saving is paused"), std::string::npos) << warnings_.front();
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.saving_paused());
    EXPECT_EQ(store.notice(), "Saving paused: the disk is full");
    // The last round has i = 199, which gives 199 coins and 199 / 2 = 99.5 fuel.
    EXPECT_EQ(store.get_int("coins"), 199);
    EXPECT_EQ(store.get_float("fuel"), 99.5f);
    EXPECT_EQ(store.get_int("before"), 1);
    EXPECT_FALSE(store.has_key("tmp"));
    EXPECT_EQ(on_disk(save(), "coins"), -1);
    EXPECT_EQ(on_disk(save(), "tmp"), 7) << "still the value from before the failure";
    store.fail_writes_for_testing(false);
    // The commit that follows carries this write together with everything that piled up, including
    // the fuel of 99.5 and the delete of "tmp", which are checked after the reopen.
    store.set_int("coins", 500);
    store.commit();
    EXPECT_TRUE(store.persistent());
    EXPECT_FALSE(store.saving_paused());
    EXPECT_EQ(store.notice(), "Saving resumed");
    ASSERT_EQ(warnings_.size(), 2u);
    EXPECT_NE(warnings_[1].find("resumed"), std::string::npos) << warnings_[1];
    EXPECT_EQ(on_disk(save(), "coins"), 500);
    EXPECT_EQ(on_disk(save(), "before"), 1);
    store.set_int("coins", 501);
    store.commit();
    EXPECT_EQ(on_disk(save(), "coins"), 501) << "later frames are committed as before";
  }
  EXPECT_EQ(warnings_.size(), 2u);
  hl::Store store(save(), collect());
  EXPECT_EQ(store.get_int("before"), 1);
  EXPECT_EQ(store.get_int("coins"), 501);
  EXPECT_EQ(store.get_float("fuel"), 99.5f);
  EXPECT_FALSE(store.has_key("tmp")) << "a key deleted while saving was paused is deleted in the file";
  EXPECT_TRUE(store.persistent());
  EXPECT_EQ(warnings_.size(), 2u) << "the rows and their checksum went in together";
}

TEST_F(StoreTest, FolderThatCannotBeCreatedRunsInMemory) {
  // A plain file in the place of a folder makes creating the path fail for every user, while
  // missing permissions would not stop a test that runs as root.
  write_file(dir_ / "blocker", "a file where a folder should be");
  const fs::path p = dir_ / "blocker" / "sub" / "save.db";
  hl::Store store(p, collect());
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find((dir_ / "blocker").string()), std::string::npos) << warnings_[0];
  EXPECT_FALSE(store.persistent());
  // The repeated writes show that running in memory is reported once, at the open, and not again
  // for each write.
  for (int i = 0; i < 50; ++i) store.set_int("coins", i);
  store.set_float("fuel", 3.0f);
  store.delete_key("nothing");
  EXPECT_EQ(store.get_int("coins"), 49);
  EXPECT_EQ(store.get_float("fuel"), 3.0f);
  EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(StoreTest, PathThatIsAFolderRunsInMemoryWithoutMovingIt) {
  // The save path itself is a folder. It is not a damaged save, so the store must leave it where
  // it is and go on in memory.
  fs::create_directories(save());
  hl::Store store(save(), collect());
  EXPECT_EQ(warnings_.size(), 1u);
  EXPECT_FALSE(store.persistent());
  EXPECT_TRUE(fs::is_directory(save()));
  store.set_int("coins", 1);
  EXPECT_EQ(store.get_int("coins"), 1);
  EXPECT_EQ(warnings_.size(), 1u);
}

// --- Real full and read-only file systems -----------------------------------------
// These mount a small tmpfs inside the test's temp folder, which needs root (CI runs as
// root); elsewhere they skip, and the test hook above covers the same paths.

class StoreTmpfsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // If the temporary folder could not be made, dir_ is empty and mnt_ would become a path
    // relative to the working directory.
    if (HasFatalFailure()) return;
    mnt_ = dir_ / "mnt";
    fs::create_directories(mnt_);
    // 96 KiB is 24 blocks of 4096 bytes: enough for a new store, and soon filled by a few hundred
    // padded keys.
    if (mount("tmpfs", mnt_.c_str(), "tmpfs", 0, "size=96k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    mounted_ = true;
  }
  void TearDown() override {
    // MNT_DETACH unmounts even if something still has a file open there. It has to come before the
    // base TearDown, because a folder cannot be removed while a file system is mounted on it.
    if (mounted_) umount2(mnt_.c_str(), MNT_DETACH);
    StoreTest::TearDown();
  }
  // A remount keeps the files and changes only the flags. The kernel refuses it while a file is
  // open for writing, so a test must close its store first.
  bool remount_read_only() { return mount(nullptr, mnt_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=96k") == 0; }

  fs::path mnt_;
  // Becomes true only after a successful mount. A skipped test still runs TearDown, which then has
  // nothing to unmount.
  bool mounted_ = false;
};

TEST_F(StoreTmpfsTest, FullDiskWarnsOnceAndKeepsEverythingInMemory) {
  const fs::path p = mnt_ / "save.db";
  int committed = 0;
  {
    hl::Store store(p, collect());
    ASSERT_TRUE(store.persistent());
    const std::string pad(200, 'x');
    for (int i = 0; i < 3000; ++i) {
      store.set_int("key-" + std::to_string(i) + pad, i);
      store.commit();
      // Remembers how far saving got. If the store stops saving at i = 150, this stays at 150 and
      // the keys 0 to 149 must be found after the reopen.
      if (store.persistent()) committed = i + 1;
    }
    ASSERT_FALSE(store.persistent()) << "96 KiB should not hold 3000 keys of 200 bytes";
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(p.string()), std::string::npos) << warnings_[0];
    // Every key is readable from memory, also those that never reached the disk. The fallback -1
    // matters for key 0, whose value 0 would otherwise look the same as an absent key.
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(store.get_int("key-" + std::to_string(i) + pad, -1), i);
  }
  ASSERT_GT(committed, 0);
  // The disk is still full at this open, so only two things are checked: the save is not taken for
  // a damaged one, and the committed keys are there.
  hl::Store store(p, collect());
  EXPECT_TRUE(store.moved_aside().empty()) << "a full disk is not a corrupt store";
  for (int i = 0; i < committed; ++i) {
    ASSERT_EQ(store.get_int("key-" + std::to_string(i) + std::string(200, 'x'), -1), i);
  }
}

// A session of 300 rewards of 100 coins in which the disk is full from the 20th to the 280th:
// saving pauses (once the WAL has no room left that it can reuse, at most some 130 frames), the
// rewards pile up in memory, and once the filler goes they all land.
TEST_F(StoreTmpfsTest, ADiskFullForAWhileMidSessionLosesNothing) {
  // Room for the WAL at its cap: a WAL that fills the disk by itself could only be folded
  // into a file that then needs room to grow.
  ASSERT_EQ(mount(nullptr, mnt_.c_str(), nullptr, MS_REMOUNT, "size=4m"), 0) << std::strerror(errno);
  const fs::path p = mnt_ / "save.db";
  const fs::path filler = mnt_ / "filler";
  int paused_frames = 0;
  {
    hl::Store store(p, collect());
    store.set_retry_period_for_testing(std::chrono::milliseconds(0));
    for (int reward = 1; reward <= 300; ++reward) {
      if (reward == 20) {
        std::ofstream out(filler, std::ios::binary);
        const std::string block(4096, '\0');
        // The loop needs no body: it ends when a write fails, which is when the file system has no
        // room left. The stream closes with this block, so removing the file later really frees
        // the space.
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
      }
      if (reward == 280) fs::remove(filler);
      // The sum is built from the value read back each time, so a single reward lost in memory or
      // in the file would show in the final total.
      store.set_int("coins", store.get_int("coins") + 100);
      // A new key for every reward makes the save grow and shows which reward was lost, which the
      // total alone would not tell.
      store.set_int("rewards/" + std::to_string(reward) + std::string(100, 'x'), reward);
      store.commit();
      if (store.saving_paused()) {
        // Counted so that the test can prove a pause took place; with none, the checks at the end
        // would pass without having tested anything.
        ++paused_frames;
        EXPECT_EQ(store.notice(), "Saving paused: the disk is full");
      }
    }
    // The filler goes at reward 280 and every later commit may try again, so saving must have
    // resumed by the end of the loop.
    EXPECT_FALSE(store.saving_paused());
    EXPECT_EQ(store.notice(), "Saving resumed");
  }
  EXPECT_GT(paused_frames, 0);
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_NE(warnings_[0].find("saving is paused"), std::string::npos) << warnings_[0];
  EXPECT_NE(warnings_[1].find("resumed"), std::string::npos) << warnings_[1];
  hl::Store store(p, collect());
  EXPECT_EQ(warnings_.size(), 2u);
  // 300 rewards of 100 coins each.
  EXPECT_EQ(store.get_int("coins"), 30000);
  for (int reward = 1; reward <= 300; ++reward)
    ASSERT_EQ(store.get_int("rewards/" + std::to_string(reward) + std::string(100, 'x')), reward);
}

TEST_F(StoreTmpfsTest, OpeningOnAFullDiskShowsSavedValuesInMemory) {
  const fs::path p = mnt_ / "save.db";
  {
    hl::Store store(p, collect());
    store.set_int("coins", 41);
    store.set_float("fuel", 0.75f);
  }
  {
    // The stream is closed at the end of this block, before the store opens on the full disk.
    std::ofstream filler(mnt_ / "filler", std::ios::binary);
    const std::string block(4096, '\0');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  {
    hl::Store store(p, collect());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(p.string()), std::string::npos) << warnings_[0];
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.moved_aside().empty()) << "a full disk is not a corrupt store";
    // The store cannot write here but can still read, so the player sees the saved values and not
    // an empty game.
    EXPECT_EQ(store.get_int("coins"), 41);
    EXPECT_EQ(store.get_float("fuel"), 0.75f);
    store.set_int("coins", 50);
    EXPECT_EQ(store.get_int("coins"), 50);
    EXPECT_EQ(warnings_.size(), 1u);
  }
  fs::remove(mnt_ / "filler");
  hl::Store store(p, collect());
  EXPECT_TRUE(store.persistent());
  // The 50 set in the store that opened on the full disk stayed in memory; the file still has the
  // 41 from before, and with room again it opens as a normal save.
  EXPECT_EQ(store.get_int("coins"), 41);
}

TEST_F(StoreTmpfsTest, ReadOnlyFileSystemShowsSavedValuesInMemory) {
  const fs::path p = mnt_ / "save.db";
  {
    hl::Store store(p, collect());
    store.set_int("coins", 41);
    store.set_float("fuel", 0.75f);
  }
  // The first store has closed by now, which the remount needs, and its values are in the file.
  ASSERT_TRUE(remount_read_only()) << std::strerror(errno);
  hl::Store store(p, collect());
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_FALSE(store.persistent());
  EXPECT_TRUE(store.moved_aside().empty());
  EXPECT_EQ(store.get_int("coins"), 41);
  EXPECT_EQ(store.get_float("fuel"), 0.75f);
  // The last of the 20 writes is 100 + 19 = 119, and none of them adds a warning to the one from
  // the open.
  for (int i = 0; i < 20; ++i) store.set_int("coins", 100 + i);
  EXPECT_EQ(store.get_int("coins"), 119);
  EXPECT_EQ(warnings_.size(), 1u);
}

}  // namespace
