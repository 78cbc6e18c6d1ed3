#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "app/host_commands.h"
#include "lib/command_table.h"
#include "shell/outbox.h"
#include "shell/pending_replies.h"

namespace reelwise::shell {

// The page's command channel: takes each call off the script message handler, passes it to the
// command table, and answers it through the outbox.
class Bridge {
 public:
  Bridge(WebKitUserContentManager* content, app::HostCommands& commands, Outbox& outbox,
         PendingReplies& replies);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

 private:
  static gboolean on_call(WebKitUserContentManager*, JSCValue* message,
                          WebKitScriptMessageReply* reply, gpointer self);
  void call(const std::string& message, Reply reply);

  WebKitUserContentManager* content_;
  app::HostCommands& commands_;
  Outbox& outbox_;
  PendingReplies& replies_;
};

}  // namespace reelwise::shell
