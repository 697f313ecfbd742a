/*
 * Swaps houses by the tag of the collider that arrives, switching fixed entries of four object
 * lists on and off. content_error guards the list sizes, since the handlers index without checks
 * of their own. Tags other than the four handled are ignored.
 */
#include "missions/house_trigger_animation.h"

#include "platform/physics/collider.h"
#include "platform/scene/object.h"

HL_DECLARE(HouseTriggerAnimation) {
  return hl::declare<HouseTriggerAnimation>("HouseTriggerAnimation")
      .field("oldhouse", &HouseTriggerAnimation::oldhouse)
      .field("newHouse", &HouseTriggerAnimation::newHouse)
      .field("Triggers", &HouseTriggerAnimation::Triggers)
      .field("Machine", &HouseTriggerAnimation::Machine)
      .op("MachineOn", &HouseTriggerAnimation::MachineOn);
}

// Each minimum is the highest index used below plus one, for instance oldhouse[2] needs three
// entries. An empty string reports that the content is usable.
std::string HouseTriggerAnimation::content_error() const {
  if (oldhouse.size() < 3) return "oldhouse needs at least 3 houses";
  if (newHouse.size() < 2) return "newHouse needs at least 2 houses";
  if (Triggers.size() < 2) return "Triggers needs at least 2 trigger objects";
  if (Machine.size() < 2) return "Machine needs 2 objects (off, on)";
  return {};
}

void HouseTriggerAnimation::on_trigger_enter(hl::Collider& other) {
  const std::string& tag = other.tag();
  if (tag == "H1") {
    Triggers[1]->set_active(true);
    Triggers[0]->set_active(false);
    oldhouse[0]->set_active(false);
    newHouse[0]->set_active(true);
    // The first plot changes at once, but the machine and the second old house follow two seconds
    // later through MachineOn.
    invoke("MachineOn", 2);
  } else if (tag == "H2") {
    Triggers[1]->set_active(false);
    oldhouse[1]->set_active(false);
    newHouse[1]->set_active(true);
    // The third old house goes without a replacement, which is why newHouse needs one entry fewer.
    oldhouse[2]->set_active(false);
  } else if (tag == "FH1") {
    // Unlike "H1", this tag starts the machine immediately and leaves oldhouse[1] standing until
    // "FH2" arrives.
    newHouse[0]->set_active(true);
    Machine[0]->set_active(false);
    Machine[1]->set_active(true);
    Triggers[0]->set_active(false);
    Triggers[1]->set_active(true);
    oldhouse[0]->set_active(false);
  } else if (tag == "FH2") {
    oldhouse[1]->set_active(false);
    newHouse[1]->set_active(true);
  }
}

void HouseTriggerAnimation::MachineOn() {
  Machine[0]->set_active(false);
  Machine[1]->set_active(true);
  oldhouse[1]->set_active(false);
}
