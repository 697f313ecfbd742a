/*
 * Runs two trigger-driven scenes around trailers. A coupling point matches the entering object's
 * tag to a trailer type, shows that trailer after a delay, then sets the chase camera and switches
 * its own trigger off. A hitching spot matches a colour tag, turns on that colour's cut object and
 * moves the truck, then advances through KinMtc, soundd, Spawn_Fun and kinfalsee by delayed named
 * calls. Those steps share the level truck and the holds placed on it, and the last one gives back
 * the remaining hold before destroying the spot's object.
 */
#include "missions/trailer_atttach_t.h"

#include <array>
#include <string_view>

#include "driving/game_play.h"
#include "menu/main_menu.h"
#include "missions/gate_triggger.h"
#include "missions/mission_truck.h"
#include "missions/plaza_sceness.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

// Trailer types in the order a coupling point tests them; entry i is shown by Ti.
constexpr std::array<std::string_view, 9> kTrailerTypes = {"White",     "Green",   "Red",     "Bed",    "CarTrailer",
                                                           "OilTanker", "CLoader", "Hloader", "D_Truck"};
// Matched to kTrailerTypes by index, so both lists must change together: "OilTanker" is entry 5,
// which calls T5 and shows Trailers[5].
constexpr std::array<std::string_view, 9> kShowCalls = {"T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"};

}  // namespace

// The op names T0 to T8 are the same strings kShowCalls passes to invoke, so renaming one means
// renaming it in both places.
HL_DECLARE(MTrailerAttachment) {
  return hl::declare<MTrailerAttachment>("MTrailerAttachment")
      .field("Trailers", &MTrailerAttachment::Trailers)
      .field("MainCamera", &MTrailerAttachment::MainCamera)
      .field("Popup", &MTrailerAttachment::Popup)
      .op("T0", &MTrailerAttachment::T0)
      .op("T1", &MTrailerAttachment::T1)
      .op("T2", &MTrailerAttachment::T2)
      .op("T3", &MTrailerAttachment::T3)
      .op("T4", &MTrailerAttachment::T4)
      .op("T5", &MTrailerAttachment::T5)
      .op("T6", &MTrailerAttachment::T6)
      .op("T7", &MTrailerAttachment::T7)
      .op("T8", &MTrailerAttachment::T8)
      .op("PopupOk", &MTrailerAttachment::PopupOk);
}

// The four ops are the delayed steps of the scene, called by these names from on_trigger_enter and
// Spawn_Fun.
HL_DECLARE(TrailerAtttachT) {
  return hl::declare<TrailerAtttachT>("TrailerAtttachT")
      .field("OrngCut", &TrailerAtttachT::OrngCut)
      .field("WhiteCut", &TrailerAtttachT::WhiteCut)
      .field("Yellowcut", &TrailerAtttachT::Yellowcut)
      .field("RedCut", &TrailerAtttachT::RedCut)
      .field("SilverCut", &TrailerAtttachT::SilverCut)
      .field("BlueCut", &TrailerAtttachT::BlueCut)
      .field("AttachAbleTrailer", &TrailerAtttachT::AttachAbleTrailer)
      .field("popup", &TrailerAtttachT::popup)
      .field("Parking", &TrailerAtttachT::Parking)
      .field("nxtparking", &TrailerAtttachT::nxtparking)
      .field("Arrows", &TrailerAtttachT::Arrows)
      .field("oldarrow", &TrailerAtttachT::oldarrow)
      .field("brakes", &TrailerAtttachT::brakes)
      .field("AttachSpawn", &TrailerAtttachT::AttachSpawn)
      .field("duringspawn", &TrailerAtttachT::duringspawn)
      .op("KinMtc", &TrailerAtttachT::KinMtc)
      .op("soundd", &TrailerAtttachT::soundd)
      .op("Spawn_Fun", &TrailerAtttachT::Spawn_Fun)
      .op("kinfalsee", &TrailerAtttachT::kinfalsee);
}

// ---- coupling point ------------------------------------------------------------------------

void MTrailerAttachment::on_trigger_enter(hl::Collider& other) {
  const hl::SceneObject& entering = other.scene_object();
  for (std::size_t i = 0; i < kTrailerTypes.size(); ++i) {
    // The first matching tag wins and ends the search; an object with none of the nine tags
    // changes nothing.
    if (!entering.compare_tag(kTrailerTypes[i])) continue;
    // The trailer is due at 2.0 while main_camera waits 5.0, so it is already in view when the
    // camera moves.
    invoke(kShowCalls[i], 2.0);
    start_sequence(main_camera());
    return;
  }
}

hl::Task MTrailerAttachment::main_camera() {
  co_await hl::game_seconds(5.0);
  // A level template cannot name the driving scene's camera; left empty, it is the scene's.
  if (!MainCamera) MainCamera = hl::Ref<hl::ChaseCamera>(context().world.find<hl::ChaseCamera>());
  // Set after the lookup above, so an empty MainCamera has been filled by the time it is used.
  MainCamera->distance = 20.0f;
  MainCamera->height = 5.0f;
  GateTriggger::instance->GateKhulna();
  // Done last, this stops the coupling point from triggering again once its scene has played.
  scene_object().get<hl::BoxCollider>()->set_enabled(false);
}

