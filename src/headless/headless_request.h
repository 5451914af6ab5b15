// One request of the runner, from the `input` member of its line to the response as JSON.
#pragma once

#include <asio/awaitable.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/cookie_jar.h"
#include "engine/execute.h"
#include "engine/records.h"
#include "json/value.h"
#include "support/result.h"
#include "uploads/allowed_files.h"

namespace headless {

// Reads `input` as a request and runs the upload check on it against `allowed`. Fails with
// "Geçersiz istek verisi." when `input` is not a request (null, another type, a member missing or
// of the wrong type), or with the upload check's own message.
tolvane::Result<engine::RequestInput> prepare_request(const json::Value& input,
                                                      const uploads::AllowedFiles& allowed);

// Prepares the request against a registry built afresh from `allowed` (canonical paths), sends
// it through the engine, which checks each upload file it opens against that registry too, and
// gives the response as a JSON object. The scope's `jar` reaches the engine only when the
// request's cookieMode is exactly "session". The engine's refusals and transport errors come
// back unchanged. `allowed` must outlive the request.
asio::awaitable<tolvane::Result<json::Value>> headless_request(
    json::Value input, std::shared_ptr<engine::CookieJar> jar,
    const std::vector<std::string>& allowed, engine::Runtime runtime);

}  // namespace headless
