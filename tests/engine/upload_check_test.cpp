// The engine's side of the upload check: each upload file is opened once, the runtime's check
// judges that descriptor before anything else about the file is looked at, and what is sent is
// read from that same descriptor.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <set>

#include "engine/limits.h"
#include "engine/messages.h"
#include "exchange_fixture.h"

namespace {

using engine::Failure;
using engine::message;
using enginetest::get;

using FileId = std::pair<dev_t, ino_t>;

// Device and inode together name a file whatever path led to it, so the descriptor the check
// receives can be compared with a path the test wrote down.
FileId id_of(const struct stat& info) {
  return {info.st_dev, info.st_ino};
}

// stat follows symbolic links, so the id of a link is the id of its target. If stat fails, the
// test is marked failed and the id of a zeroed struct is returned.
FileId id_of(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return id_of(info);
}

// The files the check was asked about, and those it lets through.
struct CheckLog {
  std::mutex mutex;
  std::vector<FileId> asked;
  std::set<FileId> admitted;

  // The returned function keeps a pointer to this log, so the log must stay in place and outlive
  // whatever holds the check.
  engine::UploadCheck check() {
    return [this](int fd) -> tolvane::Result<void> {
      struct stat info {};
      if (::fstat(fd, &info) != 0) return tolvane::fail("no descriptor");
      std::lock_guard lock(mutex);
      // The file is logged before the verdict, so refused files show up in `asked` too. A
      // descriptor that fstat rejects leaves no entry.
      asked.push_back(id_of(info));
      if (admitted.contains(id_of(info))) return {};
      return tolvane::fail("refused");
    };
  }
};

class UploadCheckTest : public testing::Test {
 protected:
  // The body runs after all members are initialised, so the exchange already holds the check when
  // the files are written. That works because the check looks into `admitted` when it is called,
  // not when it is made.
  UploadCheckTest() {
    std::ofstream(chosen_, std::ios::binary) << "chosen";
    std::ofstream(other_, std::ios::binary) << "other";
    std::filesystem::create_symlink(chosen_, link_);
    log_.admitted.insert(id_of(chosen_));
  }

  static engine::UploadField file_part(const std::filesystem::path& path) {
    return {"f", "", "file", path.string(), std::nullopt, true};
  }

  // With neither a file nor parts this is a plain POST without a body, which the last test uses as
  // its harmless request.
  engine::RequestInput post(std::optional<std::filesystem::path> file,
                            std::vector<engine::UploadField> parts = {}) {
    auto input = get(server_->url("/"));
    input.method = "POST";
    if (file) input.file_path = file->string();
    input.multipart = std::move(parts);
    return input;
  }

  enginetest::TempDir dir_;
  const std::filesystem::path chosen_ = dir_.path() / "chosen.bin";
  const std::filesystem::path other_ = dir_.path() / "other.bin";
  const std::filesystem::path link_ = dir_.path() / "link.bin";
  CheckLog log_;
  // `log_` must stay declared above this member: the initialiser calls it, and reverse destruction
  // keeps it alive until the exchange is gone.
  enginetest::Exchange exchange_{log_.check()};
  std::unique_ptr<loopback::Server> server_ = loopback::Server::start(
      [](const loopback::Request&) { return loopback::Reply::make(200, "OK"); });
};

TEST_F(UploadCheckTest, ARefusalComesBeforeAnythingElseAboutTheFile) {
  const auto fifo = dir_.path() / "fifo";
  // Nothing opens the writing end, so a plain blocking open for reading would hang here instead of
  // reaching the check.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto huge = dir_.path() / "huge.bin";  // sparse: past both limits without the bytes
  std::ofstream(huge, std::ios::binary).close();
  std::filesystem::resize_file(huge, engine::kUploadFileLimit + 1);
  const auto missing = dir_.path() / "missing.bin";
  struct Case {
    const char* name;
    engine::RequestInput input;
    std::string expected;
    std::optional<std::filesystem::path> asked;  // the file the check was asked about
  };
  // In the case with two parts the admitted file comes first, so the check is asked twice and
  // refuses the second. The missing files have no descriptor to judge; they give their own
  // messages and leave the log empty.
  const Case cases[] = {
      {"body never chosen", post(other_), "refused", other_},
      {"body a directory", post(dir_.path()), "refused", dir_.path()},
      {"body a FIFO", post(fifo), "refused", fifo},
      {"body over the limit", post(huge), "refused", huge},
      {"body missing", post(missing), message(Failure::FileUnreadable), std::nullopt},
      {"part never chosen", post(std::nullopt, {file_part(chosen_), file_part(other_)}), "refused",
       other_},
      {"part over the total", post(std::nullopt, {file_part(huge)}), "refused", huge},
      {"part missing", post(std::nullopt, {file_part(missing)}), message(Failure::FileNotFound),
       std::nullopt},
  };
  for (const auto& c : cases) {
    // Cleared for each case, or an entry from an earlier one would satisfy or spoil the checks
    // below.
    log_.asked.clear();
    auto result = exchange_.send(c.input);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error(), c.expected) << c.name;
    if (c.asked) {
      ASSERT_FALSE(log_.asked.empty()) << c.name;
      // The last entry is the refused file, since the upload stops at the first refusal; earlier
      // entries are parts that were let through.
      EXPECT_EQ(log_.asked.back(), id_of(*c.asked)) << c.name;
    } else {
      EXPECT_TRUE(log_.asked.empty()) << c.name;
    }
  }
  // None of the eight requests may reach the server, not even the one whose first part was
  // admitted.
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(UploadCheckTest, SendsTheFileItAskedAbout) {
  ASSERT_TRUE(exchange_.send(post(link_)).ok());
  ASSERT_TRUE(exchange_.send(post(std::nullopt, {file_part(link_), file_part(chosen_)})).ok());
  // One entry for the file body and two for the parts: each use is asked about exactly once, and
  // the link shows up as the file it points to.
  EXPECT_EQ(log_.asked, std::vector<FileId>(3, id_of(chosen_)));
  auto requests = server_->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].body, "chosen");
  // The blank line ends a part's head and the last line break precedes the boundary, so the
  // content is matched whole. Both parts hold the same text, so either one satisfies this.
  EXPECT_NE(requests[1].body.find("\r\n\r\nchosen\r\n"), std::string::npos);
}

TEST_F(UploadCheckTest, WithoutACheckNoFileIsRead) {
  // Having no check means refusal, not permission: even the file the fixture admits is turned
  // down, as a body and as a part.
  enginetest::Exchange unchecked(nullptr);
  for (const auto& input : {post(chosen_), post(std::nullopt, {file_part(chosen_)})}) {
    auto result = unchecked.send(input);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), message(Failure::FileNotAllowed));
  }
  EXPECT_TRUE(unchecked.send(post(std::nullopt)).ok());
  // Only the request without files arrived; the two refused ones sent nothing.
  EXPECT_EQ(server_->requests().size(), 1u);
}

}  // namespace
