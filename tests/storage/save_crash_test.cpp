// A save killed at random moments: a child process saves two large documents in turn while
// the parent kills it with SIGKILL, 200 times. After every kill the main file must be one of the
// two documents, whole, and the backup, when there is one, a whole scrubbed document.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fixtures.h"
#include "json/reader.h"
#include "json/writer.h"
#include "large_workspace.h"
#include "storage/commands.h"
#include "storage/protect_backup.h"
#include "storage/validate.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 200;
constexpr std::size_t kDocumentBytes = 5u << 20;

struct Documents {
  json::Value values[2];
  std::string stored[2];   // the main file after saving each
  std::string backups[2];  // the backup after saving the other over each
};

Documents make_documents() {
  Documents documents;
  for (int variant : {0, 1}) {
    documents.values[variant] = storagetest::large_workspace(kDocumentBytes, variant);
    documents.stored[variant] = json::write_pretty(documents.values[variant]);
  }
  for (int variant : {0, 1}) {
    json::Value backup = documents.values[variant];
    storage::protect_backup(backup, documents.values[1 - variant]);
    documents.backups[variant] = json::write_pretty(backup);
  }
  return documents;
}

// Saves the documents in turn, starting with `first`, until killed.
[[noreturn]] void save_forever(const fs::path& dir, const Documents& documents, int first) {
  for (int turn = first;; turn = 1 - turn) {
    if (!storage::save_workspace(dir, documents.values[turn]).ok()) ::_exit(1);
  }
}

testing::AssertionResult is_whole_document(const std::string& bytes) {
  auto parsed = json::parse(bytes);
  if (!parsed.ok()) return testing::AssertionFailure() << "does not parse: " << parsed.error();
  if (auto valid = storage::validate(*parsed); !valid.ok()) {
    return testing::AssertionFailure() << "fails the check: " << valid.error();
  }
  return testing::AssertionSuccess();
}

// True when the file holds exactly `expected`. Compared in small pieces: a large buffer would be
// fresh memory after every fork, and touching it is what a comparison would mostly spend.
bool file_equals(const fs::path& path, std::string_view expected) {
  std::ifstream in(path, std::ios::binary);
  char piece[64 * 1024];
  while (in) {
    in.read(piece, sizeof piece);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (expected.substr(0, got) != std::string_view(piece, got)) return false;
    expected.remove_prefix(got);
  }
  return in.eof() && expected.empty();
}

// Which of `candidates` the file holds, or -1.
int which_of(const fs::path& path, const std::string (&candidates)[2]) {
  for (int i : {0, 1}) {
    if (file_equals(path, candidates[i])) return i;
  }
  return -1;
}

// The main file must be one of the two stored documents and the backup, when present, one of
// the two scrubbed ones. All four texts are checked to parse and validate once, up front, so
// byte equality after a kill proves the file parses, validates and is an expected document.
testing::AssertionResult files_are_whole(const fs::path& dir, const Documents& documents) {
  const fs::path main = dir / "workspace.json";
  if (which_of(main, documents.stored) < 0) {
    return testing::AssertionFailure()
           << "main file is neither document ("
           << is_whole_document(storagetest::read_bytes(main)).message() << ")";
  }
  const fs::path backup = dir / "workspace.backup.json";
  if (fs::exists(backup) && which_of(backup, documents.backups) < 0) {
    return testing::AssertionFailure()
           << "backup is neither scrubbed document ("
           << is_whole_document(storagetest::read_bytes(backup)).message() << ")";
  }
  return testing::AssertionSuccess();
}

// Removes what an earlier kill left behind, so a temporary file found after the next kill
// shows that this kill cut a save short.
void remove_temporary_files(const fs::path& dir) {
  fs::remove(dir / "workspace.tmp");
  fs::remove(dir / "workspace.backup.tmp");
}

bool has_temporary_files(const fs::path& dir) {
  return fs::exists(dir / "workspace.tmp") || fs::exists(dir / "workspace.backup.tmp");
}

