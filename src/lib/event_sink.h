#pragma once

#include <string>

#include "lib/json.h"

namespace reelwise {

// Where host events go. The shell's implementation delivers them to the page in the order
// emit was called; it may be called from any thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(const std::string& event, Json payload) = 0;
};

}  // namespace reelwise
