// The menu's dance show: six showroom trucks take turns to spin and dance to their own song as
// the camera's volume reaches each of them.
#pragma once

#include <vector>

#include "platform/anim/animator.h"
#include "platform/scene/component.h"

namespace hl {
class Collider;
}

class camerTriggerAnim : public hl::Behaviour {
  HL_CLASS(camerTriggerAnim, hl::Behaviour)
 public:
  std::vector<hl::ObjectRef> trucks;          // 6, each on a turntable
  std::vector<hl::Ref<hl::Animator>> Dances;  // 6, each beside its song's sound source
  hl::ObjectRef Phone;

  void on_trigger_enter(hl::Collider& other) override;
  void on_disable() override;
  std::string content_error() const override;

 private:
  void stop_dance(int truck);
  void start_dance(int truck);
};
