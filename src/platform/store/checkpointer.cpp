// Background checkpoints for a store in WAL mode.
//
// Threads: the connection is opened here and from then on used only by the thread (SQLite's
// rule for a connection opened with SQLITE_OPEN_NOMUTEX), except for sqlite3_interrupt,
// which may be called from any thread. Locks: a PASSIVE checkpoint takes only the checkpoint
// lock and, while it copies, the WAL's first read slot; a writer then starts its read in
// another slot, so it is never refused. The connection has no busy handler: if another
// process holds the checkpoint lock, or a commit the write lock, the thread gives up at once
// and tries at its next wake. Starting the WAL over takes the write lock for one fsync; the
// store's busy handler lets a commit wait for that (see Store::on_busy).
#include "platform/store/checkpointer.h"

#include <sqlite3.h>

#include <system_error>

namespace hl {

std::unique_ptr<Checkpointer> Checkpointer::start(const std::filesystem::path& file, Timing timing,
                                                  std::string& error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](const std::string& why) {
    error = why;
    sqlite3_close_v2(db);
    return nullptr;
  };
  if (rc != SQLITE_OK) return fail(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_extended_result_codes(db, 1);
  // The store's own connection closes last and folds the WAL in then; this one must not.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // A checkpoint fsyncs the WAL before copying it and the file before the WAL may restart,
  // as it does on the store's connection: with synchronous=OFF it would do neither.
  // The WAL is cut back to the store's limit when this connection starts it over.
  rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=1048576", nullptr, nullptr, nullptr);
  // Reading opens the WAL; until then the connection has nothing to checkpoint, and does not
  // know the file's journal mode.
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
  bool wal = false;
  if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* mode = sqlite3_column_text(stmt, 0);
    wal = mode && std::string(reinterpret_cast<const char*>(mode)) == "wal";
  }
  if (rc == SQLITE_OK) rc = sqlite3_finalize(stmt);
  if (rc != SQLITE_OK) return fail(sqlite3_errmsg(db));
  if (!wal) return fail("the file is not in WAL mode");

  std::unique_ptr<Checkpointer> checkpointer(new Checkpointer(db, timing));
  try {
    checkpointer->thread_ = std::thread([c = checkpointer.get()] { c->run(); });
  } catch (const std::system_error& e) {
    checkpointer->db_ = nullptr;
    return fail(std::string("cannot start its thread: ") + e.what());
  }
  return checkpointer;
}

Checkpointer::Checkpointer(sqlite3* db, Timing timing) : db_(db), timing_(timing) {}

Checkpointer::~Checkpointer() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    // The store folds in whatever is left when it closes; no need to finish copying first.
    sqlite3_interrupt(db_);
    thread_.join();
  }
  sqlite3_close_v2(db_);
}

void Checkpointer::committed(int wal_pages) {
  std::lock_guard lock(mutex_);
  dirty_ = true;
  if (wal_pages >= timing_.wake_pages && !due_) {
    due_ = true;
    wake_.notify_one();
  }
}

void Checkpointer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, timing_.period, [this] { return stop_ || due_; });
    if (stop_) return;
    if (!due_ && !dirty_) continue;
    due_ = false;
    dirty_ = false;
    working_ = true;
    lock.unlock();
    {
      std::lock_guard running(running_);
      int frames = 0, folded = 0;
      const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &folded);
      if (rc == SQLITE_OK && frames > 0 && folded == frames) start_wal_over();
    }
    lock.lock();
    working_ = false;
  }
}

// A write that begins while every frame of the WAL is in the file writes from the WAL's start
// again, after a new header and its fsync. This one rewrites the schema version it reads, so
// it changes nothing; if a commit came in between, it merely adds a frame.
void Checkpointer::start_wal_over() {
  restarting_ = true;
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &stmt, nullptr);
    const bool read = rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW;
    const std::string again = read ? "PRAGMA user_version=" + std::to_string(sqlite3_column_int(stmt, 0)) : "";
    sqlite3_finalize(stmt);
    rc = read ? sqlite3_exec(db_, again.c_str(), nullptr, nullptr, nullptr) : SQLITE_ERROR;
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  restarting_ = false;
}

}  // namespace hl
