// One HTTP exchange for a RequestInput: checks, client, headers, body, sending, redirects within
// the origin, capture and conversion into a ResponseOutput, or one message for the user.
#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <memory>

#include "engine/cookie_jar.h"
#include "engine/records.h"
#include "engine/transport.h"
#include "support/result.h"

namespace engine {

// Where exchanges run: the program's transport (its connections, on its worker pool) and the
// pool for blocking file work.
struct Runtime {
  Transport* transport = nullptr;
  asio::any_io_executor blocking;
};

// `jar` is given only for sends whose cookies are kept. The caller may abandon the exchange at
// any await (cancellation); its connection is then dropped at once.
asio::awaitable<tolvane::Result<ResponseOutput>> execute_session(RequestInput input,
                                                                 std::shared_ptr<CookieJar> jar,
                                                                 Runtime runtime);

// Reads an upload file on the blocking pool (bounded; regular files only).
asio::awaitable<tolvane::Result<std::string>> read_upload(std::string path,
                                                          asio::any_io_executor blocking);

}  // namespace engine
