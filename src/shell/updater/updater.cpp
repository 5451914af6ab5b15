/*
 * Takes an update from manifest to installed file in three blocking steps: check, download and
 * install. The object changes nothing in itself between them; the caller carries the Update and
 * the package bytes from one step to the next. Construction goes through create, so the key and
 * the running version are already parsed when a step begins.
 */
#include "shell/updater/updater.h"

#include "base64/base64.h"
#include "shell/updater/fetch.h"
#include "shell/updater/manifest.h"
#include "shell/updater/replace.h"

namespace updater {

Updater::Updater(Settings settings, minisign::PublicKey key, Version running)
    : settings_(std::move(settings)), key_(key), running_(std::move(running)) {}

tolvane::Result<Updater> Updater::create(Settings settings) {
  if (!is_https(settings.endpoint)) return fail(Failure::NotHttps);
  // The setting is Base64 around a whole key file, whose second line is Base64 again;
  // parse_public_key deals with that inner layer.
  auto key_file = base64::decode(settings.pubkey);
  if (!key_file) return fail(Failure::PublicKeyInvalid);
  auto key = minisign::parse_public_key(*key_file);
  if (!key) return tolvane::fail(key.error());
  auto running = parse_version(settings.current_version);
  if (!running) return tolvane::fail(running.error());
  // settings is moved last, because the steps above still read from it.
  return Updater(std::move(settings), *key, std::move(*running));
}

tolvane::Result<std::optional<Update>> Updater::check(std::chrono::milliseconds timeout,
                                                      const std::atomic<bool>* cancel) const {
  FetchOptions options;
  options.timeout = timeout;
  options.max_bytes = settings_.max_manifest_bytes;
  options.too_large = Failure::ManifestTooLarge;
  options.cancel = cancel;
  auto text = fetch(settings_.endpoint, options);
  if (!text) return tolvane::fail(text.error());
  auto release = parse_manifest(*text, this_platform());
  if (!release) return tolvane::fail(release.error());
  auto offered = parse_version(release->version);
  if (!offered) return tolvane::fail(offered.error());
  // Decided before the package address is looked at: a manifest that offers no update gives an
  // empty result even if its url is not HTTPS.
  if (!is_update(*offered, running_, settings_.allow_downgrades)) return std::optional<Update>();
  if (!is_https(release->url)) return fail(Failure::NotHttps);

  Update update;
  update.version = std::move(release->version);
  update.current_version = settings_.current_version;
  update.notes = std::move(release->notes);
  update.date = std::move(release->pub_date);
  update.url = std::move(release->url);
  update.signature = std::move(release->signature);
  return std::optional<Update>(std::move(update));
}

tolvane::Result<std::string> Updater::download(const Update& update,
                                               const DownloadProgress& progress,
                                               const std::atomic<bool>* cancel) const {
  // Sets no time-out, unlike check; the caller can stop the transfer through cancel.
  FetchOptions options;
  options.max_bytes = settings_.max_package_bytes;
  options.too_large = Failure::PackageTooLarge;
  options.on_start = progress.on_start;
  options.on_chunk = progress.on_chunk;
  options.cancel = cancel;
  return fetch(update.url, options);
}

tolvane::Result<void> Updater::install(const Update& update, std::string_view package) const {
  auto signature = minisign::parse_signature(update.signature);
  if (!signature) return tolvane::fail(signature.error());
  // Must come before the trusted comment is used below, because verify is what proves that the
  // comment is signed.
  if (auto verified = minisign::verify(key_, *signature, package); !verified) return verified;
  // Ties the package to the version the manifest announced. If the manifest says 1.9.1 but the
  // signed comment holds version:1.8.0, the signature itself is valid and the install is still
  // refused.
  if (settings_.require_signed_version &&
      !minisign::names_version(signature->trusted_comment, update.version)) {
    return fail(Failure::SignatureNoVersion, update.version);
  }
  return replace_executable(settings_.executable, package);
}

}  // namespace updater
