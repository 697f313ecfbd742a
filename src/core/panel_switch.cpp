/*
 * Switches a panel on or off, looking up the target, or else the component's own object, anew on
 * each call.
 */
#include "core/panel_switch.h"

#include "platform/scene/object.h"

HL_DECLARE(PanelSwitch) {
  return hl::declare<PanelSwitch>("PanelSwitch")
      .field("target", &PanelSwitch::target)
      .op("Show", &PanelSwitch::Show)
      .op("Hide", &PanelSwitch::Hide);
}

hl::SceneObject& PanelSwitch::panel() const { return target ? *target : scene_object(); }
void PanelSwitch::Show() { panel().set_active(true); }
void PanelSwitch::Hide() { panel().set_active(false); }
