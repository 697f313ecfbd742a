// Finding the content without --data: a build tree's data beside the program first, then the
// installed folder relative to it, and every folder tried is named when neither holds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "app/content_dir.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

class ContentDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("haulage-content-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "bin");
  }
  void TearDown() override { fs::remove_all(root); }
  // A content folder is one that holds the scene list.
  void content_at(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "build.json") << "{ \"scenes\": [] }\n";
  }
  fs::path program() const { return root / "bin" / "haulage"; }
  fs::path installed() const { return (root / "bin" / HAULAGE_INSTALLED_CONTENT).lexically_normal(); }
  fs::path root;
};

TEST_F(ContentDirTest, BuildTreeDataBesideTheProgramComesFirst) {
  content_at(root / "bin" / "data");
  content_at(installed());
  ContentSearch search = find_content_dir(program(), HAULAGE_INSTALLED_CONTENT);
  ASSERT_TRUE(search.found);
  EXPECT_EQ(*search.found, root / "bin" / "data");
}

TEST_F(ContentDirTest, InstalledContentIsFoundRelativeToThePrefix) {
  content_at(installed());
  // A folder named data without the scene list is someone else's, not the game's.
  fs::create_directories(root / "bin" / "data");
  ContentSearch search = find_content_dir(program(), HAULAGE_INSTALLED_CONTENT);
  ASSERT_TRUE(search.found);
  EXPECT_EQ(*search.found, installed());
}

TEST_F(ContentDirTest, NamesEveryFolderItTriedWhenNoneHoldsTheContent) {
  ContentSearch search = find_content_dir(program(), HAULAGE_INSTALLED_CONTENT);
  EXPECT_FALSE(search.found);
  EXPECT_EQ(search.looked, (std::vector<fs::path>{root / "bin" / "data", installed()}));
}

TEST(RunningExecutable, IsThisTestProgramWhateverArgv0Says) {
  fs::path self = running_executable("not-the-program");
  EXPECT_EQ(self.filename(), "haulage_tests");
  EXPECT_TRUE(self.is_absolute());
}

}  // namespace
}  // namespace hl
