// Save files from outside the store, as another reader or a damaged disk would leave them: a
// key's integer value as the next start would read it, the file's bytes, and raw SQL on it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// A key's integer value, -1 when the file or the key is not there.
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

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void exec_sql(const std::filesystem::path& p, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// A fresh folder for a save file, removed afterwards, and the store's warnings collected.
class SaveFolderTest : public ::testing::Test {
 protected:
  explicit SaveFolderTest(const char* name) : name_(name) {}
  void SetUp() override {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / (std::string("haulage-") + name_ + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path save() const { return dir_ / "save.db"; }
  std::filesystem::path last_good() const { return dir_ / "save.db.last-good"; }
  std::function<void(const std::string&)> collect() {
    return [this](const std::string& w) { warnings_.push_back(w); };
  }

  std::filesystem::path dir_;
  std::vector<std::string> warnings_;

 private:
  const char* name_;
};
