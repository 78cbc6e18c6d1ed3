#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "lib/host_commands.h"
#include "shell/outbox.h"
#include "shell/pending_replies.h"
#include "shell/shell_services.h"

namespace reelwise::shell {

// The page's command channel: takes each call off the script message handler, passes it to the
// shell's services or the host's command table, and answers it through the outbox.
class Bridge {
 public:
  Bridge(WebKitUserContentManager* content, HostCommands& host, ShellContext& shell, Outbox& outbox,
         PendingReplies& replies);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

 private:
  static gboolean on_call(WebKitUserContentManager*, JSCValue* message,
                          WebKitScriptMessageReply* reply, gpointer self);
  void call(const std::string& message, Reply reply);

  WebKitUserContentManager* content_;
  HostCommands& host_;
  ShellContext& shell_;
  Outbox& outbox_;
  PendingReplies& replies_;
};

}  // namespace reelwise::shell
