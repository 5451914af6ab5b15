// libcurl opens its sockets without close-on-exec. A client that sets this as its
// CURLOPT_OPENSOCKETFUNCTION opens them with it, in the same call, so no connection of its ever
// reaches a program this process is replaced with (a restart) or starts.
#pragma once

#include <curl/curl.h>
#include <sys/socket.h>

namespace tolvane {

inline curl_socket_t open_close_on_exec_socket(void*, curlsocktype, curl_sockaddr* address) {
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

}  // namespace tolvane
