// Trailer coupling: coupling points that show a trailer by its type, and hitching spots that
// park the truck for a short coupling scene by the trailer's colour.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

namespace hl {
class ChaseCamera;
class Collider;
}  // namespace hl

class MTrailerAttachment : public hl::Behaviour {
  HL_CLASS(MTrailerAttachment, hl::Behaviour)
 public:
  std::vector<hl::ObjectRef> Trailers;
  hl::Ref<hl::ChaseCamera> MainCamera;
  hl::ObjectRef Popup;

  void on_trigger_enter(hl::Collider& other) override;
  std::string content_error() const override;

  void T0();
  void T1();
  void T2();
  void T3();
  void T4();
  void T5();
  void T6();
  void T7();
  void T8();
  void PopupOk();

 private:
  hl::Task main_camera();
};

class TrailerAtttachT : public hl::Behaviour {
  HL_CLASS(TrailerAtttachT, hl::Behaviour)
 public:
  hl::ObjectRef OrngCut, WhiteCut, Yellowcut, RedCut, SilverCut, BlueCut;
  hl::ObjectRef AttachAbleTrailer;
  hl::ObjectRef popup;
  hl::ObjectRef Parking;
  hl::ObjectRef nxtparking;
  hl::ObjectRef Arrows;
  hl::ObjectRef oldarrow;
  hl::ObjectRef brakes;
  hl::ObjectRef AttachSpawn;
  hl::ObjectRef duringspawn;

  void on_trigger_enter(hl::Collider& other) override;

  void KinMtc();
  void soundd();
  void Spawn_Fun();
  void kinfalsee();
};
