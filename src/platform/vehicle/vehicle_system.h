// The vehicle package's engine-wide state: the player vehicle, the control type and keyboard driving.
#pragma once

#include <cstdint>

#include "platform/engine.h"
#include "platform/scene/handle.h"

namespace hl {

class VehicleController;

// How the on-screen controls steer. It outlives scene loads.
enum class ControlType { TouchButtons = 0, SteeringWheel = 1, Tilt = 2 };

// Desktop driving: the arrow keys or W A S D for throttle, brake and steering, space for the
// handbrake, into the same held input as the on-screen pedals. Keys write the input only when
// they change, so the on-screen buttons and the console keep theirs while no key does. With
// tilt steering the left and right keys tilt the device instead (see MobileControls).
class KeyboardDriving {
 public:
  void apply(Input& input, bool steer_from_keys);

 private:
  float throttle_ = 0.0f;
  float steer_ = 0.0f;
  bool handbrake_ = false;
};

// Stepped before physics, so that the keys of a frame drive its physics steps.
class VehicleSystem : public EngineSystem {
 public:
  VehicleSystem();
  ~VehicleSystem() override;
  VehicleSystem(const VehicleSystem&) = delete;
  VehicleSystem& operator=(const VehicleSystem&) = delete;

  // The vehicle system of the running engine, or nullptr.
  static VehicleSystem* current();

  void frame(double game_dt, double real_dt) override;

  VehicleController* player();
  // A controller's object became active, or code made it the player: it is the player now.
  void activated(VehicleController& v);
  ControlType control_type() const { return control_type_; }
  void set_control_type(ControlType t) { control_type_ = t; }

 private:
  Ref<VehicleController> player_;
  std::uint64_t activations_ = 0;
  ControlType control_type_ = ControlType::TouchButtons;
  KeyboardDriving keyboard_;
};

// The package's set-control-type operation and its current choice.
void set_control_type(ControlType t);
ControlType control_type();

}  // namespace hl
