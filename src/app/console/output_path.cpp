/*
 * Decides whether a screenshot name may be written and where. Checks on the name's text come
 * first, then those on the resolved path and on what already lies there. The result is an error
 * text, or empty on success, and only then is `out` set.
 */
#include "app/console/output_path.h"

#include <cstring>
#include <fstream>
#include <system_error>

namespace hl::console {

namespace {

namespace fs = std::filesystem;

// `inner` is `outer` or lies under it; both already canonical.
bool within(const fs::path& inner, const fs::path& outer) {
  // Compares whole path components, so /a/bc is not within /a/b although the text begins the same.
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
    if (i == inner.end() || *i != *o) return false;
  return true;
}

// A file shorter than the eight signature bytes fails the read and counts as no PNG, so an empty
// file is not overwritten either.
bool is_png(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[8] = {};
  return in.read(head, sizeof head) && std::memcmp(head, "\x89PNG\r\n\x1a\n", sizeof head) == 0;
}

}  // namespace

std::string output_file(const fs::path& folder, const std::string& name, const fs::path& save, const fs::path& data,
                        fs::path& out) {
  const fs::path relative(name);
  const std::string where =
      " (screenshots are written under " + folder.string() + ", the script's folder or --out DIR)";
  // Joining an absolute path to the base would drop the base altogether.
  if (relative.is_absolute()) return "'" + name + "' is an absolute path" + where;
  for (const fs::path& part : relative)
    if (part == "..") return "'" + name + "' goes up out of the output folder with '..'" + where;
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) return "the output folder " + folder.string() + " cannot be used: " + ec.message();
  // Resolving links here lets the next test catch a link inside the folder that points out of it;
  // a name such as "." resolves to the folder itself and is refused as well.
  const fs::path file = fs::weakly_canonical(base / relative, ec);
  if (ec) return "'" + name + "' cannot be resolved: " + ec.message();
  if (!within(file, base) || file == base) return "'" + name + "' leads out of the output folder" + where;
  if (!save.empty()) {
    const fs::path saved = fs::weakly_canonical(fs::absolute(save, ec), ec);
    // Holds the full file name, extension included. The prefix match covers companions such as
    // save.db-wal beside save.db.
    const std::string stem = saved.filename().string();
    if (!ec && file.parent_path() == saved.parent_path() && file.filename().string().rfind(stem, 0) == 0)
      return "'" + name + "' would write over the save " + saved.string() + " or a file of its";
  }
  if (!data.empty()) {
    const fs::path content = fs::weakly_canonical(fs::absolute(data, ec), ec);
    if (!ec && within(file, content)) return "'" + name + "' lies in the game's data folder " + content.string();
  }
  // The status is taken without following links, so a dangling link counts as existing and is
  // refused as not a regular file.
  if (fs::exists(fs::symlink_status(file, ec))) {
    if (!fs::is_regular_file(fs::symlink_status(file, ec)) || !is_png(file))
      return "'" + name + "' would write over " + file.string() + ", which is not a PNG";
  }
  // Folders are made last, so a refused name leaves none behind.
  fs::create_directories(file.parent_path(), ec);
  if (ec) return "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
  out = file;
  return {};
}

}  // namespace hl::console
