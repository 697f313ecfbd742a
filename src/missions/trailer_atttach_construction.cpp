/*
 * Plays a delivery film when an object with one of three colour tags enters, then hands the truck
 * back at its final mark. on_trigger_enter swaps the main camera out and starts the sequence for
 * the colour, deliver steps through the shots behind fades, and Spawn_Fun restores control and
 * destroys the station. The derived stations supply only a Site, which sets the arrows, the length
 * of the second shot and whether there is a third.
 */
#include "missions/trailer_atttach_construction.h"

#include "driving/game_play.h"
#include "driving/level_seletion.h"
#include "missions/mission_truck.h"
#include "missions/plaza_sceness.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/vehicle/vehicle_controller.h"

namespace haulage {

HL_DECLARE(DeliveryStation) {
  return hl::declare<DeliveryStation>("DeliveryStation")
      .field("RcCam", &DeliveryStation::RcCam)
      .field("OrngCut", &DeliveryStation::OrngCut)
      .field("WhiteCut", &DeliveryStation::WhiteCut)
      .field("Yellowcut", &DeliveryStation::Yellowcut)
      .field("AttachAbleTrailer", &DeliveryStation::AttachAbleTrailer)
      .field("Parking", &DeliveryStation::Parking)
      .field("Arrows", &DeliveryStation::Arrows)
      .field("brakes", &DeliveryStation::brakes)
      .field("fade", &DeliveryStation::fade)
      .field("finalArrows", &DeliveryStation::finalArrows)
      .field("cut1", &DeliveryStation::cut1)
      .field("cut2", &DeliveryStation::cut2)
      .field("AttachSpawn", &DeliveryStation::AttachSpawn)
      .field("duringspawn", &DeliveryStation::duringspawn)
      .op("Spawn_Fun", &DeliveryStation::Spawn_Fun)
      .op("soundd", &DeliveryStation::soundd);
}

namespace {
constexpr std::size_t kShotSize = 3;  // entries 0 to 2 of each shot are switched
}

void DeliveryStation::on_trigger_enter(hl::Collider& other) {
  const hl::SceneObject& entering = other.scene_object();
  // The sequence is chosen before anything is touched, so a collider with another tag leaves the
  // station as it was.
  hl::Task (DeliveryStation::*sequence)() = nullptr;
  if (entering.compare_tag("OrangeT"))
    sequence = &DeliveryStation::Attach_Orange;
  else if (entering.compare_tag("WhiteT"))
    sequence = &DeliveryStation::Attach_White;
  else if (entering.compare_tag("YellowT"))
    sequence = &DeliveryStation::Attach_Yellow;
  else
    return;

  // The camera is kept in RcCam because deliver has to switch this same one back on after the
  // film.
  RcCam = hl::ObjectRef(context().world.find_with_tag("MainCamera"));
  RcCam->get<hl::Camera>()->set_enabled(false);
  start_sequence((this->*sequence)());
  Parking->set_active(false);
  Arrows->set_active(site().arrows_on_arrival);
  hold_truck(level_truck(), {Hold::Engine, Hold::Controls});
}

hl::ObjectRef DeliveryStation::cut_of(Colour colour) const {
  switch (colour) {
    case Colour::Orange:
      return OrngCut;
    case Colour::White:
      return WhiteCut;
    case Colour::Yellow:
      break;
  }
  // Yellow leaves the switch and ends here, so the function returns a value on every path.
  return Yellowcut;
}

// Reads the first three entries without a size test and relies on content_error for the length;
// further entries are never switched.
void DeliveryStation::show_shot(const std::vector<hl::ObjectRef>& shot, bool on) const {
  for (std::size_t i = 0; i < kShotSize; ++i) shot[i]->set_active(on);
}

// The fixed waits come to 9.7 game seconds, or 18.7 with a third shot, and second_shot_wait is
// added to them: with 22 and no third shot, Spawn_Fun runs after 31.7 seconds. The truck is moved
// under the first fade and its body freezes one second later, just before the cut is shown.
hl::Task DeliveryStation::deliver(Colour colour) {
  const Site& s = site();
  hl::ObjectRef cut = cut_of(colour);
  hl::SceneObject& truck = level_truck();

  fade->set_active(true);
  co_await hl::game_seconds(0.2);

  put_at(truck, *duringspawn);
  hold_truck(truck, {Hold::Controller});
  co_await hl::game_seconds(1.0);

  hold_truck(truck, {Hold::Body});
  cut->set_active(true);
  fade->set_active(false);
  // Without a third shot the sound depends on the colour: White has it as the cut appears, Yellow
  // after the second shot, and Orange not at all. With a third shot every colour has it four
  // seconds into that shot.
  if (!s.third_shot && colour == Colour::White) soundd();
  co_await hl::game_seconds(5.0);

  fade->set_active(true);
  co_await hl::game_seconds(2.0);

  fade->set_active(false);
  show_shot(cut1, false);
  show_shot(cut2, true);
  co_await hl::game_seconds(s.second_shot_wait);

  fade->set_active(true);
  co_await hl::game_seconds(1.5);

  if (s.third_shot) {
    show_shot(cut2, false);
    fade->set_active(false);
    // third_shot() is dereferenced untested, so a Site that sets the flag needs a station that
    // returns a list.
    show_shot(*third_shot(), true);
    co_await hl::game_seconds(4.0);

    soundd();
    co_await hl::game_seconds(5.0);
  } else if (colour == Colour::Yellow) {
    soundd();
  }

  fade->set_active(true);
  cut->set_active(false);
  RcCam->get<hl::Camera>()->set_enabled(true);
  // This has to stay the last step, because Spawn_Fun destroys the object that runs this sequence.
  Spawn_Fun();
}

void DeliveryStation::soundd() { brakes->get<hl::SoundSource>()->set_enabled(true); }

// The truck is put at AttachSpawn while still held, and the fade lifts only after the cuts and the
// attachable trailer are hidden, so neither change is seen. Controller and body come back after
// that, with the brake held until the player drives.
void DeliveryStation::Spawn_Fun() {
  hl::SceneObject& truck = level_truck();
  release_truck(truck, {Hold::Controls});
  GamePlay::Instance->OnAdInit();
  put_at(truck, *AttachSpawn);
  for (const hl::ObjectRef* o : {&OrngCut, &WhiteCut, &Yellowcut, &AttachAbleTrailer}) (*o)->set_active(false);
  LevelSeletion::Instance->ABC();
  fade->set_active(false);
  release_truck(truck, {Hold::Controller, Hold::Body});
  finalArrows->set_active(true);
  release_truck(truck, {Hold::Engine});
  context().world.destroy(object());
}

std::string DeliveryStation::content_error() const {
  if (cut1.size() < kShotSize || cut2.size() < kShotSize) return "cut1 and cut2 need at least three entries each";
  // Tested here because soundd uses the sound source without a check of its own.
  if (!brakes || !brakes->get<hl::SoundSource>()) return "brakes needs a sound source";
  return {};
}

}  // namespace haulage

