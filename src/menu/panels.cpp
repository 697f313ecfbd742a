/*
 * Stateless helpers for the menu: two of them write to scene objects or the audio output, and the
 * third turns a settings index into a control type.
 */
#include "menu/panels.h"

#include "platform/audio/audio.h"
#include "platform/scene/object.h"

namespace haulage {

void show_one_of(std::initializer_list<hl::ObjectRef> marks, int index) {
  if (index < 0 || index >= static_cast<int>(marks.size())) return;
  int i = 0;
  for (const hl::ObjectRef& mark : marks) mark->set_active(i++ == index);
}

void set_master_volume(float volume, hl::ObjectRef on_face, hl::ObjectRef off_face) {
  hl::audio().master_volume = volume;
  // A volume strictly between the ends, such as 0.5, equals neither constant and hides both faces.
  on_face->set_active(volume == 1.0f);
  off_face->set_active(volume == 0.0f);
}

hl::ControlType control_type_of(int index) {
  switch (index) {
    case 1:
      return hl::ControlType::SteeringWheel;
    case 2:
      return hl::ControlType::Tilt;
    default:
      return hl::ControlType::TouchButtons;
  }
}

}  // namespace haulage
