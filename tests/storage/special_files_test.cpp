// Workspace files that are not what a save can replace: a FIFO or a device in place of the main
// file or the backup (directly or at the end of a link), and a main file and backup that lead to
// one file. Each command runs in a child process with a time limit, so a command that blocks on a
// FIFO fails the test instead of hanging the suite.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "fixtures.h"
#include "json/pointer.h"
#include "json/writer.h"
#include "storage/commands.h"

namespace {

namespace fs = std::filesystem;
using storagetest::read_bytes;
using storagetest::write_bytes;
using Command = std::function<tolvane::Result<json::Value>()>;

// answer_in_time spells this limit out as "5 s" in its failure message, so change the two
// together.
constexpr auto kAnswerTime = std::chrono::seconds(5);
constexpr const char* kNoBackup = "Kurtarılabilir yedek bulunamadı.";

// The message names the node itself, with links resolved, not the link in the data directory.
// canonical throws when the path does not exist, so the node has to be made before this is called.
std::string not_regular(const fs::path& file) {
  return fs::canonical(file).string() +
         " normal bir dosya değil (aygıt, FIFO ya da soket); proje dosyaları normal dosya olmalı.";
}

// weakly_canonical accepts a path whose last part is missing; canonical would throw in the case
// where both links lead to a file that is not there yet.
std::string same_file(const fs::path& file) {
  return "Proje dosyası ile yedeği aynı dosyayı gösteriyor: " +
         fs::weakly_canonical(file).string() +
         ". Yedek ayrı bir dosya olmalı; bağlantıları düzeltin.";
}

// The reply of `command` run in a child process: nothing on success, its message on failure, or
// a failure of its own when the child has not answered in time (it is killed then).
tolvane::Result<void> answer_in_time(const Command& command) {
  int channel[2];
  if (::pipe(channel) != 0) return tolvane::fail("pipe: " + std::string(std::strerror(errno)));
  const pid_t child = ::fork();
  // The child works on its own copy of the fixture, so only the text sent through the pipe and
  // changes on disk reach the parent. It leaves with _exit, which skips destructors and exit
  // handlers that belong to the parent.
  if (child == 0) {
    ::close(channel[0]);
    auto reply = command();
    // The sign in front keeps the report from being empty even when the error message is, so an
    // empty report can only mean that the child ended before it wrote.
    const std::string report = reply.ok() ? "+" : "-" + reply.error();
    (void)!::write(channel[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string report;
  bool answered = false;
  // The deadline is fixed once, before the loop, so a reply that arrives in several pieces does
  // not extend the limit.
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
  while (!answered) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{channel[0], POLLIN, 0};
    // A negative timeout would make poll wait without end, so time already overrun counts as 0,
    // which still picks up a reply that is ready.
    const int ready = ::poll(&readable, 1, static_cast<int>(std::max<long>(0, left.count())));
    if (ready < 0 && errno == EINTR) continue;
    // Zero means that time ran out, a negative value that poll failed; both leave answered false
    // and lead to the kill below.
    if (ready <= 0) break;
    char piece[4096];
    const ssize_t got = ::read(channel[0], piece, sizeof piece);
    // The reply is complete at end of file, which comes once every write end is closed. That is
    // why the parent closes its own copy before reading; otherwise a finished child would look
    // like one that hangs.
    if (got <= 0) answered = true;
    if (got > 0) report.append(piece, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  // The kill has to come before waitpid, which would otherwise wait for as long as the command
  // stays blocked on a FIFO.
  if (!answered) ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  if (!answered) return tolvane::fail("no answer within 5 s");
  if (report.empty()) return tolvane::fail("the child ended without a reply");
  if (report[0] == '+') return {};
  return tolvane::fail(report.substr(1));
}

// A set compares equal whatever order the directory lists its names in. Links are listed under
// their own names and subfolders are not entered.
std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Only the name of the first collection differs, which is enough for the stored bytes to tell
// which document a file holds.
json::Value workspace_named(const std::string& name) {
  json::Value document = storagetest::minimal_workspace();
  *json::find_pointer(document, "/collections/0/name") = json::Value(name);
  return document;
}

class SpecialFiles : public testing::Test {
 protected:
  fs::path dir() const { return temp_.path() / "data"; }
  fs::path file(const char* name) const { return dir() / name; }
  fs::path outside() const { return temp_.path() / "outside"; }

  // An empty data directory and an empty folder outside it.
  void start_afresh() {
    // remove_all deletes a link and not what it leads to, so the folder outside has to be emptied
    // separately.
    fs::remove_all(dir());
    fs::remove_all(outside());
    fs::create_directories(dir());
    fs::create_directories(outside());
  }

  Command load() const {
    return [this] { return storage::load_workspace(dir()); };
  }
  // The document is captured by value, but the fixture by pointer, so a command must run before
  // its test ends.
  Command save(const json::Value& document) const {
    return [this, document] { return storage::save_workspace(dir(), document); };
  }
  Command recover() const {
    return [this] { return storage::recover_workspace(dir()); };
  }

  storagetest::TempDir temp_;
  const json::Value a_ = workspace_named("A");
  const json::Value b_ = workspace_named("B");
};

// A FIFO or a character device (the numbers of /dev/null), by the test's parameter.
class NotRegularFile : public SpecialFiles, public testing::WithParamInterface<std::string> {
 protected:
  // Making a device node usually needs privileges, so a refusal skips the test for that kind. A
  // FIFO needs none, so there a refusal is a failure.
  void SetUp() override {
    const fs::path probe = temp_.path() / "probe";
    if (!make_node(probe)) {
      ASSERT_NE(GetParam(), "FIFO") << std::strerror(errno);
      GTEST_SKIP() << "the system refuses to make a device node here: " << std::strerror(errno);
    }
    fs::remove(probe);
  }

  bool make_node(const fs::path& path) const {
    if (GetParam() == "FIFO") return ::mkfifo(path.c_str(), 0600) == 0;
    return ::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
  }

  bool is_node(const fs::path& path) const {
    // lstat looks at the entry itself, so a link put in the node's place does not pass for the
    // node.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    if (GetParam() == "FIFO") return S_ISFIFO(info.st_mode);
    return S_ISCHR(info.st_mode) && info.st_rdev == ::makedev(1, 3);
  }
};

TEST_P(NotRegularFile, IsRefusedByEveryCommandWithoutBlockingAndStaysInPlace) {
  struct Case {
    const char* entry;  // the workspace file that is, or leads to, the node
    bool linked;        // through a link to a node in another folder
  };
  const Case cases[] = {{"workspace.json", false},
                        {"workspace.json", true},
                        {"workspace.backup.json", false},
                        {"workspace.backup.json", true}};
  const char* commands[] = {"load", "save", "recovery"};
  for (const auto& [entry, linked] : cases) {
    // The std::string copy makes the comparisons with "load" and "save" below compare text, not
    // pointers.
    for (const std::string command : commands) {
      SCOPED_TRACE(std::string(entry) + (linked ? " linked" : " itself") + ", " + command);
      start_afresh();
      const bool on_main = std::string(entry) == "workspace.json";
      const std::string main_bytes = json::write_pretty(a_);
      const std::string backup_bytes = json::write_pretty(b_);
      // The other file of the pair is a regular, valid document, so that a command has something
      // it could damage; its bytes are compared at the end.
      if (!on_main) write_bytes(file("workspace.json"), main_bytes);
      if (on_main) write_bytes(file("workspace.backup.json"), backup_bytes);
      const fs::path node = linked ? outside() / "node" : file(entry);
      ASSERT_TRUE(make_node(node)) << std::strerror(errno);
      if (linked) fs::create_symlink(node, file(entry));

      std::string expected;  // empty: the command succeeds
      if (command == "load") {
        // Loading needs only the main file, so a node in the backup's place does not disturb it.
        expected = on_main ? "Proje okunamadı: " + not_regular(node) : "";
      } else if (command == "save") {
        expected = not_regular(node);
      } else {
        // A node in the backup's place counts as having no backup, while one in the main file's
        // place is refused by name, since recovery would have to replace it.
        expected = on_main ? not_regular(node) : kNoBackup;
      }
      const Command run = command == "load" ? load() : command == "save" ? save(b_) : recover();
      const auto reply = answer_in_time(run);
      if (expected.empty()) {
        EXPECT_TRUE(reply.ok()) << reply.error();
      } else {
        EXPECT_EQ(reply.ok() ? "success" : reply.error(), expected);
      }

      EXPECT_TRUE(is_node(node)) << "the node is never replaced";
      if (linked) {
        EXPECT_EQ(fs::read_symlink(file(entry)), node);
      }
      EXPECT_EQ(read_bytes(file(on_main ? "workspace.backup.json" : "workspace.json")),
                on_main ? backup_bytes : main_bytes);
      EXPECT_EQ(entries(dir()), (std::set<std::string>{"workspace.json", "workspace.backup.json"}))
          << "no temporary file or copy is left";
      EXPECT_EQ(entries(outside()),
                linked ? std::set<std::string>{"node"} : std::set<std::string>{});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotRegularFile, testing::Values("FIFO", "character device"),
                         [](const auto& info) {
                           // GoogleTest does not accept spaces in test names, so the parameter
                           // "character device" cannot serve as the suffix itself.
                           return info.param == "FIFO" ? std::string("Fifo")
                                                       : std::string("CharacterDevice");
                         });

TEST_F(SpecialFiles, MainFileAndBackupLeadingToOneFileAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* label;
    // Lays out the links and names the one file both lead to.
    std::function<fs::path()> lay_out;
    bool exists;  // the file is there
  };
  // One link is absolute and the other relative, "../outside/api.json", so their texts differ
  // although they lead to the same file.
  const auto both_link_to = [this](const fs::path& target) {
    fs::create_symlink(target, file("workspace.json"));
    fs::create_symlink(fs::relative(target, dir()), file("workspace.backup.json"));
    return target;
  };
  const Case cases[] = {
      {"the backup links to the main file",
       [this] {
         fs::create_symlink("workspace.json", file("workspace.backup.json"));
         return file("workspace.json");
       },
       true},
      {"the main file links to the backup",
       [this] {
         fs::create_symlink("workspace.backup.json", file("workspace.json"));
         return file("workspace.backup.json");
       },
       true},
      {"both link to one file", [&] { return both_link_to(outside() / "api.json"); }, true},
      {"both link to one file not there yet", [&] { return both_link_to(outside() / "api.json"); },
       false},
      {"both link to one file, one through a linked folder",
       [this] {
         const fs::path target = outside() / "api.json";
         // The path through "linked" and the direct one differ even as absolute paths; only
         // resolving the folder link shows that they name one file.
         fs::create_symlink(outside(), temp_.path() / "linked");
         fs::create_symlink(target, file("workspace.json"));
         fs::create_symlink(temp_.path() / "linked" / "api.json", file("workspace.backup.json"));
         return target;
       },
       true},
  };
  for (const auto& [label, lay_out, exists] : cases) {
    SCOPED_TRACE(label);
    start_afresh();
    // This link lies beside the two folders that start_afresh clears, so it is removed here; left
    // over, it would make create_symlink fail.
    fs::remove_all(temp_.path() / "linked");
    const fs::path target = lay_out();
    const std::string bytes = json::write_pretty(a_);
    if (exists) write_bytes(target, bytes);
    // Taken after the layout and the write, so the links and the target count as present and only
    // what a command adds or removes shows up.
    const std::set<std::string> in_dir = entries(dir());
    const std::set<std::string> in_outside = entries(outside());

    const auto saved = answer_in_time(save(b_));
    EXPECT_EQ(saved.ok() ? "success" : saved.error(), same_file(target));
    const auto recovered = answer_in_time(recover());
    // With no file at the end of the links there is no backup to recover from, so recovery says
    // that, while the save above is refused for the shared path even then.
    EXPECT_EQ(recovered.ok() ? "success" : recovered.error(),
              exists ? same_file(target) : kNoBackup);

    EXPECT_EQ(fs::exists(target), exists);
    EXPECT_EQ(read_bytes(target), exists ? bytes : "") << "the only copy is kept";
    EXPECT_EQ(entries(dir()), in_dir) << "no temporary file or copy is left";
    EXPECT_EQ(entries(outside()), in_outside);
    // The document still loads: the user sees it while every save says why it is refused.
    const auto loaded = storage::load_workspace(dir());
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    // When the shared target is missing, the main file is a dangling link, and loading is expected
    // to reply null as for a project not saved yet.
    EXPECT_EQ(*loaded, exists ? a_ : json::Value(nullptr));
  }
}

}  // namespace