// Backs the unchecked accesses elsewhere: T8 indexes Trailers[8], so nine entries are needed, and
// main_camera uses the box collider without testing it. Only the first problem found is reported.
std::string MTrailerAttachment::content_error() const {
  if (Trailers.size() < kTrailerTypes.size()) return "Trailers needs an entry for each of the nine trailer types";
  if (!scene_object().get<hl::BoxCollider>()) return "a coupling point needs a box collider as its trigger volume";
  return {};
}

// T0 to T8 take no argument because they are called by name, so each one fixes its own index. None
// checks the range; content_error does.
void MTrailerAttachment::T0() { Trailers[0]->set_active(true); }
void MTrailerAttachment::T1() { Trailers[1]->set_active(true); }
void MTrailerAttachment::T2() { Trailers[2]->set_active(true); }
void MTrailerAttachment::T3() { Trailers[3]->set_active(true); }
void MTrailerAttachment::T4() { Trailers[4]->set_active(true); }
void MTrailerAttachment::T5() { Trailers[5]->set_active(true); }
void MTrailerAttachment::T6() { Trailers[6]->set_active(true); }
void MTrailerAttachment::T7() { Trailers[7]->set_active(true); }
void MTrailerAttachment::T8() { Trailers[8]->set_active(true); }

void MTrailerAttachment::PopupOk() {
  // Only the body hold is released here, so any other hold on the truck stays.
  haulage::release_truck(haulage::level_truck(), {haulage::Hold::Body});
  Popup->set_active(false);
}

// ---- hitching spot -------------------------------------------------------------------------

void TrailerAtttachT::on_trigger_enter(hl::Collider& other) {
  const hl::SceneObject& entering = other.scene_object();
  // The table holds pointers to this object's own fields, so the chosen one stays valid after the
  // table is gone.
  const std::array<std::pair<std::string_view, hl::ObjectRef*>, 6> colours = {{{"OrangeT", &OrngCut},
                                                                               {"WhiteT", &WhiteCut},
                                                                               {"YellowT", &Yellowcut},
                                                                               {"RedT", &RedCut},
                                                                               {"SilverT", &SilverCut},
                                                                               {"BlueT", &BlueCut}}};
  const hl::ObjectRef* cut = nullptr;
  for (const auto& [tag, object] : colours)
    if (entering.compare_tag(tag)) {
      cut = object;
      break;
    }
  // Without a colour match nothing has been touched yet, so other objects can pass through the
  // trigger freely.
  if (!cut) return;

  (*cut)->set_active(true);
  // Guidance moves on to the next stop: the old parking and arrow go off as the next ones come on.
  Parking->set_active(false);
  nxtparking->set_active(true);
  oldarrow->set_active(false);
  Arrows->set_active(true);
  hl::SceneObject& truck = haulage::level_truck();
  // Holds go on in stages: engine and controls before the truck is moved, the controller after it,
  // and the body only when KinMtc runs.
  haulage::hold_truck(truck, {haulage::Hold::Engine, haulage::Hold::Controls});
  haulage::put_at(truck, *duringspawn);
  haulage::hold_truck(truck, {haulage::Hold::Controller});
  // All three delays count from the arrival. With the call Spawn_Fun adds, the steps fall at 1, 8,
  // 10 and 11.
  invoke("KinMtc", 1.0);
  invoke("soundd", 8.0);
  invoke("Spawn_Fun", 10.0);
}

// This hold outlasts the others: placed at 1, it is released by kinfalsee at 11.
void TrailerAtttachT::KinMtc() { haulage::hold_truck(haulage::level_truck(), {haulage::Hold::Body}); }

void TrailerAtttachT::soundd() { brakes->get<hl::SoundSource>()->set_enabled(true); }

void TrailerAtttachT::Spawn_Fun() {
  hl::SceneObject& truck = haulage::level_truck();
  // The controller and controls come back before the move and the engine after it, while the body
  // stays held until kinfalsee.
  haulage::release_truck(truck, {haulage::Hold::Controller, haulage::Hold::Controls});
  // The first level has no advert between its missions.
  if (MainMenu::levelNo != 1) GamePlay::Instance->OnAdInit();
  haulage::put_at(truck, *AttachSpawn);
  // Every colour's cut object is turned off, so the step need not remember which one the arrival
  // turned on.
  for (const hl::ObjectRef* o : {&OrngCut, &WhiteCut, &Yellowcut, &RedCut, &SilverCut, &BlueCut, &AttachAbleTrailer})
    (*o)->set_active(false);
  popup->set_active(true);
  haulage::release_truck(truck, {haulage::Hold::Engine});
  invoke("kinfalsee", 1.0);
}

void TrailerAtttachT::kinfalsee() {
  haulage::release_truck(haulage::level_truck(), {haulage::Hold::Body});
  // Destroying the object comes last because the earlier steps are calls on this same component.
  context().world.destroy(object());
}
