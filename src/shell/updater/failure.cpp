/*
 * Turns each failure of the update service into the sentence the user reads. The lookup supplies
 * the fixed text, and the second function adds a detail where a caller has one and wraps the
 * result as an error that callers return directly from functions giving a Result.
 */
#include "shell/updater/failure.h"

namespace updater {

std::string message(Failure failure) {
  switch (failure) {
    case Failure::NotHttps:
      return "Updates are only fetched over HTTPS";
    case Failure::Timeout:
      return "The update server did not answer in time";
    case Failure::Unreachable:
      return "The update server could not be reached";
    case Failure::Tls:
      return "The update server's certificate could not be verified";
    case Failure::HttpStatus:
      return "The update server answered with an error";
    case Failure::ManifestTooLarge:
      return "The update manifest is too large";
    case Failure::PackageTooLarge:
      return "The update package is too large";
    case Failure::ManifestInvalid:
      return "The update manifest is invalid";
    case Failure::NoPlatformPackage:
      return "The update offers no package for this platform";
    case Failure::InvalidVersion:
      return "The update names an invalid version";
    case Failure::PublicKeyInvalid:
      return "The update verification key is invalid";
    case Failure::SignatureMalformed:
      return "The update signature is malformed";
    case Failure::SignatureWrongKey:
      return "The update was signed with another key";
    case Failure::SignatureInvalid:
      return "The update signature does not verify";
    case Failure::SignatureNoVersion:
      return "The update signature does not name the version being installed";
    case Failure::NotDownloaded:
      return "The update has not been downloaded";
    case Failure::UnknownUpdate:
      return "The update is unknown or was released";
    case Failure::InstallFailed:
      return "The update could not be installed";
    case Failure::Cancelled:
      return "The update was cancelled";
    case Failure::Unavailable:
      return "The update service is unavailable";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler with
  // -Wswitch on can point out an enumerator added without a text.
  return "The update failed";
}

tolvane::Error fail(Failure failure, std::string_view detail) {
  std::string text = message(failure);
  // HttpStatus with the detail "404" gives "The update server answered with an error: 404"; an
  // empty detail leaves the colon out too.
  if (!detail.empty()) {
    text += ": ";
    text += detail;
  }
  // The namespace must be written out, as a plain fail would find this function, which takes no
  // string.
  return tolvane::fail(std::move(text));
}

}  // namespace updater
