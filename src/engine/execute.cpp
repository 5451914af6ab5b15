/*
 * Carries out one HTTP request, from checking its input to the record the caller gets.
 * execute_session checks the target, takes a client from the pool, prepares headers and body, then
 * loops: each pass sends one hop through the transport and either returns a result or points the
 * WireRequest at the redirect's target. Failures in the preparation return before anything is
 * handed to the transport. File reads go to the blocking pool, and one deadline covers all hops.
 */
#include "engine/execute.h"

#include <algorithm>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <vector>

#include "base64/base64.h"
#include "engine/blocking.h"
#include "engine/client_pool.h"
#include "engine/limits.h"
#include "engine/messages.h"
#include "engine/redirects.h"
#include "engine/request_error.h"
#include "engine/request_headers.h"
#include "engine/response_text.h"
#include "engine/transport.h"
#include "engine/upload_body.h"
#include "url/url.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
using tolvane::Result;

// Steps that need no waiting: the time-out range, the URL, the method.
Result<url::Url> check_target(const RequestInput& input) {
  // The order of the checks decides which failure is reported: a time-out out of range wins over a
  // URL that does not parse.
  if (input.timeout < kMinTimeoutSeconds || input.timeout > kMaxTimeoutSeconds) {
    return fail(Failure::TimeoutOutOfRange);
  }
  auto parsed = url::parse(input.url);
  if (!parsed) return fail(Failure::InvalidUrl);
  if (parsed->scheme != "http" && parsed->scheme != "https")
    return fail(Failure::UnsupportedScheme);
  if (parsed->includes_credentials()) return fail(Failure::CredentialsInUrl);
  if (!is_token(input.method)) return fail(Failure::InvalidMethod);
  return parsed;
}

// The pointer refers into `headers` and lasts only until that list changes. Names are compared
// exactly and callers here pass lower case, so a name stored in other letter case is not found.
const std::string* first_header(const HeaderList& headers, std::string_view name) {
  auto found = std::find_if(headers.begin(), headers.end(),
                            [name](const auto& pair) { return pair.first == name; });
  return found == headers.end() ? nullptr : &found->second;
}

// The multipart body of the enabled parts, checking each file's size against the total before
// any byte of it is read.
asio::awaitable<Result<MultipartWriter>> build_multipart(const std::vector<UploadField>& parts,
                                                         const Runtime& runtime) {
  MultipartWriter writer;
  // Room for every text part at once: a body of many small parts is never copied as it grows.
  std::size_t text_bytes = 0;
  for (const auto& part : parts) {
    if (part.enabled && part.type != "file")
      text_bytes += writer.text_part_size(part.key, part.value);
  }
  writer.reserve(text_bytes);
  // Counts file bytes only. Each file may use what the earlier ones left: after files of 3 and 4
  // MiB the next is offered the limit less 7 MiB.
  std::uint64_t total = 0;
  for (const auto& part : parts) {
    if (!part.enabled) continue;
    if (part.type != "file") {
      writer.add_text(part.key, part.value);
      continue;
    }
    if (!part.path) co_return fail(Failure::FileNotChosen);
    // The closure owns copies of the path and the check, because it runs on the blocking pool
    // while this coroutine is suspended.
    auto reading = run_blocking(runtime.blocking, [path = *part.path, check = runtime.upload_check,
                                                   room = kMultipartTotalLimit - total] {
      return read_part_blocking(path, check, room);
    });
    auto file = co_await std::move(reading);
    if (!file) co_return tolvane::Error{file.error()};
    total += file->size;
    writer.add_file(part.key, part.filename ? *part.filename : last_path_component(*part.path),
                    file->bytes);
  }
  co_return writer;
}

// The body of the request: a file replaces the text, a multipart list replaces both otherwise.
// A multipart body appends its content type to the headers.
asio::awaitable<Result<std::optional<std::string>>> build_body(RequestInput& input,
                                                               HeaderList& headers,
                                                               const Runtime& runtime) {
  std::optional<std::string> body;
  if (input.body) {
    // Checked even when a file or a multipart list is about to replace the text.
    if (input.body->size() > kTextBodyLimit) co_return fail(Failure::BodyTooLarge);
    body = std::move(input.body);
  }
  if (input.file_path) {
    auto reading = read_upload(*input.file_path, runtime.upload_check, runtime.blocking);
    auto bytes = co_await std::move(reading);
    if (!bytes) co_return tolvane::Error{bytes.error()};
    body = std::move(*bytes);
  } else if (!input.multipart.empty()) {
    auto building = build_multipart(input.multipart, runtime);
    auto writer = co_await std::move(building);
    if (!writer) co_return tolvane::Error{writer.error()};
    std::vector<UploadField>().swap(input.multipart);  // the body holds the parts now
    headers.emplace_back("content-type", writer->content_type());
    // The content type was added at the end of the list, so the list is grouped again.
    headers = group_by_name(std::move(headers));
    body = writer->finish();
  }
  co_return body;
}

// The response as the record the caller gets.
ResponseOutput to_output(WireResponse& response, const url::Url& final_url,
                         Clock::time_point start) {
  ResponseOutput out;
  out.status = response.status;
  out.status_text = std::string(reason_phrase(response.status));
  for (const auto& [name, value] : response.headers)
    out.headers.emplace_back(name, header_value_text(value));
  if (const std::string* type = first_header(response.headers, "content-type")) {
    out.content_type = content_type_text(*type);
  }
  out.url = url::href(final_url);
  out.truncated = response.truncated;
  out.size = response.body.size();
  // Needs the content type set above and the raw bytes, so it must run before the body is
  // converted and emptied.
  out.binary = is_binary_response(out.content_type, response.body);
  if (out.binary) {
    out.body_base64 = base64::encode(response.body);
    std::string().swap(response.body);  // the captured bytes are no longer needed
  } else {
    out.body = body_text(response.body);
    // Swapping with an empty string gives the memory up, which clear() need not do.
    std::string().swap(response.body);
  }
  // Runs from before the first hop until after the body is converted, so it includes followed
  // redirects.
  out.elapsed_ms = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  return out;
}

