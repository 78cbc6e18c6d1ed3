#pragma once

namespace reelwise::shell {

// Name of the script message channel the page posts its calls on.
inline constexpr const char* kBridgeChannel = "reelwise";

// The page function the shell calls with a batch of events: [[event, payload], ...].
inline constexpr const char* kDeliverFunction = "__bridgeDeliver";

// Installed in the top frame before any page script runs: window.__bridge, the event delivery
// function, and the link behaviour (new-window links open in the system's handler).
extern const char* const kBridgeScript;

}  // namespace reelwise::shell
