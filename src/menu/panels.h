// The menu's panels by child index of the menu object, and the small steps its screens share.
#pragma once

#include <initializer_list>

#include "platform/scene/handle.h"
#include "platform/vehicle/vehicle_system.h"

namespace haulage {

inline constexpr int kLoadingPanel = 0;
inline constexpr int kHomePanel = 1;
inline constexpr int kLevelPanel = 2;
inline constexpr int kQuitPanel = 3;
inline constexpr int kSettingsPanel = 4;
inline constexpr int kSelectionPanel = 5;
inline constexpr int kModePanel = 6;
inline constexpr int kStartPanel = 8;
inline constexpr int kPickDropPanel = 9;

// Shows mark `index` and hides the others; an index outside the list changes no mark.
void show_one_of(std::initializer_list<hl::ObjectRef> marks, int index);

// Sets the one master volume of all sound and the faces of the button that changed it:
// the "on" face shows at volume 1, the "off" face at volume 0.
void set_master_volume(float volume, hl::ObjectRef on_face, hl::ObjectRef off_face);

// 0 touch-screen buttons, 1 steering wheel, 2 tilt.
hl::ControlType control_type_of(int index);

}  // namespace haulage
