/*
 * Reads the player vehicle once a frame and turns its speed and gear into two strings and two
 * button colours for the widgets that are linked.
 */
#include "platform/vehicle/speedometer.h"

#include <cmath>

#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"

namespace hl {

HL_DECLARE(Speedometer) {
  return hl::declare<Speedometer>("Speedometer")
      .field("speed", &Speedometer::speed)
      .field("gear", &Speedometer::gear)
      .field("drive_button", &Speedometer::drive_button)
      .field("reverse_button", &Speedometer::reverse_button)
      .field("lit", &Speedometer::lit)
      .field("unlit", &Speedometer::unlit);
}

void Speedometer::late_update() {
  VehicleController* v = VehicleController::player();
  std::string kmh = "-";
  std::string in = "-";
  if (v) {
    // Rounds to the nearest whole number, so 41.6 shows as "42 km/h"; speed() is a length, so no
    // minus sign appears in reverse.
    kmh = std::to_string(static_cast<int>(std::lround(v->speed()))) + " km/h";
    in = v->gear == Gear::First ? "D" : v->gear == Gear::Reverse ? "R" : "N";
  }
  // Texts are laid out again when they change; the same text each frame costs nothing.
  if (Text* t = speed.get(); t && t->text != kmh) t->set_text(kmh);
  if (Text* t = gear.get(); t && t->text != in) t->set_text(in);
  // A missing vehicle and neutral both fall through to unlit, leaving both buttons dark.
  if (Image* i = drive_button.get()) i->color = v && v->gear == Gear::First ? lit : unlit;
  if (Image* i = reverse_button.get()) i->color = v && v->gear == Gear::Reverse ? lit : unlit;
}

}  // namespace hl
