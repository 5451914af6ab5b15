#include "headless/headless_request.h"

#include <new>

#include "uploads/validate.h"

namespace headless {
namespace {

constexpr const char* kInvalidRequest = "Geçersiz istek verisi.";
constexpr const char* kNotEncoded = "Yanıt kodlanamadı.";

tolvane::Result<json::Value> encode(const engine::ResponseOutput& response) {
  try {
    return engine::to_json(response);
  } catch (const std::bad_alloc&) {
    return tolvane::fail(kNotEncoded);
  }
}

}  // namespace

tolvane::Result<engine::RequestInput> prepare_request(const json::Value& input,
                                                      const uploads::AllowedFiles& allowed) {
  auto request = engine::read_request_input(input);
  if (!request) return tolvane::fail(kInvalidRequest);
  auto checked = uploads::validate(*request, allowed);
  if (!checked) return tolvane::Error{checked.error()};
  return request;
}

asio::awaitable<tolvane::Result<json::Value>> headless_request(
    json::Value input, std::shared_ptr<engine::CookieJar> jar,
    const std::vector<std::string>& allowed, engine::Runtime runtime) {
  const uploads::AllowedFiles registry(allowed);
  auto request = prepare_request(input, registry);
  if (!request) co_return tolvane::Error{request.error()};
  input = nullptr;  // the record holds its own copy of everything it needs
  if (request->cookie_mode != "session") jar.reset();
  // The engine checks each file it opens against the same registry, which outlives the exchange.
  runtime.upload_check = uploads::opened_file_check(registry);
  auto exchange = engine::execute_session(std::move(*request), std::move(jar), runtime);
  auto response = co_await std::move(exchange);
  if (!response) co_return tolvane::Error{response.error()};
  co_return encode(*response);
}

}  // namespace headless
