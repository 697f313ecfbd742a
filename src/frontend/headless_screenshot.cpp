// Screenshots of headless runs: the world drawn into a hidden window, with whatever video
// driver SDL finds, off-screen ones included.
#include <SDL.h>

#include <optional>

#include "app/app.h"
#include "frontend/gl_window.h"
#include "frontend/saving_notice.h"
#include "frontend/scene_renderer.h"
#include "frontend/screenshot.h"
#include "frontend/ui_layer.h"
#include "platform/scene/world.h"

namespace hl {

namespace {

class HiddenWindowCanvas : public OffscreenCanvas {
 public:
  std::string open() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::string("no video driver for a screenshot (") + SDL_GetError() + ")";
    if (std::string err = open_gl_window(sdl_, SDL_WINDOW_HIDDEN); !err.empty()) return err;
    renderer_.emplace();
    ui_.emplace();
    std::string err = renderer_->init();
    if (err.empty()) err = ui_->init(kFontFile);
    if (!err.empty()) return "cannot draw a screenshot: " + err;
    return {};
  }

  std::string draw(const World& world, const std::string& file) override {
    constexpr int kWidth = 1280, kHeight = 720;
    ui_->resize(kWidth, kHeight);
    renderer_->draw(world, kWidth, kHeight, ui_->backdrop(world));
    ui_->draw(world);
    ui_->draw_overlay(saving_notice_items(ui_->canvas()));
    return save_screenshot(file, kWidth, kHeight);
  }

 private:
  // Declared first so that the GL objects below go before their context; those are made
  // only once there is a context to make them in.
  SdlSession sdl_;
  std::optional<SceneRenderer> renderer_;
  std::optional<UiLayer> ui_;
};

}  // namespace

std::unique_ptr<OffscreenCanvas> open_offscreen_canvas(std::string& error) {
  auto canvas = std::make_unique<HiddenWindowCanvas>();
  error = canvas->open();
  if (!error.empty()) return nullptr;
  return canvas;
}

}  // namespace hl
