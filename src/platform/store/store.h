// Persistent key-value store: integer and float values under text keys, on SQLite.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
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
// A last good copy sits beside the file (`save.db.last-good`), made with SQLite's backup
// interface after every clean open and at close. A file that is not a valid store (cut
// short, damaged, emptied, another program's) is moved aside and the last good copy takes
// its place; without a usable copy an empty store starts. A store that cannot be written
// keeps working in memory and warns once.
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
  // Writes made since the last commit that a commit would put on disk.
  std::size_t uncommitted() const { return pending_.size(); }

  const std::filesystem::path& path() const { return path_; }
  // False once a write failed; values are then kept in memory only.
  bool persistent() const { return db_ != nullptr && !write_failed_; }
  // Where a corrupt file was moved, empty when none was.
  const std::filesystem::path& moved_aside() const { return moved_aside_; }
  // True when the last good copy replaced a file that was moved aside.
  bool restored() const { return restored_; }
  std::filesystem::path last_good_copy() const;

  // Test hook: makes every later write fail as a full or read-only disk would.
  void fail_writes_for_testing(bool fail) { fail_writes_ = fail; }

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
  // Why the last good copy cannot stand in for the save, or "" once it has been copied there.
  std::string restore_last_good();
  void save_last_good();
  void queue_row(std::string_view key, int kind, double value);
  void queue_erase(std::string_view key);
  int apply(const PendingWrite& write);
  void write_failed(const std::string& what);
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
  std::unique_ptr<Checkpointer> checkpointer_;
  std::vector<PendingWrite> pending_;
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, float, std::less<>> floats_;
  std::filesystem::path moved_aside_;
  bool restored_ = false;
  bool write_failed_ = false;
  bool warned_ = false;
  bool fail_writes_ = false;
  int foreign_waits_ = 0;
};

}  // namespace hl
