// The player's run recorded as the level is driven, and the ghost of the level's best run
// driving beside the player: a see-through truck and trailer without colliders.
#pragma once

#include <optional>
#include <vector>

#include "driving/ghost_file.h"
#include "platform/scene/component.h"

class GhostRun : public hl::Behaviour {
  HL_CLASS(GhostRun, hl::Behaviour)
 public:
  static hl::Ref<GhostRun> Instance;

  // The ghost, hidden except while its recording plays, and its two parts.
  hl::ObjectRef Ghost, Truck, Trailer;

  void awake() override;
  void start() override;
  void late_update() override;
  std::string content_error() const override;

  // This run is the level's best, `seconds` long: its recording is kept for the next attempts.
  void keep_as_best(double seconds);
  // The run recorded so far.
  const haulage::GhostRecording& recording() const { return recording_; }
  // Adds the poses of the current player vehicle at `time` seconds of the countdown.
  void record(double time);
  // Shows the ghost where the best run was at `time` seconds, or hides it past its end.
  void play(double time);

 private:
  haulage::GhostRecording recording_;
  std::optional<haulage::GhostRecording> best_;
  haulage::GhostSample last_;
  double last_time_ = 0.0;
};
