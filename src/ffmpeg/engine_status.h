#pragma once

#include "lib/json.h"
#include "lib/result.h"

namespace reelwise::ffmpeg {

// The engine status record, keys in the order source, version: "app" with the version file's text
// (null when unreadable) when the engine folder's programs both pass the run check; else
// "system" when both programs found on this computer pass it; else "missing". Fails only when the
// data folder is unknown. Looks at the disk and runs the checks afresh on every call.
Result<Json> engine_status();

}  // namespace reelwise::ffmpeg
