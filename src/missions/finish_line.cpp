/*
 * Runs the ends of levels as timed sequences that trigger volumes start. A shared base accepts a
 * body tagged Player, lets the subclass act while the tag still stands, removes the tag and starts
 * the subclass's arrival. Each arrival stops the countdown, hides the controls, moves the level's
 * truck to its parking place, holds the body that entered and, directly or through a second
 * sequence, completes the level. The checkpoint and the vehicle hand-over stand outside that base
 * and check the tag themselves. A sequence that slows the clock must also set its scale back to
 * 1.0.
 */
#include "missions/finish_line.h"

#include "driving/game_play.h"
#include "driving/timer_test.h"
#include "driving/truck_load.h"
#include "effects/destroyer.h"
#include "effects/player_collision_control.h"
#include "missions/logs_entering.h"
#include "missions/mission_truck.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/time/clock.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/vehicle_controller.h"

hl::Ref<FinishLine> FinishLine::Instance;
hl::Ref<FinishLine1> FinishLine1::Instance;
hl::Ref<FinishLine5> FinishLine5::Instance;
hl::Ref<FinishLine7> FinishLine7::Instance;

HL_DECLARE(FinishLineBase) {
  return hl::declare<FinishLineBase>("FinishLineBase")
      .field("Finish1", &FinishLineBase::Finish1)
      .field("Finish2", &FinishLineBase::Finish2)
      .field("Finish3", &FinishLineBase::Finish3)
      .op("ChangeRandomTextures", &FinishLineBase::ChangeRandomTextures);
}

HL_DECLARE(FinishLine) {
  return hl::declare<FinishLine>("FinishLine")
      .static_field("Instance", &FinishLine::Instance)
      .field("Jashan", &FinishLine::Jashan)
      .field("ParkingWhite", &FinishLine::ParkingWhite)
      .field("ParkingGreen", &FinishLine::ParkingGreen)
      .field("playerpos", &FinishLine::playerpos);
}

HL_DECLARE(FinishLine1) {
  return hl::declare<FinishLine1>("FinishLine1")
      .static_field("Instance", &FinishLine1::Instance)
      .field("Jashan", &FinishLine1::Jashan)
      .field("whiteparking", &FinishLine1::whiteparking)
      .field("greenparking", &FinishLine1::greenparking)
      .field("playerpos", &FinishLine1::playerpos)
      .field("FinishScen", &FinishLine1::FinishScen)
      .field("crane", &FinishLine1::crane);
}

HL_DECLARE(FinishLine5) {
  return hl::declare<FinishLine5>("FinishLine5")
      .static_field("Instance", &FinishLine5::Instance)
      .field("Jashan", &FinishLine5::Jashan)
      .field("whiteparking", &FinishLine5::whiteparking)
      .field("GreenParking", &FinishLine5::GreenParking)
      .field("fade", &FinishLine5::fade)
      .field("parking", &FinishLine5::parking)
      .field("playerpos", &FinishLine5::playerpos)
      .op("FInsihScene", &FinishLine5::FInsihScene);
}

HL_DECLARE(FinishLine7) {
  return hl::declare<FinishLine7>("FinishLine7")
      .static_field("Instance", &FinishLine7::Instance)
      .field("Jashan", &FinishLine7::Jashan)
      .field("Jashan2", &FinishLine7::Jashan2)
      .field("Whiteparking", &FinishLine7::Whiteparking)
      .field("GreenParkng", &FinishLine7::GreenParkng)
      .field("fade", &FinishLine7::fade)
      .field("parking", &FinishLine7::parking)
      .field("playerpos", &FinishLine7::playerpos)
      .op("FInsihScene", &FinishLine7::FInsihScene);
}

HL_DECLARE(PointLevels) { return hl::declare<PointLevels>("PointLevels").field("sounnd", &PointLevels::sounnd); }

HL_DECLARE(Lv4Finishing) {
  return hl::declare<Lv4Finishing>("Lv4Finishing")
      .field("currntCar", &Lv4Finishing::currntCar)
      .field("dummyCar", &Lv4Finishing::dummyCar)
      .field("newCar", &Lv4Finishing::newCar)
      .field("CurrntPoint", &Lv4Finishing::CurrntPoint)
      .field("newPoint", &Lv4Finishing::newPoint)
      .field("fadeimg", &Lv4Finishing::fadeimg)
      .field("FrstArrows", &Lv4Finishing::FrstArrows)
      .field("SecondArrows", &Lv4Finishing::SecondArrows)
      .field("anim", &Lv4Finishing::anim);
}

