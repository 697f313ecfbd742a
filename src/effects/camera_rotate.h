// The showroom's orbit camera: drags turn it around the vehicle, and it drifts slowly when left
// alone. Mouse mode reads the primary button and "Mouse X"; touch mode reads one finger. The
// mode follows the pointing device the player used last.
#pragma once

#include "platform/scene/component.h"

class CameraRotate : public hl::Behaviour {
  HL_CLASS(CameraRotate, hl::Behaviour)
 public:
  hl::ObjectRef vehicleRoot;
  float cameraRotateSpeed = 5.0f;
  float x = 0.0f;  // orbit rate, degrees per frame (deliberately not scaled by frame time)
  bool checkbutton = false;

  void update() override;
};
