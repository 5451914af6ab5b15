// One request of the runner, from the `input` member of its line to the response as JSON.
#pragma once

#include <asio/awaitable.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cookie_jar.h"
#include "engine/execute.h"
#include "engine/records.h"
#include "json/value.h"
#include "support/result.h"
#include "uploads/allowed_files.h"

namespace headless {

// A request the memory cannot hold, from its record to its response, fails with this message.
inline constexpr std::string_view kRequestTooLarge = "Request too large";
// A response that cannot be written as JSON fails with this message.
inline constexpr std::string_view kResponseNotEncoded = "Yanıt kodlanamadı.";

// Reads `input`, the JSON text of a request, as a request and runs the upload check on it
// against `allowed`. Fails with "Geçersiz istek verisi." when `input` is not a request (null,
// another type, a member missing or of the wrong type), or with the upload check's own message.
tolvane::Result<engine::RequestInput> prepare_request(std::string_view input,
                                                      const uploads::AllowedFiles& allowed);

// Prepares the request against a registry built afresh from `allowed` (canonical paths), sends
// it through the engine, which checks each upload file it opens against that registry too, and
// gives the response as a JSON object. The scope's `jar` reaches the engine only when the
// request's cookieMode is exactly "session". The engine's refusals and transport errors come
// back unchanged; running out of memory fails with kRequestTooLarge, or kResponseNotEncoded for
// the response. `input` must stay until the request is prepared, `allowed` until it ends.
asio::awaitable<tolvane::Result<json::Value>> headless_request(
    std::string_view input, std::shared_ptr<engine::CookieJar> jar,
    const std::vector<std::string>& allowed, engine::Runtime runtime);

}  // namespace headless
