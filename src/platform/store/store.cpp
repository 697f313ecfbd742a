// Persistent key-value store on SQLite: one table, one row per (key, kind).
//
// The file is in WAL mode with synchronous=NORMAL. The writes of a frame wait in memory and
// go in one transaction at commit(), which returns once the commit frame is in the WAL: a
// killed game keeps it, and after a power cut the file holds whole frames, the last few of
// which may be missing. The WAL is fsync'ed when it is folded into the file: by the
// Checkpointer's thread, by checkpoint() behind loading screens, and by the commit itself
// when the WAL reaches 256 pages. Without WAL, a rollback journal with synchronous=FULL.
// Reads never touch SQLite: the whole table is loaded at open.
//
// Schema 2 adds kv_sum, one row holding a checksum of every row of kv; a file of schema 1 gets
// it at its first open.
#include "platform/store/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/store/checkpointer.h"

namespace hl {

namespace {

constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
// PRAGMA application_id marks the file as ours ("HLST"); PRAGMA user_version is the
// schema version.
constexpr int kApplicationId = 0x484C5354;
constexpr int kSchemaVersion = 2;
constexpr int kSchemaWithoutChecksum = 1;
constexpr int kBusyTimeoutMs = 1000;
constexpr int kShortBusyWaits = 20;
// The WAL is folded back into the file by the commit that brings it to 256 pages (1 MiB at
// the default page size), if nothing did so before, and cut back to 1 MiB when it restarts,
// so it never holds on to more. The Checkpointer starts at half of that, or two seconds
// after a commit; each time it catches up it starts the WAL over, holding the write lock for
// one small fsync (of the WAL's new header) that a commit may then have to wait for, so not
// much more often than that.
constexpr int kWalCapPages = 256;
constexpr const char* kWalSizeLimit = "PRAGMA journal_size_limit=1048576";
constexpr Checkpointer::Timing kCheckpointTiming{.wake_pages = kWalCapPages / 2, .period = std::chrono::seconds(2)};
constexpr const char* kLastGoodSuffix = ".last-good";
constexpr const char* kOlderGoodSuffix = ".last-good-2";
// A copy being put in the save's place, renamed over it once synced.
constexpr const char* kRestoringSuffix = ".restoring";
// Damaged files kept aside, per name; older ones are deleted.
constexpr int kKeepDamaged = 5;
constexpr auto kResumedNoticeFor = std::chrono::seconds(4);

// The value column has no declared type on purpose: with REAL affinity SQLite would
// store integral reals as integers and lose the sign of -0.0.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE kv(key TEXT NOT NULL, kind INTEGER NOT NULL, value,"
    " PRIMARY KEY(key, kind)) WITHOUT ROWID;"
    "CREATE TABLE kv_sum(id INTEGER PRIMARY KEY CHECK(id=0), digest INTEGER NOT NULL);"
    "INSERT INTO kv_sum VALUES(0, 0);"
    "PRAGMA application_id=1212961620;"
    "PRAGMA user_version=2;"
    "COMMIT;";
constexpr const char* kAddChecksum =
    "CREATE TABLE kv_sum(id INTEGER PRIMARY KEY CHECK(id=0), digest INTEGER NOT NULL);"
    "INSERT INTO kv_sum VALUES(0, 0);"
    "PRAGMA user_version=2;";
static_assert(kApplicationId == 1212961620);
static_assert(kSchemaVersion == 2);

constexpr const char* kUpsert =
    "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key, kind) DO UPDATE SET value=excluded.value";
constexpr const char* kErase = "DELETE FROM kv WHERE key=?1";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM kv";
constexpr const char* kSelectChecksum = "SELECT digest FROM kv_sum WHERE id=0";
constexpr const char* kWriteChecksum = "UPDATE kv_sum SET digest=?1 WHERE id=0";

using IntRows = std::map<std::string, int, std::less<>>;
using FloatRows = std::map<std::string, float, std::less<>>;

std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Of one row as loading reads it back: a NaN is stored as NULL and comes back quiet.
std::uint64_t row_hash(std::string_view key, int kind, std::uint64_t value_bits) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const unsigned char c : key) h = (h ^ c) * 0x100000001b3ull;
  return mix(mix(h ^ static_cast<std::uint64_t>(kind)) + value_bits);
}

