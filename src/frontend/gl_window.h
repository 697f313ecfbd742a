// An SDL window with an OpenGL 3.3 core context and the font and image libraries, for the
// game's window and for the hidden one that headless screenshots draw into.
#pragma once

#include <SDL.h>

#include <string>

namespace hl {

// Inter (Debian's fonts-inter) at its medium weight: narrower than DejaVu Sans at the same size
// and firmer over a moving picture, so that labels fit their buttons and read at small sizes.
inline constexpr const char* kFontFile = "/usr/share/fonts/opentype/inter/Inter-Medium.otf";

// Owns the SDL subsystems, the window and the GL context, released in reverse order.
struct SdlSession {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool ttf = false;
  SdlSession() = default;
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;
  ~SdlSession();
};

// Opens a 1280x720 window with `flags` added to SDL_WINDOW_OPENGL, its GL 3.3 core context,
// fonts and PNG images, once SDL's video is initialised. Returns an error text, empty on success.
std::string open_gl_window(SdlSession& sdl, Uint32 flags);

}  // namespace hl
