// A hidden GL window of the window's own set-up, and the window's renderers ready in it, for
// benchmarks that draw.
#pragma once

#ifdef HAULAGE_HAS_WINDOW
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "frontend/gl_window.h"
#include "frontend/scene_renderer.h"
#include "frontend/ui_layer.h"

namespace hl::bench {

inline constexpr int kWidth = 1280, kHeight = 720;

// Runs `draw` with the window current, or skips the benchmark saying why there is none.
template <class F>
void in_hidden_window(benchmark::State& state, F&& draw) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display to draw in");
    return;
  }
  {
    hl::SdlSession sdl;
    if (std::string err = hl::open_gl_window(sdl, SDL_WINDOW_HIDDEN); !err.empty())
      state.SkipWithError(err.c_str());
    else
      draw();
  }
  SDL_Quit();
}

// Readies the scene renderer and the widgets' layer at the benchmark's size; false, having
// skipped the benchmark saying why, when either cannot start.
inline bool ready_to_draw(benchmark::State& state, hl::SceneRenderer& renderer, hl::UiLayer& ui) {
  std::string err = renderer.init();
  if (err.empty()) err = ui.init(hl::kFontFile);
  if (!err.empty()) {
    state.SkipWithError(err.c_str());
    return false;
  }
  ui.resize(kWidth, kHeight);
  return true;
}

}  // namespace hl::bench
#endif
