// PNG textures from data/textures/, loaded once by name and kept for the window's life.
#pragma once

#include <epoxy/gl.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace hl {

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  void init();
  // The texture of that name ("road" or "road.png"); a missing or broken file is reported
  // once and shows white so that the material's colour still reads.
  GLuint get(const std::filesystem::path& dir, const std::string& name);
  GLuint white() const { return white_; }

 private:
  GLuint white_ = 0;
  std::map<std::string, GLuint, std::less<>> loaded_;
  std::set<std::string, std::less<>> missing_;
};

}  // namespace hl