// A sum over the rows, so that it does not depend on the order they are read in.
std::uint64_t rows_checksum(const IntRows& ints, const FloatRows& floats) {
  std::uint64_t sum = 0;
  for (const auto& [key, v] : ints)
    sum += row_hash(key, kKindInt, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
  for (const auto& [key, v] : floats) {
    const float stored = std::isnan(v) ? std::numeric_limits<float>::quiet_NaN() : v;
    sum += row_hash(key, kKindFloat, std::bit_cast<std::uint32_t>(stored));
  }
  return sum;
}

// Errors that mean "not allowed to write or create here", not "damaged".
bool is_access_error(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH;
}

// "file:" URI for a path, percent-encoding everything but unreserved characters and '/'.
std::string file_uri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

// A full disk shows at open as an I/O error: SQLite cannot size the WAL index.
bool is_full_disk(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

bool is_corruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs a statement that yields one integer (a pragma or a count).
int query_int(sqlite3* db, const char* sql, int& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      out = sqlite3_column_int(stmt, 0);
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      out = 0;
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

int query_int64(sqlite3* db, const char* sql, sqlite3_int64& out, bool& found) {
  sqlite3_stmt* stmt = nullptr;
  found = false;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) {
      out = sqlite3_column_int64(stmt, 0);
      found = true;
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

// Runs a statement that yields one text row; `out` is empty when there is no row.
int query_text(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* stmt = nullptr;
  out.clear();
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      if (const unsigned char* text = sqlite3_column_text(stmt, 0)) out = reinterpret_cast<const char*>(text);
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

std::filesystem::path with_suffix(const std::filesystem::path& p, const char* suffix) {
  std::filesystem::path out = p;
  out += suffix;
  return out;
}

// A zero-length file with no WAL holding its pages.
bool emptied(const std::filesystem::path& p) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec) || std::filesystem::file_size(p, ec) != 0 || ec) return false;
  const auto wal = std::filesystem::file_size(with_suffix(p, "-wal"), ec);
  return ec || wal == 0;
}

bool path_taken(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

// Renames `from` to `to` without ever replacing an existing `to`. Returns 0 or an errno.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef __linux__
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system does not support RENAME_NOREPLACE: check, then rename.
#endif
  if (path_taken(to)) return EEXIST;
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  return ec ? (ec.value() ? ec.value() : EIO) : 0;
}

std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// SQLite reads missing bytes at the end of a short file as zeros, so a file cut inside
// its last page can pass SQLite's own checks with rows silently gone. When no WAL could hold
// the missing pages, an SQLite file must be a whole number of pages and no shorter than
// its header says. Returns why the file is damaged, or "" when it looks whole, is empty
// (a new store) or is not an SQLite file at all (which SQLite itself reports).
std::string truncation_problem(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size == 0) return "";
  // No SQLite file is shorter than one 512-byte page (SQLite itself would take a
  // 1-byte file for an empty one and overwrite it).
  if (size < 512) return "it is only " + std::to_string(size) + " bytes long, too short for an SQLite file";
  const auto wal_size = std::filesystem::file_size(with_suffix(path, "-wal"), ec);
  if (!ec && wal_size > 0) return "";
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "";
  unsigned char h[100];
  const bool read = std::fread(h, 1, sizeof h, f) == sizeof h;
  std::fclose(f);
  if (!read || std::memcmp(h, "SQLite format 3", 16) != 0) return "";
  const std::uint32_t page = h[16] == 0 && h[17] == 1 ? 65536u : (std::uint32_t{h[16]} << 8) | h[17];
  if (page < 512 || page > 65536 || (page & (page - 1)) != 0) return "";  // SQLite will say
  if (size % page != 0) {
    return "it is truncated: " + std::to_string(size) + " bytes is not a whole number of " + std::to_string(page) +
           "-byte pages";
  }
  const std::uint32_t pages = be32(h + 28);
  if (pages != 0 && be32(h + 24) == be32(h + 92) && static_cast<std::uintmax_t>(pages) * page > size) {
    return "it is truncated: " + std::to_string(size) + " bytes, its header says " + std::to_string(pages) +
           " pages of " + std::to_string(page);
  }
  return "";
}

int load_rows(sqlite3* db, IntRows& ints, FloatRows& floats) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    // Writes bind a text key and an integer kind; a row stored with other types is another
    // primary key, which would shadow the written row at the next load.
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT || sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) continue;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const int length = sqlite3_column_bytes(stmt, 0);
    std::string key(text ? text : "", text ? static_cast<std::size_t>(length) : 0);
    const int kind = sqlite3_column_int(stmt, 1);
    const int type = sqlite3_column_type(stmt, 2);
    if (kind == kKindInt) {
      if (type != SQLITE_INTEGER) continue;
      const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) continue;
      ints.insert_or_assign(std::move(key), static_cast<int>(v));
    } else if (kind == kKindFloat) {
      float v;
      if (type == SQLITE_NULL) {
        v = std::numeric_limits<float>::quiet_NaN();  // SQLite stores a NaN as NULL
      } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
        v = static_cast<float>(sqlite3_column_double(stmt, 2));
      } else {
        continue;
      }
      floats.insert_or_assign(std::move(key), v);
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Why rows just loaded do not match the checksum stored with them, or "".
std::string checksum_problem(sqlite3* db, const IntRows& ints, const FloatRows& floats, int& rc) {
  sqlite3_int64 stored = 0;
  bool found = false;
  if ((rc = query_int64(db, kSelectChecksum, stored, found)) != SQLITE_OK) {
    if ((rc & 0xff) != SQLITE_ERROR) return "";
    rc = SQLITE_OK;  // no such table
    return "its checksum is missing";
  }
  if (!found) return "its checksum is missing";
  if (static_cast<std::uint64_t>(stored) != rows_checksum(ints, floats)) return "its rows do not match their checksum";
  return "";
}

