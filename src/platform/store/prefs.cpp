/*
 * Forwards calls to the Store, which answers reads from memory and holds writes until commit();
 * the setters also record a trace entry.
 */
#include "platform/store/prefs.h"

#include "platform/scene/class_info.h"
#include "platform/store/store.h"
#include "platform/trace/trace.h"

namespace hl {

int Prefs::get_int(std::string_view key, int fallback) const { return store_.get_int(key, fallback); }
float Prefs::get_float(std::string_view key, float fallback) const { return store_.get_float(key, fallback); }
bool Prefs::has_key(std::string_view key) const { return store_.has_key(key); }

// Traced even when the store already holds this value and queues nothing.
void Prefs::set_int(std::string_view key, int value) {
  store_.set_int(key, value);
  trace().record("key.write", {std::string(key), std::to_string(value)});
}

void Prefs::set_float(std::string_view key, float value) {
  store_.set_float(key, value);
  trace().record("key.write", {std::string(key), detail::format_float(value)});
}

// Drops both the int and the float under this key, untraced.
void Prefs::delete_key(std::string_view key) { store_.delete_key(key); }

void Prefs::commit() { store_.commit(); }

}  // namespace hl
