/*
 * Loads the level table from its JSON document, checks it and keeps the parsed rows for later
 * calls. level_table() parses only when the scene builder hands over a different document, and
 * level_row() and level_count() both go through it. Each column passes through a small reader that
 * checks presence, type and range, and the first breach raises ContentError through fail().
 */
#include "core/level_table.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/scene/class_info.h"
#include "platform/scene/errors.h"
#include "platform/scene/scene_manager.h"

namespace haulage {

namespace {

constexpr const char* kFile = "levels/levels.json";

// The index in the message counts from 0 while levels count from 1, so levels[4] is the row of
// level 5.
[[noreturn]] void fail(std::size_t index, const std::string& column, const std::string& what) {
  throw hl::ContentError(std::string(kFile) + ": levels[" + std::to_string(index) + "]." + column + ": " + what);
}

const nlohmann::json& column(const nlohmann::json& row, std::size_t index, const std::string& name) {
  auto it = row.find(name);
  if (it == row.end()) fail(index, name, "missing");
  return *it;
}

int whole(const nlohmann::json& row, std::size_t index, const std::string& name, int min) {
  const nlohmann::json& j = column(row, index, name);
  // The type is tested before the value is read, so a text here gives the table's own error and
  // not the JSON library's. The upper bound keeps the value within an int.
  if (!j.is_number_integer() || j.get<long long>() < min || j.get<long long>() > 1000000)
    fail(index, name, "expected a whole number of at least " + std::to_string(min));
  return j.get<int>();
}

double seconds(const nlohmann::json& row, std::size_t index, const std::string& name, double most) {
  const nlohmann::json& j = column(row, index, name);
  // The negated comparison turns away zero and negative numbers; a value equal to the maximum
  // passes.
  if (!j.is_number() || !(j.get<double>() > 0.0) || j.get<double>() > most)
    fail(index, name, "expected a number of seconds above 0 and at most " + std::to_string(most));
  return j.get<double>();
}

std::string text(const nlohmann::json& row, std::size_t index, const std::string& name, bool may_be_null) {
  const nlohmann::json& j = column(row, index, name);
  // An empty string in the file is refused below, so an empty result can only come from null.
  if (may_be_null && j.is_null()) return {};
  if (!j.is_string() || j.get<std::string>().empty())
    fail(index, name, may_be_null ? "expected a class name or null" : "expected a text");
  return j.get<std::string>();
}

std::vector<LevelRow> read(const nlohmann::json& doc) {
  auto list = doc.find("levels");
  if (list == doc.end() || !list->is_array() || list->empty())
    throw hl::ContentError(std::string(kFile) + ": needs a non-empty array 'levels'");
  std::vector<LevelRow> rows;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& j = (*list)[i];
    if (!j.is_object()) fail(i, "", "expected an object");
    LevelRow r;
    r.level = whole(j, i, "level", 1);
    // Row i must hold level i + 1, because level_row() finds a row by position and never looks at
    // its number.
    if (r.level != static_cast<int>(i) + 1) fail(i, "level", "rows are numbered 1, 2, … in order");
    r.limit = whole(j, i, "limit", 1);
    // Each limit bounds the next, so this order matters: with a limit of 300, two_stars may be at
    // most 300, and if it is 200, three_stars may be at most 200.
    r.two_stars = seconds(j, i, "two_stars", r.limit);
    r.three_stars = seconds(j, i, "three_stars", r.two_stars);
    const nlohmann::json& next = column(j, i, "next");
    // Null leaves next at 0, the menu; a written 0 is refused, as the minimum is 1.
    if (!next.is_null()) r.next = whole(j, i, "next", 1);
    r.receiver = text(j, i, "receiver", true);
    if (!r.receiver.empty()) {
      // The receiver must be a registered class with a reward handler, so a misspelt name fails on
      // loading and not when an advert pays out.
      const hl::ClassInfo* cls = hl::ClassRegistry::get().find(r.receiver);
      if (!cls || !cls->on_reward)
        fail(i, "receiver", "no class \"" + r.receiver + "\" takes a rewarded advert's reward");
    }
    r.title = text(j, i, "title", false);
    r.goal = text(j, i, "goal", false);
    rows.push_back(std::move(r));
  }
  // This waits until every row is read, since a row may name a later level. Only the upper end
  // needs a test: whole() has already refused numbers below 1.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].next > static_cast<int>(rows.size()))
      fail(i, "next", "names no level of the table (or null: the menu)");
  return rows;
}

}  // namespace

const std::vector<LevelRow>& level_table() {
  // The document is cached by the scene builder of the engine running; a new engine (another
  // data folder) reads its own.
  static std::shared_ptr<const nlohmann::json> source;
  static std::vector<LevelRow> rows;
  std::shared_ptr<const nlohmann::json> doc = hl::scenes().builder().document(kFile);
  // Documents are compared by pointer. Holding the old one in source keeps its address from being
  // reused by a new one. As source is set last, a table that throws is read again on the next
  // call.
  if (doc != source) {
    rows = read(*doc);
    source = doc;
  }
  return rows;
}

const LevelRow* level_row(int n) {
  const std::vector<LevelRow>& rows = level_table();
  // Level 1 is rows[0]. The pointer leads into the static vector, so it holds only until another
  // document replaces the rows.
  return n >= 1 && n <= static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(n - 1)] : nullptr;
}

int level_count() { return static_cast<int>(level_table().size()); }

}  // namespace haulage
