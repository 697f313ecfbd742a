/*
 * Loads PNG pictures as mipmapped GL textures and gives later requests for a name the same
 * texture. A lookup tries the loaded names, then the failed ones, and only then the disk; a
 * decoded picture is copied into tight rows and uploaded level by level. Failed names share one
 * white texel, which init must have made first. Textures from the upload have their power-of-two
 * sides recorded by id, so that drawing code can ask for them later.
 */
#include "frontend/textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/scene/content_path.h"

namespace hl {

namespace {

// The next smaller level of an RGBA8 picture, each texel the mean of the (up to) 2x2 it
// covers. Made here rather than by the driver: a software renderer compiles its mipmap
// code on first use, a stall of tens of milliseconds in the frame that loads a level.
std::vector<std::uint8_t> half_size(const std::vector<std::uint8_t>& src, int w, int h, int& out_w, int& out_h) {
  // Halving rounds down but stops at 1, so a 5x1 picture becomes 2x1 and then 1x1.
  out_w = std::max(1, w / 2);
  out_h = std::max(1, h / 2);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(out_w) * static_cast<std::size_t>(out_h) * 4);
  for (int y = 0; y < out_h; ++y)
    for (int x = 0; x < out_w; ++x) {
      // The clamp matters when a side is 1: both samples then fall on the same texel, which counts
      // twice and leaves the mean right.
      const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
      const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
      for (int c = 0; c < 4; ++c) {
        auto at = [&](int px, int py) { return src[(static_cast<std::size_t>(py) * w + px) * 4 + c]; };
        const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
        // Adding 2 rounds to the nearest: a sum of 7 gives 2. The largest sum, 1020, gives 255, so
        // the byte cannot overflow.
        out[(static_cast<std::size_t>(y) * out_w + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  return out;
}

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [name, id] : loaded_) glDeleteTextures(1, &id);
  if (white_) glDeleteTextures(1, &white_);
  glDeleteTextures(4, stand_ins_);
}

void TextureCache::init() {
  const unsigned char pixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The name as given is the key, without the folder. A name that failed once is not tried again.
GLuint TextureCache::get(const std::filesystem::path& dir, const std::string& name) {
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  if (missing_.count(name)) return white_;
  std::filesystem::path file = dir / name;
  if (!file.has_extension()) file += ".png";
  if (std::string refused = content_file(dir, file, file); !refused.empty()) {
    std::fprintf(stderr, "haulage: cannot load the texture '%s' (%s)\n", name.c_str(), refused.c_str());
    missing_.insert(name);
    return white_;
  }
  SDL_Surface* raw = IMG_Load(file.c_str());
  // On a little-endian machine this packed format lies in memory as R, G, B, A bytes, the order
  // the upload names.
  SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  if (!rgba) {
    std::fprintf(stderr, "haulage: cannot load the texture '%s' (%s)\n", file.c_str(), IMG_GetError());
    missing_.insert(name);
    return white_;
  }
  int w = rgba->w, h = rgba->h;
  const std::uint8_t sides = texture_sides(w, h);
  std::vector<std::uint8_t> level(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    // A surface's pitch may exceed its width times four, while half_size and upload expect rows
    // without padding.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    std::copy(row, row + static_cast<std::ptrdiff_t>(w) * 4, level.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
  }
  SDL_FreeSurface(rgba);
  const GLuint id = upload(std::move(level), w, h);
  loaded_.emplace(name, id);
  sides_.emplace(id, sides);
  return id;
}

GLuint TextureCache::upload(std::vector<std::uint8_t> level, int w, int h) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int mip = 0;; ++mip) {
    glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    // Tested after the upload, so the chain ends with a 1x1 level, as mipmap filtering needs: 3x2
    // gives two levels, 3x2 and 1x1.
    if (w == 1 && h == 1) break;
    int next_w = 0, next_h = 0;
    level = half_size(level, w, h, next_w, next_h);
    w = next_w;
    h = next_h;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

GLuint TextureCache::stand_in(std::uint8_t sides) {
  GLuint& t = stand_ins_[sides & 3];
  if (!t) {
    // 2 is a power of two and 3 is not: sides 1 gives a picture 2 wide and 3 high.
    const int w = sides & 1 ? 2 : 3, h = sides & 2 ? 2 : 3;
    t = upload(std::vector<std::uint8_t>(static_cast<std::size_t>(w * h) * 4, 255), w, h);
    sides_.emplace(t, static_cast<std::uint8_t>(sides & 3));
  }
  return t;
}

// An id without an entry counts as 3, which is right for the 1x1 white texture.
std::uint8_t TextureCache::sides(GLuint texture) const {
  auto it = sides_.find(texture);
  return it != sides_.end() ? it->second : 3;
}

}  // namespace hl
