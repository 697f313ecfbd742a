#include "frontend/textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

namespace hl {

TextureCache::~TextureCache() {
  for (auto& [name, id] : loaded_) glDeleteTextures(1, &id);
  if (white_) glDeleteTextures(1, &white_);
}

void TextureCache::init() {
  const unsigned char pixel[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLuint TextureCache::get(const std::filesystem::path& dir, const std::string& name) {
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  if (missing_.count(name)) return white_;
  std::filesystem::path file = dir / name;
  if (!file.has_extension()) file += ".png";
  SDL_Surface* raw = IMG_Load(file.c_str());
  SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  if (!rgba) {
    std::fprintf(stderr, "haulage: cannot load the texture '%s' (%s)\n", file.c_str(), IMG_GetError());
    missing_.insert(name);
    return white_;
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  SDL_FreeSurface(rgba);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  loaded_.emplace(name, id);
  return id;
}

}  // namespace hl
