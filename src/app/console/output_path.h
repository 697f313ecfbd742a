// Where a script's screenshots go: under one output folder, never onto the save or the data.
#pragma once

#include <filesystem>
#include <string>

namespace hl::console {

// The file `name` stands for under `folder`, created folders and all, in `out`; or why it may
// not be written: `name` is absolute, has a ".." in it, leads out of the folder through a link,
// is the save file or one beside it of the same name, lies in the data folder, or is an existing
// file that is not a PNG.
std::string output_file(const std::filesystem::path& folder, const std::string& name, const std::filesystem::path& save,
                        const std::filesystem::path& data, std::filesystem::path& out);

}  // namespace hl::console