HL_DECLARE(TrailerAtttachConstruction) { return hl::declare<TrailerAtttachConstruction>("TrailerAtttachConstruction"); }
HL_DECLARE(TrailerAtttachHouseLoading) { return hl::declare<TrailerAtttachHouseLoading>("TrailerAtttachHouseLoading"); }
HL_DECLARE(TrailerAtttachShowroom) {
  return hl::declare<TrailerAtttachShowroom>("TrailerAtttachShowroom").field("Cut3", &TrailerAtttachShowroom::Cut3);
}

const haulage::DeliveryStation::Site& TrailerAtttachConstruction::site() const {
  // The middle value is second_shot_wait, in game seconds.
  static constexpr Site kSite{true, 22.0, false};
  return kSite;
}

const haulage::DeliveryStation::Site& TrailerAtttachHouseLoading::site() const {
  static constexpr Site kSite{false, 20.0, false};
  return kSite;
}

const haulage::DeliveryStation::Site& TrailerAtttachShowroom::site() const {
  static constexpr Site kSite{true, 2.0, true};
  return kSite;
}

std::string TrailerAtttachShowroom::content_error() const {
  // The base check knows only cut1 and cut2, so the length that show_shot needs is tested here for
  // Cut3.
  if (Cut3.size() < 3) return "Cut3 needs at least three entries";
  return DeliveryStation::content_error();
}
