// Persistent key-value store: integer and float values under text keys, on SQLite.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hl {

class Checkpointer;

// One write waiting for the end of the frame: a row to set, or a key whose rows go.
struct PendingWrite {
  std::string key;
  int kind = 0;
  double value = 0.0;
  bool erase = false;
};

// Integer and float keys are separate kinds: the same text may name one of each.
// Reads come from memory and see every write at once. Writes reach the disk together when
// commit() is called (the frame loop calls it at the end of every frame): one transaction
// in the order the writes were made, so after a kill the file holds all of them or none.
// Closing the store commits what is left.
//
// Committed frames are folded into the file itself by a thread of the store's own
// (Checkpointer), which also starts the WAL over once it is all in the file, so a commit
// waits for no fsync (unless it comes while that thread holds the write lock for the WAL's
// new header, one small fsync); the commit folds the WAL in itself only when the WAL
// reaches its cap (the thread cannot keep up, or could not start).
//
// The rows carry a checksum, written in the same transaction as the rows it covers, so a
// file whose bytes changed but that SQLite still reads as whole is caught at open.
//
// Two generations of a last good copy sit beside the file (`save.db.last-good`, and the one
// before it, `save.db.last-good-2`), made with SQLite's backup interface after every clean
// open and at close; a store that was just created or just restored never replaces them. A
// file that is not a valid store (cut short, damaged, emptied, its checksum wrong, another
// program's) or that is missing while a copy exists is moved aside and the newest copy that
// passes the same checks takes its place: written to a temporary file, synced, and renamed
// over the save, so a kill at any moment leaves either the damaged file's place empty (and
// the next open restores again) or the whole copy. Damaged files, copies included, are kept
// aside numbered (`save.db.corrupt-N`, `save.db.last-good.corrupt-N`), the oldest dropped
// past a few; an empty store starts only when no copy is usable.
//
// A commit that fails (a full disk, an I/O error) keeps the writes in memory: saving is paused,
// and every few seconds, and at close, the writes still unwritten go in again, as one
// transaction of their latest values. notice() tells the player meanwhile. A store that cannot
// be opened for writing at all keeps working in memory and warns once.
//
// Details: ints are 32-bit signed, floats round-trip bit for bit (a NaN comes back as
// a quiet NaN). A write that would not change the stored value is not written again.
// A file written by a newer schema version is left untouched and the store runs in
// memory only. Without a Warn callback, warnings go to stderr. Not thread-safe: use
// one Store from one thread.
class Store {
 public:
  using Warn = std::function<void(const std::string&)>;

  // An empty path gives a store that lives in memory only.
  explicit Store(std::filesystem::path path, Warn warn = {});
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  int get_int(std::string_view key, int fallback = 0) const;
  float get_float(std::string_view key, float fallback = 0.0f) const;
  void set_int(std::string_view key, int value);
  void set_float(std::string_view key, float value);
  // True when the key holds a value of either kind.
  bool has_key(std::string_view key) const;
  bool has_int(std::string_view key) const;
  bool has_float(std::string_view key) const;
  // Every value held, by kind, in key order.
  const std::map<std::string, int, std::less<>>& int_values() const { return ints_; }
  const std::map<std::string, float, std::less<>>& float_values() const { return floats_; }
  // Removes the key in both kinds.
  void delete_key(std::string_view key);
  // Commits the writes made since the last commit in one transaction; a failure keeps every
  // value in memory and writes nothing of them.
  void commit();
  // Folds the committed frames into the file and fsyncs them, a few milliseconds on a busy
  // disk: for moments nobody sees a frame's time (a loading screen).
  void checkpoint();
  // True while the store's thread folds the WAL into the file; false when the commit does.
  bool background_checkpoints() const { return checkpointer_ != nullptr; }
  // True unless the store's thread has a checkpoint due or under way.
  bool background_idle() const;
  // Writes made since the last commit that a commit would put on disk.
  std::size_t uncommitted() const { return pending_.size(); }

  const std::filesystem::path& path() const { return path_; }
  // False while values are kept in memory only: the store could not be opened for writing,
  // or saving is paused after a failed commit.
  bool persistent() const { return db_ != nullptr && !paused_; }
  // True after a failed commit until the writes it kept have reached the file.
  bool saving_paused() const { return paused_; }
  // What the player is told about saving: why it is paused, or for a few seconds that it
  // resumed; empty otherwise.
  std::string notice() const;
  // Where a corrupt file was moved, empty when none was.
  const std::filesystem::path& moved_aside() const { return moved_aside_; }
  // True when the last good copy replaced a file that was moved aside.
  bool restored() const { return restored_; }
  std::filesystem::path last_good_copy() const;
  // The generation before last_good_copy().
  std::filesystem::path older_good_copy() const;

  // Test hook: makes every later write fail as a full disk would, until called with false.
  void fail_writes_for_testing(bool fail) { fail_writes_ = fail; }
  // Test hook: how long a paused store waits between two tries (zero: every commit tries).
  void set_retry_period_for_testing(std::chrono::milliseconds period) { retry_period_ = period; }

 private:
  enum class Opened { ok, failed, not_a_store };
  bool open_db();
  Opened try_open(std::string& reason, int& failed_rc);
  // False with `reason` set when the open file fails SQLite's integrity check, false with
  // `rc` set when the check itself failed.
  bool whole(std::string& reason, int& rc);
  int load_all();
  void load_read_only();
  bool move_aside(std::string& error);
  void unavailable(const std::string& why);
  // Replaces the missing or moved-aside save with the newest usable copy. Returns true once
  // a copy is open; false with `told` set to what happened to the copies otherwise.
  bool restore_last_good(const std::string& damaged, std::string& told);
  void save_last_good();
  void queue_row(std::string_view key, int kind, double value);
  void queue_erase(std::string_view key);
  int apply(const PendingWrite& write);
  // Writes the latest value of every key in `keys` and the checksum, in one transaction.
  int write_keys(const std::set<std::string, std::less<>>& keys);
  int write_checksum();
  void retry_unwritten(bool now);
  void pause_saving(int rc, std::vector<PendingWrite> writes);
  void warn(const std::string& message);
  void start_checkpointer();
  void stop_checkpointer();
  static int on_wal_commit(void* store, sqlite3* db, const char* name, int wal_pages);
  static int on_busy(void* store, int count);
  void close_db();

  std::filesystem::path path_;
  Warn warn_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* checksum_ = nullptr;
  std::unique_ptr<Checkpointer> checkpointer_;
  std::vector<PendingWrite> pending_;
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, float, std::less<>> floats_;
  // Keys whose latest value a failed commit left off the disk.
  std::set<std::string, std::less<>> unwritten_;
  std::filesystem::path moved_aside_;
  bool restored_ = false;
  bool fresh_ = false;
  bool paused_ = false;
  bool disk_full_ = false;
  bool warned_ = false;
  bool fail_writes_ = false;
  std::chrono::milliseconds retry_period_{3000};
  std::chrono::steady_clock::time_point next_retry_;
  std::chrono::steady_clock::time_point resumed_at_;
  bool resumed_ = false;
  int foreign_waits_ = 0;
};

}  // namespace hl
