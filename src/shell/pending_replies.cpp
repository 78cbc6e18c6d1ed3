/*
 * Keeps each page call under a number until its answer is ready, so other code can carry the
 * number instead of the WebKit handles.
 */
#include "shell/pending_replies.h"

#include <string>

#include "shell/test_seams.h"

namespace reelwise::shell {

PendingReplies::Id PendingReplies::add(WebKitScriptMessageReply* reply, JSCContext* context) {
  const Id id = next_id_++;
  pending_.emplace(id, Pending{std::unique_ptr<WebKitScriptMessageReply, ReplyUnref>(
                                   webkit_script_message_reply_ref(reply)),
                               GObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(context)))});
  return id;
}

void PendingReplies::answer(Id id, const Result<Json>& result) {
  // Taking the entry out first makes a second answer find nothing, and the node releases both
  // handles on every return.
  auto node = pending_.extract(id);
  if (node.empty()) return;
  Pending& call = node.mapped();
  note_reply_sent();
  if (!result.ok()) {
    webkit_script_message_reply_return_error_message(call.reply.get(), result.error().c_str());
    return;
  }
  // Bytes that are not UTF-8 become U+FFFD here; the default handler would throw.
  const std::string text = result.value().dump(-1, ' ', false, Json::error_handler_t::replace);
  GObjectPtr<JSCValue> value(jsc_value_new_string(call.context.get(), text.c_str()));
  webkit_script_message_reply_return_value(call.reply.get(), value.get());
}

}  // namespace reelwise::shell
