// The graphics quality a first launch starts at, chosen from what the GL driver says it is.
#pragma once

#include <string_view>

namespace hl {

// The quality levels of the settings, as the device and the saved key number them.
inline constexpr int kQualityLow = 0;
inline constexpr int kQualityHigh = 2;

// Whether `gl_renderer` (the driver's GL_RENDERER string) names one of Mesa's renderers that
// draw on the processor.
bool is_software_renderer(std::string_view gl_renderer);

// High where a graphics processor draws, which holds 60 fps at high with the game's scenes;
// low where the processor draws every pixel, where only low fits a frame in 16 ms.
int default_quality(std::string_view gl_renderer);

}  // namespace hl
