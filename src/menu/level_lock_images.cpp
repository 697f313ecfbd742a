/*
 * Opens level buttons and hides their locks according to the stored count of unlocked levels.
 * on_enable reads that count and start applies it, so on_enable must have run first. awake
 * publishes the object through the static instance, by which the menu's load_Loading reaches
 * LockPanel.
 */
#include "menu/level_lock_images.h"

#include <algorithm>

#include "core/keys.h"
#include "platform/scene/object.h"
#include "platform/ui/widgets.h"

hl::Ref<LevelLockImages> LevelLockImages::instance;

HL_DECLARE(LevelLockImages) {
  return hl::declare<LevelLockImages>("LevelLockImages")
      .static_field("instance", &LevelLockImages::instance)
      .field("LockImage", &LevelLockImages::LockImage)
      .field("RouteLockImage", &LevelLockImages::RouteLockImage)
      .field("LevelBtns", &LevelLockImages::LevelBtns)
      .field("LockPanel", &LevelLockImages::LockPanel)
      .field("unlocklevelindex", &LevelLockImages::unlocklevelindex)
      .op("LockPanelOk", &LevelLockImages::LockPanelOk);
}

// Lets start call get on each entry of LevelBtns and use the button without testing for null.
std::string LevelLockImages::content_error() const {
  for (std::size_t i = 0; i < LevelBtns.size(); ++i)
    if (!LevelBtns[i] || !LevelBtns[i]->get<hl::Button>())
      return "LevelBtns[" + std::to_string(i) + "] must be an object with a button";
  return {};
}

void LevelLockImages::awake() { instance = hl::Ref<LevelLockImages>(this); }

void LevelLockImages::on_enable() { unlocklevelindex = haulage::key::unlocked_levels(); }

void LevelLockImages::start() {
  for (const hl::ObjectRef& lock : LockImage) lock->set_active(true);
  // The count is raised to 0 before the cast, since a negative int would become a huge size. With
  // a count of 3 and 20 buttons and locks, elements 0 to 2 open, which are levels 1 to 3.
  std::size_t open =
      std::min({static_cast<std::size_t>(std::max(unlocklevelindex, 0)), LevelBtns.size(), LockImage.size()});
  for (std::size_t i = 0; i < open; ++i) {
    LevelBtns[i]->get<hl::Button>()->interactable = true;
    LockImage[i]->set_active(false);
  }
  // Empty entries are skipped here. With a count of 3, elements 0 to 2 are hidden and 3 onwards
  // shown.
  for (std::size_t i = 0; i < RouteLockImage.size(); ++i)
    if (hl::SceneObject* lock = RouteLockImage[i].get()) lock->set_active(static_cast<int>(i) >= unlocklevelindex);
}

void LevelLockImages::LockPanelOk() { LockPanel->set_active(false); }
