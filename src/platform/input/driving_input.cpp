/*
 * Keeps the latest report of each source and, on every report or withdrawal, merges them afresh
 * into the shared Input. Recomputing from all the stored reports lets a weaker source show through
 * once a stronger one lets go.
 */
#include "platform/input/driving_input.h"

#include <cmath>

namespace hl {

DriveReport DrivingInput::merge(const Reports& reports, bool last_held) {
  const auto& route = reports[static_cast<int>(DriveSource::Route)];
  if (route) return {route->throttle, route->steer, last_held, route->handbrake};

  DriveReport out;
  out.steer_held = last_held;
  float brake = 0.0f, gas = 0.0f;
  for (DriveSource s : {DriveSource::Keys, DriveSource::Pedals, DriveSource::Console}) {
    const auto& r = reports[static_cast<int>(s)];
    if (!r) continue;
    if (r->throttle < brake) brake = r->throttle;
    if (r->throttle > gas) gas = r->throttle;
    // Strictly greater, so on a tie the earlier source in the loop wins: keys at 1 and pedals at
    // -1 steer 1.
    if (std::fabs(r->steer) > std::fabs(out.steer)) {
      out.steer = r->steer;
      out.steer_held = r->steer_held;
    }
    out.handbrake = out.handbrake || r->handbrake;
  }
  out.throttle = brake < 0.0f ? brake : gas;
  return out;
}

void DrivingInput::report(DriveSource source, const DriveReport& r) {
  at(source) = r;
  // Set before resolve, which passes it to merge as the fallback.
  if (source != DriveSource::Route) last_held_ = r.steer_held;
  resolve();
}

void DrivingInput::withdraw(DriveSource source) {
  if (!at(source)) return;
  at(source).reset();
  resolve();
}

void DrivingInput::resolve() {
  const DriveReport v = merge(reports_, last_held_);
  out_.throttle = v.throttle;
  out_.steer = v.steer;
  out_.steer_held = v.steer_held;
  out_.handbrake = v.handbrake;
}

}  // namespace hl
