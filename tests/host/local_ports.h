#pragma once

#include <string>

namespace reelwise::testing {

// "http://127.0.0.1:PORT" with a port that nothing listens on.
std::string unreachable_url();

// A listening port on 127.0.0.1 whose queue of waiting connections is full: a new connection gets
// no answer, as with a server that is down behind a firewall that drops packets.
class UnansweredPort {
 public:
  UnansweredPort();
  ~UnansweredPort();
  UnansweredPort(const UnansweredPort&) = delete;
  UnansweredPort& operator=(const UnansweredPort&) = delete;

  int port() const { return port_; }

 private:
  // Sockets as both systems number them: a descriptor, or a Windows SOCKET, which fits.
  using Socket = unsigned long long;
  Socket listener_;
  Socket fillers_[4];
  int port_;
};

}  // namespace reelwise::testing
