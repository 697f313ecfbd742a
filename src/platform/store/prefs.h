// The game's view of the store: reads with defaults, and writes that the trace records.
#pragma once

#include <string>
#include <string_view>

namespace hl {

class Store;

class Prefs {
 public:
  explicit Prefs(Store& store) : store_(store) {}
  int get_int(std::string_view key, int fallback = 0) const;
  float get_float(std::string_view key, float fallback = 0.0f) const;
  void set_int(std::string_view key, int value);
  void set_float(std::string_view key, float value);
  bool has_key(std::string_view key) const;
  void delete_key(std::string_view key);
  // Commits the frame's writes together.
  void commit();
  Store& store() { return store_; }

 private:
  Store& store_;
};

Prefs& prefs();

}  // namespace hl
