/*
 * Keeps the player's choice about tip cards as one stored number, where 1 means off, and sets the
 * two marks from it on enabling and after each choice.
 */
#include "menu/tip_cards_switch.h"

#include "core/keys.h"
#include "platform/ads/ad_service.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/store/prefs.h"

HL_DECLARE(TipCardsSwitch) {
  return hl::declare<TipCardsSwitch>("TipCardsSwitch")
      .field("OnMark", &TipCardsSwitch::OnMark)
      .field("OffMark", &TipCardsSwitch::OffMark)
      .op("Choose", &TipCardsSwitch::Choose);
}

void TipCardsSwitch::on_enable() { show_marks(context().prefs.get_int(haulage::key::tip_cards_off) == 1); }

void TipCardsSwitch::Choose(int choice) {
  // Only 1 means off: a choice of 2 stores 0 and turns the cards on, just as 0 does.
  const bool off = choice == 1;
  context().prefs.set_int(haulage::key::tip_cards_off, off ? 1 : 0);
  show_marks(off);
  if (hl::AdService::Instance) hl::AdService::Instance->refresh_cards();
}

void TipCardsSwitch::show_marks(bool off) {
  if (OnMark) OnMark->set_active(!off);
  if (OffMark) OffMark->set_active(off);
}
