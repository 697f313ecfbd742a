// The speedometer: the player vehicle's speed and gear on the driving screen, and which gear button is in.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/scene/component.h"

namespace hl {

class Image;
class Text;

// Every frame, `speed` shows the player vehicle's speed over the ground in whole km/h ("42
// km/h") and `gear` its gear as the lever names it: "D" first, "N" neutral, "R" reverse, so the
// gear the throttle put the truck in shows as soon as it changes. The images of the drive and
// reverse buttons take `lit` while their gear is in and `unlit` otherwise. Without a player
// vehicle the readouts show "-".
class Speedometer : public Behaviour {
  HL_CLASS(Speedometer, Behaviour)
 public:
  Ref<Text> speed;
  Ref<Text> gear;
  Ref<Image> drive_button;
  Ref<Image> reverse_button;
  glm::vec4 lit{0.15f, 0.6f, 0.2f, 1.0f};
  glm::vec4 unlit{0.2f, 0.22f, 0.26f, 0.9f};

  void late_update() override;
};

}  // namespace hl
