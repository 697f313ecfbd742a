// The vehicle package's engine-wide state: the player vehicle, the control type and keyboard driving.
#pragma once

#include <cstdint>

#include "platform/engine.h"
#include "platform/scene/handle.h"

namespace hl {

class VehicleController;

// How the on-screen controls steer. It outlives scene loads.
enum class ControlType { TouchButtons = 0, SteeringWheel = 1, Tilt = 2 };

// Keeps the current player vehicle and the control type; the window front-end turns keys and
// pads into the held driving input, and the on-screen controls write the same input.
class VehicleSystem : public EngineSystem {
 public:
  VehicleSystem();
  ~VehicleSystem() override;
  VehicleSystem(const VehicleSystem&) = delete;
  VehicleSystem& operator=(const VehicleSystem&) = delete;

  // The vehicle system of the running engine, or nullptr.
  static VehicleSystem* current();

  void frame(double, double) override {}

  VehicleController* player();
  // A controller's object became active, or code made it the player: it is the player now.
  void activated(VehicleController& v);
  ControlType control_type() const { return control_type_; }
  void set_control_type(ControlType t) { control_type_ = t; }

 private:
  Ref<VehicleController> player_;
  std::uint64_t activations_ = 0;
  ControlType control_type_ = ControlType::TouchButtons;
};

// The package's set-control-type operation and its current choice.
void set_control_type(ControlType t);
ControlType control_type();

}  // namespace hl
