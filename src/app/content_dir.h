// Where the game's content lives when the command line does not name it.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace hl {

struct ContentSearch {
  std::optional<std::filesystem::path> found;
  std::vector<std::filesystem::path> looked;  // every folder tried, in order, for the error
};

// A build tree keeps `data` beside the executable; an installed game keeps its content at
// `installed_dir`, relative to the folder of the executable. A folder counts only when it
// holds the scene list, build.json, so a stray `data` folder is passed over.
ContentSearch find_content_dir(const std::filesystem::path& executable, const std::filesystem::path& installed_dir);

// The running program's own file, whichever way it was started; `argv0` is the fallback
// where the system cannot tell.
std::filesystem::path running_executable(const char* argv0);

}  // namespace hl
