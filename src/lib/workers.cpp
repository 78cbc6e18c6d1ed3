#include "lib/workers.h"

#include <system_error>
#include <utility>

namespace reelwise {

Workers::~Workers() { close_and_join(); }

Status Workers::start(std::function<void()> task) {
  std::vector<std::thread> to_join;
  Status started;
  {
    std::lock_guard guard(lock_);
    if (closed_) return Error{"the host is shutting down"};
    to_join.swap(done_);
    std::uint64_t id = next_id_++;
    // The new thread's first act after its task is to take this lock, so it cannot move itself
    // to done_ before it is in running_.
    try {
      running_.emplace(id, std::thread([this, id, task = std::move(task)] {
                         task();
                         finished(id);
                       }));
    } catch (const std::system_error& failure) {
      started = Error{std::string("could not start a worker thread: ") + failure.what()};
    }
  }
  for (auto& thread : to_join) thread.join();
  return started;
}

void Workers::finished(std::uint64_t id) {
  std::lock_guard guard(lock_);
  auto found = running_.find(id);
  if (found == running_.end()) return;  // close_and_join has taken the thread to join it
  done_.push_back(std::move(found->second));
  running_.erase(found);
}

void Workers::close_and_join() {
  for (;;) {
    std::vector<std::thread> to_join;
    {
      std::lock_guard guard(lock_);
      closed_ = true;
      to_join.swap(done_);
      for (auto& [id, thread] : running_) to_join.push_back(std::move(thread));
      running_.clear();
    }
    if (to_join.empty()) return;
    for (auto& thread : to_join) thread.join();
  }
}

}  // namespace reelwise
