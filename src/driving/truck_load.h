// The player's trucks, hidden until the level's intro ends; the vehicle spawn marker; and the
// level requirement that swaps the player's trucks for a vehicle of the level's own.
#pragma once

#include <vector>

#include "platform/scene/component.h"

class TruckLoad : public hl::Behaviour {
  HL_CLASS(TruckLoad, hl::Behaviour)
 public:
  static hl::Ref<TruckLoad> Instance;

  hl::ObjectRef PlayersParent;
  std::vector<hl::ObjectRef> TotalTrucks;
  hl::ObjectRef Cam;
  hl::ObjectRef Control;
  hl::ObjectRef Player;
  int CarIndex = 0;

  void awake() override;
  void start() override;
  std::string content_error() const override;

  void TruckSelectionMethod();
};

// Where the chosen truck is put: its object's position and rotation.
class VehicleLoader : public hl::Behaviour {
  HL_CLASS(VehicleLoader, hl::Behaviour)
};

class LvlRequirements : public hl::Behaviour {
  HL_CLASS(LvlRequirements, hl::Behaviour)
 public:
  static hl::Ref<LvlRequirements> instance;

  hl::ObjectRef driveable;
  hl::ObjectRef CSTruck;

  void awake() override;
  void start() override;

  void AfterCutScene();
};
