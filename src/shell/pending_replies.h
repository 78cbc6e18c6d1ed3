#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>

#include "lib/json.h"
#include "lib/result.h"
#include "shell/gobject_ptr.h"

namespace reelwise::shell {

// Page calls waiting for their answer. Main thread only: workers refer to a call by its id.
class PendingReplies {
 public:
  using Id = std::uint64_t;

  // Keeps the call's reply handle and the script context its answer is built in.
  Id add(WebKitScriptMessageReply* reply, JSCContext* context);

  // Resolves the page's promise with the value as JSON text, or rejects it with the error text.
  // An id that was already answered is ignored.
  void answer(Id id, const Result<Json>& result);

 private:
  struct ReplyUnref {
    void operator()(WebKitScriptMessageReply* reply) const {
      webkit_script_message_reply_unref(reply);
    }
  };
  struct Pending {
    std::unique_ptr<WebKitScriptMessageReply, ReplyUnref> reply;
    GObjectPtr<JSCContext> context;
  };

  Id next_id_ = 1;
  std::map<Id, Pending> pending_;
};

}  // namespace reelwise::shell
