// Parsing of automation console scripts: tokens, references, commands and their errors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/console/script.h"

namespace hl::console {
namespace {

using ::testing::StartsWith;

// The part of a token that most cases care about: its text after unescaping and whether it was
// quoted. The default of false lets a table write a bare word as {"wait"}.
struct Word {
  std::string text;
  bool quoted = false;
  bool operator==(const Word&) const = default;
};

// Drops the position and length of each token, so the tables below need not state them;
// KeepsWhereEachWordWasWritten checks those two on their own.
std::vector<Word> words_of(const std::vector<Token>& tokens) {
  std::vector<Word> words;
  for (const Token& token : tokens) words.push_back({token.text, token.quoted});
  return words;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Word.
// The quotes it prints keep a quoted 3 and a bare 3 apart in a failure message, where the text
// alone would look equal.
void PrintTo(const Word& word, std::ostream* os) {
  *os << (word.quoted ? "\"" : "") << word.text << (word.quoted ? "\"" : "");
}

TEST(ScriptTokenize, SplitsWordsQuotesAndComments) {
  struct Case {
    std::string line;
    std::vector<Word> words;
  };
  // A carriage return counts as a blank, so lines with Windows endings need no special care.
  // Outside quotes a # ends the line even in the middle of a word: a#b c gives only a. Inside
  // quotes it is plain text. A backslash escapes only inside quotes, so path\to\file keeps both of
  // its backslashes, and a pair of quotes with nothing between them still makes a word, an empty
  // one.
  const std::vector<Case> cases = {
      {"", {}},
      {" \t \r", {}},
      {"# only a comment", {}},
      {"   # indented comment \"with quote", {}},
      {"wait 13.5", {{"wait"}, {"13.5"}}},
      {"  wait\t13.5   # let the menu settle", {{"wait"}, {"13.5"}}},
      {"wait 1\r", {{"wait"}, {"1"}}},
      {"expect text MainMenu.totalCoins \"500$\"", {{"expect"}, {"text"}, {"MainMenu.totalCoins"}, {"500$", true}}},
      {"a \"\" b", {{"a"}, {"", true}, {"b"}}},
      {R"("say \"hi\" \\o/")", {{R"(say "hi" \o/)", true}}},
      {R"("# not a comment" x)", {{"# not a comment", true}, {"x"}}},
      {"\"two  blanks\"\t", {{"two  blanks", true}}},
      {"a#b c", {{"a"}}},
      {"\"a\"# c", {{"a", true}}},
      {R"(path\to\file)", {{R"(path\to\file)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto tokens = tokenize(c.line);
    // ASSERT leaves the whole test at the first failure, so the value is not read from a failed
    // result; the cases after it are then not run. The EXPECT below lets the loop go on.
    ASSERT_TRUE(tokens.ok()) << tokens.error();
    EXPECT_EQ(words_of(tokens.value()), c.words);
  }
}

TEST(ScriptTokenize, KeepsWhereEachWordWasWritten) {
  // Unescaped, the line reads: two blanks, wait, a blank, then quoted text holding an escaped
  // quote, and a comment.
  const auto tokens = tokenize("  wait \"a \\\" b\"  # c");
  ASSERT_TRUE(tokens.ok());
  ASSERT_EQ(tokens.value().size(), 2u);
  EXPECT_EQ(tokens.value()[0], (Token{"wait", false, 2, 4}));
  // The last two numbers are the start column, counted from 0, and the length as written. The
  // opening quote stands at column 7, and the 8 characters include both outer quotes and the
  // backslash, while the text itself has only 5.
  EXPECT_EQ(tokens.value()[1], (Token{"a \" b", true, 7, 8}));
}

TEST(ScriptTokenize, RejectsBrokenQuotes) {
  struct Case {
    std::string line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"load \"GamePlay", "unterminated quoted text"},
      {R"(load "GamePlay\")", "unterminated quoted text"},
      {R"(load "ends in a backslash\)", "unterminated quoted text"},
      {R"(expect text X "a\tb")", R"(unknown escape '\t' in quoted text; the escapes are \" and \\)"},
      {"wait 1\"", "a quote inside a word; quote the whole text"},
      {"name:\"Truck Cab\"", "a quote inside a word; quote the whole text"},
      {"\"a\"b", "a blank must follow quoted text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto tokens = tokenize(c.line);
    ASSERT_FALSE(tokens.ok());
    // Tokenizer messages carry no command name, since the line has not been split into words yet.
    EXPECT_EQ(tokens.error(), c.message);
  }
}

TEST(ScriptNumber, ReadsIntegersAndFloatsAsWritten) {
  struct Case {
    std::string text;
    double value;
    // Set by the decimal point alone, not by the value: 1.0 is a float although it is whole, and
    // 500 is an integer.
    bool is_float;
  };
  // A leading plus sign and leading zeros are accepted, and 007 is read as decimal. Either side of
  // the point may be empty, as in .5 and 5., but not both. The integers include both ends of the
  // 32-bit signed range, which must still fit.
  const std::vector<Case> cases = {
      {"0", 0, false},
      {"500", 500, false},
      {"-12", -12, false},
      {"+3", 3, false},
      {"007", 7, false},
      {"2147483647", 2147483647, false},
      {"-2147483648", -2147483648.0, false},
      {"13.5", 13.5, true},
      {"-0.25", -0.25, true},
      {"1.0", 1.0, true},
      {".5", 0.5, true},
      {"5.", 5.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto n = parse_number(c.text);
    ASSERT_TRUE(n.ok()) << n.error();
    // Compares the flag along with the value, so 1.0 read as an integer would fail here even
    // though the numbers are equal.
    EXPECT_EQ(n.value(), (Number{c.value, c.is_float}));
  }
}

TEST(ScriptNumber, RejectsWhatIsNotADecimalNumberOrDoesNotFit) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Exponents, hexadecimal, nan and inf are refused although the standard conversion functions
  // would take them. The whole text has to be the number, so the blank after 1 is an error too.
  // Integers fail one step beyond either end of the 32-bit range. The long value is 2 to the power
  // 128, just above the largest float: a double could hold it, but the limit is that of a float.
  // The 400 nines exceed even a double, and their message quotes only the first 48 characters
  // followed by dots.
  const std::vector<Case> cases = {
      {"", "'' is not a number"},
      {"-", "'-' is not a number"},
      {".", "'.' is not a number"},
      {"1e5", "'1e5' is not a number"},
      {"nan", "'nan' is not a number"},
      {"inf", "'inf' is not a number"},
      {"0x10", "'0x10' is not a number"},
      {"1.2.3", "'1.2.3' is not a number"},
      {"--1", "'--1' is not a number"},
      {"1 ", "'1 ' is not a number"},
      {"2147483648", "'2147483648' is out of range for an integer"},
      {"-2147483649", "'-2147483649' is out of range for an integer"},
      {"340282366920938463463374607431768211456.0",
       "'340282366920938463463374607431768211456.0' is out of range for a float"},
      {std::string(400, '9') + ".0", "'" + std::string(48, '9') + "...' is out of range for a float"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto n = parse_number(c.text);
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error(), c.message);
  }
}

// A path step is either a child index or a child name, and the first member says which. The unused
// member keeps its empty value, because the comparison in the tests covers the whole step.
RefStep at(int index) { return RefStep{true, index, {}}; }
RefStep named(std::string name) { return RefStep{false, 0, std::move(name)}; }

// Builds the expected result for a reference that starts from a class. The defaults match what the
// parser leaves when a part is not written: an empty field, no index and no path.
Ref component(std::string text, std::string class_name, std::string field = {}, std::optional<int> index = {},
              std::vector<RefStep> path = {}) {
  // Members are filled by position, so this order must follow the declaration of Ref. The empty
  // braces after the index are the name, which only tag: and name: references use.
  return Ref{Ref::Kind::Component, std::move(class_name), std::move(field), index, {},
             std::move(path),      std::move(text)};
}
// The counterpart of component() for tag: and name: references. Class, field and index stay empty,
// and the prefix is kept in the text but not in the name.
Ref tagged(Ref::Kind kind, std::string text, std::string name, std::vector<RefStep> path = {}) {
  return Ref{kind, {}, {}, std::nullopt, std::move(name), std::move(path), std::move(text)};
}

TEST(ScriptRef, ReadsEveryForm) {
  using Kind = Ref::Kind;
  // Only the first colon separates the prefix, so name:a:b looks for a:b. Names and path steps run
  // up to the next slash and may hold blanks and dots, as in Truck Cab and front.left. A step made
  // of digits alone is an index, so 007 becomes 7, while 7a is a name. An index in brackets
  // belongs to the field and is kept apart from the path: slots_3[0]/007/7a has index 0 and two
  // steps.
  const std::vector<Ref> cases = {
      component("MainMenu", "MainMenu"),
      component("MainMenu/2", "MainMenu", {}, std::nullopt, {at(2)}),
      component("TruckLoad.Player", "TruckLoad", "Player"),
      component("LevelLockImages.LevelBtns[4]", "LevelLockImages", "LevelBtns", 4),
      tagged(Kind::Tag, "tag:Player", "Player"),
      tagged(Kind::Name, "name:Truck Cab", "Truck Cab"),
      tagged(Kind::Name, "name:a:b", "a:b"),
      component("GamePlay.pausePanel/0/Resume Button/3", "GamePlay", "pausePanel", std::nullopt,
                {at(0), named("Resume Button"), at(3)}),
      tagged(Kind::Tag, "tag:Player/Wheels/front.left/1", "Player", {named("Wheels"), named("front.left"), at(1)}),
      component("_Hud2.slots_3[0]/007/7a", "_Hud2", "slots_3", 0, {at(7), named("7a")}),
  };
  for (const Ref& expected : cases) {
    SCOPED_TRACE(expected.text);
    const auto ref = parse_ref(expected.text);
    ASSERT_TRUE(ref.ok()) << ref.error();
    // Also compares the text, which must be the reference exactly as written, with its prefix and
    // leading zeros.
    EXPECT_EQ(ref.value(), expected);
  }
}

TEST(ScriptRef, RejectsMalformedReferences) {
  struct Case {
    std::string text;
    std::string why;
  };
  // An index in brackets needs a field before it, takes digits only and must fit a 32-bit signed
  // integer, so a minus sign, a blank and 99999999999 give the same message. What remains after a
  // complete part is quoted as unexpected: Main-Menu stops at -Menu. A path step of digits that is
  // too large is an error and does not fall back to a child name. In name:/0 the slash ends the
  // name at once, which leaves it empty.
  const std::vector<Case> cases = {
      {"tag:", "empty tag"},
      {"name:/0", "empty name"},
      {"9Lives", "a class name, tag:NAME or name:NAME expected"},
      {"/0", "a class name, tag:NAME or name:NAME expected"},
      {"Main.Menu.Panel", "a reference names one field only"},
      {"MainMenu[2]", "an index follows a field: Class.field[i]"},
      {"MainMenu.", "a field name expected after '.'"},
      {"MainMenu.2", "a field name expected after '.'"},
      {"A.b[", "missing ']'"},
      {"A.b[]", "an index from 0 to 2147483647 expected"},
      {"A.b[-1]", "an index from 0 to 2147483647 expected"},
      {"A.b[ 1]", "an index from 0 to 2147483647 expected"},
      {"A.b[99999999999]", "an index from 0 to 2147483647 expected"},
      {"A.b[1]x", "unexpected 'x'"},
      {"A.b[1][2]", "unexpected '[2]'"},
      {"Main Menu", "unexpected ' Menu'"},
      {"Main-Menu", "unexpected '-Menu'"},
      {"A/", "empty path step"},
      {"A//b", "empty path step"},
      {"tag:Player/", "empty path step"},
      {"A/99999999999", "child index out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto ref = parse_ref(c.text);
    ASSERT_FALSE(ref.ok());
    // The shared frame quotes the whole reference, so the table lists only the reason behind the
    // colon.
    EXPECT_EQ(ref.error(), "malformed reference '" + c.text + "': " + c.why);
  }
  // Kept out of the table because an empty reference has a message of its own, without the frame
  // and the quoted text.
  const auto empty = parse_ref("");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error(), "empty reference");
}

// A value reference names data in a class, not an object in the scene. It therefore needs a field,
// may have an index, and takes neither a prefix nor a path.
TEST(ScriptRef, ValueRefIsAFieldWithoutPath) {
  const auto plain = parse_value_ref("MainMenu.levelNo");
  ASSERT_TRUE(plain.ok()) << plain.error();
  EXPECT_EQ(plain.value(), (ValueRef{"MainMenu", "levelNo", std::nullopt, "MainMenu.levelNo"}));
  const auto element = parse_value_ref("Garage.prices[3]");
  ASSERT_TRUE(element.ok()) << element.error();
  EXPECT_EQ(element.value(), (ValueRef{"Garage", "prices", 3, "Garage.prices[3]"}));

  // Each of these is a valid reference for parse_ref, so the refusal comes from the narrower rule
  // for fields. The loop variable is a std::string because the expected message is joined with +.
  for (const std::string text : {"MainMenu", "tag:Player", "name:levelNo", "MainMenu.panel/0"}) {
    SCOPED_TRACE(text);
    const auto bad = parse_value_ref(text);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "malformed field reference '" + text + "': Class.field or Class.field[i] expected");
  }
  const auto malformed = parse_value_ref("MainMenu.");
  ASSERT_FALSE(malformed.ok());
  // A text that is already malformed as a general reference keeps the message of parse_ref, which
  // says malformed reference, not malformed field reference.
  EXPECT_EQ(malformed.error(), "malformed reference 'MainMenu.': a field name expected after '.'");
}

// Short forms for the tables below. They take the value without testing for an error, so pass only
// text that parses. Since they use the parser itself, the command tests rely on the reference
// tests above for the contents of a reference.
Ref R(std::string_view text) { return parse_ref(text).value(); }
ValueRef V(std::string_view text) { return parse_value_ref(text).value(); }

// The five helpers from here on build the forms an argument can take. A value always keeps its
// text as written; this one adds a number marked as an integer.
Value integer(std::string text) {
  // The number is read before the text is moved into the result, as the string may be empty
  // afterwards.
  const double n = std::stod(text);
  return Value{std::move(text), false, Number{n, false}, {}};
}
// Differs from integer() only in the flag, so an expected real("1") and integer("1") are not
// equal.
Value real(std::string text) {
  const double n = std::stod(text);
  return Value{std::move(text), false, Number{n, true}, {}};
}
// A bare word such as true or Settings: no number and no components, only text.
Value word(std::string text) { return Value{std::move(text), false, std::nullopt, {}}; }
// Quoted text stays text even if it looks like a number, so "3" carries no number here, unlike
// integer("3").
Value quoted(std::string text) { return Value{std::move(text), true, std::nullopt, {}}; }
// For values such as 1,0.5,0,1, which stay one word in the script. The parts go into the
// components, and the single number stays empty.
Value list(std::string text, std::vector<double> components) {
  return Value{std::move(text), false, std::nullopt, std::move(components)};
}

// Runs each line through parse_line and compares the typed action it yields. Arguments left out
// appear as their defaults, so a changed default shows up here as a failed case.
TEST(ScriptCommand, ParsesEveryCommandAndExpectation) {
  struct Case {
    std::string line;
    // One type for all commands, so the table can hold a Wait next to an ExpectProp, and the
    // comparison covers both the kind and its members.
    Action action;
  };
  // Defaults pinned here include one step, 30 for follow, a lag of 0.25 with keys, and tolerances
  // of 0.01 for position and 0.5 for rotation. Step lengths keep double precision:
  // 0.016666666666666666 must equal 1.0 / 60.0 exactly. Key names are lowered, so Escape becomes
  // escape. In call, a second word of the form Class.Method makes the first word the target, as in
  // GamePlay.pausePanel Panel.Show; quoting it makes it an argument instead. A parameter name is
  // split from its prop, so animation.int.Stage gives animation.int. and Stage.
  const std::vector<Case> cases = {
      {"wait 13.5", Wait{13.5}},
      {"wait 2", Wait{2}},
      {"wait 0", Wait{0}},
      {"frames 120", Frames{120}},
      {"frames 0", Frames{0}},
      {"step 0.016667", Step{0.016667, 1}},
      {"step 0.016666666666666666 3", Step{1.0 / 60.0, 3}},
      {"step 0 0", Step{0, 0}},
      {"load GamePlay", Load{"GamePlay"}},
      {"load \"Level Two\"", Load{"Level Two"}},
      {"click LevelLockImages.LevelBtns[1]", Click{R("LevelLockImages.LevelBtns[1]")}},
      {"click \"name:Play Button\"", Click{R("name:Play Button")}},
      {"press tag:Player", Press{R("tag:Player")}},
      {"release MainMenu/2", Release{R("MainMenu/2")}},
      {"call MainMenu.PlayGame", Call{std::nullopt, "MainMenu", "PlayGame", std::nullopt}},
      {"call MainMenu.SelectLevel 3", Call{std::nullopt, "MainMenu", "SelectLevel", integer("3")}},
      {"call Settings.SetVolume 0.5", Call{std::nullopt, "Settings", "SetVolume", real("0.5")}},
      {"call MainMenu.Open Settings", Call{std::nullopt, "MainMenu", "Open", word("Settings")}},
      {"call MainMenu.Open \"3\"", Call{std::nullopt, "MainMenu", "Open", quoted("3")}},
      {"call MainMenu.Open \"Panel.Show\"", Call{std::nullopt, "MainMenu", "Open", quoted("Panel.Show")}},
      {"call GamePlay.pausePanel Panel.Show", Call{R("GamePlay.pausePanel"), "Panel", "Show", std::nullopt}},
      {"call tag:Player Truck.Honk -2", Call{R("tag:Player"), "Truck", "Honk", integer("-2")}},
      {"call name:Truck Truck.Rename \"Big Rig\"", Call{R("name:Truck"), "Truck", "Rename", quoted("Big Rig")}},
      {"slider Settings.volumeSlider 0.25", Slider{R("Settings.volumeSlider"), 0.25}},
      {"slider Settings.volumeSlider 3", Slider{R("Settings.volumeSlider"), 3}},
      {"drive 1 -0.5", Drive{1, -0.5}},
      {"drive 0 0", Drive{0, 0}},
      {"drive -1.0 1", Drive{-1, 1}},
      {"keydown up", KeyDown{"up"}},
      {"keyup Escape", KeyUp{"escape"}},
      {"keydown \"left shift\"", KeyDown{"left shift"}},
      {"follow name:Route", Follow{R("name:Route"), 30}},
      {"follow name:Level1/Route/Path 45.5", Follow{R("name:Level1/Route/Path"), 45.5}},
      {"follow name:Route keys", Follow{R("name:Route"), 30, true, 0.25}},
      {"follow name:Route 40 keys", Follow{R("name:Route"), 40, true, 0.25}},
      {"follow name:Route 40 keys 0.5", Follow{R("name:Route"), 40, true, 0.5}},
      {"follow name:Route keys 0", Follow{R("name:Route"), 30, true, 0.0}},
      {"place tag:Player at name:Start", PlaceAt{R("tag:Player"), R("name:Start")}},
      {"place tag:Player 1 2.5 -3", PlaceAtPosition{R("tag:Player"), 1, 2.5, -3, std::nullopt}},
      {"place tag:Player 1 2 3 -90.5", PlaceAtPosition{R("tag:Player"), 1, 2, 3, -90.5}},
      {"online on", Online{true}},
      {"online off", Online{false}},
      {"ads rewarded complete", AdsRewarded{RewardedOutcome::Complete}},
      {"ads rewarded fail", AdsRewarded{RewardedOutcome::Fail}},
      {"ads rewarded unconfigured", AdsRewarded{RewardedOutcome::Unconfigured}},
      {"ads interstitial ready", AdsInterstitial{true}},
      {"ads interstitial notready", AdsInterstitial{false}},
      {"key set coins 500", KeySet{"coins", Number{500, false}}},
      {"key set volume 0.8", KeySet{"volume", Number{0.8, true}}},
      {"key set \"odd key\" -1.0", KeySet{"odd key", Number{-1, true}}},
      {"key delete coins", KeyDelete{"coins"}},
      {"set field MainMenu.levelNo 5", SetField{V("MainMenu.levelNo"), integer("5")}},
      {"set field Garage.prices[2] 1.5", SetField{V("Garage.prices[2]"), real("1.5")}},
      {"set field MainMenu.playerName \"Ann Lee\"", SetField{V("MainMenu.playerName"), quoted("Ann Lee")}},
      {"set field GamePlay.paused true", SetField{V("GamePlay.paused"), word("true")}},
      {"mark", Mark{}},
      {"quit", Quit{}},
      {"print key coins", PrintKey{"coins"}},
      {"print field MainMenu.levelNo", PrintField{V("MainMenu.levelNo")}},
      {"print text MainMenu.totalCoins", PrintText{R("MainMenu.totalCoins")}},
      {"print active GamePlay.pausePanel", PrintActive{R("GamePlay.pausePanel")}},
      {"print prop tag:Player vehicle.speed", PrintProp{R("tag:Player"), Prop{"vehicle.speed", {}}}},
      {"print prop tag:Player animation.int.Stage", PrintProp{R("tag:Player"), Prop{"animation.int.", "Stage"}}},
      {"screenshot shots/menu.png", Screenshot{"shots/menu.png"}},
      {"expect active LevelLockImages.LockPanel true", ExpectActive{R("LevelLockImages.LockPanel"), true}},
      {"expect active tag:Player false", ExpectActive{R("tag:Player"), false}},
      {"expect enabled tag:Player vehicle false", ExpectEnabled{R("tag:Player"), "vehicle", {}, false}},
      {"expect enabled tag:Player mobilecontrols true", ExpectEnabled{R("tag:Player"), "mobilecontrols", {}, true}},
      {"expect enabled tag:Player turntable true", ExpectEnabled{R("tag:Player"), "turntable", {}, true}},
      {"expect enabled tag:Player TruckLoad true", ExpectEnabled{R("tag:Player"), {}, "TruckLoad", true}},
      {"expect interactable LevelLockImages.LevelBtns[0] true",
       ExpectInteractable{R("LevelLockImages.LevelBtns[0]"), true}},
      {"expect text MainMenu.totalCoins \"500$\"", ExpectText{R("MainMenu.totalCoins"), "500$"}},
      {"expect text MainMenu.title \"\"", ExpectText{R("MainMenu.title"), ""}},
      {"expect key coins 500", ExpectKey{"coins", integer("500")}},
      {"expect key volume 0.75", ExpectKey{"volume", real("0.75")}},
      {"expect field MainMenu.levelNo 5", ExpectField{V("MainMenu.levelNo"), integer("5")}},
      {"expect field GamePlay.paused false", ExpectField{V("GamePlay.paused"), word("false")}},
      {"expect field Hud.title \"Level 1\"", ExpectField{V("Hud.title"), quoted("Level 1")}},
      {"expect scene MainMenu", ExpectScene{"MainMenu"}},
      {"expect global timescale 1", ExpectGlobal{Global::TimeScale, integer("1")}},
      {"expect global mastervolume 0.5", ExpectGlobal{Global::MasterVolume, real("0.5")}},
      {"expect global quality 2", ExpectGlobal{Global::Quality, integer("2")}},
      {"expect global controltype wheel", ExpectGlobal{Global::ControlType, word("wheel")}},
      {"expect global targetfps 60", ExpectGlobal{Global::TargetFps, integer("60")}},
      {"expect global vsync 0", ExpectGlobal{Global::VSync, integer("0")}},
      {"expect global online off", ExpectGlobal{Global::Online, word("off")}},
      {"expect global logging on", ExpectGlobal{Global::Logging, word("on")}},
      {"expect position tag:Player 1 0 -2.5", ExpectPosition{R("tag:Player"), 1, 0, -2.5, 0.01}},
      {"expect position tag:Player 1 0 -2.5 0.5", ExpectPosition{R("tag:Player"), 1, 0, -2.5, 0.5}},
      {"expect kinematic tag:Player true", ExpectKinematic{R("tag:Player"), true}},
      {"expect following true", ExpectFollowing{true}},
      {"expect following false", ExpectFollowing{false}},
      {"expect playing name:Horn false", ExpectPlaying{R("name:Horn"), false}},
      {"expect prop tag:Player vehicle.gear reverse",
       ExpectProp{R("tag:Player"), Prop{"vehicle.gear", {}}, word("reverse")}},
      {"expect prop tag:Player vehicle.indicator all",
       ExpectProp{R("tag:Player"), Prop{"vehicle.indicator", {}}, word("all")}},
      {"expect prop tag:Player vehicle.engine on", ExpectProp{R("tag:Player"), Prop{"vehicle.engine", {}}, word("on")}},
      {"expect prop tag:Player vehicle.topspeed 120.5",
       ExpectProp{R("tag:Player"), Prop{"vehicle.topspeed", {}}, real("120.5")}},
      {"expect prop MainMenu/2 image.color 1,0.5,0,1",
       ExpectProp{R("MainMenu/2"), Prop{"image.color", {}}, list("1,0.5,0,1", {1, 0.5, 0, 1})}},
      {"expect prop name:Road material.offset 0,-0.25",
       ExpectProp{R("name:Road"), Prop{"material.offset", {}}, list("0,-0.25", {0, -0.25})}},
      {"expect prop name:Lamp material.emission 1,1,0.5,1",
       ExpectProp{R("name:Lamp"), Prop{"material.emission", {}}, list("1,1,0.5,1", {1, 1, 0.5, 1})}},
      {"expect prop tag:Player animation.int.Stage 3",
       ExpectProp{R("tag:Player"), Prop{"animation.int.", "Stage"}, integer("3")}},
      {"expect prop name:Horn sound.clip horn_short",
       ExpectProp{R("name:Horn"), Prop{"sound.clip", {}}, word("horn_short")}},
      {"expect prop name:Gate animation.state \"Gate Open\"",
       ExpectProp{R("name:Gate"), Prop{"animation.state", {}}, quoted("Gate Open")}},
      {"expect event scene.open MainMenu", ExpectEvent{"scene.open", {"MainMenu"}}},
      {"expect event ad.hide_banners", ExpectEvent{"ad.hide_banners", {}}},
      {"expect event key.write coins", ExpectEvent{"key.write", {"coins"}}},
      {"expect no-event analytics.log level_start level 3",
       ExpectNoEvent{"analytics.log", {"level_start", "level", "3"}}},
      {"expect no-event console \"click LevelLockImages.LevelBtns[1]\"",
       ExpectNoEvent{"console", {"click LevelLockImages.LevelBtns[1]"}}},
      {"set active name:Gate false", SetActive{R("name:Gate"), false}},
      {"expect key coins >= 500", ExpectKey{"coins", integer("500"), Compare::GreaterEqual}},
      {"expect key volume != 0.5", ExpectKey{"volume", real("0.5"), Compare::NotEqual}},
      {"expect field MainMenu.levelNo < 5", ExpectField{V("MainMenu.levelNo"), integer("5"), Compare::Less}},
      {"expect field Hud.title != \"Level 1\"", ExpectField{V("Hud.title"), quoted("Level 1"), Compare::NotEqual}},
      {"expect field Car.speed 12.5 0.5", ExpectField{V("Car.speed"), real("12.5"), Compare::Equal, 0.5}},
      {"expect field Car.speed > 12 1", ExpectField{V("Car.speed"), integer("12"), Compare::Greater, 1.0}},
      {"expect prop tag:Player vehicle.speed <= 20",
       ExpectProp{R("tag:Player"), Prop{"vehicle.speed", {}}, integer("20"), Compare::LessEqual}},
      {"expect count scene.open 2", ExpectCount{"scene.open", 2, {}}},
      {"expect count key.write 0 coins", ExpectCount{"key.write", 0, {"coins"}}},
      {"expect rotation tag:Player 90", ExpectRotation{R("tag:Player"), 90, 0.5}},
      {"expect rotation tag:Player -45.5 2", ExpectRotation{R("tag:Player"), -45.5, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The line number is handed in by the caller, as parse_line sees one line only. Any positive
    // number would do; 7 merely has to come back in the command.
    const auto parsed = parse_line(c.line, 7);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    // A parsed line may hold no command at all, which is success with an empty optional. This has
    // to be ruled out before the optional is dereferenced below.
    ASSERT_TRUE(parsed.value().has_value());
    const Command& command = *parsed.value();
    EXPECT_EQ(command.line, 7);
    // Holds because the lines of the table have no blanks around them and no comment; the next
    // test covers lines that do.
    EXPECT_EQ(command.text, c.line);
    // Checked apart from the contents so that a line parsed as the wrong kind of command shows two
    // different index numbers, where the comparison below reports only true or false.
    EXPECT_EQ(command.action.index(), c.action.index());
    EXPECT_TRUE(command.action == c.action);
  }
}

// The text of a command is cut from the line as written, from the start of its first word to the
// end of its last, so the quotes survive.
TEST(ScriptCommand, TextIsTheLineWithoutBlanksAroundOrComment) {
  // The # inside the quotes belongs to the text, while the later one starts the comment. Cutting
  // at the first # would leave an open quote.
  const auto parsed = parse_line("\t expect text X \"a # b\"   # the title\r", 3);
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  ASSERT_TRUE(parsed.value().has_value());
  EXPECT_EQ(parsed.value()->text, "expect text X \"a # b\"");

  // A line without words is not an error; callers have to tell it from a command by the empty
  // optional.
  const auto blank = parse_line("   # nothing to do", 4);
  ASSERT_TRUE(blank.ok());
  EXPECT_FALSE(blank.value().has_value());
}

// Errors found after the words are split start with the command they belong to, with both words
// for commands such as expect key. An unknown command and a broken quote are reported without that
// prefix.
TEST(ScriptCommand, RejectsBadLinesSayingWhatIsWrong) {
  struct Case {
    std::string line;
    // Only the start is compared, which lets a case leave out long lists of choices or the usage
    // text that follows.
    std::string message;  // the start of the message
  };
  // Command words and choices are case-sensitive: Wait and ON are refused. Ranges include their
  // ends, so 86400 seconds would pass and 86400.5 does not. Quoted digits are never taken as a
  // number. After the field in expect field, two words are a comparison and a value, or a value
  // and a tolerance; with three the first must be a comparison, which is why 1 2 3 complains about
  // 1. Ordering needs numbers on both sides, so vehicle.gear cannot be used with !=. Event
  // arguments may not exceed the number that the kind records.
  const std::vector<Case> cases = {
      {"jump 3", "unknown command 'jump'"},
      {"Wait 1", "unknown command 'Wait'"},
      {"wait", "wait: wrong number of arguments; usage: wait SECONDS"},
      {"wait 1 2", "wait: wrong number of arguments; usage: wait SECONDS"},
      {"wait soon", "wait: 'soon' is not a number"},
      {"wait nan", "wait: 'nan' is not a number"},
      {"wait 1e9", "wait: '1e9' is not a number"},
      {"wait -1", "wait: SECONDS must be from 0 to 86400, not '-1'"},
      {"wait 86400.5", "wait: SECONDS must be from 0 to 86400, not '86400.5'"},
      {"frames 1.5", "frames: '1.5' is not a whole number"},
      {"frames -1", "frames: N must be from 0 to 5184000, not '-1'"},
      {"frames 3000000000", "frames: '3000000000' is out of range for an integer"},
      {"frames \"5\"", "frames: '5' is quoted text, not a number"},
      {"step", "step: wrong number of arguments; usage: step SECONDS [N]"},
      {"step 0.1 2 3", "step: wrong number of arguments; usage: step SECONDS [N]"},
      {"step -0.1", "step: SECONDS must be from 0 to 1, not '-0.1'"},
      {"step 1.5 2", "step: SECONDS must be from 0 to 1, not '1.5'"},
      {"step 0.1 2.5", "step: '2.5' is not a whole number"},
      {"step 0.1 -1", "step: N must be from 0 to 5184000, not '-1'"},
      {"load", "load: wrong number of arguments; usage: load SCENE"},
      {"load \"\"", "load: empty scene name"},
      {"click", "click: wrong number of arguments; usage: click REF"},
      {"click Main-Menu", "click: malformed reference 'Main-Menu': unexpected '-Menu'"},
      {"press tag:", "press: malformed reference 'tag:': empty tag"},
      {"release A B", "release: wrong number of arguments; usage: release REF"},
      {"click \"\"", "click: empty reference"},
      {"call", "call: wrong number of arguments; usage: call [REF] Class.Method [ARG]"},
      {"call MainMenu", "call: 'MainMenu' is not Class.Method"},
      {"call \"MainMenu.Play\"", "call: 'MainMenu.Play' is not Class.Method"},
      {"call tag:Player 3", "call: 'tag:Player' is not Class.Method"},
      {"call tag:Player Truck 3", "call: 'Truck' is not Class.Method"},
      {"call tag:Player Truck.Honk 1 2", "call: wrong number of arguments"},
      {"call MainMenu.SelectLevel 99999999999", "call: '99999999999' is out of range for an integer"},
      {"slider Settings.volumeSlider loud", "slider: 'loud' is not a number"},
      {"drive 1", "drive: wrong number of arguments; usage: drive THROTTLE STEER"},
      {"drive 1.5 0", "drive: THROTTLE must be from -1 to 1, not '1.5'"},
      {"drive 0 -2", "drive: STEER must be from -1 to 1, not '-2'"},
      {"keydown", "keydown: wrong number of arguments; usage: keydown KEY"},
      {"keyup a b", "keyup: wrong number of arguments"},
      {"keydown \"\"", "keydown: empty key name"},
      {"follow", "follow: wrong number of arguments; usage: follow REF [KMH] [keys [LAG]]"},
      {"follow name:Route 30 pads", "follow: expected 'keys' or nothing, not 'pads'"},
      {"follow name:Route keys 3", "follow: LAG must be from 0 to 2, not '3'"},
      {"follow name:Route keys 0.2 1", "follow: wrong number of arguments; usage: follow REF [KMH] [keys [LAG]]"},
      {"follow name:Route 0", "follow: KMH must be from 1 to 200, not '0'"},
      {"follow name:Route fast", "follow: 'fast' is not a number"},
      {"expect following", "expect following: wrong number of arguments"},
      {"expect following yes", "expect following: 'yes' is not one of false, true"},
      {"place tag:Player at", "place: wrong number of arguments"},
      {"place tag:Player near name:Start", "place: wrong number of arguments"},
      {"place tag:Player 1 2 z", "place: 'z' is not a number"},
      {"place tag:Player at tag:", "place: malformed reference 'tag:': empty tag"},
      {"online maybe", "online: 'maybe' is not one of off, on"},
      {"online ON", "online: 'ON' is not one of off, on"},
      {"ads", "ads: a second word is missing; one of rewarded, interstitial"},
      {"ads banner show", "unknown command 'ads banner'; ads takes one of rewarded, interstitial"},
      {"ads rewarded pay", "ads rewarded: 'pay' is not one of complete, fail, unconfigured"},
      {"ads interstitial", "ads interstitial: wrong number of arguments"},
      {"key set coins lots", "key set: 'lots' is not a number"},
      {"key set coins \"5\"", "key set: '5' is quoted text, not a number"},
      {"key set \"\" 1", "key set: empty key name"},
      {"key remove coins", "unknown command 'key remove'; key takes one of set, delete"},
      {"set coins 5", "unknown command 'set coins'; set takes one of field"},
      {"set field MainMenu 5",
       "set field: malformed field reference 'MainMenu': Class.field or Class.field[i] expected"},
      {"set field MainMenu.levelNo", "set field: wrong number of arguments"},
      {"mark now", "mark: wrong number of arguments; usage: mark"},
      {"quit 0", "quit: wrong number of arguments; usage: quit"},
      {"print nothing", "unknown command 'print nothing'; print takes one of key, field, text"},
      {"print field tag:Player", "print field: malformed field reference 'tag:Player'"},
      {"print prop tag:Player vehicle.colour",
       "print prop: unknown prop 'vehicle.colour'; one of ads.cards, animation.int.NAME, animation.state, body.angulardrag"},
      {"screenshot", "screenshot: wrong number of arguments; usage: screenshot FILE"},
      {"expect", "expect: a second word is missing; one of active, enabled, interactable"},
      {"expect visible tag:Player true", "unknown command 'expect visible'; expect takes one of"},
      {"expect active tag:Player yes", "expect active: 'yes' is not one of false, true"},
      {"expect active tag:Player", "expect active: wrong number of arguments"},
      {"expect enabled tag:Player rigidbody true",
       "expect enabled: unknown component kind 'rigidbody'; a behaviour class or one of animation, camera, "
       "collider, dashboard, mobilecontrols, path, sound, turntable, vehicle"},
      {"expect enabled tag:Player Truck-Load true", "expect enabled: unknown component kind"},
      {"expect enabled tag:Player TruckLoad on", "expect enabled: 'on' is not one of false, true"},
      {"expect key coins \"500\"", "expect key: '500' is quoted text, not a number"},
      {"expect key coins many", "expect key: 'many' is not a number"},
      {"expect field MainMenu.levelNo 99999999999", "expect field: '99999999999' is out of range for an integer"},
      {"expect scene", "expect scene: wrong number of arguments; usage: expect scene NAME"},
      {"expect global speed 1",
       "expect global: unknown global 'speed'; one of timescale, mastervolume, quality, "
       "controltype, targetfps, vsync, online, logging"},
      {"expect global controltype mouse", "expect global: 'mouse' is not one of touch, wheel, tilt"},
      {"expect global timescale fast", "expect global: 'fast' is not a number"},
      {"expect global targetfps 59.5", "expect global: '59.5' is not a whole number"},
      {"expect position tag:Player 1 2", "expect position: wrong number of arguments"},
      {"expect position tag:Player 1 2 3 -0.1", "expect position: TOL must not be negative, not '-0.1'"},
      {"expect kinematic tag:Player maybe", "expect kinematic: 'maybe' is not one of false, true"},
      {"expect playing tag:Player", "expect playing: wrong number of arguments"},
      {"expect prop tag:Player vehicle.gear second", "expect prop: 'second' is not one of first, neutral, reverse"},
      {"expect prop tag:Player vehicle.speed fast", "expect prop: 'fast' is not a number"},
      {"expect prop MainMenu/2 image.color 1,0,0", "expect prop: '1,0,0' is not 4 comma-separated numbers"},
      {"expect prop MainMenu/2 image.color 1,0,x,1", "expect prop: '1,0,x,1' is not 4 comma-separated numbers"},
      {"expect prop name:Road material.offset 1", "expect prop: '1' is not 2 comma-separated numbers"},
      {"expect prop tag:Player animation.int. 3",
       "expect prop: animation.int needs a parameter name: animation.int.NAME"},
      {"expect prop tag:Player animation.int.Stage 2.5", "expect prop: '2.5' is not a whole number"},
      {"expect prop tag:Player vehicle.speed", "expect prop: wrong number of arguments"},
      {"expect event", "expect event: wrong number of arguments; usage: expect event KIND [ARG...]"},
      {"expect event level.start",
       "expect event: unknown event kind 'level.start'; one of "
       "scene.open, key.write, ad.hide_banners"},
      {"expect event scene.open A B", "expect event: scene.open records 1 argument, not 2"},
      {"expect no-event ad.reward x", "expect no-event: ad.reward records 0 arguments, not 1"},
      {"set active name:Gate", "set active: wrong number of arguments"},
      {"set active name:Gate off", "set active: 'off' is not one of false, true"},
      {"expect key coins => 5", "expect key: '=>' is not a comparison; one of <, <=, >, >=, !="},
      {"expect key coins < \"5\"", "expect key: '5' is quoted text, not a number"},
      {"expect field Hud.title < abc", "expect field: 'abc' is not a number; '<' compares numbers"},
      {"expect field Car.speed 1 2 3", "expect field: '1' is not a comparison"},
      {"expect field Car.speed <=", "expect field: a value must follow '<='"},
      {"expect field Hud.title abc 0.5", "expect field: 'abc' is not a number"},
      {"expect field Car.speed 1 -0.5", "expect field: TOL must not be negative, not '-0.5'"},
      {"expect prop tag:Player vehicle.gear != first",
       "expect prop: 'vehicle.gear' is not a number to compare with '!='"},
      {"expect prop tag:Player vehicle.speed ~ 20", "expect prop: '~' is not a comparison"},
      {"expect count scene.open", "expect count: wrong number of arguments; usage: expect count KIND N [ARG...]"},
      {"expect count scene.open many", "expect count: 'many' is not a number"},
      {"expect count scene.open -1", "expect count: N must not be negative, not '-1'"},
      {"expect count scene.open 1 A B", "expect count: scene.open records 1 argument, not 2"},
      {"expect rotation tag:Player", "expect rotation: wrong number of arguments"},
      {"expect rotation tag:Player 90 -1", "expect rotation: TOL must not be negative, not '-1'"},
      {"expect text MainMenu.title \"open", "unterminated quoted text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto parsed = parse_line(c.line, 1);
    ASSERT_FALSE(parsed.ok());
    // With the start matched from the first character, a missing or wrong command name in front of
    // the reason also fails the case.
    EXPECT_THAT(parsed.error(), StartsWith(c.message));
  }
}

// Takes a complete script through the parser and checks the count, the line numbers and a few of
// the actions; the single commands are covered above.
TEST(ScriptParse, ReadsTheContractExample) {
  const std::string text =
      "# Fresh installation: the boot chain pays 500 coins once and reaches the menu.\n"
      "wait 13.5\n"
      "expect scene MainMenu\n"
      "expect key coins 500\n"
      "expect text MainMenu.totalCoins \"500$\"\n"
      "expect interactable LevelLockImages.LevelBtns[0] true\n"
      "expect interactable LevelLockImages.LevelBtns[1] false\n"
      "mark\n"
      "click LevelLockImages.LevelBtns[1]\n"
      "expect active LevelLockImages.LockPanel true\n"
      "expect no-event scene.open\n";
  const auto script = parse_script(text, "boot.hscript");
  ASSERT_TRUE(script.ok()) << to_string(script.error());
  const std::vector<Command>& commands = script.value();
  // Eleven lines, of which the first is a comment, leave ten commands.
  ASSERT_EQ(commands.size(), 10u);
  for (std::size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].line, int(i) + 2);
  EXPECT_TRUE(commands.front().action == Action{Wait{13.5}});
  EXPECT_TRUE(commands[7].action == Action{Click{R("LevelLockImages.LevelBtns[1]")}});
  // The second pair of parentheses keeps the comma inside the braces from splitting the macro
  // argument. An event without arguments has an empty list.
  EXPECT_TRUE((commands.back().action == Action{ExpectNoEvent{"scene.open", {}}}));
}

// Blank lines and comments yield no command but still count, so that a reported line agrees with
// what an editor shows.
TEST(ScriptParse, CountsLinesAcrossBlanksCommentsAndLineEndings) {
  struct Case {
    std::string text;
    std::vector<int> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"\n\n\n", {}},
      {"mark", {1}},
      {"mark\n", {1}},
      {"\n# note\n\nmark\n  \nquit", {4, 6}},
      {"mark\r\n\r\nquit\r\n", {1, 3}},
      {"\xEF\xBB\xBFmark\nquit", {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto script = parse_script(c.text, "lines.hscript");
    ASSERT_TRUE(script.ok()) << to_string(script.error());
    std::vector<int> lines;
    for (const Command& command : script.value()) lines.push_back(command.line);
    EXPECT_EQ(lines, c.lines);
  }
}

// Parsing gives either all commands or one error, so a script with a bad line further down yields
// nothing to run.
TEST(ScriptParse, StopsAtTheFirstBadLineNamingFileAndLine) {
  struct Case {
    std::string text;
    int line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"jump", 1, "unknown command 'jump'"},
      {"# set-up\n\nwait 1\nexpect key coins lots\njump\n", 4, "expect key: 'lots' is not a number"},
      {"mark\r\nwait\r\n", 2, "wait: wrong number of arguments; usage: wait SECONDS"},
      {"mark\n\"open", 2, "unterminated quoted text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto script = parse_script(c.text, "tests/scenarios/boot.hscript");
    ASSERT_FALSE(script.ok());
    // The file name is passed through as given and is not opened: parse_script works on the text
    // alone.
    EXPECT_EQ(script.error(), (ParseError{"tests/scenarios/boot.hscript", c.line, c.message}));
  }
  EXPECT_EQ(to_string(ParseError{"a.hscript", 4, "unknown command 'jump'"}), "a.hscript:4: unknown command 'jump'");
  EXPECT_EQ(to_string(ParseError{"a.hscript", 0, "no such script file"}), "a.hscript: no such script file");
}

// Sizes far beyond real scripts, to show that the number of words, the depth of a path and the
// length of a word have no small fixed limit, and that messages stay short all the same.
TEST(ScriptParse, HandlesHugeLinesAndPaths) {
  std::string many_args = "expect no-event log";
  for (int i = 0; i < 200000; ++i) many_args += " x";
  const auto too_many = parse_line(many_args, 1);
  ASSERT_FALSE(too_many.ok());
  // The message gives the number of arguments instead of listing them, so it stays one short line
  // with 200000 of them.
  EXPECT_EQ(too_many.error(), "expect no-event: log records 1 argument, not 200000");

  std::string deep = "click tag:Player";
  // Each step is a single digit, so all of them are read as indices. The last i is 199999, and
  // 199999 % 10 = 9 gives the step checked below.
  for (int i = 0; i < 200000; ++i) deep += "/" + std::to_string(i % 10);
  const auto click = parse_line(deep, 1);
  ASSERT_TRUE(click.ok()) << click.error();
  // std::get throws if the action holds another type, so a wrong kind of command fails the test
  // here.
  const Ref& target = std::get<Click>(click.value()->action).target;
  ASSERT_EQ(target.path.size(), 200000u);
  EXPECT_EQ(target.path.back(), at(9));

  // 1 << 20 is 1048576 characters. A name that is accepted must be kept whole; shortening applies
  // only to text quoted in messages.
  const std::string long_name = "load " + std::string(1 << 20, 'a');
  const auto load = parse_line(long_name, 1);
  ASSERT_TRUE(load.ok());
  EXPECT_EQ(std::get<Load>(load.value()->action).scene.size(), std::size_t(1) << 20);

  const auto unknown = parse_line(std::string(1 << 20, 'z'), 1);
  ASSERT_FALSE(unknown.ok());
  // The same cut as for numbers: the first 48 characters, then three dots.
  EXPECT_EQ(unknown.error(), "unknown command '" + std::string(48, 'z') + "...'");
}

// Cuts a script at every possible length, which leaves open quotes, half numbers and half
// references at the end of the text.
TEST(ScriptParse, TruncatedScriptsParseOrFailCleanly) {
  // The lines are chosen for their variety: escaped quotes with a comment, a call with a target, a
  // list of numbers, an index followed by a path, and an event with arguments.
  const std::string text =
      "load \"Level \\\"2\\\"\" # go\n"
      "call tag:Player Truck.Honk 0.5\n"
      "expect prop MainMenu/2 image.color 1,0.5,0,1\n"
      "expect position GamePlay.truck[3]/Cab 1 -2 3.25 0.1\n"
      "expect event analytics.log level_start level 3\n";
  // Includes both ends: size 0 is the empty script, and the full size is the uncut text.
  for (std::size_t size = 0; size <= text.size(); ++size) {
    SCOPED_TRACE(size);
    const auto script = parse_script(std::string_view(text).substr(0, size), "cut.hscript");
    // Either outcome is allowed, because a cut can leave a valid line: Truck.Honk 0.5 cut to
    // Truck.Honk 0 still parses. Only the failures are examined.
    if (!script.ok()) {
      EXPECT_GE(script.error().line, 1);
      EXPECT_FALSE(script.error().message.empty());
    }
  }
}

TEST(ScriptLoad, ReadsAFileAndReportsMissingOnes) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "haulage_script_test";
  // Does nothing if the folder is left from an earlier run, and does not fail then.
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "menu.hscript";
  // The temporary stream is destroyed at the end of the statement, which writes out and closes the
  // file before load_script opens it.
  std::ofstream(file) << "wait 1\nexpect scene MainMenu\n";

  const auto loaded = load_script(file);
  ASSERT_TRUE(loaded.ok()) << to_string(loaded.error());
  ASSERT_EQ(loaded.value().size(), 2u);
  EXPECT_TRUE(loaded.value()[1].action == Action{ExpectScene{"MainMenu"}});

  std::ofstream(file) << "wait 1\nwait x\n";
  const auto bad = load_script(file);
  ASSERT_FALSE(bad.ok());
  // For a loaded script the path itself serves as the file name in errors, so the message leads
  // straight to the line.
  EXPECT_EQ(to_string(bad.error()), file.string() + ":2: wait: 'x' is not a number");

  const auto missing = load_script(dir / "absent.hscript");
  ASSERT_FALSE(missing.ok());
  // There is no line to blame when the file cannot be found, hence the 0.
  EXPECT_EQ(missing.error(), (ParseError{(dir / "absent.hscript").string(), 0, "no such script file"}));

  // A folder exists, so it must not be reported as a missing script; it has a message of its own.
  const auto folder = load_script(dir);
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().message, "is a directory, not a script file");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hl::console
