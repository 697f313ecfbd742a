/*
 * Publishes itself at awake so the level films can open the start panel, then on Khtm closes that
 * panel, begins truck selection and switches its own object off last.
 */
#include "missions/cutscene.h"

#include "driving/truck_load.h"
#include "platform/scene/object.h"

hl::Ref<Cutscene> Cutscene::instance;

HL_DECLARE(Cutscene) {
  return hl::declare<Cutscene>("Cutscene")
      .static_field("instance", &Cutscene::instance)
      .field("startInstuctionpanel", &Cutscene::startInstuctionpanel)
      .op("Khtm", &Cutscene::Khtm);
}

void Cutscene::awake() { instance = hl::Ref<Cutscene>(this); }

void Cutscene::Khtm() {
  startInstuctionpanel->set_active(false);
  TruckLoad::Instance->TruckSelectionMethod();
  scene_object().set_active(false);
}
