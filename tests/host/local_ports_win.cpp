// The Windows side of local_ports.h, with Winsock.
#include <winsock2.h>

#include <stdexcept>

#include "local_ports.h"

namespace reelwise::testing {
namespace {

// Winsock for the life of one object; the calls nest, so each user takes its own.
class Winsock {
 public:
  Winsock() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  }
  ~Winsock() { WSACleanup(); }
  Winsock(const Winsock&) = delete;
  Winsock& operator=(const Winsock&) = delete;
};

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  return address;
}

// Binds the socket to a free port on 127.0.0.1 and answers the port.
int bind_free_port(SOCKET socket_handle) {
  sockaddr_in address = loopback(0);
  bind(socket_handle, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int size = sizeof address;
  getsockname(socket_handle, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

}  // namespace

std::string unreachable_url() {
  // Binding port 0 picks a free port; closing the socket leaves nothing listening on it.
  Winsock winsock;
  SOCKET socket_handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  const int port = bind_free_port(socket_handle);
  closesocket(socket_handle);
  return "http://127.0.0.1:" + std::to_string(port);
}

UnansweredPort::UnansweredPort() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  listener_ = listener;
  port_ = bind_free_port(listener);
  listen(listener, 0);
  sockaddr_in address = loopback(port_);
  for (Socket& filler : fillers_) {
    const SOCKET socket_handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    u_long non_blocking = 1;
    ioctlsocket(socket_handle, FIONBIO, &non_blocking);
    filler = socket_handle;
    connect(socket_handle, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
}

UnansweredPort::~UnansweredPort() {
  for (Socket filler : fillers_) closesocket(static_cast<SOCKET>(filler));
  closesocket(static_cast<SOCKET>(listener_));
  WSACleanup();
}

}  // namespace reelwise::testing
