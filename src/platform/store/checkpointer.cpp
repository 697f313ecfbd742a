// Background checkpoints for a store in WAL mode.
//
// Threads: the connection is opened here and from then on used only by the thread (SQLite's
// rule for a connection opened with SQLITE_OPEN_NOMUTEX), except for sqlite3_interrupt,
// which may be called from any thread. Locks: a PASSIVE checkpoint takes only the checkpoint
// lock and, while it copies, the WAL's first read slot; a writer then starts its read in
// another slot, so it is never refused. The connection has no busy handler: if another
// process holds the checkpoint lock, this checkpoint gives up at once and the next one tries.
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
  rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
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
    lock.unlock();
    {
      std::lock_guard running(running_);
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    lock.lock();
  }
}

}  // namespace hl