// Why a last good copy cannot stand in for the save, or "" when it passes every check the
// save itself would have to pass.
std::string copy_problem(const std::filesystem::path& copy) {
  if (std::string problem = truncation_problem(copy); !problem.empty()) return problem;
  sqlite3* db = nullptr;
  std::string problem;
  const std::string uri = file_uri(copy.string()) + "?mode=ro";
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
  int app_id = 0, version = 0;
  if (rc == SQLITE_OK) rc = query_int(db, "PRAGMA application_id", app_id);
  if (rc == SQLITE_OK) rc = query_int(db, "PRAGMA user_version", version);
  std::string check;
  IntRows ints;
  FloatRows floats;
  if (rc != SQLITE_OK) {
    problem = std::string("reading it failed: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  } else if (app_id != kApplicationId || (version != kSchemaVersion && version != kSchemaWithoutChecksum)) {
    problem = "it is not a store of this version";
  } else if ((rc = query_text(db, "PRAGMA integrity_check", check)) != SQLITE_OK || check != "ok") {
    problem = "it is damaged: " + (rc == SQLITE_OK ? check : std::string(sqlite3_errmsg(db)));
  } else if ((rc = load_rows(db, ints, floats)) != SQLITE_OK) {
    problem = std::string("reading it failed: ") + sqlite3_errmsg(db);
  } else if (version == kSchemaVersion) {
    problem = checksum_problem(db, ints, floats, rc);
    if (rc != SQLITE_OK) problem = std::string("reading it failed: ") + sqlite3_errmsg(db);
  }
  sqlite3_close_v2(db);
  return problem;
}

// fsync of a folder, so that a rename in it lasts a power cut.
void sync_folder(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Copies `from` to `to` (created or emptied) and fsyncs it. Returns 0 or an errno.
int copy_synced(const std::filesystem::path& from, const std::filesystem::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    const int err = errno;
    ::close(in);
    return err;
  }
  int err = 0;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        err = errno;
        break;
      }
      done += put;
    }
    if (err) break;
  }
  if (!err && ::fsync(out) != 0) err = errno;
  if (::close(out) != 0 && !err) err = errno;
  ::close(in);
  return err;
}

// The numbers N of the files `name.corrupt-N` beside `file`.
std::vector<long> aside_numbers(const std::filesystem::path& file) {
  std::vector<long> numbers;
  const std::string prefix = file.filename().string() + ".corrupt-";
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return numbers;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;  // a side file (-wal) or not ours
    numbers.push_back(std::stol(std::string(digits)));
  }
  ::closedir(dir);
  return numbers;
}

// Moves `file`, with the WAL, journal and index beside it, to `file.corrupt-N` with N above
// every number taken, then deletes all but the newest few. Returns where it went, or an
// empty path with `error` set.
std::filesystem::path move_aside_numbered(const std::filesystem::path& file, std::string& error) {
  const std::vector<long> taken = aside_numbers(file);
  long n = taken.empty() ? 1 : *std::max_element(taken.begin(), taken.end()) + 1;
  std::filesystem::path aside;
  for (;; ++n) {
    aside = with_suffix(file, (".corrupt-" + std::to_string(n)).c_str());
    if (path_taken(aside)) continue;
    const int err = rename_no_replace(file, aside);
    if (err == EEXIST) continue;  // lost a race for this name: try the next
    if (err != 0) {
      error = "renaming to " + aside.string() + ": " + std::generic_category().message(err);
      return {};
    }
    break;
  }
  // A leftover WAL or journal would be replayed into the next file of that name, so it goes
  // with the file it belongs to.
  for (const char* suffix : {"-wal", "-journal", "-shm"}) {
    const std::filesystem::path side = with_suffix(file, suffix);
    if (!path_taken(side)) continue;
    const int side_err = rename_no_replace(side, with_suffix(aside, suffix));
    if (side_err != 0) {
      std::error_code ec;
      if (std::strcmp(suffix, "-shm") == 0 && std::filesystem::remove(side, ec)) continue;  // an index only
      error = "moving " + side.string() + ": " + std::generic_category().message(side_err);
      return {};
    }
  }
  for (const long old : taken) {
    if (old > n - kKeepDamaged) continue;
    const std::filesystem::path gone = with_suffix(file, (".corrupt-" + std::to_string(old)).c_str());
    for (const char* suffix : {"", "-wal", "-journal", "-shm"}) {
      std::error_code ec;
      std::filesystem::remove(with_suffix(gone, suffix), ec);
    }
  }
  return aside;
}

