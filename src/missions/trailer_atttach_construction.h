// Delivery stations: the construction site, the house and the showroom take an orange, white
// or yellow trailer, play their delivery scene with the main camera off and send the truck on.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

namespace hl {
class Collider;
}

namespace haulage {

// What the three stations share: their fields, the arrival and the completion. The sites
// differ only in the numbers and stages their Site gives.
class DeliveryStation : public hl::Behaviour {
  HL_CLASS(DeliveryStation, hl::Behaviour)
 public:
  hl::ObjectRef RcCam;
  hl::ObjectRef OrngCut, WhiteCut, Yellowcut;
  hl::ObjectRef AttachAbleTrailer;
  hl::ObjectRef Parking;
  hl::ObjectRef Arrows;
  hl::ObjectRef brakes;
  hl::ObjectRef fade;
  hl::ObjectRef finalArrows;
  std::vector<hl::ObjectRef> cut1;
  std::vector<hl::ObjectRef> cut2;
  hl::ObjectRef AttachSpawn;
  hl::ObjectRef duringspawn;

  void on_trigger_enter(hl::Collider& other) override;
  std::string content_error() const override;

  void Spawn_Fun();
  void soundd();

 protected:
  enum class Colour { Orange, White, Yellow };
  struct Site {
    bool arrows_on_arrival;   // the guidance arrows at arrival: shown, or hidden
    double second_shot_wait;  // seconds the second shot runs
    bool third_shot;          // a third shot follows, with the brake sound for every colour
  };
  virtual const Site& site() const = 0;
  // The third shot's objects (the showroom's `Cut3`).
  virtual const std::vector<hl::ObjectRef>* third_shot() const { return nullptr; }

  hl::Task Attach_Orange() { return deliver(Colour::Orange); }
  hl::Task Attach_White() { return deliver(Colour::White); }
  hl::Task Attach_Yellow() { return deliver(Colour::Yellow); }

 private:
  hl::Task deliver(Colour colour);
  hl::ObjectRef cut_of(Colour colour) const;
  void show_shot(const std::vector<hl::ObjectRef>& shot, bool on) const;
};

}  // namespace haulage

class TrailerAtttachConstruction : public haulage::DeliveryStation {
  HL_CLASS(TrailerAtttachConstruction, haulage::DeliveryStation)
 protected:
  const Site& site() const override;
};

class TrailerAtttachHouseLoading : public haulage::DeliveryStation {
  HL_CLASS(TrailerAtttachHouseLoading, haulage::DeliveryStation)
 protected:
  const Site& site() const override;
};

class TrailerAtttachShowroom : public haulage::DeliveryStation {
  HL_CLASS(TrailerAtttachShowroom, haulage::DeliveryStation)
 public:
  std::vector<hl::ObjectRef> Cut3;

  std::string content_error() const override;

 protected:
  const Site& site() const override;
  const std::vector<hl::ObjectRef>* third_shot() const override { return &Cut3; }
};
