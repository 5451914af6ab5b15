// Uploads while the file system changes under them: a thread keeps swapping what the request's
// path names between the chosen file and one never chosen, and requests go out the way the
// programs send them (the upload check, then the engine) to a loopback server. Not one byte of
// the unchosen file may reach the server; a request that loses the race is refused like a file
// never chosen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "../engine/exchange_fixture.h"
#include "../headless/scratch_dir.h"
#include "support/path_swapper.h"
#include "uploads/allowed_files.h"
#include "uploads/validate.h"

namespace {

using loopback::PathSwapper;

const std::string kNotChosen =
    "Dosya erişimini onaylamak için dosyayı bu uygulama oturumunda yeniden seçin.";
const std::string kChosenBytes = "chosen-file-bytes";
const std::string kSecretBytes = "SECRET-never-chosen";
constexpr int kRequests = 800;

class UploadRaceTest : public testing::Test {
 protected:
  UploadRaceTest() {
    dir_path_ = std::filesystem::canonical(dir_.path());
    chosen_ = dir_path_ / "chosen.bin";
    kept_ = dir_path_ / "chosen.keep";
    secret_ = dir_path_ / "secret.txt";
    dir_.write("chosen.bin", kChosenBytes);
    dir_.write("secret.txt", kSecretBytes);
    ::chmod(secret_.c_str(), 0600);
    std::filesystem::create_hard_link(chosen_, kept_);
    EXPECT_TRUE(allowed_.add(chosen_.string()).ok());
  }

  // Sends requests naming `path`, the file as the whole body and as a multipart part in turn,
  // until `count` of them passed the upload check (or ten seconds passed), and checks each outcome
  // and everything the server received.
  void race_requests(const std::filesystem::path& path, int count) {
    int passed = 0;
    int sent = 0;
    int refused_late = 0;  // passed the upload check, then refused by the engine
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 0; passed < count && std::chrono::steady_clock::now() < deadline; ++i) {
      engine::RequestInput input = enginetest::get(server_->url("/"), 10);
      input.method = "POST";
      if (i % 2 == 0) {
        input.file_path = path.string();
      } else {
        input.multipart = {{"f", "", "file", path.string(), std::nullopt, true}};
      }
      if (!uploads::validate(input, allowed_)) continue;
      ++passed;
      auto outcome = exchange_.send(std::move(input));
      if (outcome.ok()) {
        ++sent;
      } else {
        ASSERT_EQ(outcome.error(), kNotChosen) << "request " << i;
        ++refused_late;
      }
    }
    ASSERT_EQ(passed, count);
    auto requests = server_->requests();
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(sent));
    int leaked = 0;
    int chosen = 0;
    for (const auto& request : requests) {
      if (request.body.find("SECRET") != std::string::npos) ++leaked;
      if (request.body.find(kChosenBytes) != std::string::npos) ++chosen;
    }
    EXPECT_EQ(leaked, 0) << "of " << sent << " requests sent";
    EXPECT_EQ(chosen, sent);
    // Both outcomes happen, or the swaps did not reach the engine at all.
    EXPECT_GT(sent, 0);
    EXPECT_GT(refused_late, 0);
  }

  headlesstest::ScratchDir dir_;
  std::filesystem::path dir_path_, chosen_, kept_, secret_;
  uploads::AllowedFiles allowed_;
  enginetest::Exchange exchange_{uploads::opened_file_check(allowed_)};
  std::unique_ptr<loopback::Server> server_ = loopback::Server::start([](const loopback::Request&) {
    return loopback::Reply::make(200, "OK", {{"content-type", "text/plain"}}, "ok");
  });
};

TEST_F(UploadRaceTest, ALinkSwappedBetweenTheChosenFileAndAnotherSendsOnlyTheChosenFile) {
  const auto link = dir_path_ / "choice";
  PathSwapper swapper(link, {PathSwapper::symlink_to(chosen_), PathSwapper::symlink_to(secret_)});
  race_requests(link, kRequests);
}

TEST_F(UploadRaceTest, TheChosenPathReplacedByALinkToAnotherFileSendsOnlyTheChosenFile) {
  PathSwapper swapper(chosen_,
                      {PathSwapper::hard_link_to(kept_), PathSwapper::symlink_to(secret_)});
  race_requests(chosen_, kRequests);
}

}  // namespace