void remove_with_sides(const std::filesystem::path& file) {
  for (const char* suffix : {"", "-wal", "-journal", "-shm"}) {
    std::error_code ec;
    std::filesystem::remove(with_suffix(file, suffix), ec);
  }
}

}  // namespace

Store::Store(std::filesystem::path path, Warn warn) : path_(std::move(path)), warn_(std::move(warn)) {
  if (!path_.empty()) open_db();
}

// A clean exit: what is left is committed (paused writes are tried once more), the WAL is
// folded into the file and cut to nothing, and the last good copy is brought up to date.
Store::~Store() {
  commit();
  if (paused_) retry_unwritten(true);
  if (paused_) {
    warn("store: " + std::to_string(unwritten_.size()) + " changed values could not be written to " + path_.string() +
         " before the game closed");
  }
  stop_checkpointer();
  if (db_ && !paused_) {
    sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    save_last_good();
  }
  close_db();
}

int Store::get_int(std::string_view key, int fallback) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? fallback : it->second;
}

float Store::get_float(std::string_view key, float fallback) const {
  auto it = floats_.find(key);
  return it == floats_.end() ? fallback : it->second;
}

bool Store::background_idle() const { return !checkpointer_ || checkpointer_->idle(); }

bool Store::has_int(std::string_view key) const { return ints_.find(key) != ints_.end(); }
bool Store::has_float(std::string_view key) const { return floats_.find(key) != floats_.end(); }
bool Store::has_key(std::string_view key) const { return has_int(key) || has_float(key); }

void Store::set_int(std::string_view key, int value) {
  auto it = ints_.find(key);
  if (it != ints_.end()) {
    if (it->second == value) return;  // already committed (or memory-only anyway)
    it->second = value;
  } else {
    ints_.emplace(std::string(key), value);
  }
  queue_row(key, kKindInt, value);
}

void Store::set_float(std::string_view key, float value) {
  auto it = floats_.find(key);
  if (it != floats_.end()) {
    if (std::bit_cast<std::uint32_t>(it->second) == std::bit_cast<std::uint32_t>(value)) return;
    it->second = value;
  } else {
    floats_.emplace(std::string(key), value);
  }
  queue_row(key, kKindFloat, value);
}

void Store::delete_key(std::string_view key) {
  bool had = false;
  if (auto it = ints_.find(key); it != ints_.end()) {
    ints_.erase(it);
    had = true;
  }
  if (auto it = floats_.find(key); it != floats_.end()) {
    floats_.erase(it);
    had = true;
  }
  if (had) queue_erase(key);
}

void Store::commit() {
  if (!db_) {
    pending_.clear();
    return;
  }
  if (paused_) {
    retry_unwritten(false);
    return;
  }
  if (pending_.empty()) return;
  std::vector<PendingWrite> writes = std::move(pending_);
  pending_.clear();
  if (fail_writes_) {
    pause_saving(SQLITE_FULL, std::move(writes));
    return;
  }
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const PendingWrite& write : writes) {
    if (rc != SQLITE_OK) break;
    rc = apply(write);
  }
  if (rc == SQLITE_OK) rc = write_checksum();
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    pause_saving(rc, std::move(writes));
  }
}

// The memory holds the latest value of every key, so the writes a failed commit kept need
// only their keys: a retry writes each key once, whatever happened to it meanwhile.
void Store::pause_saving(int rc, std::vector<PendingWrite> writes) {
  for (PendingWrite& write : writes) unwritten_.insert(std::move(write.key));
  next_retry_ = std::chrono::steady_clock::now() + retry_period_;
  disk_full_ = (rc & 0xff) == SQLITE_FULL;
  resumed_ = false;
  if (paused_) return;
  paused_ = true;
  warn("store: writing to " + path_.string() + " failed: " + sqlite3_errstr(rc) +
       "; saving is paused, the values are kept in memory and written once the disk takes them");
}

