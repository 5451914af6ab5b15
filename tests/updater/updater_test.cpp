/*
 * Runs an updater against a release server on this machine and checks what it offers, refuses,
 * downloads and installs. Each test shapes the server's replies first, through offer for a
 * complete release or route for a single path, then builds an updater from the server's settings
 * and calls check. Tests that go further hand the update found by check to download, and the
 * downloaded bytes to install, on the same updater. Failures are compared with the text that
 * message gives for a Failure. The last test calls fetch directly and looks at the sockets it
 * holds.
 */
#include "shell/updater/updater.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <vector>

#include "shell/updater/failure.h"
#include "shell/updater/fetch.h"
#include "support/client_sockets.h"
#include "updater/release_fixture.h"

namespace {

using namespace std::chrono_literals;
using loopback::Reply;
using updater::Failure;
using updater::message;

// An updater talking to a release endpoint on 127.0.0.1 over TLS with a test CA.
class UpdaterTest : public updatertest::ReleaseFixture {
 protected:
  // The adjust callback runs on the settings before create sees them, which is how a test changes
  // a limit or a flag. An empty callback leaves the server's own settings as they are.
  updater::Updater make(const std::function<void(updater::Settings&)>& adjust = {}) {
    auto s = release_.settings(signer_, target_);
    if (adjust) adjust(s);
    auto made = updater::Updater::create(s);
    EXPECT_TRUE(made.ok()) << made.error();
    return std::move(*made);
  }

  // The updater here is a temporary that is gone once the check returns, so a test that goes on to
  // download calls make itself and keeps the object.
  tolvane::Result<std::optional<updater::Update>> check(
      const std::function<void(updater::Settings&)>& adjust = {}) {
    return make(adjust).check(5s);
  }
};

TEST_F(UpdaterTest, OffersANewerVersionWithItsManifestDetails) {
  release_.offer("1.9.1", "new build", signer_);
  auto found = check();
  ASSERT_TRUE(found.ok()) << found.error();
  ASSERT_TRUE(found->has_value());
  const updater::Update& update = **found;
  EXPECT_EQ(update.version, "1.9.1");
  EXPECT_EQ(update.current_version, "1.9.0");
  EXPECT_EQ(update.notes, "Faster sends");
  EXPECT_EQ(update.date, "2025-01-31T12:00:00Z");
  EXPECT_EQ(update.url, release_.url("/package"));
  EXPECT_TRUE(update.signature.starts_with("untrusted comment: "));
  // The manifest must be the first thing asked for. With no recorded request, at throws and the
  // test fails.
  EXPECT_EQ(release_.server().requests().at(0).target, "/latest.json");
}

TEST_F(UpdaterTest, OffersNothingThatIsNotNewerUnlessDowngradesAreAllowed) {
  struct Case {
    const char* version;
    bool allow_downgrades;
    bool offered;
  };
  // Every version is compared with the installed 1.9.0. The pre-release 1.9.0-rc.2 counts as older
  // than it, and the last case shows that allowing downgrades does not make an equal version an
  // update.
  for (const Case& c :
       {Case{"1.8.9", false, false}, Case{"1.9.0", false, false}, Case{"1.9.0-rc.2", false, false},
        Case{"1.8.9", true, true}, Case{"1.9.0", true, false}}) {
    SCOPED_TRACE(c.version);
    release_.offer(c.version, "some build", signer_);
    auto found = check([&](updater::Settings& s) { s.allow_downgrades = c.allow_downgrades; });
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(found->has_value(), c.offered);
  }
}

TEST_F(UpdaterTest, RefusesManifestsAndEndpointsThatCannotBeTrusted) {
  // A real signature, so the manifests that carry it have no signature fault and fail for the
  // reason their case names. It covers "x" because no package is fetched here.
  const std::string signature = signer_.sign("x");
  struct Case {
    const char* name;
    Reply reply;
    std::string error;
    std::function<void(updater::Settings&)> adjust;
  };
  // The size case sends 2000 spaces and "{}", 2002 bytes against a limit of 1000. Spaces before an
  // object are legal JSON, so the length is refused and not the syntax.
  const Case cases[] = {
      {"package over plain HTTP",
       Reply::make(
           200, "OK", {},
           updatertest::ReleaseServer::manifest("1.9.1", "http://127.0.0.1:1/p", signature)),
       message(Failure::NotHttps),
       {}},
      {"redirect to plain HTTP",
       Reply::make(302, "Found", {{"location", "http://127.0.0.1:1/latest.json"}}),
       message(Failure::NotHttps),
       {}},
      {"server error",
       Reply::make(404, "Not Found", {}, "gone"),
       message(Failure::HttpStatus) + ": 404",
       {}},
      {"manifest over its size limit", Reply::make(200, "OK", {}, std::string(2000, ' ') + "{}"),
       message(Failure::ManifestTooLarge),
       [](updater::Settings& s) { s.max_manifest_bytes = 1000; }},
      {"not JSON", Reply::make(200, "OK", {}, "<html>"), "", [](updater::Settings&) {}},
      {"no package for this platform",
       Reply::make(200, "OK", {}, R"({"version":"1.9.1","platforms":{"other-os":{}}})"),
       message(Failure::NoPlatformPackage) + ": " + std::string(updater::this_platform()),
       {}},
      {"invalid version",
       Reply::make(200, "OK", {},
                   updatertest::ReleaseServer::manifest("1.9", "https://127.0.0.1:1/p", signature)),
       message(Failure::InvalidVersion) + ": 1.9",
       {}},
      {"signature not Base64",
       Reply::make(200, "OK", {},
                   R"({"version":"1.9.1","platforms":{")" + std::string(updater::this_platform()) +
                       R"(":{"url":"https://127.0.0.1:1/p","signature":"%%"}}})"),
       message(Failure::SignatureMalformed),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    release_.route("/latest.json", c.reply);
    auto found = check(c.adjust);
    ASSERT_FALSE(found.ok());
    // An empty expected text means that only the start of the message is fixed: it must begin with
    // the ManifestInvalid text, and what follows it is left open.
    if (c.error.empty()) {
      EXPECT_TRUE(found.error().starts_with(message(Failure::ManifestInvalid))) << found.error();
    } else {
      EXPECT_EQ(found.error(), c.error);
    }
  }
}

