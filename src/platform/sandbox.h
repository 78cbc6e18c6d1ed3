#pragma once

namespace reelwise::platform {

// Whether processes can be confined with bubblewrap here: the program is installed and the
// system lets a process make a new user namespace, which some systems turn off. Without either,
// a sandboxed web process could not start at all.
bool sandbox_available();

}  // namespace reelwise::platform
