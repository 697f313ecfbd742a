// The plaza: its entry trigger, the colour shop that holds the truck and puts it back at the
// plaza's exit, the simpler exit panel, and the truck's own reactions to gates and plaza
// triggers. The colour shop also holds the scene-wide driving controls and log loads that
// every mission uses.
#pragma once

#include <array>
#include <vector>

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

namespace hl {
class Collider;
}

class PlazaSceness : public hl::Behaviour {
  HL_CLASS(PlazaSceness, hl::Behaviour)
 public:
  static hl::Ref<PlazaSceness> instance;

  hl::ObjectRef SpwnPlaza;
  hl::ObjectRef fade;
  hl::ObjectRef DriveControls;
  std::vector<hl::ObjectRef> T_scenes;
  std::vector<hl::ObjectRef> cutscenes1;
  std::vector<hl::ObjectRef> cutscenes2;
  std::vector<hl::ObjectRef> Popups;
  std::vector<hl::ObjectRef> WoodLogs;

  void awake() override;
  void start() override;
  void update() override;
  std::string content_error() const override;

  void Popup_orngCash();
  void Popup_whiteCash();
  void Popup_YellowCash();
  void Popup_RedCash();
  void Popup_SilverCash();
  void Popup_BlueCash();
  void Popup_OrngRewardAd();
  void Popup_WhiteRewardAd();
  void Popup_YellowRewardAd();
  void Popup_RedRewardAd();
  void Popup_SilverRewardAd();
  void Popup_BlueRewardAd();

  void OnRewardSuccess();
  hl::Task Fading();
  void ButtnOk();
  void PopupOk();
  void Fadingg();
  void FadeOutt();

 private:
  void buy_colour(int k);
  void ask_advert_colour(int colour);
  void switch_colour(int k);

  int cutScene = 0;
  // A colour paid for and not yet handed over: its button takes no second payment.
  std::array<bool, 6> selling_{};
};

class PlazaEntringg : public hl::Behaviour {
  HL_CLASS(PlazaEntringg, hl::Behaviour)
 public:
  void on_trigger_enter(hl::Collider& other) override;

  void Kinmm();
  void KinmFalse();
  void Popup1();
  void Popup2();
  void Popup3();
  void Popup4();
  void Popup5();
  void Popup6();

 private:
  void popup();
};

class Plaza : public hl::Behaviour {
  HL_CLASS(Plaza, hl::Behaviour)
 public:
  hl::ObjectRef plazascen;
  hl::ObjectRef plazapos;

  void PlazaBtnCalling();
  void Cash();
  void RewardAd();
  void PlazaCall();
};

class Playercontrolling : public hl::Behaviour {
  HL_CLASS(Playercontrolling, hl::Behaviour)
 public:
  hl::ObjectRef popupattach;

  void on_trigger_enter(hl::Collider& other) override;

  void AttachTrailerOff();
};
