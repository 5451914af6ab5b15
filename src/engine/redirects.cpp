/*
 * Judges whether a redirect is followed and which method the next request uses.
 */
#include "engine/redirects.h"

#include "engine/limits.h"
#include "url/origin.h"

namespace engine {

RedirectVerdict same_origin_policy(const url::Url& target, std::span<const url::Url> requested) {
  // The count is tested before the origin: with five URLs in requested a target of the same origin
  // is followed, with six it is refused.
  if (requested.size() > kMaxRedirects) return RedirectVerdict::Refuse;
  if (!requested.empty() && url::same_origin(target, requested.front())) {
    return RedirectVerdict::Follow;
  }
  return RedirectVerdict::Stop;
}

bool is_redirect_status(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

NextRequest after_redirect(int status, const std::string& method) {
  if (status == 307 || status == 308) return {method, true};
  if (method == "GET" || method == "HEAD") return {method, false};
  return {"GET", false};
}

}  // namespace engine
