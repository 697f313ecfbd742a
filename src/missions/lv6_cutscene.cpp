/*
 * Passes movement from one machine to the other by enabling and disabling their path scripts,
 * according to the tag that enters.
 */
#include "missions/lv6_cutscene.h"

#include "missions/move_path_script.h"
#include "platform/physics/collider.h"
#include "platform/scene/object.h"

HL_DECLARE(Lv6Cutscene) {
  return hl::declare<Lv6Cutscene>("Lv6Cutscene")
      .field("exvtr", &Lv6Cutscene::exvtr)
      .field("forklifter", &Lv6Cutscene::forklifter)
      .field("path", &Lv6Cutscene::path);
}

void Lv6Cutscene::on_trigger_enter(hl::Collider& other) {
  const std::string& tag = other.tag();
  if (tag == "Excvatr") {
    exvtr->get<MovePathScript>()->set_enabled(false);
    // The path object is activated before the forklift's script is enabled, so it is present when
    // the forklift sets off.
    path->set_active(true);
    forklifter->get<MovePathScript>()->set_enabled(true);
  } else if (tag == "Fork") {
    forklifter->get<MovePathScript>()->set_enabled(false);
  }
}
