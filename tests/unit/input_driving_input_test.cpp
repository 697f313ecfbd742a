// The driving input's rule headless: what each source reports, and what the truck is given.
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/input/driving_input.h"

namespace hl {
namespace {

using S = DriveSource;

// One call in a case's script: a step with a report is passed to report(), one without becomes
// withdraw().
struct Step {
  S source;
  std::optional<DriveReport> report;  // none: the source withdraws
};

// A report lists throttle, steer, whether the steer is held, and the handbrake; a throttle below
// zero is a brake. Among the hands one report's value is chosen, not a sum: 0.4 and 1.0 give 1.0,
// and -1.0 against 1.0 gives -1.0, not 0. A route report replaces the hands' throttle, steer and
// handbrake while it stands.
TEST(DrivingInput, SourcesMergeByTheRule) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    DriveReport expected;
  };
  // In the route cases the expected steer_held is true although the route driver reports false, so
  // its own flag is not what the truck is given.
  const Case cases[] = {
      {"one source alone", {{S::Keys, DriveReport{1.0f, -1.0f, true, false}}}, {1.0f, -1.0f, true, false}},
      {"the most throttle counts",
       {{S::Keys, DriveReport{0.4f, 0.0f, true, false}}, {S::Pedals, DriveReport{1.0f, 0.0f, true, false}}},
       {1.0f, 0.0f, true, false}},
      {"a brake is never lost to another's throttle",
       {{S::Pedals, DriveReport{-1.0f, 0.0f, true, false}}, {S::Keys, DriveReport{1.0f, 0.0f, true, false}}},
       {-1.0f, 0.0f, true, false}},
      {"the hardest brake counts",
       {{S::Console, DriveReport{-0.3f, 0.0f, false, false}}, {S::Keys, DriveReport{-1.0f, 0.0f, true, false}}},
       {-1.0f, 0.0f, true, false}},
      {"the steer farthest from centre counts, with its way of steering",
       {{S::Keys, DriveReport{0.0f, 0.2f, true, false}}, {S::Console, DriveReport{0.0f, -0.6f, false, false}}},
       {0.0f, -0.6f, false, false}},
      {"a later, smaller steer does not take over",
       {{S::Console, DriveReport{0.0f, -0.6f, false, false}}, {S::Keys, DriveReport{0.0f, 0.2f, true, false}}},
       {0.0f, -0.6f, false, false}},
      {"any handbrake counts",
       {{S::Pedals, DriveReport{0.0f, 0.0f, true, true}}, {S::Keys, DriveReport{1.0f, 0.0f, true, false}}},
       {1.0f, 0.0f, true, true}},
      {"at centre the last hand's way of steering holds",
       {{S::Keys, DriveReport{1.0f, 0.0f, true, false}}, {S::Console, DriveReport{0.5f, 0.0f, false, false}}},
       {1.0f, 0.0f, false, false}},
      {"it holds when that hand withdraws",
       {{S::Pedals, DriveReport{1.0f, 0.0f, true, false}}, {S::Pedals, std::nullopt}},
       {0.0f, 0.0f, true, false}},
      {"a withdrawn source lets the others show through",
       {{S::Keys, DriveReport{1.0f, 0.5f, true, false}},
        {S::Pedals, DriveReport{-1.0f, 0.0f, true, true}},
        {S::Pedals, std::nullopt}},
       {1.0f, 0.5f, true, false}},
      {"the route driver wins outright",
       {{S::Keys, DriveReport{-1.0f, 1.0f, true, true}}, {S::Route, DriveReport{0.3f, -0.2f, false, false}}},
       {0.3f, -0.2f, true, false}},
      {"the route driver's hold is its own",
       {{S::Pedals, DriveReport{1.0f, 0.0f, true, false}}, {S::Route, DriveReport{0.0f, 0.0f, false, true}}},
       {0.0f, 0.0f, true, true}},
      {"a hand reporting during a route run changes nothing until the run ends",
       {{S::Route, DriveReport{0.5f, 0.1f, false, false}}, {S::Keys, DriveReport{-1.0f, 0.0f, true, false}}},
       {0.5f, 0.1f, true, false}},
      {"after the run the hands count again",
       {{S::Route, DriveReport{0.5f, 0.1f, false, false}},
        {S::Keys, DriveReport{-1.0f, 0.0f, true, false}},
        {S::Route, std::nullopt}},
       {-1.0f, 0.0f, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh input for each case matters because the way of steering outlasts a withdrawal, as
    // one of the cases shows, and would otherwise leak into the next.
    Input in;
    DrivingInput driving(in);
    // The order of steps is part of the case: with both steers at centre, keys then console
    // expects steer_held false, because the console reported last.
    for (const Step& s : c.steps) {
      if (s.report)
        driving.report(s.source, *s.report);
      else
        driving.withdraw(s.source);
    }
    // The result is read from the input the truck uses, not from a return value, so this also
    // checks that reporting and withdrawing both write the merged values there. Exact comparison
    // works because the expected numbers are picked from the reports or are zero, not computed.
    const DriveReport got{in.throttle, in.steer, in.steer_held, in.handbrake};
    EXPECT_EQ(got.throttle, c.expected.throttle);
    EXPECT_EQ(got.steer, c.expected.steer);
    EXPECT_EQ(got.steer_held, c.expected.steer_held);
    EXPECT_EQ(got.handbrake, c.expected.handbrake);
  }
}

// Rest is a result that has to be written, not just the absence of one: when the last source
// withdraws, what it left in the input must be cleared.
TEST(DrivingInput, NothingReportedIsRest) {
  EXPECT_EQ(DrivingInput::merge({}, false), DriveReport{});
  Input in;
  // The input starts with the same values the route driver then reports, so the zeros at the end
  // can only come from the withdrawal overwriting them.
  in.throttle = 0.7f;
  in.handbrake = true;
  DrivingInput driving(in);
  driving.report(S::Route, {0.7f, 0.0f, false, true});
  driving.withdraw(S::Route);
  EXPECT_EQ(in.throttle, 0.0f);
  EXPECT_FALSE(in.handbrake);
}

TEST(DrivingInput, EachSourceKeepsItsReportUntilItReportsAgainOrWithdraws) {
  Input in;
  DrivingInput driving(in);
  driving.report(S::Console, {1.0f, 0.0f, false, false});
  EXPECT_EQ(driving.reported(S::Console)->throttle, 1.0f);
  EXPECT_FALSE(driving.reported(S::Keys));
  driving.report(S::Console, {0.2f, 0.0f, false, false});
  EXPECT_EQ(in.throttle, 0.2f);
  driving.withdraw(S::Console);
  EXPECT_FALSE(driving.reported(S::Console));
  EXPECT_EQ(in.throttle, 0.0f);
}

}  // namespace
}  // namespace hl
