// PNG textures from data/textures/, loaded once by name and kept for the window's life.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace hl {

// 1 when the width, 2 when the height of a texture is a power of two: a software renderer
// samples such textures with drawing code of their own.
inline std::uint8_t texture_sides(int width, int height) {
  const auto power_of_two = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
  return static_cast<std::uint8_t>((power_of_two(width) ? 1 : 0) | (power_of_two(height) ? 2 : 0));
}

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
  // texture_sides of a loaded texture.
  std::uint8_t sides(GLuint texture) const;
  // A tiny texture of that texture_sides, uploaded and sampled as a loaded one is, for draws
  // that stand in for a texture no scene has loaded yet.
  GLuint stand_in(std::uint8_t sides);

 private:
  GLuint upload(std::vector<std::uint8_t> level, int w, int h);

  GLuint white_ = 0;
  GLuint stand_ins_[4] = {};
  std::map<std::string, GLuint, std::less<>> loaded_;
  std::map<GLuint, std::uint8_t> sides_;
  std::set<std::string, std::less<>> missing_;
};

}  // namespace hl
