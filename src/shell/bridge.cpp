/*
 * Receives the page's calls and passes them to the host's commands. on_call() files WebKit's reply
 * object under an id and gives call() a callback that sends the result to the outbox with that id.
 * call() checks size, token and shape before it dispatches, and a refusal goes through the same
 * callback, so the page's promise is settled then too.
 */
#include "shell/bridge.h"

#include "shell/bridge_script.h"
#include "shell/gobject_ptr.h"

namespace reelwise::shell {
namespace {

constexpr std::size_t kMaxCallBytes = 1024 * 1024;

}  // namespace

Bridge::Bridge(WebKitUserContentManager* content, app::HostCommands& commands, Outbox& outbox,
               PendingReplies& replies)
    : content_(content), commands_(commands), outbox_(outbox), replies_(replies) {
  // The part after the colons limits the handler to this channel. It is connected before the
  // channel is registered, so no message can arrive unheard.
  const std::string signal = std::string("script-message-with-reply-received::") + kBridgeChannel;
  g_signal_connect(content_, signal.c_str(), G_CALLBACK(on_call), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, kBridgeChannel,
                                                                         nullptr);
}

Bridge::~Bridge() {
  webkit_user_content_manager_unregister_script_message_handler(content_, kBridgeChannel);
  g_signal_handlers_disconnect_by_data(content_, this);
}

gboolean Bridge::on_call(WebKitUserContentManager*, JSCValue* message,
                         WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<Bridge*>(data);
  const auto id = self->replies_.add(reply, jsc_value_get_context(message));
  GCharPtr text(jsc_value_to_string(message));
  // The callback holds the outbox and the id but not the Bridge, so a command may answer after
  // on_call() has returned.
  self->call(text ? text.get() : "", [outbox = &self->outbox_, id](Result<Json> result) {
    outbox->reply(id, std::move(result));
  });
  return TRUE;
}

// A call is the JSON text [token, name, args]; the command table refuses names it does not know.
// No call the page makes comes near kMaxCallBytes; a larger one is refused before it is read.
void Bridge::call(const std::string& message, Reply reply) {
  if (message.size() > kMaxCallBytes) return reply(Error{"the call is too large"});
  const Json parsed = Json::parse(message, nullptr, false);
  // The order matters: elements are read only once the array is known to have three, and get_ref
  // would throw on a token that is not a string. Text that fails to parse is no array and ends
  // here too.
  if (!parsed.is_array() || parsed.size() != 3 || !parsed[0].is_string() ||
      parsed[0].get_ref<const std::string&>() != bridge_token()) {
    return reply(Error{"calls are answered only from the app's own page"});
  }
  if (!parsed[1].is_string()) return reply(Error{"malformed call: expected [token, name, args]"});
  commands_.dispatch(parsed[1].get<std::string>(), parsed[2], std::move(reply));
}

}  // namespace reelwise::shell
