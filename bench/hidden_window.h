// A hidden GL window of the window's own set-up, for benchmarks that draw.
#pragma once

#ifdef HAULAGE_HAS_WINDOW
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "frontend/gl_window.h"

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

}  // namespace hl::bench
#endif
