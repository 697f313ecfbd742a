/*
 * Puts the chosen truck into the level. TruckLoad copies the menu's car number at start, and
 * TruckSelectionMethod later shows that truck with its controls and camera, then moves it to the
 * VehicleLoader's object. Where LvlRequirements is present, it switches PlayersParent off at
 * start, and AfterCutScene swaps CSTruck for driveable. Both classes publish themselves through
 * static references in awake.
 */
#include "driving/truck_load.h"

#include <cstdio>

#include "menu/main_menu.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/vehicle/mobile_controls.h"

hl::Ref<TruckLoad> TruckLoad::Instance;
hl::Ref<LvlRequirements> LvlRequirements::instance;

HL_DECLARE(TruckLoad) {
  return hl::declare<TruckLoad>("TruckLoad")
      .static_field("Instance", &TruckLoad::Instance)
      .field("PlayersParent", &TruckLoad::PlayersParent)
      .field("TotalTrucks", &TruckLoad::TotalTrucks)
      .field("Cam", &TruckLoad::Cam)
      .field("Control", &TruckLoad::Control)
      .field("Player", &TruckLoad::Player)
      .field("CarIndex", &TruckLoad::CarIndex)
      .op("TruckSelectionMethod", &TruckLoad::TruckSelectionMethod);
}

HL_DECLARE(VehicleLoader) { return hl::declare<VehicleLoader>("VehicleLoader"); }

HL_DECLARE(LvlRequirements) {
  return hl::declare<LvlRequirements>("LvlRequirements")
      .static_field("instance", &LvlRequirements::instance)
      .field("driveable", &LvlRequirements::driveable)
      .field("CSTruck", &LvlRequirements::CSTruck)
      .op("AfterCutScene", &LvlRequirements::AfterCutScene);
}

// An empty text means no error. Requiring one truck here is what makes index 0 a valid fallback in
// TruckSelectionMethod.
std::string TruckLoad::content_error() const {
  if (TotalTrucks.empty()) return "TotalTrucks needs at least one truck";
  return {};
}

void TruckLoad::awake() { Instance = hl::Ref<TruckLoad>(this); }

void TruckLoad::start() { CarIndex = MainMenu::carNumber; }

void TruckLoad::TruckSelectionMethod() {
  int index = CarIndex;
  // With three trucks, -1 or 3 falls back to 0; CarIndex itself keeps the bad number.
  if (index < 0 || index >= static_cast<int>(TotalTrucks.size())) {
    std::fprintf(stderr, "warning: TruckLoad: truck %d is not in TotalTrucks; showing truck 0\n", CarIndex);
    index = 0;
  }
  hl::ObjectRef truck = TotalTrucks[index];
  truck->set_active(true);
  Control->set_active(true);
  Cam->set_active(true);
  Player = truck;
  hl::SceneObject& marker = context().world.find<VehicleLoader>()->scene_object();
  Player->set_position(marker.position());
  Player->set_rotation(marker.rotation());
  context().world.find<hl::MobileControls>()->set_enabled(true);
}

void LvlRequirements::awake() { instance = hl::Ref<LvlRequirements>(this); }

// Reads TruckLoad::Instance, so TruckLoad::awake must have run first.
void LvlRequirements::start() { TruckLoad::Instance->PlayersParent->set_active(false); }

void LvlRequirements::AfterCutScene() {
  driveable->set_active(true);
  CSTruck->set_active(false);
}
