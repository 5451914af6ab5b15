#include "importer/redirect_policy.h"

namespace importer {
namespace {

bool is_http(const url::Url& address) {
  return address.scheme == "http" || address.scheme == "https";
}

}  // namespace

Redirect redirect_policy(std::span<const url::Url> chain, const url::Url& next) {
  if (chain.size() > kMaxRedirects) return Redirect::Refuse;
  if (!is_http(next) || next.includes_credentials()) return Redirect::Refuse;
  // Falling back to plain http would hand a document asked for securely to anyone on the path.
  if (!chain.empty() && chain.back().scheme == "https" && next.scheme == "http") {
    return Redirect::Refuse;
  }
  return Redirect::Follow;
}

}  // namespace importer
