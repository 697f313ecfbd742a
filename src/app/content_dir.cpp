#include "app/content_dir.h"

#include <system_error>

namespace hl {

ContentSearch find_content_dir(const std::filesystem::path& executable, const std::filesystem::path& installed_dir) {
  ContentSearch search;
  const std::filesystem::path bin = executable.parent_path();
  for (const std::filesystem::path& dir : {bin / "data", (bin / installed_dir).lexically_normal()}) {
    search.looked.push_back(dir);
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir / "build.json", ec)) {
      search.found = dir;
      break;
    }
  }
  return search;
}

std::filesystem::path running_executable(const char* argv0) {
  std::error_code ec;
  // Resolves the links a packager or a player may put on the path (/usr/games/haulage -> ...),
  // so the content is looked for beside the real file.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self;
  std::filesystem::path given = argv0 ? argv0 : "";
  std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::absolute(given, ec), ec);
  return ec ? given : real;
}

}  // namespace hl
