/*
 * Plays a fixed timetable of camera shots as one coroutine and opens the start panel at the end,
 * 18 game seconds after it began. Each change leaves one second between fading out of a shot and
 * into the next.
 */
#include "missions/lv4_cut_cams.h"

#include "driving/truck_load.h"
#include "menu/main_menu.h"
#include "missions/camera_tour.h"
#include "missions/cutscene.h"
#include "platform/scene/object.h"

HL_DECLARE(Lv4CutCams) {
  return hl::declare<Lv4CutCams>("Lv4CutCams")
      .field("cameraz", &Lv4CutCams::cameraz)
      .field("fadeimg", &Lv4CutCams::fadeimg);
}

// The tour uses indexes 0 to 3 unchecked, so four shots are the minimum; further ones are not
// shown.
std::string Lv4CutCams::content_error() const {
  return cameraz.size() < 4 ? "cameraz needs at least 4 shots" : std::string();
}

void Lv4CutCams::start() {
  cameraz[0]->set_active(true);
  start_sequence(tour());
}

hl::Task Lv4CutCams::tour() {
  using haulage::fade_into, haulage::fade_out_of;
  co_await hl::game_seconds(2);
  fade_out_of(fadeimg, cameraz[0]);
  co_await hl::game_seconds(1);
  fade_into(fadeimg, cameraz[1]);
  co_await hl::game_seconds(3);
  fade_out_of(fadeimg, cameraz[1]);
  co_await hl::game_seconds(1);
  fade_into(fadeimg, cameraz[2]);
  co_await hl::game_seconds(3);
  fade_out_of(fadeimg, cameraz[2]);
  co_await hl::game_seconds(1);
  fade_into(fadeimg, cameraz[3]);
  co_await hl::game_seconds(7);
  cameraz[3]->set_active(false);
  // Only level 4 drives the film's own vehicle afterwards.
  if (MainMenu::levelNo == 4) LvlRequirements::instance->AfterCutScene();
  // Needs Cutscene's awake to have set the instance before the tour gets here.
  Cutscene::instance->startInstuctionpanel->set_active(true);
}
