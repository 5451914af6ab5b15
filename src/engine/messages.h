// The user messages of one exchange. Every failure of the engine is one of these texts; there are
// no codes beyond this enum, which exists so the compiler checks that each failure has a text.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace engine {

enum class Failure {
  TimeoutOutOfRange,    // timeout outside 1 to 300
  InvalidUrl,           // not an absolute URL
  UnsupportedScheme,    // neither http nor https
  CredentialsInUrl,     // user name or password in the URL
  InvalidMethod,        // not an RFC 9110 token
  PoolLocked,           // the client pool's lock is broken
  ClientNotBuilt,       // a client could not be configured
  InvalidHeaderName,    // {0}: the header name as given
  InvalidHeaderValue,   // {0}: the header name as given, never the value
  BodyTooLarge,         // text body above 20 MiB
  FileNotChosen,        // file part without a path
  FileNotFound,         // file part's metadata unreadable
  FileNotAllowed,       // an opened upload file that no check lets through
  UploadTotalTooLarge,  // file parts above 20,000,000 bytes together
  FileUnreadable,
  FileInfoUnreadable,
  FileTooLargeOrNotRegular,
  FileGrewTooLarge,
  BodyReadFailed,  // {0}: the client's description, without the URL
  Timeout,         // transport failures, classified
  Tls,
  Dns,
  Connection,
  Network,
};

// The message text of `failure`, with {0} filled by `detail` where the text has a placeholder.
std::string message(Failure failure, std::string_view detail = {});

inline tolvane::Error fail(Failure failure, std::string_view detail = {}) {
  return tolvane::Error{message(failure, detail)};
}

}  // namespace engine
