#include "headless/headless_request.h"

#include <new>

#include "json/reader.h"
#include "uploads/validate.h"

namespace headless {
namespace {

constexpr const char* kInvalidRequest = "Geçersiz istek verisi.";

tolvane::Result<engine::RequestInput> prepare_in_memory(std::string_view input,
                                                        const uploads::AllowedFiles& allowed) {
  try {
    return prepare_request(input, allowed);
  } catch (const std::bad_alloc&) {
    return tolvane::fail(std::string(kRequestTooLarge));
  }
}

tolvane::Result<json::Value> encode(const engine::ResponseOutput& response) {
  try {
    return engine::to_json(response);
  } catch (const std::bad_alloc&) {
    return tolvane::fail(std::string(kResponseNotEncoded));
  }
}

}  // namespace

tolvane::Result<engine::RequestInput> prepare_request(std::string_view input,
                                                      const uploads::AllowedFiles& allowed) {
  json::TextEvents events(input);
  // Nothing is stored here, so the redaction lists need not be kept.
  auto request = engine::read_request_input(events, engine::Redaction::CheckOnly);
  if (!request) return tolvane::fail(kInvalidRequest);
  auto checked = uploads::validate(*request, allowed);
  if (!checked) return tolvane::Error{checked.error()};
  return request;
}

asio::awaitable<tolvane::Result<json::Value>> headless_request(
    std::string_view input, std::shared_ptr<engine::CookieJar> jar,
    const std::vector<std::string>& allowed, engine::Runtime runtime) {
  const uploads::AllowedFiles registry(allowed);
  auto request = prepare_in_memory(input, registry);
  if (!request) co_return tolvane::Error{request.error()};
  if (request->cookie_mode != "session") jar.reset();
  // The engine checks each file it opens against the same registry, which outlives the exchange.
  runtime.upload_check = uploads::opened_file_check(registry);
  tolvane::Result<engine::ResponseOutput> response = tolvane::fail(std::string(kRequestTooLarge));
  try {
    auto exchange = engine::execute_session(std::move(*request), std::move(jar), runtime);
    response = co_await std::move(exchange);
  } catch (const std::bad_alloc&) {
    // The exchange ran out of memory; its frames are unwound and `response` says so.
  }
  if (!response) co_return tolvane::Error{response.error()};
  co_return encode(*response);
}

}  // namespace headless
