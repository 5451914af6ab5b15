// The self-updater: asks the release endpoint whether a newer version exists, downloads its
// package with progress, and installs it by verifying its minisign signature against the built-in
// key and replacing the installed executable. Each operation blocks: run it off the main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/updater/minisign.h"
#include "shell/updater/version.h"
#include "support/result.h"

namespace updater {

inline constexpr std::size_t kMaxManifestBytes = 64 * 1024;
inline constexpr std::size_t kMaxPackageBytes = 512 * 1024 * 1024;

struct Settings {
  std::string endpoint;  // the manifest's HTTPS address
  std::string pubkey;    // Base64 of a minisign public-key file
  bool allow_downgrades = false;
  bool require_signed_version = true;  // the signature must name the version it installs
  std::string current_version;         // the running program's version
  std::filesystem::path executable;    // the file an install replaces
  std::size_t max_manifest_bytes = kMaxManifestBytes;
  std::size_t max_package_bytes = kMaxPackageBytes;
};

// An update the endpoint offers.
struct Update {
  std::string version;
  std::string current_version;
  std::string notes;
  std::string date;  // the manifest's pub_date, "" when it gives none
  std::string url;
  std::string signature;  // the signature file's text
};

struct DownloadProgress {
  std::function<void(std::optional<std::uint64_t> content_length)> on_start;
  std::function<void(std::size_t chunk_length)> on_chunk;
};

class Updater {
 public:
  // Checks the settings: an HTTPS endpoint, a readable key, a valid running version.
  static tolvane::Result<Updater> create(Settings settings);

  // The offered update, or nothing when the endpoint offers no newer version (or, with
  // downgrades allowed, no other one). The time-out bounds the whole fetch.
  tolvane::Result<std::optional<Update>> check(std::chrono::milliseconds timeout,
                                               const std::atomic<bool>* cancel = nullptr) const;

  // The package's bytes.
  tolvane::Result<std::string> download(const Update& update, const DownloadProgress& progress,
                                        const std::atomic<bool>* cancel = nullptr) const;

  // Verifies the package against the key (and that the signature names update.version when
  // required), then replaces the executable. On failure nothing is replaced.
  tolvane::Result<void> install(const Update& update, std::string_view package) const;

  const Settings& settings() const { return settings_; }

 private:
  Updater(Settings settings, minisign::PublicKey key, Version running);

  Settings settings_;
  minisign::PublicKey key_;
  Version running_;
};

}  // namespace updater
