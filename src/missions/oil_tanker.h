// The oil pump: stops the truck, fills its tanker in a short scene of that truck at the pump,
// and keeps the driving controls back until the filling is paid for with coins or an advert.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

namespace hl {
class Collider;
}

class OiLTanker : public hl::Behaviour {
  HL_CLASS(OiLTanker, hl::Behaviour)
 public:
  static hl::Ref<OiLTanker> instance;

  std::vector<hl::ObjectRef> Oilscenes;
  hl::ObjectRef player;
  hl::ObjectRef fade;
  hl::ObjectRef parkpoint;
  hl::ObjectRef oldArrow;
  hl::ObjectRef FinalArrow;
  hl::ObjectRef FuelPayCanvas;
  hl::ObjectRef sidOilPos;
  hl::ObjectRef ActualspawnPos;

  void awake() override;
  void update() override;
  void on_trigger_enter(hl::Collider& other) override;
  std::string content_error() const override;

  void PayDOllar();
  void WatchAd();
  void OnRewardSuccess();
  hl::Task Reward();
  hl::Task Dollar();
  hl::Task P1();
  hl::Task P2();
  hl::Task P3();

 private:
  hl::Task filling(int truck);

  bool paying_ = false;
};
