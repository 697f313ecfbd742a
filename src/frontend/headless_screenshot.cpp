// Screenshots of headless runs (--screenshot FILE --frames N): the world drawn once into a
// hidden window, with whatever video driver SDL finds, off-screen ones included.
#include <SDL.h>

#include "app/app.h"
#include "frontend/gl_window.h"
#include "frontend/scene_renderer.h"
#include "frontend/screenshot.h"
#include "frontend/ui_layer.h"
#include "platform/scene/world.h"

namespace hl {

std::string render_screenshot(const World& world, const std::string& file) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::string("no video driver for a screenshot (") + SDL_GetError() + ")";
  SdlSession sdl;
  if (std::string err = open_gl_window(sdl, SDL_WINDOW_HIDDEN); !err.empty()) return err;
  SceneRenderer renderer;
  UiLayer ui;
  std::string err = renderer.init();
  if (err.empty()) err = ui.init(kFontFile);
  if (!err.empty()) return "cannot draw a screenshot: " + err;
  constexpr int kWidth = 1280, kHeight = 720;
  renderer.draw(world, kWidth, kHeight);
  ui.resize(kWidth, kHeight);
  ui.draw(world);
  return save_screenshot(file, kWidth, kHeight);
}

}  // namespace hl
