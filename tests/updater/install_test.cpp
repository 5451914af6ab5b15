/*
 * Checks that the updater replaces an executable only when the package's signature holds, and that
 * it refuses unusable settings. The install tests sign a package with a fresh key, spoil one
 * aspect of the signature, package or version, and compare the exact error and the target's
 * content afterwards. Each install() builds a new updater from the fixture's current target_ and
 * key, so a test may change target_ first. The settings tests only create updaters and contact no
 * server.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/config_values.h"
#include "base64/base64.h"
#include "headless/scratch_dir.h"
#include "shell/updater/failure.h"
#include "shell/updater/minisign.h"
#include "shell/updater/updater.h"
#include "updater/test_signer.h"

namespace {

using updater::Failure;
using updater::message;
using updatertest::SignOptions;
using updatertest::TestSigner;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the first `from` in `text` by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  // When `from` does not occur, the text comes back unchanged, so a case built on this must name a
  // string the signer really writes.
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// An installed executable in a scratch directory, and an updater that would replace it.
class InstallTest : public testing::Test {
 protected:
  InstallTest() { target_ = scratch_.write("tolvane-api", kOldBuild); }

  updater::Settings settings(bool require_signed_version = true) const {
    updater::Settings s;
    s.endpoint = "https://updates.invalid/latest.json";  // never contacted here
    s.pubkey = signer_.pubkey_setting();
    s.require_signed_version = require_signed_version;
    s.current_version = "1.9.0";
    s.executable = target_;
    return s;
  }

  // Hands the signature over as the signer's plain text, without the Base64 layer it has inside a
  // manifest. The settings are rebuilt on each call, which is how require_version and a changed
  // target_ take effect.
  tolvane::Result<void> install(const std::string& signature, std::string_view package,
                                std::string version = "1.9.1", bool require_version = true) {
    auto made = updater::Updater::create(settings(require_version));
    EXPECT_TRUE(made.ok()) << made.error();
    updater::Update update;
    update.version = std::move(version);
    update.signature = signature;
    return made->install(update, package);
  }

  static constexpr std::string_view kOldBuild = "old build";
  // Split into two literals because a hex escape takes every hex digit that follows: in one
  // literal the E of ELF would become part of \x7f.
  static constexpr std::string_view kPackage =
      "new build \x7f"
      "ELF bytes";
  headlesstest::ScratchDir scratch_;
  std::filesystem::path target_;
  TestSigner signer_;
};

// Every case starts from the old build and either installs the package completely or leaves the
// old bytes in place. A case differs from a good one in just what its name says, so the expected
// error shows which check refused it.
TEST_F(InstallTest, InstallsOnlyPackagesWhoseSignatureVerifiesAndNamesTheVersion) {
  struct Case {
    const char* name;
    std::function<std::string(const TestSigner&)> signature;
    std::string package;
    std::string version;
    bool require_version;
    std::string error;  // "" when the package installs
  };
  const std::string package(kPackage);
  // Makes a signature function for the table. Package and options are captured by value, since the
  // inner closure runs only in the loop below, after this call's parameters are gone.
  const auto sign = [package](SignOptions options = {}) {
    return [package, options](const TestSigner& s) { return s.sign(package, options); };
  };
  const Case cases[] = {
      {"good Ed", sign(), package, "1.9.1", true, ""},
      {"good ED prehashed", sign({.prehashed = true}), package, "1.9.1", true, ""},
      {"wrong key id",
       [&](const TestSigner& s) {
         // Only the id changes; the key pair stays the same. The signature itself would verify, so
         // the refusal must come from comparing ids.
         return s.with_key_id({1, 2, 3, 4, 5, 6, 7, 8}).sign(package);
       },
       package, "1.9.1", true, message(Failure::SignatureWrongKey)},
      {"another key under our key id",
       [&](const TestSigner& s) { return TestSigner().with_key_id(s.key_id()).sign(package); },
       package, "1.9.1", true, message(Failure::SignatureInvalid)},
      {"tampered file", sign(), package + "!", "1.9.1", true, message(Failure::SignatureInvalid)},
      {"tampered prehashed file", sign({.prehashed = true}), "x" + package, "1.9.1", true,
       message(Failure::SignatureInvalid)},
      {"tampered trusted comment",
       [&](const TestSigner& s) {
         // The case also asks for version 1.9.2, so the edited comment names the right version and
         // only the signature over the comment can expose the change.
         return replaced(s.sign(package), "version:1.9.1", "version:1.9.2");
       },
       package, "1.9.2", true, message(Failure::SignatureInvalid) + ": trusted comment"},
      {"trusted comment names another version",
       sign({.trusted_comment = "timestamp:1\tversion:1.9.2"}), package, "1.9.1", true,
       message(Failure::SignatureNoVersion) + ": 1.9.1"},
      {"version only as a prefix", sign({.trusted_comment = "version:1.9.10"}), package, "1.9.1",
       true, message(Failure::SignatureNoVersion) + ": 1.9.1"},
      {"no version named", sign({.trusted_comment = "timestamp:1 file:tolvane-api"}), package,
       "1.9.1", true, message(Failure::SignatureNoVersion) + ": 1.9.1"},
      {"no version named, none required", sign({.trusted_comment = "timestamp:1"}), package,
       "1.9.1", false, ""},
      {"malformed Base64",
       [&](const TestSigner& s) {
         std::string text = s.sign(package);
         // The signature is on the second line, just after the first newline. Overwriting four
         // characters keeps the length, so the refusal is due to the characters * and !, which
         // Base64 does not have.
         const std::size_t line = text.find('\n') + 1;
         return text.replace(line, 4, "R*d!");
       },
       package, "1.9.1", true, message(Failure::SignatureMalformed)},
      {"missing global signature",
       [&](const TestSigner& s) {
         std::string text = s.sign(package);
         // Drops the last line. The search starts at size - 2, before the final newline, and so
         // finds the one ending the third line: "a\nb\nc\nd\n" becomes "a\nb\nc\n".
         return text.substr(0, text.rfind('\n', text.size() - 2) + 1);
       },
       package, "1.9.1", true, message(Failure::SignatureMalformed)},
      {"unknown algorithm",
       [&](const TestSigner& s) {
         std::string text = s.sign(package);
         const std::size_t line = text.find('\n') + 1;
         // The third character still supplies the low four bits of the second byte, so "Ed" (0x45
         // 0x64) decodes as "Et" (0x45 0x74): valid Base64 of the right length with an unknown
         // algorithm.
         return text.replace(line, 2, "RX");  // "Ed"/"ED" begin with "RW"/"RU" in Base64
       },
       package, "1.9.1", true, message(Failure::SignatureMalformed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have installed its package, so the old build is put back before each
    // one.
    std::ofstream(target_, std::ios::binary | std::ios::trunc) << kOldBuild;
    auto installed = install(c.signature(signer_), c.package, c.version, c.require_version);
    if (c.error.empty()) {
      ASSERT_TRUE(installed.ok()) << installed.error();
      EXPECT_EQ(read_file(target_), c.package);
      struct stat info {};
      ASSERT_EQ(::stat(target_.c_str(), &info), 0);
      // The mask removes the file type bits, leaving the permissions: the installed file must be
      // executable by everyone and writable by its owner only.
      EXPECT_EQ(info.st_mode & 0777, 0755u);
    } else {
      ASSERT_FALSE(installed.ok());
      EXPECT_EQ(installed.error(), c.error);
      EXPECT_EQ(read_file(target_), kOldBuild);
    }
    // No temporary file stays behind either way.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

TEST_F(InstallTest, AFailedReplacementLeavesTheTargetAsItWas) {
  // The directory cannot take the temporary file: nothing is replaced.
  target_ = scratch_.path() / "missing-dir" / "tolvane-api";
  // Signature and version are good, so the install gets past verification and fails at writing the
  // file.
  auto installed = install(signer_.sign(kPackage), kPackage);
  ASSERT_FALSE(installed.ok());
  EXPECT_TRUE(installed.error().starts_with(message(Failure::InstallFailed)));
  EXPECT_FALSE(std::filesystem::exists(target_));
}

// Each variant copies settings that were just accepted and spoils one field, so a refusal can only
// come from that field.
TEST(UpdaterSettingsTest, RefusesSettingsThatCannotHold) {
  TestSigner signer;
  updater::Settings good;
  good.endpoint = "https://updates.invalid/latest.json";
  good.pubkey = signer.pubkey_setting();
  good.current_version = "1.9.0";
  ASSERT_TRUE(updater::Updater::create(good).ok());

  auto http = good;
  http.endpoint = "http://updates.invalid/latest.json";
  EXPECT_EQ(updater::Updater::create(http).error(), message(Failure::NotHttps));
  auto no_scheme = good;
  no_scheme.endpoint = "updates.invalid/latest.json";
  EXPECT_EQ(updater::Updater::create(no_scheme).error(), message(Failure::NotHttps));
  auto key_not_base64 = good;
  // The setting is the whole key file encoded as Base64; here the file's text is passed without
  // that encoding.
  key_not_base64.pubkey = signer.public_key_file();
  EXPECT_EQ(updater::Updater::create(key_not_base64).error(), message(Failure::PublicKeyInvalid));
  auto short_key = good;
  // The outer Base64 is valid here. Replacing the first newline puts "short" on the second line,
  // where the key belongs, and pushes the real key to the third.
  short_key.pubkey = base64::encode(replaced(signer.public_key_file(), "\n", "\nshort\n"));
  EXPECT_EQ(updater::Updater::create(short_key).error(), message(Failure::PublicKeyInvalid));
  auto bad_version = good;
  bad_version.current_version = "1.9";
  EXPECT_FALSE(updater::Updater::create(bad_version).ok());
}

// Checks that the endpoint, key and version compiled into the app pass the same validation, so a
// bad value fails here instead of in a running app.
TEST(UpdaterSettingsTest, TheBuiltInSettingsHold) {
  updater::Settings built_in;
  built_in.endpoint = app::generated::kUpdateEndpoint;
  built_in.pubkey = app::generated::kUpdatePublicKey;
  built_in.current_version = app::generated::kVersion;
  auto made = updater::Updater::create(built_in);
  EXPECT_TRUE(made.ok()) << made.error();
  EXPECT_EQ(app::generated::kUpdatePublicKey.size(), 152u);
}

}  // namespace
