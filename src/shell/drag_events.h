#pragma once

#include <string>
#include <vector>

#include "ffmpeg/granted_paths.h"
#include "lib/event_sink.h"

namespace reelwise::shell {

// The page hears native file drops as `drag` events: {type: "enter", paths, position},
// {type: "over", position}, {type: "drop", paths, position} and {type: "leave"}.
inline constexpr const char* kDragEvent = "drag";

struct DragPoint {
  double x = 0;
  double y = 0;
};

void emit_drag_enter(EventSink& events, const std::vector<std::string>& paths, DragPoint at);
void emit_drag_over(EventSink& events, DragPoint at);
// A drop is the user's choice of the files: their paths are granted to engine runs before the
// page hears of them. Paths seen only while hovering are not.
void emit_drag_drop(EventSink& events, ffmpeg::GrantedPaths& grants,
                    const std::vector<std::string>& paths, DragPoint at);
void emit_drag_leave(EventSink& events);

}  // namespace reelwise::shell
