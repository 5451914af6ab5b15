// The release manifest the update endpoint serves, a JSON object:
//
//   {
//     "version": "1.9.1",                       semantic version of the release
//     "notes": "...",                           optional release notes
//     "pub_date": "2025-01-31T12:00:00Z",       optional publication date (RFC 3339)
//     "platforms": {
//       "linux-x86_64": {
//         "url": "https://...",                 the new executable, over HTTPS
//         "signature": "..."                    Base64 of its minisign signature file
//       }
//     }
//   }
//
// Members not named here are ignored.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace updater {

// The platform key of this build in the manifest's "platforms" object.
std::string_view this_platform();

struct Release {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;  // the signature file's text, decoded from Base64
};

// The release for `platform`; the version's syntax and the address's scheme are checked by the
// caller.
tolvane::Result<Release> parse_manifest(std::string_view text, std::string_view platform);

}  // namespace updater
