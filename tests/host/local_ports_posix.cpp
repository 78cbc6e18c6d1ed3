#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "local_ports.h"

namespace reelwise::testing {
namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

// Binds the socket to a free port on 127.0.0.1 and answers the port.
int bind_free_port(int socket_fd) {
  sockaddr_in address = loopback(0);
  bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

}  // namespace

std::string unreachable_url() {
  // Binding port 0 picks a free port; closing the socket leaves nothing listening on it.
  int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
  const int port = bind_free_port(socket_fd);
  close(socket_fd);
  return "http://127.0.0.1:" + std::to_string(port);
}

UnansweredPort::UnansweredPort() {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  listener_ = listener;
  port_ = bind_free_port(listener);
  listen(listener, 0);
  sockaddr_in address = loopback(port_);
  for (Socket& filler : fillers_) {
    const int socket_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    filler = socket_fd;
    connect(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
}

UnansweredPort::~UnansweredPort() {
  for (Socket filler : fillers_) close(static_cast<int>(filler));
  close(static_cast<int>(listener_));
}

}  // namespace reelwise::testing
