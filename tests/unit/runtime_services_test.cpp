// Platform services the game calls: sliders and buttons bound to operations in a scene,
// web addresses, the store across engine restarts, and the trace's bound.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/device/device.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/store/prefs.h"
#include "platform/trace/trace.h"
#include "platform/ui/widgets.h"
#include "runtime_fixture.h"

namespace hl {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Exercises UI widgets, web address filtering, saved preferences and event tracing against a live
// engine or a bare trace. The panel tests drive a slider and buttons loaded from a scene, whose
// notifications reach a listener that appends each one to a vector, so both the order and the
// absence of calls can be checked. Web tests read the outcome from the engine's trace, while the
// preference and trace tests work on temporary directories and reopen what an earlier scope wrote.
class PanelProbe : public Behaviour {
  HL_CLASS(PanelProbe, Behaviour)
 public:
  std::vector<float> levels;
  std::vector<std::string> marks;
  void set_level(float v) { levels.push_back(v); }
  void mark(const std::string& what) { marks.push_back(what); }
};

// No test connects a widget to the listener in code, so these operation names are what the scene's
// bindings have to match.
HL_DECLARE(PanelProbe) {
  return declare<PanelProbe>("PanelProbe").op("SetLevel", &PanelProbe::set_level).op("Mark", &PanelProbe::mark);
}

class Panel : public test::RuntimeTest {
 protected:
  // Runs before each test body, and one frame passes so the scene's objects are ready to be looked
  // up.
  Panel() {
    engine.scenes->open_now("Panel");
    frames(1);
  }
  PanelProbe& listener() { return component<PanelProbe>("Listener"); }
};

TEST_F(Panel, SliderClampsAndReportsOnlyRealChanges) {
  Slider& slider = component<Slider>("Volume");
  // The first step sets 0.5 and expects silence, which only holds if the scene starts the slider
  // there.
  ASSERT_EQ(slider.value(), 0.5f);
  struct Step {
    float set;
    float value;
    std::vector<float> fired;
  };
  // Steps run in order on one slider, each starting from the value the last one left. 2.0 clamps
  // to 1.0 and fires, then 5.0 clamps to the same 1.0 and stays silent; NaN leaves the 0.0 in
  // place.
  const Step steps[] = {
      {0.5f, 0.5f, {}},   {0.75f, 0.75f, {0.75f}},
      {0.75f, 0.75f, {}}, {2.0f, 1.0f, {1.0f}},
      {5.0f, 1.0f, {}},   {-3.0f, 0.0f, {0.0f}},
      {0.0f, 0.0f, {}},   {std::numeric_limits<float>::quiet_NaN(), 0.0f, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.set);
    listener().levels.clear();
    slider.set_value(s.set);
    EXPECT_EQ(slider.value(), s.value);
    EXPECT_EQ(listener().levels, s.fired);
  }
  listener().levels.clear();
  // The value moves from 0.0 to the clamped 1.0, a real change that would have fired through
  // set_value.
  slider.set_value_without_notify(9.0f);
  EXPECT_EQ(slider.value(), 1.0f);
  EXPECT_THAT(listener().levels, IsEmpty());
}

TEST_F(Panel, ButtonFiresPressReleaseAndClick) {
  Button& play = component<Button>("Play");
  EXPECT_FALSE(play.release()) << "nothing to release before a press";
  EXPECT_TRUE(play.press());
  EXPECT_TRUE(play.release());
  // A click adds a single mark: the exact list below would fail if it also reported a press and a
  // release.
  EXPECT_TRUE(play.click());
  EXPECT_THAT(listener().marks, ElementsAre("pressed", "released", "clicked"));
}

TEST_F(Panel, ButtonsThatCannotBeUsedIgnoreInput) {
  for (const char* name : {"Locked", "Hidden", "Off"}) {
    SCOPED_TRACE(name);
    Button& b = *engine.world.find_by_name(name)->get<Button>();
    EXPECT_FALSE(b.press());
    EXPECT_FALSE(b.release());
    EXPECT_FALSE(b.click());
  }
  EXPECT_THAT(listener().marks, IsEmpty());
}

class Web : public test::RuntimeTest {};

TEST_F(Web, OnlyHttpAndHttpsAddressesAreOpened) {
  struct Case {
    std::string address;
    bool opened;
  };
  // The case with an embedded NUL passes its length, 19 characters plus the NUL and the x, because
  // a plain literal would stop at the NUL and become a valid address.
  const Case cases[] = {
      {"http://example.com", true},
      {"https://example.com/store?id=42&ref=menu#top", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.com", false},
      {"http://a b", false},
      {"https://x;rm -rf", false},
      {"", false},
      {"https://", false},
      {" https://example.com", false},
      {"https://example.com\n", false},
      {"https://exa\tmple.com", false},
      {std::string("https://example.com\0x", 21), false},
      {"https://example.com/\x7f", false},
      {"https://example.com/caf\xc3\xa9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(Device::is_web_address(c.address), c.opened);
    // Counted after is_web_address, so the slice below holds only what open_url recorded.
    std::size_t before = engine.trace.events().size();
    EXPECT_EQ(engine.device.open_url(c.address), c.opened);
    std::vector<TraceEvent> events(engine.trace.events().begin() + static_cast<long>(before),
                                   engine.trace.events().end());
    ASSERT_EQ(events.size(), 1u);
    if (c.opened) {
      EXPECT_EQ(events[0].kind, "web.open");
      EXPECT_THAT(events[0].args, ElementsAre(c.address));
    } else {
      EXPECT_EQ(events[0].kind, "log") << "refused with a log line";
      ASSERT_EQ(events[0].args.size(), 1u);
      EXPECT_THAT(events[0].args[0], ::testing::HasSubstr("refused"));
    }
  }
}

TEST(Prefs, ValuesOutliveTheEngineAndWritesAreTraced) {
  // mkdtemp replaces the trailing X characters in place, so afterwards this string names the
  // created directory.
  std::string tmpl = (fs::temp_directory_path() / "haulage-prefs-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
  const fs::path save = fs::path(tmpl) / "save.db";
  {
    // Each engine lives in its own block, so it is destroyed before the next one opens the same
    // save.
    Engine engine{EngineOptions{test::kRuntimeData, save, true, 1}};
    engine.prefs->set_int("coins", 420);
    engine.prefs->set_float("volume", 0.25f);
    engine.prefs->set_int("level", 3);
    std::vector<std::vector<std::string>> writes;
    for (const TraceEvent& e : engine.trace.events())
      if (e.kind == "key.write") writes.push_back(e.args);
    EXPECT_THAT(writes,
                ElementsAre(ElementsAre("coins", "420"), ElementsAre("volume", "0.25"), ElementsAre("level", "3")));
  }
  {
    Engine engine{EngineOptions{test::kRuntimeData, save, true, 1}};
    EXPECT_EQ(engine.prefs->get_int("coins"), 420);
    EXPECT_EQ(engine.prefs->get_float("volume"), 0.25f);
    EXPECT_EQ(engine.prefs->get_int("missing", 7), 7);
    // Checked by the third engine, which shows that a deletion also outlives the engine.
    engine.prefs->delete_key("level");
  }
  {
    Engine engine{EngineOptions{test::kRuntimeData, save, true, 1}};
    EXPECT_FALSE(engine.prefs->has_key("level"));
    EXPECT_TRUE(engine.prefs->has_key("coins"));
  }
  // With an error code, a failed cleanup doesn't throw and so can't fail the test.
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}

TEST(Trace, KeepsEveryEventOrOnlyTheNewestWhenBounded) {
  struct Case {
    const char* what;
    std::size_t keep;        // 0: all
    std::size_t keep_after;  // bound set after the events, 0: none
    std::size_t kept;
    const char* oldest;
  };
  // Events run from e0 to e24, so keeping 10 leaves e15 as the oldest and keeping 4 leaves e21.
  const Case cases[] = {
      {"unbounded", 0, 0, 25, "e0"},
      {"bounded from the start", 10, 0, 10, "e15"},
      {"bounded afterwards", 0, 4, 4, "e21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = (fs::temp_directory_path() / "haulage-trace-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr) << std::strerror(errno);
    const std::string file = dir + "/trace.jsonl";
    {
      // The trace is destroyed at the end of this block, before the file is read back.
      Trace trace;
      ASSERT_TRUE(trace.open_file(file));
      trace.keep_last(c.keep);
      for (int i = 0; i < 25; ++i) trace.record("log", {"e" + std::to_string(i)});
      // Setting a bound late must also drop events already held, here 21 of the 25.
      if (c.keep_after) trace.keep_last(c.keep_after);
      ASSERT_EQ(trace.events().size(), c.kept);
      EXPECT_EQ(trace.events().front().args[0], c.oldest);
      EXPECT_EQ(trace.events().back().args[0], "e24");
    }
    // The file has them all.
    std::ifstream in(file);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, 25);
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace hl
