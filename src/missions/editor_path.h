// A path of waypoints for a path follower: the path object's children, in order.
#pragma once

#include <vector>

#include "platform/scene/component.h"

class EditorPath : public hl::Behaviour {
  HL_CLASS(EditorPath, hl::Behaviour)
 public:
  std::vector<hl::ObjectRef> path_objs;

  // Filled from the children when the scene lists no waypoints of its own.
  void awake() override;
};
