/*
 * Collects events and replies from any thread in one queue under a mutex and empties it in a
 * callback on the main loop. The first post after a flush schedules the next one, and later posts
 * join it.
 */
#include "shell/outbox.h"

#include "shell/bridge_script.h"

namespace reelwise::shell {
namespace {

std::string to_text(const Json& value) {
  // Invalid UTF-8 is replaced, as the default handler would throw.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

Outbox::Outbox(WebKitWebView* view, PendingReplies& replies) : view_(view), replies_(replies) {}

Outbox::~Outbox() {
  std::lock_guard lock(mutex_);
  if (flush_source_ != 0) g_source_remove(flush_source_);
}

void Outbox::emit(const std::string& event, Json payload) {
  post("[" + to_text(Json(event)) + "," + to_text(payload) + "]");
}

void Outbox::reply(PendingReplies::Id id, Result<Json> result) {
  post(Answer{id, std::move(result)});
}

void Outbox::post(Item item) {
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(item));
  if (flush_source_ == 0) {
    flush_source_ = g_idle_add_full(G_PRIORITY_DEFAULT, on_flush, this, nullptr);
  }
}

gboolean Outbox::on_flush(gpointer self) {
  static_cast<Outbox*>(self)->flush();
  return G_SOURCE_REMOVE;
}

void Outbox::flush() {
  std::vector<Item> items;
  {
    std::lock_guard lock(mutex_);
    // Taken out in one swap so the lock is not held during delivery; a post made meanwhile
    // schedules a new flush.
    items.swap(items_);
    flush_source_ = 0;
  }
  std::string script;
  for (auto& item : items) {
    if (auto* event = std::get_if<std::string>(&item)) {
      script += script.empty() ? std::string(kDeliverFunction) + "([" : ",";
      script += *event;
    } else {
      // Events queued ahead of a reply go out first. With events A and B, a reply, then C, the
      // page gets one script with [A,B], the reply, then a script with [C].
      deliver_events(script);
      const auto& answer = std::get<Answer>(item);
      replies_.answer(answer.id, answer.result);
    }
  }
  deliver_events(script);
}

void Outbox::deliver_events(std::string& script) {
  if (script.empty()) return;
  script += "])";
  webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  script.clear();
}

}  // namespace reelwise::shell