void Store::retry_unwritten(bool now) {
  for (PendingWrite& write : pending_) unwritten_.insert(std::move(write.key));
  pending_.clear();
  if (!now && std::chrono::steady_clock::now() < next_retry_) return;
  int rc = fail_writes_ ? SQLITE_FULL : write_keys(unwritten_);
  if (rc != SQLITE_OK) {
    next_retry_ = std::chrono::steady_clock::now() + retry_period_;
    disk_full_ = (rc & 0xff) == SQLITE_FULL;
    return;
  }
  warn("store: saving to " + path_.string() + " resumed; the " + std::to_string(unwritten_.size()) +
       " values changed meanwhile are written");
  unwritten_.clear();
  paused_ = false;
  resumed_ = true;
  resumed_at_ = std::chrono::steady_clock::now();
}

int Store::write_keys(const std::set<std::string, std::less<>>& keys) {
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (const std::string& key : keys) {
    if (rc != SQLITE_OK) break;
    rc = apply(PendingWrite{key, 0, 0.0, true});
    if (rc == SQLITE_OK) {
      if (auto it = ints_.find(key); it != ints_.end())
        rc = apply(PendingWrite{key, kKindInt, double(it->second), false});
    }
    if (rc == SQLITE_OK) {
      if (auto it = floats_.find(key); it != floats_.end())
        rc = apply(PendingWrite{key, kKindFloat, double(it->second), false});
    }
  }
  if (rc == SQLITE_OK) rc = write_checksum();
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

// After the frame's writes the memory holds what the file will: the checksum is of that.
int Store::write_checksum() {
  sqlite3_bind_int64(checksum_, 1, static_cast<sqlite3_int64>(rows_checksum(ints_, floats_)));
  const int rc = sqlite3_step(checksum_);
  sqlite3_reset(checksum_);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Store::notice() const {
  if (paused_) return disk_full_ ? "Saving paused: the disk is full" : "Saving paused: the save cannot be written";
  if (resumed_ && std::chrono::steady_clock::now() - resumed_at_ < kResumedNoticeFor) return "Saving resumed";
  return "";
}

void Store::checkpoint() {
  if (!db_ || paused_) return;
  const auto held = checkpointer_ ? checkpointer_->hold() : std::unique_lock<std::mutex>();
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::filesystem::path Store::last_good_copy() const { return with_suffix(path_, kLastGoodSuffix); }
std::filesystem::path Store::older_good_copy() const { return with_suffix(path_, kOlderGoodSuffix); }

bool Store::open_db() {
  std::error_code ec;
  const std::filesystem::path parent = path_.parent_path();
  if (!parent.empty()) {
    std::filesystem::create_directories(parent, ec);
    if (ec) {
      unavailable("cannot create the folder " + parent.string() + " (" + ec.message() + ")");
      return false;
    }
  }
  // What a kill inside a restore or a copy leaves; the file each was made from is still there.
  remove_with_sides(with_suffix(path_, kRestoringSuffix));
  remove_with_sides(with_suffix(last_good_copy(), "-new"));

  std::string reason;
  int rc = SQLITE_OK;
  switch (try_open(reason, rc)) {
    case Opened::ok:
      if (!fresh_) save_last_good();
      return true;
    case Opened::failed:
      // A store that cannot even be opened for writing (read-only file system or
      // folder, full disk) still shows the values it holds.
      if ((is_access_error(rc) || is_full_disk(rc)) && ints_.empty() && floats_.empty()) load_read_only();
      unavailable(reason);
      return false;
    case Opened::not_a_store:
      break;
  }

  close_db();
  ints_.clear();
  floats_.clear();
  std::string damaged;
  if (path_taken(path_)) {
    std::string error;
    if (!move_aside(error)) {
      unavailable(path_.string() + " is not a valid store (" + reason + ") and could not be moved aside (" + error +
                  ")");
      return false;
    }
    damaged = path_.string() + " is not a valid store (" + reason + "); moved it to " + moved_aside_.string();
  } else {
    damaged = path_.string() + " is missing";
  }
  std::string told;
  if (restore_last_good(damaged, told)) return true;

  std::string again;
  switch (try_open(again, rc)) {
    case Opened::ok:
      warn("store: " + damaged + told + ", so an empty store started at " + path_.string());
      return true;
    case Opened::failed:
      unavailable(damaged + told + "; " + again);
      return false;
    case Opened::not_a_store:
      unavailable(damaged + told + "; " + path_.string() +
                  " is still not a valid store after moving the old file aside (" + again + ")");
      return false;
  }
  return false;
}

Store::Opened Store::try_open(std::string& reason, int& failed_rc) {
  close_db();
  failed_rc = SQLITE_OK;
  const std::string where = path_.string();
  auto sql_error = [&](const char* doing, int rc) {
    failed_rc = rc;
    reason = std::string(doing) + " " + where + " failed: " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return is_corruption(rc) ? Opened::not_a_store : Opened::failed;
  };

  if (std::string problem = truncation_problem(path_); !problem.empty()) {
    reason = std::move(problem);
    return Opened::not_a_store;
  }
  // An empty file is a new store, unless a store has been opened here before: then it is
  // one that lost its contents.
  const bool copied = path_taken(last_good_copy()) || path_taken(older_good_copy());
  if (emptied(path_) && copied) {
    reason = "it is empty";
    return Opened::not_a_store;
  }
  // The save is gone but a copy of it is not: a kill between moving a damaged file aside and
  // putting the copy in its place, or a file deleted by hand.
  if (!path_taken(path_) && copied) {
    reason = "it is missing";
    return Opened::not_a_store;
  }

  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(where.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    Opened result = sql_error("opening", rc);
    close_db();
    return result == Opened::not_a_store ? result : Opened::failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_handler(db_, &Store::on_busy, this);
  // Until the file is known to be ours, closing must not checkpoint a foreign WAL into
  // it or delete that WAL: a file that is moved aside stays as it was found.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  int app_id = 0, version = 0, objects = 0;
  if ((rc = query_int(db_, "PRAGMA application_id", app_id)) != SQLITE_OK) return sql_error("reading", rc);
  if ((rc = query_int(db_, "PRAGMA user_version", version)) != SQLITE_OK) return sql_error("reading", rc);
  if ((rc = query_int(db_, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK)
    return sql_error("reading", rc);

  const bool fresh = app_id == 0 && version == 0 && objects == 0;
  fresh_ = fresh;
  // A file without a schema is adopted; stray pages in it would fail the check at the next
  // start and take the writes of this one aside with them.
  if (fresh && !whole(reason, rc)) return rc == SQLITE_OK ? Opened::not_a_store : sql_error("checking", rc);
  if (!fresh) {
    if (app_id != kApplicationId) {
      reason = "it is an SQLite database of another program (application_id " + std::to_string(app_id) + ")";
      return Opened::not_a_store;
    }
    if (version > kSchemaVersion) {
      reason = where + " was written by a newer version (schema " + std::to_string(version) + ", this build knows " +
               std::to_string(kSchemaVersion) + "); it is left untouched";
      return Opened::failed;
    }
    if (version != kSchemaVersion && version != kSchemaWithoutChecksum) {
      reason = "unknown schema version " + std::to_string(version);
      return Opened::not_a_store;
    }
    if (!whole(reason, rc)) return rc == SQLITE_OK ? Opened::not_a_store : sql_error("checking", rc);
    if ((rc = load_all()) != SQLITE_OK) {
      ints_.clear();
      floats_.clear();
      if ((rc & 0xff) == SQLITE_ERROR) {  // e.g. no such table / column
        reason = std::string("its schema is not a store's: ") + sqlite3_errmsg(db_);
        return Opened::not_a_store;
      }
      return sql_error("loading", rc);
    }
    if (version == kSchemaVersion) {
      reason = checksum_problem(db_, ints_, floats_, rc);
      if (rc != SQLITE_OK) return sql_error("loading", rc);
      if (!reason.empty()) {
        ints_.clear();
        floats_.clear();
        return Opened::not_a_store;
      }
    }
  }

  if (sqlite3_db_readonly(db_, "main") == 1) {
    reason = where + " is read-only";
    return Opened::failed;  // values already loaded stay readable from memory
  }

  std::string mode;
  if ((rc = query_text(db_, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return sql_error("setting up", rc);
  // In WAL mode a commit need not wait for an fsync to stay whole; a rollback journal (a
  // file system that cannot do WAL) needs synchronous=FULL for that.
  const char* sync = mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
  if ((rc = sqlite3_exec(db_, sync, nullptr, nullptr, nullptr)) != SQLITE_OK) return sql_error("setting up", rc);
  if ((rc = sqlite3_exec(db_, kWalSizeLimit, nullptr, nullptr, nullptr)) != SQLITE_OK)
    return sql_error("setting up", rc);
  sqlite3_wal_autocheckpoint(db_, kWalCapPages);

  if (fresh) {
    rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      Opened result = sql_error("creating the store in", rc);
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return result;
    }
  }

  rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, kErase, -1, SQLITE_PREPARE_PERSISTENT, &erase_, nullptr);
  // A store of the schema before the checksum gets it, covering the rows it holds now.
  if (rc == SQLITE_OK && version == kSchemaWithoutChecksum) {
    rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kAddChecksum, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v3(db_, kWriteChecksum, -1, SQLITE_PREPARE_PERSISTENT, &checksum_, nullptr);
    if (rc == SQLITE_OK) rc = write_checksum();
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      Opened result = sql_error("adding a checksum to", rc);
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return result == Opened::not_a_store || (rc & 0xff) == SQLITE_ERROR ? Opened::not_a_store : result;
    }
  }
  if (rc == SQLITE_OK && !checksum_)
    rc = sqlite3_prepare_v3(db_, kWriteChecksum, -1, SQLITE_PREPARE_PERSISTENT, &checksum_, nullptr);
  if (rc != SQLITE_OK) {
    if ((rc & 0xff) == SQLITE_ERROR) {
      reason = std::string("its schema is not a store's: ") + sqlite3_errmsg(db_);
      return Opened::not_a_store;
    }
    return sql_error("preparing", rc);
  }

  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (mode == "wal") start_checkpointer();
  return Opened::ok;
}

void Store::start_checkpointer() {
  std::string error;
  checkpointer_ = Checkpointer::start(path_, kCheckpointTiming, error);
  if (checkpointer_) {
    sqlite3_wal_hook(db_, &Store::on_wal_commit, this);
  } else {
    warn("store: cannot fold the WAL of " + path_.string() + " into it in the background (" + error +
         "); commits do it every " + std::to_string(kWalCapPages) + " pages");
  }
}

void Store::stop_checkpointer() {
  if (!checkpointer_) return;
  sqlite3_wal_autocheckpoint(db_, kWalCapPages);
  checkpointer_.reset();
}

// Another program holding the lock is waited for about a second, then the write fails. The
// store's own thread holds it only to start the WAL over, for one fsync however slow the disk,
// and a commit waits for that: it would have paid the same fsync itself.
int Store::on_busy(void* store, int count) {
  Store& self = *static_cast<Store*>(store);
  if (count == 0) self.foreign_waits_ = 0;
  if (self.checkpointer_ && self.checkpointer_->restarting()) {
    ::usleep(50);
    return 1;
  }
  // Short steps first: most locks are about to go.
  ++self.foreign_waits_;
  if (self.foreign_waits_ > kShortBusyWaits + kBusyTimeoutMs) return 0;
  ::usleep(self.foreign_waits_ <= kShortBusyWaits ? 50 : 1000);
  return 1;
}

// Runs in the commit, after its write lock is released.
int Store::on_wal_commit(void* store, sqlite3* db, const char*, int wal_pages) {
  Checkpointer& checkpointer = *static_cast<Store*>(store)->checkpointer_;
  if (wal_pages < kWalCapPages) {
    checkpointer.committed(wal_pages);
  } else {
    // The thread has not caught up (commits back to back never leave it the gap it needs
    // to finish between two of them and let the WAL restart): this commit does it.
    const auto held = checkpointer.hold();
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
  // Anything else would report the committed frame as failed.
  return SQLITE_OK;
}

// Not quick_check: it misses rows out of key order, and in such a file a write can land on
// one of two rows for a key while loading takes the other.
bool Store::whole(std::string& reason, int& rc) {
  std::string check;
  if ((rc = query_text(db_, "PRAGMA integrity_check", check)) != SQLITE_OK) return false;
  if (check == "ok") return true;
  reason = "it is damaged: " + check;
  return false;
}

int Store::load_all() { return load_rows(db_, ints_, floats_); }

void Store::load_read_only() {
  close_db();
  std::error_code ec;
  if (std::filesystem::file_size(path_, ec) == 0 || ec) return;
  // immutable=1: no locks and no -shm, which a read-only place or a full disk cannot
  // hold. Only used when nothing can write there anyway.
  const std::string uri = file_uri(path_.string()) + "?immutable=1";
  if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    int app_id = 0, version = 0;
    const bool ours = query_int(db_, "PRAGMA application_id", app_id) == SQLITE_OK &&
                      query_int(db_, "PRAGMA user_version", version) == SQLITE_OK && app_id == kApplicationId &&
                      (version == kSchemaVersion || version == kSchemaWithoutChecksum);
    int rc = SQLITE_OK;
    if (!ours || load_all() != SQLITE_OK ||
        (version == kSchemaVersion && (!checksum_problem(db_, ints_, floats_, rc).empty() || rc != SQLITE_OK))) {
      ints_.clear();
      floats_.clear();
    }
  }
  close_db();
}

bool Store::move_aside(std::string& error) {
  moved_aside_ = move_aside_numbered(path_, error);
  return !moved_aside_.empty();
}

void Store::unavailable(const std::string& why) {
  close_db();
  warned_ = true;
  warn("store: " + why + "; values are kept in memory only");
}

void Store::queue_row(std::string_view key, int kind, double value) {
  if (db_) pending_.push_back(PendingWrite{std::string(key), kind, value, false});
}

void Store::queue_erase(std::string_view key) {
  if (db_) pending_.push_back(PendingWrite{std::string(key), 0, 0.0, true});
}

int Store::apply(const PendingWrite& write) {
  sqlite3_stmt* stmt = write.erase ? erase_ : upsert_;
  sqlite3_bind_text(stmt, 1, write.key.data(), static_cast<int>(write.key.size()), SQLITE_STATIC);
  if (!write.erase) {
    sqlite3_bind_int(stmt, 2, write.kind);
    if (write.kind == kKindInt) {
      sqlite3_bind_int64(stmt, 3, static_cast<sqlite3_int64>(write.value));
    } else if (std::isnan(write.value)) {
      sqlite3_bind_null(stmt, 3);
    } else {
      sqlite3_bind_double(stmt, 3, write.value);
    }
  }
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Each copy is checked as the save would be before it is put in its place, so a damaged
// copy never replaces a damaged save; a damaged copy is moved aside like the save.
bool Store::restore_last_good(const std::string& damaged, std::string& told) {
  const std::filesystem::path restoring = with_suffix(path_, kRestoringSuffix);
  for (const std::filesystem::path& copy : {last_good_copy(), older_good_copy()}) {
    if (!path_taken(copy)) continue;
    std::string problem = copy_problem(copy);
    if (problem.empty()) {
      remove_with_sides(restoring);
      // Never into the save itself: a kill then would leave a half-copied file, or an empty one
      // with a hot journal, where the save was. Until the rename there is no save at all,
      // which the next open treats as damage and restores again.
      const int err = copy_synced(copy, restoring);
      if (err == 0 && std::rename(restoring.c_str(), path_.c_str()) == 0) {
        sync_folder(path_);
        std::string again;
        int rc = SQLITE_OK;
        switch (try_open(again, rc)) {
          case Opened::ok:
            restored_ = true;
            warn("store: " + damaged + told + " and put the last good copy " + copy.string() + " in its place");
            return true;
          case Opened::failed:
            told += "; opening the copy put in its place failed (" + again + ")";
            return false;
          case Opened::not_a_store:
            close_db();
            ints_.clear();
            floats_.clear();
            remove_with_sides(path_);
            problem = "it is not a valid store either (" + again + ")";
            break;
        }
      } else {
        problem = "copying it failed: " + std::generic_category().message(err ? err : errno);
        remove_with_sides(restoring);
        told += "; the last good copy " + copy.string() + " cannot replace it (" + problem + ")";
        continue;
      }
    }
    std::string error;
    const std::filesystem::path aside = move_aside_numbered(copy, error);
    told += "; the last good copy " + copy.string() + " cannot replace it (" + problem + ")" +
            (aside.empty() ? " and could not be moved aside (" + error + ")" : ", moved it to " + aside.string());
  }
  return false;
}

// Written to a new file that then replaces the copy whole: a kill or a full disk halfway
// leaves the previous copy as it was. The copy it replaces becomes the older generation,
// unless it is damaged: then it is moved aside and the older generation stays.
void Store::save_last_good() {
  if (!db_ || paused_) return;
  const std::filesystem::path good = last_good_copy();
  const std::filesystem::path fresh = with_suffix(good, "-new");
  remove_with_sides(fresh);
  sqlite3* to = nullptr;
  int rc =
      sqlite3_open_v2(fresh.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(to, "PRAGMA journal_mode=OFF; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", db_, "main");
    rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(to);
    const int finished = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) rc = finished;
  }
  // The copied header says WAL like the save's; the copy is a single file.
  if (rc == SQLITE_OK) rc = sqlite3_exec(to, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  sqlite3_close_v2(to);
  if (rc != SQLITE_OK) {
    warn("store: cannot make the last good copy " + good.string() + " (" + sqlite3_errstr(rc) + ")");
    remove_with_sides(fresh);
    return;
  }
  std::error_code ec;
  if (path_taken(good)) {
    if (copy_problem(good).empty()) {
      std::filesystem::rename(good, older_good_copy(), ec);
    } else {
      std::string error;
      move_aside_numbered(good, error);
    }
  }
  std::filesystem::rename(fresh, good, ec);
  if (ec) {
    warn("store: cannot make the last good copy " + good.string() + " (" + ec.message() + ")");
    remove_with_sides(fresh);
    return;
  }
  sync_folder(good);
}

void Store::warn(const std::string& message) {
  if (warn_) {
    warn_(message);
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

void Store::close_db() {
  stop_checkpointer();
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  sqlite3_finalize(checksum_);
  upsert_ = nullptr;
  erase_ = nullptr;
  checksum_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

}  // namespace hl
