/*
 * Brings up the window, the GL context and the font and image libraries in that order, recording
 * each resource in the session. When a step fails, whatever was already opened stays there for the
 * session's destructor to release.
 */
#include "frontend/gl_window.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

namespace hl {

SdlSession::~SdlSession() {
  if (ttf) TTF_Quit();
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  IMG_Quit();
  SDL_Quit();
}

std::string open_gl_window(SdlSession& sdl, Uint32 flags) {
  // Context attributes have to be set before the window is created, since SDL reads them then.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  sdl.window =
      SDL_CreateWindow("Haulage", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_OPENGL | flags);
  if (!sdl.window) return std::string("cannot open an OpenGL window (") + SDL_GetError() + ")";
  sdl.context = SDL_GL_CreateContext(sdl.window);
  if (!sdl.context) return std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
  // Needs the current context made just above; epoxy encodes 3.3 as 33.
  if (epoxy_gl_version() < 33) return "no OpenGL 3.3 core context (the driver offers an older version)";
  if (TTF_Init() != 0) return std::string("cannot start the font renderer (") + TTF_GetError() + ")";
  sdl.ttf = true;
  IMG_Init(IMG_INIT_PNG);
  return {};
}

}  // namespace hl
