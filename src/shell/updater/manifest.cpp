/*
 * Reads the update manifest into a Release for one platform. Checks run from the outer object
 * inwards and stop at the first problem, whose member name becomes the failure's detail. Entries
 * for other platforms are not looked at, so a malformed one does not block this platform.
 */
#include "shell/updater/manifest.h"

#include "base64/base64.h"
#include "json/reader.h"
#include "shell/updater/failure.h"

namespace updater {
namespace {

// The string member `name`, "" when it is absent; false when present but not a string.
bool optional_string(const json::Object& object, std::string_view name, std::string& out) {
  const json::Value* value = object.find(name);
  if (value == nullptr) return true;
  if (!value->is_string()) return false;
  out = value->as_string();
  return true;
}

// Refuses an empty string as well as a missing or mistyped member; `out` is written only on
// success.
bool required_string(const json::Object& object, std::string_view name, std::string& out) {
  const json::Value* value = object.find(name);
  if (value == nullptr || !value->is_string() || value->as_string().empty()) return false;
  out = value->as_string();
  return true;
}

}  // namespace

std::string_view this_platform() {
#if defined(__linux__) && defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__linux__) && defined(__aarch64__)
  return "linux-aarch64";
#else
  // Looked up like any other key, so a manifest without it ends in NoPlatformPackage.
  return "unsupported";
#endif
}

tolvane::Result<Release> parse_manifest(std::string_view text, std::string_view platform) {
  auto document = json::parse(text);
  if (!document) return fail(Failure::ManifestInvalid, document.error());
  if (!document->is_object()) return fail(Failure::ManifestInvalid, "not an object");
  const json::Object& root = document->as_object();

  Release release;
  if (!required_string(root, "version", release.version)) {
    return fail(Failure::ManifestInvalid, "version");
  }
  if (!optional_string(root, "notes", release.notes)) {
    return fail(Failure::ManifestInvalid, "notes");
  }
  if (!optional_string(root, "pub_date", release.pub_date)) {
    return fail(Failure::ManifestInvalid, "pub_date");
  }
  const json::Value* platforms = root.find("platforms");
  if (platforms == nullptr || !platforms->is_object()) {
    return fail(Failure::ManifestInvalid, "platforms");
  }
  const json::Value* entry = platforms->as_object().find(platform);
  // A missing entry is told apart from a malformed one: the manifest may be valid and simply have
  // no package here.
  if (entry == nullptr) return fail(Failure::NoPlatformPackage, platform);
  if (!entry->is_object()) return fail(Failure::ManifestInvalid, platform);

  std::string signature_base64;
  if (!required_string(entry->as_object(), "url", release.url)) {
    return fail(Failure::ManifestInvalid, "url");
  }
  if (!required_string(entry->as_object(), "signature", signature_base64)) {
    return fail(Failure::ManifestInvalid, "signature");
  }
  // Only the outer Base64 layer comes off here. The result is still a text file whose signature
  // lines are Base64 themselves, which minisign::parse_signature reads.
  auto signature = base64::decode(signature_base64);
  if (!signature) return fail(Failure::SignatureMalformed);
  release.signature = std::move(*signature);
  return release;
}

}  // namespace updater
