#pragma once

namespace reelwise::platform {

// How many processors this program may run on, at least 1. On Linux these are the ones its
// affinity allows (taskset, a CPU set), which can be fewer than the computer has.
unsigned usable_cores();

}  // namespace reelwise::platform
