// Frame-rate management for the whole run: the target rate chosen from the device, and the
// measured rate shown in a text that the menu's hidden switch shows or hides.
#pragma once

#include "platform/scene/component.h"

namespace hl {
class Text;
}

class FPSSettings : public hl::Behaviour {
  HL_CLASS(FPSSettings, hl::Behaviour)
 public:
  void awake() override;
  void DisableLogging();

 private:
  void SetFPS();
  static hl::Ref<FPSSettings> instance;
  float DeviceRam = 0.0f;
};

class FpsChecker : public hl::Behaviour {
  HL_CLASS(FpsChecker, hl::Behaviour)
 public:
  static hl::Ref<FpsChecker> instance;
  hl::Ref<hl::Text> fpsText;
  float updateInterval = 0.25f;

  void awake() override;
  void start() override;
  void update() override;

 private:
  double accum = 0.0;
  int frames = 0;
  double timeleft = 0.0;
  double fps = 0.0;
};
