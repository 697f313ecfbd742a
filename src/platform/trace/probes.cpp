/*
 * Holds the program's one probe table, built on first use.
 */
#include "platform/trace/probes.h"

namespace hl {

Probes& Probes::get() {
  static Probes probes;
  return probes;
}

}  // namespace hl
