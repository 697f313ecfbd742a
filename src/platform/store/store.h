// Persistent key-value store: integer and float values under text keys, on SQLite.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace hl {

// Integer and float keys are separate kinds: the same text may name one of each.
// Reads come from memory; every write is committed to disk before it returns, so a
// process killed right after a write loses nothing. A file that is not a valid store
// is moved aside and replaced by an empty one; a store that cannot be written keeps
// working in memory and warns once.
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
  // Removes the key in both kinds.
  void delete_key(std::string_view key);

  const std::filesystem::path& path() const { return path_; }
  // False once a write failed; values are then kept in memory only.
  bool persistent() const { return db_ != nullptr && !write_failed_; }
  // Where a corrupt file was moved, empty when none was.
  const std::filesystem::path& moved_aside() const { return moved_aside_; }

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
  void write_row(std::string_view key, int kind, double value);
  void erase_rows(std::string_view key);
  void write_failed(const std::string& what);
  void warn(const std::string& message);
  void close_db();

  std::filesystem::path path_;
  Warn warn_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, float, std::less<>> floats_;
  std::filesystem::path moved_aside_;
  bool write_failed_ = false;
  bool warned_ = false;
  bool fail_writes_ = false;
};

}  // namespace hl