// One data directory and the child saving into it. Several lanes run side by side so that the
// kills can fall anywhere in a whole save (a new process's first save is slow while it touches
// its memory) and the test still ends in well under a minute.
class Lane {
 public:
  explicit Lane(fs::path dir) : dir_(std::move(dir)) {}
  Lane(const Lane&) = delete;
  Lane& operator=(const Lane&) = delete;
  ~Lane() {
    if (child_ > 0) stop();
  }

  const fs::path& dir() const { return dir_; }
  // When the child is due to be killed; never when there is none.
  Clock::time_point next_event() const { return child_ > 0 ? kill_at_ : Clock::time_point::max(); }
  Clock::time_point kill_at() const { return kill_at_; }

  // Starts a child that saves the other document first, to be killed at `kill_at`.
  void start(const Documents& documents, Clock::time_point kill_at) {
    remove_temporary_files(dir_);
    kill_at_ = kill_at;
    const int first = file_equals(dir_ / "workspace.json", documents.stored[0]) ? 1 : 0;
    child_ = ::fork();
    if (child_ == 0) save_forever(dir_, documents, first);
  }

  // Kills the child; true when it was still saving (killed, not stopped by itself).
  bool stop() {
    ::kill(child_, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(child_, &status, 0) == child_;
    child_ = -1;
    return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  fs::path dir_;
  pid_t child_ = -1;
  Clock::time_point kill_at_;
};

// How long a freshly forked child takes for one save, the window in which the kills fall.
Clock::duration child_save_time(const fs::path& dir, const Documents& documents) {
  const auto started = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) ::_exit(storage::save_workspace(dir, documents.values[1]).ok() ? 0 : 1);
  ::waitpid(child, nullptr, 0);
  return Clock::now() - started;
}

TEST(SaveCrash, KilledAnywhereLeavesWholeFiles) {
  constexpr int kLanes = 4;
  storagetest::TempDir temp;
  const Documents documents = make_documents();
  ASSERT_GE(documents.stored[0].size(), kDocumentBytes);
  for (const auto* texts : {&documents.stored, &documents.backups}) {
    for (const std::string& text : *texts) ASSERT_TRUE(is_whole_document(text));
  }
  std::vector<std::unique_ptr<Lane>> lanes;
  for (int i = 0; i < kLanes; ++i) {
    lanes.push_back(std::make_unique<Lane>(temp.path() / ("lane" + std::to_string(i))));
    ASSERT_TRUE(storage::save_workspace(lanes.back()->dir(), documents.values[0]).ok());
  }
  const auto window = child_save_time(lanes[0]->dir(), documents) * 3 / 2;
  std::mt19937 random(8);
  std::uniform_int_distribution<Clock::rep> delay(0, window.count());
  auto next_kill = [&] { return Clock::now() + Clock::duration(delay(random)); };

  int started = 0;
  for (auto& lane : lanes) {
    lane->start(documents, next_kill());
    ++started;
  }
  int survived = 0;
  int mid_write = 0;  // kills that cut a save short while it was writing
  while (survived < kKills) {
    Lane& lane = **std::min_element(lanes.begin(), lanes.end(), [](const auto& a, const auto& b) {
      return a->next_event() < b->next_event();
    });
    std::this_thread::sleep_until(lane.kill_at());
    ASSERT_TRUE(lane.stop()) << "a child stopped saving by itself";
    if (has_temporary_files(lane.dir())) ++mid_write;
    ASSERT_TRUE(files_are_whole(lane.dir(), documents)) << "after kill " << survived + 1;
    ++survived;
    if (started < kKills) {
      lane.start(documents, next_kill());
      ++started;
    }
  }
  std::printf(
      "kills survived: %d of %d (%d while a save was writing; one save takes a new child "
      "about %lld ms)\n",
      survived, kKills, mid_write,
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(window * 2 / 3).count()));
  RecordProperty("kills_survived", survived);
  EXPECT_EQ(survived, kKills);
}

}  // namespace
