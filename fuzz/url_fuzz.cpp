// Any bytes in: the parser refuses them or gives a URL whose serialisation parses again to the
// same serialisation; the form-urlencoded reader and writer round-trip. Never a crash or a hang.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/form_urlencoded.h"
#include "url/origin.h"
#include "url/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  static const url::Url base = *url::parse("https://user:pw@example.org:8443/a/b/c?q#f");
  for (const url::Url* with : {static_cast<const url::Url*>(nullptr), &base}) {
    auto parsed = url::parse(text, with);
    if (!parsed.ok()) continue;
    const std::string href = url::href(*parsed);
    auto again = url::parse(href);
    if (!again.ok() || url::href(*again) != href) std::abort();
    (void)url::origin(*parsed);
    (void)url::same_origin(*parsed, base);
  }
  const std::string once = url::form_urlencoded::serialize(url::form_urlencoded::parse(text));
  if (url::form_urlencoded::serialize(url::form_urlencoded::parse(once)) != once) std::abort();
  return 0;
}
