/*
 * Records the player's run at a fixed rate and replays the best earlier run as a ghost on the same
 * countdown clock. awake prepares the recording for the chosen level and mode, start loads the
 * best run, and late_update feeds both from TimerTest's elapsed time. keep_as_best writes the new
 * recording to the path start reads, so it appears from the next attempt on, while the ghost
 * already playing stays the old one.
 */
#include "driving/ghost_run.h"

#include <algorithm>
#include <cstdio>

#include "core/keys.h"
#include "core/level_table.h"
#include "driving/timer_test.h"
#include "menu/main_menu.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/store/prefs.h"
#include "platform/store/store.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"

hl::Ref<GhostRun> GhostRun::Instance;

HL_DECLARE(GhostRun) {
  return hl::declare<GhostRun>("GhostRun")
      .static_field("Instance", &GhostRun::Instance)
      .field("Ghost", &GhostRun::Ghost)
      .field("Truck", &GhostRun::Truck)
      .field("Trailer", &GhostRun::Trailer);
}

namespace {

// The recording grows by one sample every 50 ms: room for a run as long as the level's limit
// keeps the frames that record it from allocating.
constexpr double kRoomBeyondLimit = 1.25;
// In seconds: 12000 samples at 20 a second.
constexpr int kRoomWithoutLimit = 600;

haulage::GhostPose pose_of(const hl::SceneObject& o) { return {o.position(), o.rotation()}; }

// Blends two frames for record. When only one end has a trailer, the nearer end decides both its
// presence and its pose, so a trailer is never blended with an empty pose.
haulage::GhostSample between(const haulage::GhostSample& a, const haulage::GhostSample& b, float f) {
  haulage::GhostSample s;
  s.truck = {glm::mix(a.truck.position, b.truck.position, f), glm::slerp(a.truck.rotation, b.truck.rotation, f)};
  s.has_trailer = f < 0.5f ? a.has_trailer : b.has_trailer;
  if (a.has_trailer && b.has_trailer)
    s.trailer = {glm::mix(a.trailer.position, b.trailer.position, f),
                 glm::slerp(a.trailer.rotation, b.trailer.rotation, f)};
  else
    s.trailer = f < 0.5f ? a.trailer : b.trailer;
  return s;
}

}  // namespace

std::string GhostRun::content_error() const {
  if (!Ghost || !Truck || !Trailer) return "Ghost, Truck and Trailer must name the ghost and its two parts";
  return {};
}

void GhostRun::awake() {
  Instance = hl::Ref<GhostRun>(this);
  Ghost->set_active(false);
  recording_.level = MainMenu::levelNo;
  recording_.mode = static_cast<int>(MainMenu::myMode);
  const haulage::LevelRow* row = haulage::level_row(recording_.level);
  const int limit = row ? row->limit : 0;
  // A limit of 120 seconds reserves 120 * 1.25 * 20 = 3000 samples.
  recording_.samples.reserve(limit > 0 ? static_cast<std::size_t>(limit * kRoomBeyondLimit * haulage::kGhostRate)
                                       : static_cast<std::size_t>(kRoomWithoutLimit * haulage::kGhostRate));
}

// A setting of 1 leaves best_ empty, so no ghost plays, but the run is still recorded and can
// still be kept. Without a save path there is nowhere to look.
void GhostRun::start() {
  if (context().prefs.get_int(haulage::key::ghost_setting) == 1) return;
  const std::filesystem::path& save = context().prefs.store().path();
  if (save.empty()) return;
  const std::filesystem::path file = haulage::ghost_file(save, recording_.level, recording_.mode);
  std::string why;
  best_ = haulage::read_ghost(file, recording_.level, recording_.mode, why);
  if (!best_ && !why.empty())
    std::fprintf(stderr, "haulage: the ghost file %s is ignored: %s\n", file.c_str(), why.c_str());
}

void GhostRun::late_update() {
  const TimerTest* timer = TimerTest::Instance.get();
  if (!timer || !timer->begun()) return;
  const double time = timer->elapsed();
  // Recording stops with the countdown, while the ghost goes on by elapsed time and can finish its
  // run.
  if (timer->TimerStart) record(time);
  if (best_) play(time);
}

// Frames come at uneven times, but samples must fall on multiples of 0.05 s, so each due sample is
// blended from the previous frame and this one. `time` should not go backwards between calls.
void GhostRun::record(double time) {
  const hl::VehicleController* truck = hl::VehicleController::player();
  if (!truck) return;
  haulage::GhostSample now;
  now.truck = pose_of(truck->scene_object());
  if (const hl::Trailer* trailer = truck->trailer(); trailer && trailer->scene_object().active_in_hierarchy()) {
    now.has_trailer = true;
    now.trailer = pose_of(trailer->scene_object());
  }
  std::vector<haulage::GhostSample>& samples = recording_.samples;
  if (samples.empty()) {
    // The truck stands still at the countdown's start: its first pose is the one at time 0.
    samples.push_back(now);
  } else {
    // With one sample stored, the last frame at 0.04 and this one at 0.12, the samples due at 0.05
    // and 0.10 are added with f = 0.125 and 0.75; 0.15 waits for a later frame. The small
    // tolerance keeps rounding from delaying a sample that is due exactly now.
    for (double at = samples.size() / haulage::kGhostRate; at <= time + 1e-9;
         at = samples.size() / haulage::kGhostRate) {
      const double span = time - last_time_;
      const float f = span > 1e-9 ? static_cast<float>(std::clamp((at - last_time_) / span, 0.0, 1.0)) : 1.0f;
      samples.push_back(between(last_, now, f));
    }
  }
  // Updated even when no sample was due, so the next blend starts from the nearest earlier frame.
  last_ = now;
  last_time_ = time;
}

// Needs a loaded best_, which late_update checks before calling.
void GhostRun::play(double time) {
  const bool on = time <= best_->duration();
  if (Ghost->active_self() != on) Ghost->set_active(on);
  if (!on) return;
  const haulage::GhostSample s = best_->at(time);
  Ghost->set_pose(s.truck.position, s.truck.rotation);
  if (Trailer->active_self() != s.has_trailer) Trailer->set_active(s.has_trailer);
  if (s.has_trailer) Trailer->set_pose(s.trailer.position, s.trailer.rotation);
}

void GhostRun::keep_as_best(double seconds) {
  const std::filesystem::path& save = context().prefs.store().path();
  if (save.empty()) return;
  const std::filesystem::path file = haulage::ghost_file(save, recording_.level, recording_.mode);
  std::error_code ec;
  // Errors from the removal are ignored, as there may be no file to remove.
  if (recording_.samples.empty()) {
    // A run finished before its countdown began leaves nothing to race; a slower run's ghost
    // is no longer the best.
    std::filesystem::remove(file, ec);
    return;
  }
  // Has to be set before encoding, since the time is part of the file's header.
  recording_.seconds = static_cast<float>(seconds);
  std::string why;
  if (!haulage::write_file_atomically(file, haulage::encode_ghost(recording_), why))
    std::fprintf(stderr, "haulage: the ghost of this run cannot be kept in %s: %s\n", file.c_str(), why.c_str());
}