// After a followed 301, 302 or 303 the body and the headers that describe it are gone.
void drop_body(WireRequest& wire) {
  wire.body.reset();
  std::erase_if(wire.headers, [](const auto& pair) {
    return pair.first == "content-type" || pair.first == "content-length" ||
           pair.first == "content-encoding" || pair.first == "transfer-encoding";
  });
}

}  // namespace

asio::awaitable<Result<std::string>> read_upload(std::string path, UploadCheck check,
                                                 asio::any_io_executor blocking) {
  auto reading = run_blocking(blocking, [path = std::move(path), check = std::move(check)] {
    return read_upload_blocking(path, check);
  });
  co_return co_await std::move(reading);
}

asio::awaitable<Result<ResponseOutput>> execute_session(RequestInput input,
                                                        std::shared_ptr<CookieJar> jar,
                                                        Runtime runtime) {
  auto target = check_target(input);
  if (!target) co_return tolvane::Error{target.error()};
  // Time-outs above the cap all give the same value here and so can share one pooled client.
  std::uint64_t connect_seconds = std::min(input.timeout, kMaxConnectSeconds);
  auto client = clients().pooled_client(input.follow_redirects, connect_seconds, std::move(jar));
  if (!client) co_return tolvane::Error{client.error()};
  auto headers = prepare_headers(std::move(input.headers));
  if (!headers) co_return tolvane::Error{headers.error()};
  auto building = build_body(input, *headers, runtime);
  auto body = co_await std::move(building);
  if (!body) co_return tolvane::Error{body.error()};

  WireRequest wire;
  wire.method = std::move(input.method);
  wire.headers = std::move(*headers);
  wire.body = std::move(*body);
  wire.jar = (*client)->jar;
  // A raw pointer: the local `client` handle keeps the roots alive until the coroutine ends.
  wire.trusted_roots = (*client)->trusted_roots.get();
  // A cookie header of the request's own goes out alone.
  const bool jar_cookies = wire.jar && first_header(wire.headers, "cookie") == nullptr;
  // Taken after the body is built, so reading upload files counts towards neither the deadline nor
  // the elapsed time.
  const auto start = Clock::now();
  // Fixed for the whole exchange: with a time-out of 30 s and 12 s spent on the first hop, the
  // second gets 18 s.
  const auto deadline = start + std::chrono::seconds(input.timeout);
  // The URLs requested so far, the current one last; the redirect policy judges the next one
  // against this list.
  std::vector<url::Url> requested{*target};
  while (true) {
    // A reference into the vector, so nothing may use it after the push_back at the end of the
    // pass.
    const url::Url& current = requested.back();
    auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (remaining.count() <= 0) co_return fail(Failure::Timeout);
    // A fragment is not sent to servers; to_output gets the URL with its fragment still in place.
    wire.url = url::href(current, /*exclude_fragment=*/true);
    wire.host = url::host(current);
    // Asked for again at each hop, since the path decides which cookies apply and the jar may have
    // changed.
    if (jar_cookies) wire.cookies = wire.jar->header_for(current);
    wire.timeout = remaining;
    // With 3 s left, a connect time-out of 10 s becomes 3 s.
    wire.connect_timeout =
        std::min<std::chrono::milliseconds>((*client)->connect_timeout, remaining);
    // Without redirects to follow this is the only hop, so the request moves into the transfer.
    auto sending = runtime.transport->async_send(
        (*client)->follow_redirects ? wire : std::move(wire), asio::use_awaitable);
    WireResponse response = co_await std::move(sending);
    switch (response.kind) {
      // A cancelled transfer is reported to the caller as a network failure.
      case WireResponse::Kind::Cancelled:
        co_return fail(Failure::Network);
      case WireResponse::Kind::Unanswered:
        co_return tolvane::Error{request_error(response.failure)};
      case WireResponse::Kind::BodyFailed:
        co_return fail(Failure::BodyReadFailed, response.detail);
      case WireResponse::Kind::Response:
        break;
    }
    const std::string* location = first_header(response.headers, "location");
    // A redirect status without a location is an ordinary result, returned as it came.
    if (!(*client)->follow_redirects || !is_redirect_status(response.status) ||
        location == nullptr) {
      co_return to_output(response, current, start);
    }
    // A relative location is resolved against the current URL, so /b leads to that path on the
    // same host.
    auto next = url::parse(*location, &current);
    // A location that does not parse is no error: the caller gets the redirect response itself, as
    // it does when the policy says Stop.
    if (!next) co_return to_output(response, current, start);
    switch (same_origin_policy(*next, requested)) {
      case RedirectVerdict::Stop:
        co_return to_output(response, current, start);
      case RedirectVerdict::Refuse:
        // More than five redirects fail the exchange like any other transport failure.
        co_return tolvane::Error{request_error(TransportFailure::Other)};
      case RedirectVerdict::Follow:
        break;
    }
    auto after = after_redirect(response.status, wire.method);
    // Both changes stay in `wire`, so later hops keep the new method and go without the dropped
    // body.
    wire.method = after.method;
    if (!after.keep_body) drop_body(wire);
    requested.push_back(std::move(*next));
  }
}

}  // namespace engine
