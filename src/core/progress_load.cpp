#include "core/progress_load.h"

#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace haulage {

hl::Task LoadSceneName(std::shared_ptr<hl::AsyncLoad>& async, float maxLoadingTime, std::string sceneName) {
  // Counted as the bar counts it, at the end of each frame, so that the load is asked for in
  // the frame after the one that draws the full bar: a new scene replaces the old one before
  // the frame that asked for it is drawn.
  // 240 frames of 1/60 s sum to a hair under 4 s even in double; the bar's float shows 100%.
  constexpr double kRounding = 1e-9;
  // Built behind the bar, a slice a frame, so that opening it only reveals it.
  hl::scenes().prepare(sceneName);
  double elapsed = 0.0;
  while (elapsed + kRounding < maxLoadingTime) {
    co_await hl::end_of_frame();
    elapsed += hl::engine().clock.delta_time();
  }
  co_await hl::next_frame();
  async = hl::scenes().open_async(sceneName);
  while (!async->done) co_await hl::next_frame();
}

hl::Task LoadingProgress(hl::Ref<hl::Slider> loadingSlider, hl::Ref<hl::Text> loadingCountText, float maxLoadingTime) {
  // Summed in double: 180 frames of 1/60 s summed in float fall short of 3 s.
  double elapsed = 0.0;
  while (elapsed < maxLoadingTime) {
    // Each frame counts once, at its end; started inside a frame, the bar would otherwise
    // count that frame twice, in its first step and again at the end of the frame.
    co_await hl::end_of_frame();
    elapsed += hl::engine().clock.delta_time();
    loadingSlider->set_value(static_cast<float>(elapsed / maxLoadingTime));
    // Cut off, not rounded: 0.749 shows 74%.
    loadingCountText->set_text(std::to_string(static_cast<int>(loadingSlider->value() * 100.0f)) + "%");
  }
}

}  // namespace haulage
