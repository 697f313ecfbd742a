/*
 * Plays the opening call as one timed sequence begun in `start`; the panels take 3, 3, 8 and 3
 * seconds after 3 of ringing, so the start panel appears after 20.
 */
#include "missions/ringing.h"

#include "missions/cutscene.h"
#include "platform/scene/object.h"

HL_DECLARE(Ringing) {
  return hl::declare<Ringing>("Ringing").field("ringOb", &Ringing::ringOb).field("dialogs", &Ringing::dialogs);
}

// The sequence reads entries 0 to 3 directly; further panels are accepted but not shown.
std::string Ringing::content_error() const {
  return dialogs.size() < 4 ? "dialogs needs at least 4 panels" : std::string();
}

void Ringing::start() { start_sequence(Ringig()); }

hl::Task Ringing::Ringig() {
  co_await hl::game_seconds(3);
  ringOb->set_active(false);
  dialogs[0]->set_active(true);
  co_await hl::game_seconds(3);
  dialogs[0]->set_active(false);
  dialogs[1]->set_active(true);
  co_await hl::game_seconds(3);
  dialogs[1]->set_active(false);
  dialogs[2]->set_active(true);
  co_await hl::game_seconds(8);
  dialogs[2]->set_active(false);
  dialogs[3]->set_active(true);
  co_await hl::game_seconds(3);
  dialogs[3]->set_active(false);
  // `Cutscene::instance` must be set by the time the sequence gets here.
  Cutscene::instance->startInstuctionpanel->set_active(true);
}
