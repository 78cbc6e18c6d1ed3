/*
 * Reports each stage of a native file drag as one JSON event under the same event name, told apart
 * by its type field.
 */
#include "shell/drag_events.h"

namespace reelwise::shell {
namespace {

Json position(DragPoint at) { return Json{{"x", at.x}, {"y", at.y}}; }

}  // namespace

void emit_drag_enter(EventSink& events, const std::vector<std::string>& paths, DragPoint at) {
  events.emit(kDragEvent, Json{{"type", "enter"}, {"paths", paths}, {"position", position(at)}});
}

void emit_drag_over(EventSink& events, DragPoint at) {
  events.emit(kDragEvent, Json{{"type", "over"}, {"position", position(at)}});
}

void emit_drag_drop(EventSink& events, ffmpeg::GrantedPaths& grants,
                    const std::vector<std::string>& paths, DragPoint at) {
  // Granted first, so a page that starts a run as soon as it hears of the drop finds the paths
  // already allowed.
  grants.grant(paths);
  events.emit(kDragEvent, Json{{"type", "drop"}, {"paths", paths}, {"position", position(at)}});
}

void emit_drag_leave(EventSink& events) { events.emit(kDragEvent, Json{{"type", "leave"}}); }

}  // namespace reelwise::shell
