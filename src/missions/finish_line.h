// The finishes: each parks the arriving truck, plays its closing scene and completes the level
// (the plain one, the log yard's with its crane, the oil pump's and the showroom's); and two
// smaller trigger points of the levels, a checkpoint and the hand-over to another vehicle.
#pragma once

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

namespace hl {
class Animator;
class Collider;
}  // namespace hl

// What the four finishes share: the random decoration, and the arrival that fires once per
// "Player" body.
class FinishLineBase : public hl::Behaviour {
  HL_CLASS(FinishLineBase, hl::Behaviour)
 public:
  hl::ObjectRef Finish1, Finish2, Finish3;

  void on_trigger_enter(hl::Collider& other) override;

  void ChangeRandomTextures();

 protected:
  virtual void before_retag() {}
  virtual hl::Task arrive(hl::ObjectRef entering) = 0;
};

class FinishLine : public FinishLineBase {
  HL_CLASS(FinishLine, FinishLineBase)
 public:
  static hl::Ref<FinishLine> Instance;

  hl::ObjectRef Jashan;
  hl::ObjectRef ParkingWhite;
  hl::ObjectRef ParkingGreen;
  hl::ObjectRef playerpos;

  void awake() override;

 protected:
  hl::Task arrive(hl::ObjectRef entering) override;
};

// Level 2's finish: the truck is parked under the crane, which unloads the logs.
class FinishLine1 : public FinishLineBase {
  HL_CLASS(FinishLine1, FinishLineBase)
 public:
  static hl::Ref<FinishLine1> Instance;

  hl::ObjectRef Jashan;
  hl::ObjectRef whiteparking;
  hl::ObjectRef greenparking;
  hl::ObjectRef playerpos;
  hl::ObjectRef FinishScen;
  hl::ObjectRef crane;

  void awake() override;

 protected:
  hl::Task arrive(hl::ObjectRef entering) override;
};

// The oil pump level's finish: the tanker is emptied behind a fade.
class FinishLine5 : public FinishLineBase {
  HL_CLASS(FinishLine5, FinishLineBase)
 public:
  static hl::Ref<FinishLine5> Instance;

  hl::ObjectRef Jashan;
  hl::ObjectRef whiteparking;
  hl::ObjectRef GreenParking;
  hl::ObjectRef fade;
  hl::ObjectRef parking;
  hl::ObjectRef playerpos;

  void awake() override;

  hl::Task FInsihScene();

 protected:
  hl::Task arrive(hl::ObjectRef entering) override;
};

// The showroom level's finish: the truck leaves the picture for the closing scene.
class FinishLine7 : public FinishLineBase {
  HL_CLASS(FinishLine7, FinishLineBase)
 public:
  static hl::Ref<FinishLine7> Instance;

  hl::ObjectRef Jashan;
  hl::ObjectRef Jashan2;
  hl::ObjectRef Whiteparking;
  hl::ObjectRef GreenParkng;
  hl::ObjectRef fade;
  hl::ObjectRef parking;
  hl::ObjectRef playerpos;

  void awake() override;

  hl::Task FInsihScene();

 protected:
  void before_retag() override;
  hl::Task arrive(hl::ObjectRef entering) override;
};

// A checkpoint: plays its sound for the first "Player" body and removes itself.
class PointLevels : public hl::Behaviour {
  HL_CLASS(PointLevels, hl::Behaviour)
 public:
  hl::ObjectRef sounnd;

  void on_trigger_enter(hl::Collider& other) override;
  std::string content_error() const override;
};

// The hand-over point: the vehicle driven so far is parked and the next one is driven on.
class Lv4Finishing : public hl::Behaviour {
  HL_CLASS(Lv4Finishing, hl::Behaviour)
 public:
  hl::ObjectRef currntCar;
  hl::ObjectRef dummyCar;
  hl::ObjectRef newCar;
  hl::ObjectRef CurrntPoint;
  hl::ObjectRef newPoint;
  hl::ObjectRef fadeimg;
  hl::ObjectRef FrstArrows;
  hl::ObjectRef SecondArrows;
  hl::Ref<hl::Animator> anim;

  void on_trigger_enter(hl::Collider& other) override;

 private:
  hl::Task hand_over();
};