TEST_F(UpdaterTest, RefusesAServerTheTrustedRootsDoNotVouchFor) {
  release_.offer("1.9.1", "new build", signer_);
  auto stranger = loopback::TestCa::create(scratch_.path() / "stranger");
  // The offer is valid and newer, but the trust store now names a CA that did not issue the
  // server's certificate. It has to be in place before the check connects.
  updatertest::ScopedTrustStore trust(stranger->ca_file());
  auto found = check();
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error(), message(Failure::Tls));
}

TEST_F(UpdaterTest, ACheckGivesUpAtItsTimeOut) {
  Reply slow = Reply::make(200, "OK", {}, "{}");
  // The reply is held back for 3 s while the check may take 300 ms. The 2 s bound below leaves
  // room for a slow machine and still proves that the check did not wait for the reply.
  slow.delay = 3s;
  release_.route("/latest.json", slow);
  const auto started = std::chrono::steady_clock::now();
  auto found = make().check(300ms);
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error(), message(Failure::Timeout));
  EXPECT_LT(took, 2s);
}

// Records the progress a download reports.
struct Progress {
  int starts = 0;
  // Empty both before a start and after a start without an announced length; starts tells the two
  // apart.
  std::optional<std::uint64_t> content_length;
  std::vector<std::size_t> chunks;

  // The callbacks point back at this object, so it must outlive the download that uses them.
  updater::DownloadProgress callbacks() {
    return {[this](std::optional<std::uint64_t> length) {
              ++starts;
              content_length = length;
            },
            [this](std::size_t length) { chunks.push_back(length); }};
  }
  // The start value 0ul makes the sum an unsigned long; a plain 0 would add the sizes up in an
  // int.
  std::size_t received() const { return std::accumulate(chunks.begin(), chunks.end(), 0ul); }
};

