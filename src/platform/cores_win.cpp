/*
 * Gives the hardware thread count, or 1 when the library reports 0 for unknown.
 */
#include <algorithm>
#include <thread>

#include "platform/cores.h"

namespace reelwise::platform {

unsigned usable_cores() { return std::max(1U, std::thread::hardware_concurrency()); }

}  // namespace reelwise::platform
