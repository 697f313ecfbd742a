// What another reader of a save file sees, as the next start would: a key's integer value, -1
// when the file or the key is not there.
#pragma once

#include <sqlite3.h>

#include <filesystem>

inline int on_disk(const std::filesystem::path& p, const char* key) {
  sqlite3* db = nullptr;
  int value = -1;
  if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key=?1 AND kind=0", -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
      if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}