namespace {

void set_time_scale(const hl::Context& c, double scale) { c.clock.set_scale(scale); }

void disable_dashboard(const hl::Context& c) { c.world.find<hl::Dashboard>()->set_enabled(false); }

// The finish has the truck: the player made it in time, so the countdown stops where it
// stands instead of failing the level during the closing scene.
void take_over_for_the_finish() {
  TimerTest::Instance->TimerStart = false;
  GamePlay::Instance->ControlBtns->set_active(false);
}

// Moves the level's own truck, whichever object entered the trigger; make_kinematic, by contrast,
// acts on the object that entered.
void park(const hl::ObjectRef& playerpos) { haulage::put_at(haulage::level_truck(), *playerpos); }

// Climbs the parent chain from o itself, so an object counts as within itself, and gives false
// once there is no further parent.
bool within(const hl::SceneObject& o, const hl::SceneObject& ancestor) {
  for (const hl::SceneObject* p = &o; p; p = p->parent().get())
    if (p == &ancestor) return true;
  return false;
}

void make_kinematic(const hl::ObjectRef& entering) { haulage::hold_truck(*entering, {haulage::Hold::Body}); }

}  // namespace

void FinishLineBase::on_trigger_enter(hl::Collider& other) {
  hl::ObjectRef entering = other.object();
  if (!entering->compare_tag("Player")) return;
  // This must come before the tag changes: FinishLine7 looks its truck up by the Player tag here.
  before_retag();
  // Without the tag, a later contact by the same object fails the check above, so the closing
  // sequence is not started twice for it.
  entering->set_tag("Untagged");
  start_sequence(arrive(entering));
}

void FinishLineBase::ChangeRandomTextures() {
  const hl::ObjectRef finishes[] = {Finish1, Finish2, Finish3};
  // The array's last index is 2, so this relies on random_range leaving out its upper bound, 3.
  // The chosen object is switched on and the other two are left as they are.
  finishes[hl::device().random_range(0, 3)]->set_active(true);
}

void FinishLine::awake() { Instance = hl::Ref<FinishLine>(this); }

// The handle comes by value, so the coroutine keeps its own copy across the waits, after
// on_trigger_enter has returned. LevelComplete follows after 1.0 + 2.5 = 3.5 game seconds.
hl::Task FinishLine::arrive(hl::ObjectRef entering) {
  Jashan->set_active(true);
  disable_dashboard(context());
  take_over_for_the_finish();
  ParkingWhite->set_active(false);
  ParkingGreen->set_active(true);
  set_time_scale(context(), 0.5);
  co_await hl::game_seconds(1.0);

  park(playerpos);
  make_kinematic(entering);
  set_time_scale(context(), 1.0);
  co_await hl::game_seconds(2.5);

  GamePlay::Instance->LevelComplete();
}

void FinishLine1::awake() { Instance = hl::Ref<FinishLine1>(this); }

hl::Task FinishLine1::arrive(hl::ObjectRef entering) {
  Jashan->set_active(true);
  whiteparking->set_active(false);
  greenparking->set_active(true);
  disable_dashboard(context());
  take_over_for_the_finish();
  set_time_scale(context(), 0.2);
  co_await hl::game_seconds(0.05);

  make_kinematic(entering);
  set_time_scale(context(), 1.0);
  park(playerpos);
  PlayerCollisionControl::Instance->LevelUp->play();
  // The fade image belongs to the log yard, so this finish needs a level in which LogsEntering has
  // already set its instance.
  hl::ObjectRef yard_fade = LogsEntering::instance->fade;
  yard_fade->set_active(true);
  co_await hl::game_seconds(2.0);

  FinishScen->set_active(true);
  yard_fade->set_active(false);
  co_await hl::game_seconds(1.0);

  // The crane moves only from here, with 6.0 of the finish's 0.05 + 2.0 + 1.0 + 6.0 = 9.05 game
  // seconds left to it.
  crane->get<hl::Animator>()->set_enabled(true);
  co_await hl::game_seconds(6.0);

  GamePlay::Instance->LevelComplete();
}

void FinishLine5::awake() { Instance = hl::Ref<FinishLine5>(this); }

