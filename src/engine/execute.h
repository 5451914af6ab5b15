// One HTTP exchange for a RequestInput: checks, client, headers, body, sending, redirects within
// the origin, capture and conversion into a ResponseOutput, or one message for the user.
#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <memory>

#include "engine/cookie_jar.h"
#include "engine/records.h"
#include "engine/transport.h"
#include "engine/upload_body.h"
#include "support/result.h"

namespace engine {

// Where exchanges run: the program's transport (its connections, on its worker pool) and the
// pool for blocking file work, with the check of every upload file the engine opens (without
// one, no upload file is read).
struct Runtime {
  Transport* transport = nullptr;
  asio::any_io_executor blocking;
  UploadCheck upload_check;
};

// `jar` is given only for sends whose cookies are kept. The caller may abandon the exchange at
// any await (cancellation); its connection is then dropped at once.
asio::awaitable<tolvane::Result<ResponseOutput>> execute_session(RequestInput input,
                                                                 std::shared_ptr<CookieJar> jar,
                                                                 Runtime runtime);

// Reads an upload file on the blocking pool (see read_upload_blocking).
asio::awaitable<tolvane::Result<std::string>> read_upload(std::string path, UploadCheck check,
                                                          asio::any_io_executor blocking);

}  // namespace engine
