/*
 * Keeps the stored choice and the two marks in step: enabling the component paints the marks from
 * the stored value, and SetGhosts writes a new value before repainting them.
 */
#include "menu/ghost_switch.h"

#include "core/keys.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/store/prefs.h"

HL_DECLARE(GhostSwitch) {
  return hl::declare<GhostSwitch>("GhostSwitch")
      .field("OnMark", &GhostSwitch::OnMark)
      .field("OffMark", &GhostSwitch::OffMark)
      .op("SetGhosts", &GhostSwitch::SetGhosts);
}

std::string GhostSwitch::content_error() const {
  if (!OnMark || !OffMark) return "OnMark and OffMark must name the marks of the two choices";
  return {};
}

void GhostSwitch::on_enable() {
  // Just a stored 1 counts as off; whatever else is stored lights OnMark.
  const bool off = context().prefs.get_int(haulage::key::ghost_setting) == 1;
  OnMark->set_active(!off);
  OffMark->set_active(off);
}

void GhostSwitch::SetGhosts(int off) {
  // Other values are dropped before the write, so neither storage nor marks change.
  if (off != 0 && off != 1) return;
  context().prefs.set_int(haulage::key::ghost_setting, off);
  OnMark->set_active(off == 0);
  OffMark->set_active(off == 1);
}
