// The one writer of the driving input: its sources report, a written rule merges them.
#pragma once

#include <array>
#include <optional>

#include "platform/input/input.h"

namespace hl {

enum class DriveSource { Keys, Pedals, Console, Route };

// What one source holds; it stands until the source reports again or withdraws.
struct DriveReport {
  float throttle = 0.0f;
  float steer = 0.0f;
  bool steer_held = false;
  bool handbrake = false;
  bool operator==(const DriveReport&) const = default;
};

// Input::throttle, steer, steer_held and handbrake are written here and nowhere else, by this
// rule, each time a report changes, so whatever reads them later in the frame reads this frame's
// reports:
//   - The route driver, while it drives or holds, wins outright: a route run must not be bent by
//     a key left down.
//   - Otherwise the player's hands count together: keys and pads (merged by the key router),
//     the on-screen pedals and steering, and the console's `drive`, which scripts use in their
//     place. Per axis the strongest counts: the throttle of the hardest brake if any source
//     brakes (a brake is never lost to another source's throttle), else of the most throttle;
//     the steer farthest from centre; the handbrake if any source pulls it.
//   - steer_held goes with the steer that counts; at centre, and under the route driver, it is
//     the one the hands reported last (kept when that hand withdraws): the way the truck was
//     last steered.
//   - Nothing reported is rest: no throttle, centred, no handbrake.
class DrivingInput {
 public:
  explicit DrivingInput(Input& out) : out_(out) {}

  void report(DriveSource source, const DriveReport& r);
  // The source lets go: the others show through.
  void withdraw(DriveSource source);
  const std::optional<DriveReport>& reported(DriveSource source) const { return at(source); }

  using Reports = std::array<std::optional<DriveReport>, 4>;
  // The rule alone; `last_held` is the steer_held the hands reported last.
  static DriveReport merge(const Reports& reports, bool last_held);

 private:
  std::optional<DriveReport>& at(DriveSource s) { return reports_[static_cast<int>(s)]; }
  const std::optional<DriveReport>& at(DriveSource s) const { return reports_[static_cast<int>(s)]; }
  void resolve();

  Input& out_;
  Reports reports_;
  bool last_held_ = false;
};

DrivingInput& driving_input();

}  // namespace hl
