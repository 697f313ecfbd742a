/*
 * Closes the popup by one of two routes. Paying takes the coins and closes it at once; the advert
 * route leaves it open until the reward callback, bound to the static instance, closes it.
 */
#include "driving/adscallingmm.h"

#include "core/keys.h"
#include "driving/level_seletion.h"
#include "platform/scene/errors.h"
#include "platform/scene/object.h"

hl::Ref<Adscallingmm> Adscallingmm::instance;

HL_DECLARE(Adscallingmm) {
  return hl::declare<Adscallingmm>("Adscallingmm")
      .static_field("instance", &Adscallingmm::instance)
      .field("PopupPanel", &Adscallingmm::PopupPanel)
      .op("Cash", &Adscallingmm::Cash)
      .op("Reward", &Adscallingmm::Reward)
      .op("OnRewardSuccess", &Adscallingmm::OnRewardSuccess)
      .on_reward(&Adscallingmm::instance, &Adscallingmm::OnRewardSuccess);
}

// The reward callback is bound to this static reference, so it has to be set before an advert can
// pay out.
void Adscallingmm::awake() { instance = hl::Ref<Adscallingmm>(this); }

void Adscallingmm::Cash() {
  haulage::key::add(haulage::key::coins, -200);
  PopupPanel->set_active(false);
}

// The driving scene's level set-up owns the rewarded advert of a level.
void Adscallingmm::Reward() {
  if (!LevelSeletion::Instance) throw hl::MissingReference("LevelSeletion.Instance is gone");
  LevelSeletion::Instance->RewardAd();
}

void Adscallingmm::OnRewardSuccess() { PopupPanel->set_active(false); }
