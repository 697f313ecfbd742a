// Files that content names (scenes, a model's buffers, textures, sounds) stay inside the data folder.
#pragma once

#include <filesystem>
#include <string>

namespace hl {

// `file` (a path content named, joined to the folder it is relative to) made absolute and
// normal, in `out`; or why it may not be read: it is absolute or a ".." in it leads out of
// `data_dir`.
std::string content_file(const std::filesystem::path& data_dir, const std::filesystem::path& file,
                         std::filesystem::path& out);

}  // namespace hl
