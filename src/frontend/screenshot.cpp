/*
 * Reads the back buffer with OpenGL, turns its rows over and has SDL_image write them as a PNG.
 */
#include "frontend/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace hl {

std::string save_screenshot(const std::string& file, int width, int height) {
  if (width <= 0 || height <= 0) return "screenshot: the window has no pixels";
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  std::vector<unsigned char> pixels(w * h * 3), flipped(w * h * 3);
  // Rows are packed without padding; at GL's default alignment of 4, a width of 3 would take 12
  // bytes a row instead of 9 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  if (GLenum e = glGetError(); e != GL_NO_ERROR)
    return "screenshot: reading the frame failed (GL error " + std::to_string(e) + ")";
  // GL rows run bottom-up, PNG rows top-down.
  for (std::size_t y = 0; y < h; ++y) std::memcpy(&flipped[y * w * 3], &pixels[(h - 1 - y) * w * 3], w * 3);
  // The surface borrows the memory of flipped, which must outlive it.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), width, height, 24, width * 3, SDL_PIXELFORMAT_RGB24);
  if (!surface) return std::string("screenshot: ") + SDL_GetError();
  // Written under another name and renamed once whole, so a failed write leaves an existing file
  // as it was.
  const std::string partial = file + ".partial";
  int status = IMG_SavePNG(surface, partial.c_str());
  SDL_FreeSurface(surface);
  if (status != 0 || std::rename(partial.c_str(), file.c_str()) != 0) {
    std::remove(partial.c_str());
    return "screenshot: cannot write '" + file + "': " + (status != 0 ? IMG_GetError() : std::strerror(errno));
  }
  return {};
}

}  // namespace hl
