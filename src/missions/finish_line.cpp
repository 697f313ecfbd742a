#include "missions/finish_line.h"

#include "driving/game_play.h"
#include "driving/truck_load.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/vehicle/dashboard.h"

hl::Ref<FinishLine> FinishLine::Instance;

HL_DECLARE(FinishLine) {
  return hl::declare<FinishLine>("FinishLine")
      .static_field("Instance", &FinishLine::Instance)
      .field("Jashan", &FinishLine::Jashan)
      .field("ParkingWhite", &FinishLine::ParkingWhite)
      .field("ParkingGreen", &FinishLine::ParkingGreen)
      .field("playerpos", &FinishLine::playerpos)
      .field("Finish1", &FinishLine::Finish1)
      .field("Finish2", &FinishLine::Finish2)
      .field("Finish3", &FinishLine::Finish3)
      .op("ChangeRandomTextures", &FinishLine::ChangeRandomTextures);
}

void FinishLine::awake() { Instance = hl::Ref<FinishLine>(this); }

void FinishLine::on_trigger_enter(hl::Collider& other) { start_sequence(arrive(other.object())); }

hl::Task FinishLine::arrive(hl::ObjectRef entering) {
  if (!entering->compare_tag("Player")) co_return;
  entering->set_tag("Untagged");
  Jashan->set_active(true);
  hl::world().find<hl::Dashboard>()->set_enabled(false);
  GamePlay::Instance->ControlBtns->set_active(false);
  ParkingWhite->set_active(false);
  ParkingGreen->set_active(true);
  hl::engine().clock.set_scale(0.5);
  co_await hl::game_seconds(1.0);

  hl::SceneObject& truck = *TruckLoad::Instance->Player;
  truck.set_position(playerpos->position());
  truck.set_rotation(playerpos->rotation());
  entering->get<hl::RigidBody>()->kinematic = true;
  hl::engine().clock.set_scale(1.0);
  co_await hl::game_seconds(2.5);

  GamePlay::Instance->LevelComplete();
}

void FinishLine::ChangeRandomTextures() {
  const hl::ObjectRef finishes[] = {Finish1, Finish2, Finish3};
  finishes[hl::device().random_range(0, 3)]->set_active(true);
}
