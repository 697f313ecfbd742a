/*
 * Runs a show in which six trucks take turns. A collider tagged 1truck to 6truck picks the turn;
 * the handler stops whoever is dancing, then starts that truck's rotation, animation and song
 * together. The animator's integer is the only record of the turn, 1 while dancing and 2 once
 * stopped.
 */
#include "missions/camer_trigger_anim.h"

#include <string>

#include "menu/main_menu.h"
#include "missions/object_rotation.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/scene/object.h"

HL_DECLARE(camerTriggerAnim) {
  return hl::declare<camerTriggerAnim>("camerTriggerAnim")
      .field("trucks", &camerTriggerAnim::trucks)
      .field("Dances", &camerTriggerAnim::Dances)
      .field("Phone", &camerTriggerAnim::Phone);
}

namespace {
constexpr int kTrucks = 6;
// Truck numbers start at 1, as in Dance1 to Dance6, while the lists start at 0, hence the truck -
// 1 below.
std::string dance_param(int truck) { return "Dance" + std::to_string(truck); }
}  // namespace

std::string camerTriggerAnim::content_error() const {
  if (trucks.size() != kTrucks || Dances.size() != kTrucks) return "the show needs 6 trucks and 6 dances";
  return {};
}

void camerTriggerAnim::on_trigger_enter(hl::Collider& other) {
  const std::string& tag = other.tag();
  int k = 0;
  for (int t = 1; t <= kTrucks && !k; ++t)
    if (tag == std::to_string(t) + "truck") k = t;
  if (!k) return;
  if (k == 1) MainMenu::Instance->MusicSound.object()->set_active(false);
  // Whoever dances now stops, so turns taken out of order never leave two songs playing. With
  // nobody dancing (the first turn) the truck before k is stopped, as on any turn in order.
  bool someone_danced = false;
  for (int t = 1; t <= kTrucks; ++t)
    if (Dances[t - 1]->get_integer(dance_param(t)) == 1) {
      stop_dance(t);
      someone_danced = true;
    }
  // Turn 3 stops truck 2, and turn 1 wraps round to stop truck 6.
  if (!someone_danced) stop_dance(k == 1 ? kTrucks : k - 1);
  start_dance(k);
  if (k == 4) Phone->set_active(true);
  if (k == 5) Phone->set_active(false);
}

void camerTriggerAnim::stop_dance(int truck) {
  trucks[truck - 1]->get<ObjectRotation>()->set_enabled(false);
  Dances[truck - 1]->set_integer(dance_param(truck), 2);
  Dances[truck - 1].object()->get<hl::SoundSource>()->stop();
}

void camerTriggerAnim::start_dance(int truck) {
  trucks[truck - 1]->get<ObjectRotation>()->set_enabled(true);
  Dances[truck - 1]->set_integer(dance_param(truck), 1);
  Dances[truck - 1].object()->get<hl::SoundSource>()->play();
}

void camerTriggerAnim::on_disable() {
  // Silences all six songs but leaves the animator integers and the rotations as they are.
  for (auto& dance : Dances) dance.object()->get<hl::SoundSource>()->stop();
}
