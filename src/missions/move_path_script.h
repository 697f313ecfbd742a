// A path follower: moves its object from waypoint to waypoint of an EditorPath, turning to face
// where it goes, and starts over at the first waypoint after the last.
#pragma once

#include "missions/editor_path.h"
#include "platform/scene/component.h"

class MovePathScript : public hl::Behaviour {
  HL_CLASS(MovePathScript, hl::Behaviour)
 public:
  hl::Ref<EditorPath> PathFollow;
  int currentWayPointID = 0;
  float speed = 0.0f;  // units per second
  float reachDisance = 1.0f;
  float rotationSpeed = 5.0f;

  void update() override;
  std::string content_error() const override;
};
