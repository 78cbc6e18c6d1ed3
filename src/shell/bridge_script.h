#pragma once

#include <string>

namespace reelwise::shell {

// Name of the script message channel the page posts its calls on.
inline constexpr const char* kBridgeChannel = "reelwise";

// The page function the shell calls with a batch of events: [[event, payload], ...].
inline constexpr const char* kDeliverFunction = "__bridgeDeliver";

// A random text made once per run. Only the script below knows it, and it is installed in the
// app's top frame alone, so a call that carries it comes from the app's own page and not from a
// frame, which sees the message channel too.
const std::string& bridge_token();

// Installed in the top frame before any page script runs: window.__bridge, the event delivery
// function, and the link behaviour (new-window links open in the system's handler). Calls
// travel as the JSON text [token, name, args].
std::string bridge_script();

}  // namespace reelwise::shell
