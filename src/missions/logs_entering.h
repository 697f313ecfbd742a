// The log yard: takes the truck in, parks it for a short scene of that truck in the yard with
// the payment panel on screen, and loads logs onto it with the crane before giving it back
// at the yard's exit.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

namespace hl {
class Collider;
}

class LogsEntering : public hl::Behaviour {
  HL_CLASS(LogsEntering, hl::Behaviour)
 public:
  static hl::Ref<LogsEntering> instance;

  hl::ObjectRef fade;
  hl::ObjectRef ParkPoint;
  hl::ObjectRef Logcanvas;
  hl::ObjectRef crane;
  hl::ObjectRef finalArrows;
  hl::ObjectRef oldarrows;
  std::vector<hl::ObjectRef> logscenes;
  std::vector<hl::ObjectRef> cut1;
  std::vector<hl::ObjectRef> cut2;
  hl::ObjectRef sidLogPos;
  hl::ObjectRef ActualspawnPos;

  void awake() override;
  void on_trigger_enter(hl::Collider& other) override;
  std::string content_error() const override;

  void Cash();
  void RewardAd();
  void Popup1();
  void Popup2();
  void Popup3();
  void OnRewardSuccess();
  void fadekhtm();
  hl::Task buttonclickwli();

  hl::Task Triggerr_Wali();
  hl::Task Triggerr_Wali_1();
  hl::Task Triggerr_Wali_2();
  hl::Task Triggerr_Wali_3();
  hl::Task Triggerr_Wali_4();
  hl::Task Triggerr_Wali_5();

 private:
  hl::Task intro(int truck, double first_wait);

  int loadings_running_ = 0;
};
