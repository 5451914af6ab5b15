// Which redirects an import download follows: a short chain, only http and https, never from
// https back to http, and never to an address that carries credentials.
#pragma once

#include <cstddef>
#include <span>

#include "url/url.h"

namespace importer {

// At most this many redirects are followed; the next one is refused.
inline constexpr std::size_t kMaxRedirects = 4;

enum class Redirect { Follow, Refuse };

// `chain`: the addresses requested so far, the first one first and the one that answered with
// the redirect last. Any host may be followed to.
Redirect redirect_policy(std::span<const url::Url> chain, const url::Url& next);

}  // namespace importer