hl::Task FinishLine5::arrive(hl::ObjectRef entering) {
  whiteparking->set_active(false);
  GreenParking->set_active(true);
  // The fade image goes up before the truck is moved, so the jump to playerpos happens behind it.
  fade->set_active(true);
  parking->set_active(false);
  disable_dashboard(context());
  take_over_for_the_finish();
  set_time_scale(context(), 0.2);
  park(playerpos);
  co_await hl::game_seconds(0.05);

  make_kinematic(entering);
  set_time_scale(context(), 1.0);
  start_sequence(FInsihScene());
}

// Expects the fade image to be up already: it waits 2.0 game seconds behind it, uncovers the scene
// and completes the level 8.0 later.
hl::Task FinishLine5::FInsihScene() {
  co_await hl::game_seconds(2.0);
  fade->set_active(false);
  Jashan->set_active(true);
  PlayerCollisionControl::Instance->oilfilling->set_active(true);
  co_await hl::game_seconds(8.0);
  GamePlay::Instance->LevelComplete();
}

void FinishLine7::awake() { Instance = hl::Ref<FinishLine7>(this); }

// Stores the truck while it can still be found by its tag; FInsihScene later hides it through
// TruckLoad, when the tag is gone.
void FinishLine7::before_retag() { TruckLoad::Instance->Player = context().world.find_with_tag("Player"); }

hl::Task FinishLine7::arrive(hl::ObjectRef entering) {
  fade->set_active(true);
  parking->set_active(false);
  Whiteparking->set_active(false);
  GreenParkng->set_active(true);
  disable_dashboard(context());
  take_over_for_the_finish();
  co_await hl::game_seconds(0.01);

  make_kinematic(entering);
  park(playerpos);
  set_time_scale(context(), 1.0);
  start_sequence(FInsihScene());
}

hl::Task FinishLine7::FInsihScene() {
  co_await hl::game_seconds(2.0);
  // The truck is hidden before the fade image goes, so the player does not see it vanish.
  TruckLoad::Instance->Player->set_active(false);
  fade->set_active(false);
  Jashan->set_active(true);
  Jashan2->set_active(true);
  PlayerCollisionControl::Instance->oilfilling->set_active(true);
  co_await hl::game_seconds(20.0);
  GamePlay::Instance->LevelComplete();
}

// The trigger handler dereferences both the object and its sound source without a test, so this
// check is what reports a missing one.
std::string PointLevels::content_error() const {
  if (!sounnd || !sounnd->get<hl::SoundSource>()) return "sounnd needs a sound source";
  return {};
}

void PointLevels::on_trigger_enter(hl::Collider& other) {
  if (!other.object()->compare_tag("Player")) return;
  hl::SceneObject& bell = *sounnd;
  hl::SoundSource& sound = *bell.get<hl::SoundSource>();
  // The checkpoint goes at once; a bell hanging on it would go with it before a sound is
  // heard, so it rings out on the checkpoint's parent where it stood, and goes when it is done.
  if (within(bell, scene_object())) {
    bell.set_parent(scene_object().parent());
    // The bell's time is its clip's length, so a 2-second clip gives 2. A bell outside the
    // checkpoint is not moved and gets no Destroyer.
    bell.add<Destroyer>().myTime = sound.clip.length;
  }
  sound.play();
  context().world.destroy(object());
}

void Lv4Finishing::on_trigger_enter(hl::Collider& other) {
  if (!other.object()->compare_tag("Player")) return;
  anim->play("Walk");
  set_time_scale(context(), 0.5);
  start_sequence(hand_over());
}

// Takes 1.5 + 1.5 + 3.0 = 6.0 game seconds: the old vehicle is held and normal speed restored
// after the first wait, the vehicles are swapped behind the fade image after the second, and the
// image goes after the third.
hl::Task Lv4Finishing::hand_over() {
  co_await hl::game_seconds(1.5);

  haulage::hold_truck(*currntCar, {haulage::Hold::Controller, haulage::Hold::Body});
  set_time_scale(context(), 1.0);
  fadeimg->set_active(true);
  co_await hl::game_seconds(1.5);

  currntCar->set_active(false);
  dummyCar->set_active(false);
  newPoint->set_active(true);
  newCar->set_active(true);
  haulage::release_truck(*newCar, {haulage::Hold::Engine});
  SecondArrows->set_active(true);
  FrstArrows->set_active(false);
  GamePlay::Instance->fillbar->set_fill_amount(1.0f);
  co_await hl::game_seconds(3.0);

  fadeimg->set_active(false);
  CurrntPoint->set_active(false);
}
