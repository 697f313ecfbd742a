// Tests for console::output_file: a script's screenshots stay under its output folder, off the
// save and the game's data.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/console/output_path.h"

namespace fs = std::filesystem;

namespace {

// The save and the data folder are placed inside the output folder, so their refusals cannot come
// from leaving it. The link "up" leads back to the root, which gives a path that escapes without
// any ".." in it.
TEST(OutputFile, OnlyNewFilesAndPicturesUnderTheFolderAreWritten) {
  std::string tmpl = (fs::temp_directory_path() / "haulage-out-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
  const fs::path root = tmpl;
  const fs::path out = root / "shots", data = out / "data", save = out / "save.db";
  fs::create_directories(data);
  std::ofstream(out / "old.png", std::ios::binary) << "\x89PNG\r\n\x1a\n and the rest";
  std::ofstream(out / "notes.txt") << "the player's notes";
  fs::create_directory_symlink(root, out / "up");

  struct Case {
    const char* name;
    const char* refused;  // a part of the error, or nullptr when the file may be written
  };
  // The order matters: "levels" is refused as an existing folder, which the row for
  // levels/1/start.png has made. old.png may be written over because it starts with the PNG
  // signature, while notes.txt does not.
  const Case cases[] = {
      {"menu.png", nullptr},
      {"levels/1/start.png", nullptr},
      {"old.png", nullptr},
      {"./menu.png", nullptr},
      {"/etc/menu.png", "is an absolute path"},
      {"../menu.png", "goes up out of the output folder"},
      {"levels/../../menu.png", "goes up out of the output folder"},
      {"up/menu.png", "leads out of the output folder"},
      {"save.db", "would write over the save"},
      {"save.db.last-good", "would write over the save"},
      {"data/models/truck.png", "lies in the game's data folder"},
      {"notes.txt", "which is not a PNG"},
      {"levels", "which is not a PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file;
    const std::string err = hl::console::output_file(out, c.name, save, data, file);
    if (c.refused) {
      EXPECT_NE(err.find(c.refused), std::string::npos) << err;
      EXPECT_TRUE(file.empty());
    } else {
      // An accepted name comes back as a resolved path with its parent folders already made, so
      // the caller can write straight to it. A refused one leaves the path empty.
      EXPECT_EQ(err, "");
      EXPECT_EQ(file, fs::weakly_canonical(out / c.name));
      EXPECT_TRUE(fs::is_directory(file.parent_path()));
    }
  }
  fs::remove_all(root);
}

}  // namespace
