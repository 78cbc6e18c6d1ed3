#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "lib/result.h"

namespace reelwise {

// Runs each task on a thread of its own, so a long task (an engine run lasts as long as its
// process) never holds up another. Threads of finished tasks are joined as new ones start.
class Workers {
 public:
  Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers();

  // Starts `task`. When it cannot start (the workers are closed, or the system has no thread to
  // give) nothing runs, `task` is dropped, and the error says why.
  Status start(std::function<void()> task);

  // Refuses new tasks and waits for every running one to finish.
  void close_and_join();

 private:
  void finished(std::uint64_t id);

  std::mutex lock_;
  std::uint64_t next_id_ = 0;                     // guarded by lock_
  std::map<std::uint64_t, std::thread> running_;  // guarded by lock_
  std::vector<std::thread> done_;                 // guarded by lock_; ended or about to
  bool closed_ = false;                           // guarded by lock_
};

}  // namespace reelwise