TEST_F(UpdaterTest, DownloadsWithProgressAndInstallsOverTheTarget) {
  std::string package(200'000, '\0');
  // Since 7 and 256 share no factor, the pattern runs through all 256 byte values before it
  // repeats. Index 37, for example, gives 259, which is stored as 3.
  for (std::size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 7);
  release_.offer("1.9.1", package, signer_);
  Reply pieces = Reply::make(200, "OK", {}, package);
  // 200,000 bytes in pieces of 16,384 make 13 pieces, the last of 3,392 bytes. The pauses between
  // them let the client see several arrivals, but how reads fall is not fixed, so the test asks
  // only for more than one chunk.
  pieces.chunk_size = 16'384;
  pieces.chunk_pause = 2ms;
  // Replaces only the delivery of the package; the bytes are the ones offer was given, so the
  // signature in the manifest still fits them.
  release_.route("/package", pieces);

  auto updater = make();
  auto found = updater.check(5s);
  ASSERT_TRUE(found.ok() && found->has_value()) << (found.ok() ? "none" : found.error());
  Progress progress;
  auto bytes = updater.download(**found, progress.callbacks());
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(*bytes, package);
  EXPECT_EQ(progress.starts, 1);
  EXPECT_EQ(progress.content_length, package.size());
  EXPECT_GT(progress.chunks.size(), 1u);
  EXPECT_EQ(progress.received(), package.size());

  ASSERT_TRUE(updater.install(**found, *bytes).ok());
  EXPECT_EQ(installed(), package);
}

TEST_F(UpdaterTest, ADownloadStopsAtThePackageSizeLimit) {
  release_.offer("1.9.1", "irrelevant", signer_);
  auto updater = make([](updater::Settings& s) { s.max_package_bytes = 50'000; });
  auto found = updater.check(5s);
  ASSERT_TRUE(found.ok() && found->has_value());

  // Announced too long: refused before any byte is taken.
  release_.route("/package", Reply::make(200, "OK", {}, std::string(60'000, 'a')));
  Progress announced;
  auto refused = updater.download(**found, announced.callbacks());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), message(Failure::PackageTooLarge));
  // The announced 60,000 bytes exceed the limit of 50,000, so no chunk may be reported.
  EXPECT_EQ(announced.received(), 0u);

  // Not announced: stopped once the limit is passed.
  Reply chunked = Reply::make(200, "OK", {{"transfer-encoding", "chunked"}},
                              "4000\r\n" + std::string(0x4000, 'b') + "\r\n");
  // The right side is built before it is appended, so one chunk plus three copies make four. Each
  // holds 0x4000 = 16,384 bytes: three come to 49,152, within the limit, and the fourth takes the
  // total to 65,536.
  chunked.body += chunked.body + chunked.body + chunked.body + "0\r\n\r\n";
  release_.route("/package", chunked);
  Progress unannounced;
  refused = updater.download(**found, unannounced.callbacks());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), message(Failure::PackageTooLarge));
  EXPECT_EQ(unannounced.content_length, std::nullopt);
  EXPECT_LE(unannounced.received(), 50'000u);

  // Neither refused download may touch the installed program.
  EXPECT_EQ(installed(), "old build");
}

// A restart replaces the program by exec: a check or download in progress must not hand its
// connection over to the new program (or to a process the new one starts).
TEST_F(UpdaterTest, ItsConnectionClosesWhenTheProgramIsReplaced) {
  release_.route("/package", Reply::make(200, "OK", {}, "package bytes"));
  std::map<int, bool> sockets;  // seen while the body arrived
  updater::FetchOptions options;
  options.max_bytes = 1024;
  // The sockets are listed while the transfer is under way, because the connection may already be
  // closed when fetch returns.
  options.on_start = [&](std::optional<std::uint64_t>) {
    sockets = loopback::client_sockets(release_.server().port());
  };
  auto body = updater::fetch(release_.url("/package"), options);
  ASSERT_TRUE(body.ok()) << body.error();
  // Without this an empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(sockets.empty());
  for (const auto& [fd, close_on_exec] : sockets) EXPECT_TRUE(close_on_exec) << "descriptor " << fd;
}

}  // namespace
