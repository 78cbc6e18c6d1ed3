/*
 * Counts the processors in the calling thread's affinity mask, or asks the standard library when
 * the mask cannot be read.
 */
#include <sched.h>

#include <algorithm>
#include <thread>

#include "platform/cores.h"

namespace reelwise::platform {

unsigned usable_cores() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
  }
  // hardware_concurrency answers 0 when it cannot tell, hence the floor of 1.
  return std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace reelwise::platform
