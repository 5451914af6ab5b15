// The update service's failures and their texts. The texts reach the interface as a call's
// rejection and are shown to the user as they are.
#pragma once

#include <string>
#include <string_view>

#include "support/result.h"

namespace updater {

enum class Failure {
  NotHttps,            // an endpoint, package address or redirect that is not HTTPS
  Timeout,             // the check or transfer took longer than allowed
  Unreachable,         // the connection or the transfer failed
  Tls,                 // the server's certificate did not verify
  HttpStatus,          // the server answered with a status other than 200
  ManifestTooLarge,    // the manifest exceeds its size limit
  PackageTooLarge,     // the package exceeds its size limit
  ManifestInvalid,     // the manifest is not the expected JSON shape
  NoPlatformPackage,   // the manifest offers nothing for this platform
  InvalidVersion,      // a version that is not a semantic version
  PublicKeyInvalid,    // the built-in key cannot be read
  SignatureMalformed,  // the signature file cannot be read
  SignatureWrongKey,   // the signature names another key
  SignatureInvalid,    // the package or the trusted comment does not verify
  SignatureNoVersion,  // the trusted comment does not name the version being installed
  NotDownloaded,       // install before a finished download
  UnknownUpdate,       // an update handle that was never issued or was released
  InstallFailed,       // the executable could not be replaced
  Cancelled,           // the service is shutting down
  Unavailable,         // the service could not be set up
};

std::string message(Failure failure);

// A failure whose text is the failure's message, followed by ": " and the detail when given.
tolvane::Error fail(Failure failure, std::string_view detail = {});

}  // namespace updater
