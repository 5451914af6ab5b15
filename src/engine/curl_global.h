// The HTTP client library's process-wide initialisation, done once before its first use.
#pragma once

namespace engine {

void ensure_curl_initialized();

}  // namespace engine
