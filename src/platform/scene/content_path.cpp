#include "platform/scene/content_path.h"

#include <iterator>
#include <system_error>

namespace hl {

std::string content_file(const std::filesystem::path& data_dir, const std::filesystem::path& file,
                         std::filesystem::path& out) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Lexically: links inside the data folder are the installation's own (a test folder links to
  // the game's levels), while a name in a content file is what may not lead out.
  const fs::path root = fs::absolute(data_dir, ec).lexically_normal();
  if (ec) return "the data folder " + data_dir.string() + " cannot be used: " + ec.message();
  const fs::path resolved = fs::absolute(file, ec).lexically_normal();
  if (ec) return "'" + file.string() + "' cannot be resolved: " + ec.message();
  auto r = resolved.begin();
  for (auto d = root.begin(); d != root.end(); ++d, ++r) {
    if (d->empty() && std::next(d) == root.end()) break;  // the root's trailing separator
    if (r == resolved.end() || *r != *d) return "'" + file.string() + "' is outside the data folder " + root.string();
  }
  out = resolved;
  return {};
}

}  // namespace hl
