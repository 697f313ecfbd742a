/*
 * Gathers direct children by ascending index, so sibling order becomes waypoint order; a list that
 * already has entries is left alone, never merged.
 */
#include "missions/editor_path.h"

#include "platform/scene/object.h"

HL_DECLARE(EditorPath) { return hl::declare<EditorPath>("EditorPath").field("path_objs", &EditorPath::path_objs); }

void EditorPath::awake() {
  if (!path_objs.empty()) return;
  for (int i = 0; i < scene_object().child_count(); ++i) path_objs.push_back(scene_object().child_ref(i));
}
