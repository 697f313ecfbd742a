#include "core/frame_rate.h"

#include <cmath>

#include "platform/device/device.h"
#include "platform/scene/context.h"
#include "platform/scene/run_single.h"
#include "platform/time/clock.h"
#include "platform/ui/widgets.h"

hl::Ref<FPSSettings> FPSSettings::instance;
hl::Ref<FpsChecker> FpsChecker::instance;

HL_DECLARE(FPSSettings) {
  return hl::declare<FPSSettings>("FPSSettings")
      .field("DeviceRam", &FPSSettings::DeviceRam)
      .op("DisableLogging", &FPSSettings::DisableLogging);
}

HL_DECLARE(FpsChecker) {
  return hl::declare<FpsChecker>("FpsChecker")
      .static_field("instance", &FpsChecker::instance)
      .field("fpsText", &FpsChecker::fpsText)
      .field("updateInterval", &FpsChecker::updateInterval);
}

namespace {
// Frame times summed in binary drift by a few ulps; an interval due within this is due.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

void FPSSettings::awake() {
  if (hl::keep_first_instance(*this, instance)) SetFPS();
}

void FPSSettings::SetFPS() {
  hl::Device& device = context().device;
  DeviceRam = static_cast<float>(device.system_memory_mb);
  device.target_frame_rate = DeviceRam <= 3000.0f ? -1 : device.refresh_rate;
  device.sleep_timeout = -1;
  if (device.platform == "android" || device.platform == "iphone") device.vsync_count = 0;
  DisableLogging();
}

void FPSSettings::DisableLogging() { context().device.debug_log_enabled = false; }

void FpsChecker::awake() { hl::keep_first_instance(*this, instance); }

void FpsChecker::start() { timeleft = updateInterval; }

void FpsChecker::update() {
  const hl::Clock& clock = context().clock;
  // A paused frame has no game time: it neither advances the interval nor has a rate.
  if (clock.delta_time() <= 0.0) return;
  timeleft -= clock.delta_time();
  // Game-time scale over game frame time: the rate in frames per second of real time.
  accum += 1.0 / clock.real_delta_time();
  ++frames;
  if (timeleft > kTimeEpsilon) return;
  fps = accum / frames;
  fpsText->set_text("Fps " + std::to_string(static_cast<long>(std::ceil(fps))));
  timeleft = updateInterval;
  accum = 0.0;
  frames = 0;
}
