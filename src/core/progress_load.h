// The delayed scene load with progress: two timed sequences that an owner (the menu, the
// driving scene) starts in the same frame with the same wait. Each owner keeps its own
// load handle, slider and percentage text and passes them in.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/handle.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/sequence.h"

namespace hl {
class Slider;
class Text;
}  // namespace hl

namespace haulage {

// Prepares `sceneName` behind the bar while it waits `maxLoadingTime` seconds of game time,
// counted as LoadingProgress counts them, and the frame in which the full bar is drawn; then
// opens it in the background into `async` and waits frame by frame until it is done; the
// owner's scene goes with it.
hl::Task LoadSceneName(std::shared_ptr<hl::AsyncLoad>& async, float maxLoadingTime, std::string sceneName);

// Fills the slider from 0 to its end over `maxLoadingTime` seconds of game time, at the end
// of each frame from the one it starts in, and shows the clamped value as a whole
// percentage ("74%").
hl::Task LoadingProgress(hl::Ref<hl::Slider> loadingSlider, hl::Ref<hl::Text> loadingCountText, float maxLoadingTime);

}  // namespace haulage
