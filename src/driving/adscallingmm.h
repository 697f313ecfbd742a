// The level-3 popup of the driving scene: pay 200 coins or watch a rewarded advert.
#pragma once

#include "platform/scene/component.h"

class Adscallingmm : public hl::Behaviour {
  HL_CLASS(Adscallingmm, hl::Behaviour)
 public:
  static hl::Ref<Adscallingmm> instance;
  hl::ObjectRef PopupPanel;

  void awake() override;
  void Cash();
  void Reward();
  void OnRewardSuccess();
};
