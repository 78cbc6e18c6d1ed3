#pragma once

#include <webkit2/webkit2.h>

#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "lib/event_sink.h"
#include "lib/json.h"
#include "lib/result.h"
#include "shell/pending_replies.h"

namespace reelwise::shell {

// Everything that goes back to the page, replies and events alike, in the order it was produced.
// Any thread may post; the main loop delivers. All events queued between two main-loop turns
// reach the page in one script evaluation, which keeps a fast engine's line stream cheap.
class Outbox final : public EventSink {
 public:
  Outbox(WebKitWebView* view, PendingReplies& replies);
  ~Outbox() override;
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  void emit(const std::string& event, Json payload) override;
  void reply(PendingReplies::Id id, Result<Json> result);

 private:
  struct Answer {
    PendingReplies::Id id;
    Result<Json> result;
  };
  // An event is kept as its JSON element [name, payload], serialised by the posting thread.
  using Item = std::variant<std::string, Answer>;

  void post(Item item);
  static gboolean on_flush(gpointer self);
  void flush();
  void deliver_events(std::string& script);

  WebKitWebView* view_;
  PendingReplies& replies_;  // main thread only

  std::mutex mutex_;
  std::vector<Item> items_;  // guarded by mutex_
  guint flush_source_ = 0;   // guarded by mutex_; 0 when no flush is scheduled
};

}  // namespace reelwise::shell
