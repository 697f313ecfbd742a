/*
 * Enables components that wait in a disabled state: a gate reacts to a truck's tag, while the
 * barrier bars and the camera change run on timers set at start.
 */
#include "missions/gate_triggger.h"

#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/scene/object.h"

hl::Ref<GateTriggger> GateTriggger::instance;

HL_DECLARE(GateTriggger) {
  return hl::declare<GateTriggger>("GateTriggger")
      .static_field("instance", &GateTriggger::instance)
      .field("gatebox", &GateTriggger::gatebox)
      .op("GateKhulna", &GateTriggger::GateKhulna);
}

HL_DECLARE(barrrer) {
  return hl::declare<barrrer>("barrrer")
      .field("bar1", &barrrer::bar1)
      .field("bar2", &barrrer::bar2)
      .field("curcam", &barrrer::curcam)
      .field("nexcam", &barrrer::nexcam)
      .op("animOn", &barrrer::animOn)
      .op("falll", &barrrer::falll);
}

void GateTriggger::awake() { instance = hl::Ref<GateTriggger>(this); }

void GateTriggger::on_trigger_enter(hl::Collider& other) {
  const hl::SceneObject& entering = other.scene_object();
  // Exact tags only: "Player2" opens the gate, while "Player4" or plain "Player" does nothing.
  if (!entering.compare_tag("Player1") && !entering.compare_tag("Player2") && !entering.compare_tag("Player3")) return;
  GateKhulna();
  gatebox->get<hl::Animator>()->set_enabled(true);
}

// Switches on the collider alone; the opening animation is left to the trigger, which calls this
// first.
void GateTriggger::GateKhulna() { gatebox->get<hl::BoxCollider>()->set_enabled(true); }

void barrrer::start() {
  // Both delays count from start, so the cameras change five seconds after the bars begin to move.
  // The strings must match the names registered with op, which the compiler cannot check.
  invoke("animOn", 10.0);
  invoke("falll", 15.0);
}

void barrrer::animOn() {
  bar1->get<hl::Animator>()->set_enabled(true);
  bar2->get<hl::Animator>()->set_enabled(true);
}

void barrrer::falll() {
  curcam->set_active(false);
  nexcam->set_active(true);
}
