/*
 * Steps through five camera shots on a fixed timetable of 19 game seconds, switching scene objects
 * on as the shot that goes with them begins. The closing step needs the Cutscene instance, whose
 * panel lets the player go on.
 */
#include "missions/lv5_cut_cams.h"

#include "missions/camera_tour.h"
#include "missions/cutscene.h"
#include "platform/anim/animator.h"
#include "platform/scene/object.h"

HL_DECLARE(Lv5CutCams) {
  return hl::declare<Lv5CutCams>("Lv5CutCams")
      .field("cameraz", &Lv5CutCams::cameraz)
      .field("fadeimg", &Lv5CutCams::fadeimg)
      .field("pipe", &Lv5CutCams::pipe)
      .field("Truck", &Lv5CutCams::Truck)
      .field("Arrows", &Lv5CutCams::Arrows);
}

std::string Lv5CutCams::content_error() const {
  return cameraz.size() < 5 ? "cameraz needs at least 5 shots" : std::string();
}

void Lv5CutCams::start() {
  // Shown directly from start, so the first shot does not depend on the tour's timing.
  cameraz[0]->set_active(true);
  start_sequence(tour());
}

hl::Task Lv5CutCams::tour() {
  using haulage::fade_into, haulage::fade_out_of;
  co_await hl::game_seconds(2);
  fade_out_of(fadeimg, cameraz[0]);
  co_await hl::game_seconds(1);
  fade_into(fadeimg, cameraz[1]);
  // Switched on with the second shot, 2 + 1 = 3 seconds into the film.
  pipe->set_active(true);
  co_await hl::game_seconds(3);
  fade_out_of(fadeimg, cameraz[1]);
  co_await hl::game_seconds(1);
  fade_into(fadeimg, cameraz[2]);
  // The animator is held back until the third shot, at 7 seconds, so the truck's movement begins
  // in view.
  Truck->get<hl::Animator>()->set_enabled(true);
  co_await hl::game_seconds(3);
  fade_out_of(fadeimg, cameraz[2]);
  co_await hl::game_seconds(1);
  fade_into(fadeimg, cameraz[3]);
  co_await hl::game_seconds(3);
  fade_out_of(fadeimg, cameraz[3]);
  co_await hl::game_seconds(1);
  fade_into(fadeimg, cameraz[4]);
  co_await hl::game_seconds(4);
  cameraz[4]->set_active(false);
  Arrows->set_active(true);
  Cutscene::instance->startInstuctionpanel->set_active(true);
}
