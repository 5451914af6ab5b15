// The same-origin redirect policy: redirects are followed only within the origin the exchange
// began with, and at most five times.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "url/url.h"

namespace engine {

enum class RedirectVerdict { Follow, Stop, Refuse };

// Refuse means more than five redirects: the exchange then fails as a transport failure.
// `requested`: the URLs requested so far in this exchange, the first one first and the one that
// answered with this redirect last.
RedirectVerdict same_origin_policy(const url::Url& target, std::span<const url::Url> requested);

// A redirect status that carries a target: 301, 302, 303, 307, 308.
bool is_redirect_status(int status);

// The method for the next request after a followed redirect: 301, 302 and 303 turn every method
// but GET and HEAD into GET and drop the body; 307 and 308 keep both.
struct NextRequest {
  std::string method;
  bool keep_body;
};
NextRequest after_redirect(int status, const std::string& method);

}  // namespace engine
