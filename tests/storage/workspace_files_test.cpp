// The four commands on real files in a scratch data directory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "fixtures.h"
#include "json/pointer.h"
#include "json/reader.h"
#include "json/writer.h"
#include "storage/commands.h"

namespace {

namespace fs = std::filesystem;
using storagetest::doc;
using storagetest::mode_of;
using storagetest::read_bytes;
using storagetest::write_bytes;

// The tests compare these messages whole, so a change of wording in the storage code has to be
// made here as well.
constexpr const char* kMissingMain =
    "Ana kayıt dosyası bulunamadı; Ayarlar → Önceki yedeği kurtar seçeneğini kullanın.";
constexpr const char* kCorruptMain =
    "Proje dosyası bozuk. Ayarlardan önceki yedeği kurtarabilirsiniz; üzerine yazılmadı.";
constexpr const char* kUnsupported = "Proje sürümü veya etkin istek alanı desteklenmiyor.";

// The minimal workspace with its collection renamed, to tell documents apart.
json::Value workspace_named(const std::string& name) {
  // find_pointer returns a pointer into this local document, so the assignment edits it in place.
  // The result is dereferenced unchecked, which relies on the minimal workspace having at least
  // one collection.
  json::Value document = storagetest::minimal_workspace();
  *json::find_pointer(document, "/collections/0/name") = json::Value(name);
  return document;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own scratch
// directory and with three valid documents that differ only in the collection's name.
class WorkspaceFiles : public testing::Test {
 protected:
  // Two missing levels: the save creates both.
  fs::path dir() const { return temp_.path() / "support" / "tolvane"; }
  fs::path file(const char* name) const { return dir() / name; }

  // A successful save yields a null value, not the document. A failed ASSERT leaves only this
  // helper: the failure is recorded, but the calling test carries on with its next line.
  void save(const json::Value& document) {
    auto saved = storage::save_workspace(dir(), document);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_TRUE(saved->is_null());
  }

  storagetest::TempDir temp_;
  const json::Value a_ = workspace_named("A");
  const json::Value b_ = workspace_named("B");
  const json::Value c_ = workspace_named("C");
};

// The first save has no earlier main file to keep, so a backup appears only with the second save
// and holds what the first one wrote.
TEST_F(WorkspaceFiles, FirstStartThenFirstAndSecondSave) {
  auto first = storage::load_workspace(dir());
  ASSERT_TRUE(first.ok()) << first.error();
  // Null tells a first start apart from an error. It applies while there is no backup either;
  // LoadFailures shows that a missing main file beside a backup is an error.
  EXPECT_TRUE(first->is_null());
  EXPECT_FALSE(fs::exists(dir())) << "a load writes nothing";

  save(a_);
  EXPECT_EQ(read_bytes(file("workspace.json")), json::write_pretty(a_));
  EXPECT_FALSE(fs::exists(file("workspace.backup.json")));
  auto loaded = storage::load_workspace(dir());
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(*loaded, a_);

  save(b_);
  EXPECT_EQ(read_bytes(file("workspace.json")), json::write_pretty(b_));
  EXPECT_EQ(read_bytes(file("workspace.backup.json")), json::write_pretty(a_));
}

TEST_F(WorkspaceFiles, StoredFileIsSortedPrettyJsonWithNumbersAsWritten) {
  // The members are given out of order and the numbers in spellings that a round trip through
  // double would lose: 1.50 would come back as 1.5 and 1e3 as 1000. The expected text also fixes
  // the two-space indent, the empty array on one line and the lack of a final newline.
  save(doc(R"({"version": 1, "collections": [], "activeId": "", "tabs": [1.50, 1e3, -0]})"));
  EXPECT_EQ(read_bytes(file("workspace.json")),
            "{\n  \"activeId\": \"\",\n  \"collections\": [],\n  \"tabs\": [\n    1.50,\n"
            "    1e3,\n    -0\n  ],\n  \"version\": 1\n}");
}

TEST_F(WorkspaceFiles, InvalidDocumentTouchesNothing) {
  auto refused = storage::save_workspace(dir(), doc(R"({"version": 1})"));
  EXPECT_EQ(refused.error(), kUnsupported);
  EXPECT_FALSE(fs::exists(dir())) << "no directory for a refused document";

  save(a_);
  save(b_);
  // The second refusal runs with both files in place. Validation has to come before the rotation
  // to the backup, or b_ would already have replaced a_ there when the document is turned down.
  auto broken = workspace_named("X");
  json::find_pointer(broken, "/collections/0")->as_object().erase("variables");
  EXPECT_EQ(storage::save_workspace(dir(), broken).error(), "Koleksiyon bilgileri bozuk.");
  EXPECT_EQ(read_bytes(file("workspace.json")), json::write_pretty(b_));
  EXPECT_EQ(read_bytes(file("workspace.backup.json")), json::write_pretty(a_));
}

TEST_F(WorkspaceFiles, DamagedMainFileNeverBecomesTheBackup) {
  save(a_);
  save(b_);
  // Four kinds of damage: JSON cut short, JSON that parses but is no workspace, bytes that are not
  // UTF-8, and an empty file.
  for (const char* damaged : {"{\"version\": 1,", "{}", "\xFF\xFE", ""}) {
    SCOPED_TRACE(damaged);
    write_bytes(file("workspace.json"), damaged);
    save(c_);
    EXPECT_EQ(read_bytes(file("workspace.json")), json::write_pretty(c_));
    // The backup stays a_ through all four rounds. Each round damages the c_ saved by the round
    // before, so at no save is there a valid main file to move into the backup.
    EXPECT_EQ(read_bytes(file("workspace.backup.json")), json::write_pretty(a_));
  }
}

TEST_F(WorkspaceFiles, EveryFileWrittenIsOwnerOnlyWhateverTheMask) {
  // With an empty mask the system removes no permission bits, so the owner-only modes below can
  // come only from the storage code.
  const mode_t mask = ::umask(0);
  // A directory made more open beforehand and a temporary file left behind with other bits.
  fs::create_directories(dir());
  fs::permissions(dir(), fs::perms(0755));
  // Opening an existing file for writing keeps its old mode, so a leftover 0644 temporary file
  // would pass its bits on to workspace.json if it were simply reused.
  write_bytes(file("workspace.tmp"), "stale");
  fs::permissions(file("workspace.tmp"), fs::perms(0644));

  save(a_);
  // The existing directory is narrowed from 0755, not just created with the right mode when
  // missing.
  EXPECT_EQ(mode_of(dir()), 0700u);
  EXPECT_EQ(mode_of(file("workspace.json")), 0600u);
  save(b_);
  EXPECT_EQ(mode_of(file("workspace.json")), 0600u);
  EXPECT_EQ(mode_of(file("workspace.backup.json")), 0600u);

  // The main file is opened up again before the recovery, so a damaged copy that took over its
  // source's mode would show 0644 here.
  fs::permissions(file("workspace.json"), fs::perms(0644));
  ASSERT_TRUE(storage::recover_workspace(dir()).ok());
  EXPECT_EQ(mode_of(file("workspace.json")), 0600u) << "the recovered file";
  EXPECT_EQ(mode_of(file("workspace.damaged.json")), 0600u) << "the copy of the damaged file";
  ::umask(mask);
}

// The backup written by a save of `next` over `previous`.
json::Value backup_after(const json::Value& previous, const json::Value& next) {
  // The directory is new for each call. The first save makes `previous` the main file; the second
  // moves it to the backup, and that is when it is compared with `next`.
  storagetest::TempDir temp;
  EXPECT_TRUE(storage::save_workspace(temp.path(), previous).ok());
  EXPECT_TRUE(storage::save_workspace(temp.path(), next).ok());
  return doc(read_bytes(temp.path() / "workspace.backup.json"));
}

// The backup should be neither document as it was: it is `previous`, with only those parts
// replaced whose secret `next` now holds by reference. Three places are covered: a variable, a
// request's auth and a folder's auth. Variable v2, which keeps a plain value in both, must come
// through unchanged.
TEST(BackupScrub, ValuesMovedToTheKeychainLeaveTheBackup) {
  json::Value previous = storagetest::minimal_workspace();
  json::replace_pointer(previous, "/variables", doc(R"([
      {"id": "v1", "key": "token", "value": "s3cret", "enabled": true},
      {"id": "v2", "key": "host", "value": "keep", "enabled": true}])"));
  json::replace_pointer(previous, "/collections/0/folders/0",
                        doc(R"({"path": "Users", "variables": [],
                                "auth": {"type": "basic", "username": "u", "password": "pw"}})"));
  find_pointer(previous, "/collections/0/requests/0")
      ->as_object()
      .set("auth", doc(R"({"type": "bearer", "token": "tok"})"));

  // Starting from a copy keeps ids and paths equal, so the old and new entries can be matched and
  // the only differences are the moved secrets.
  json::Value next = previous;
  json::replace_pointer(next, "/variables/0",
                        doc(R"({"id": "v1", "key": "token", "value": "", "enabled": true,
                                "secretRef": "zintu.var.0b6a3a4e-5d43-4c62-9d1e-58c1f0e2d7a1"})"));
  const json::Value request_auth = doc(R"({"type": "bearer", "credentialRef": "zintu.auth.r1"})");
  json::replace_pointer(next, "/collections/0/requests/0/auth", request_auth);
  const json::Value folder_auth = doc(R"({"type": "basic", "credentialRef": "zintu.auth.f"})");
  json::replace_pointer(next, "/collections/0/folders/0/auth", folder_auth);

  // Built from `previous`, so anything else taken over from `next` would show up as a difference.
  json::Value expected = previous;
  json::replace_pointer(expected, "/variables/0", *find_pointer(next, "/variables/0"));
  json::replace_pointer(expected, "/collections/0/requests/0/auth", request_auth);
  json::replace_pointer(expected, "/collections/0/folders/0/auth", folder_auth);
  EXPECT_EQ(backup_after(previous, next), expected);

  // Folders are matched by path: after a rename the old folder keeps what it had.
  json::replace_pointer(next, "/collections/0/folders/0/path", json::Value("People"));
  // `next` no longer has a folder with the path "Users", so nothing shows that its password was
  // moved. The expected backup therefore gets the old basic auth back, while the variable and the
  // request stay replaced.
  json::replace_pointer(expected, "/collections/0/folders/0/auth",
                        *find_pointer(previous, "/collections/0/folders/0/auth"));
  EXPECT_EQ(backup_after(previous, next), expected);
}

TEST_F(WorkspaceFiles, LoadFailures) {
  save(a_);
  save(b_);
  const std::string unreadable = "Proje okunamadı: ";
  // The kind of damage decides the message. In the first case byte 0xC3 opens a two-byte UTF-8
  // sequence that the closing quote cuts short, which is reported as the system error EILSEQ.
  // Cut-off JSON and a leading byte order mark count as a corrupt file, and {} parses but fails
  // validation.
  const std::pair<std::string, std::string> cases[] = {
      {"{\"version\": \"caf\xC3\"}", unreadable + std::system_category().message(EILSEQ)},
      {"{\"version\": 1", kCorruptMain},
      {"\xEF\xBB\xBF{}", kCorruptMain},
      {"{}", kUnsupported},
  };
  for (const auto& [bytes, message] : cases) {
    write_bytes(file("workspace.json"), bytes);
    auto loaded = storage::load_workspace(dir());
    ASSERT_FALSE(loaded.ok()) << bytes;
    EXPECT_EQ(loaded.error(), message);
  }

  fs::remove(file("workspace.json"));
  // The two saves left a backup behind, so the missing main file is reported with a hint to
  // recover and is not taken for a first start.
  EXPECT_EQ(storage::load_workspace(dir()).error(), kMissingMain);
  // A directory under the file's name is neither missing nor corrupt: the system's own error,
  // EISDIR, reaches the message.
  fs::create_directory(file("workspace.json"));
  EXPECT_EQ(storage::load_workspace(dir()).error(),
            unreadable + std::system_category().message(EISDIR));
}

TEST_F(WorkspaceFiles, RecoveryPutsTheBackupBackByteForByte) {
  save(a_);
  save(b_);
  // Taken before the recovery, so that the restored main file and the backup can both be compared
  // with the original bytes and not with a fresh rendering of a_.
  const std::string backup = read_bytes(file("workspace.backup.json"));
  write_bytes(file("workspace.json"), "{ damaged");

  auto recovered = storage::recover_workspace(dir());
  ASSERT_TRUE(recovered.ok()) << recovered.error();
  EXPECT_EQ(*recovered, a_);
  EXPECT_EQ(read_bytes(file("workspace.json")), backup);
  // The unreadable main file is set aside under another name, so a recovery discards nothing the
  // user might still want to repair by hand.
  EXPECT_EQ(read_bytes(file("workspace.damaged.json")), "{ damaged");
  EXPECT_EQ(read_bytes(file("workspace.backup.json")), backup);
  EXPECT_FALSE(fs::exists(file("recovery.tmp")));

  // The recovered main file is valid, so the next save makes it the backup.
  save(c_);
  EXPECT_EQ(read_bytes(file("workspace.backup.json")), json::write_pretty(a_));
}

TEST_F(WorkspaceFiles, RecoveryWithoutMainFileMakesNoDamagedCopy) {
  save(a_);
  save(b_);
  // With no main file there is nothing to set aside, and the recovery must succeed without leaving
  // an empty or stale damaged copy.
  fs::remove(file("workspace.json"));
  auto recovered = storage::recover_workspace(dir());
  ASSERT_TRUE(recovered.ok()) << recovered.error();
  EXPECT_EQ(*recovered, a_);
  EXPECT_FALSE(fs::exists(file("workspace.damaged.json")));
}

TEST_F(WorkspaceFiles, FailedRecoveryChangesNoFile) {
  // One save only, so no backup exists yet; the first case depends on that.
  save(a_);
  write_bytes(file("workspace.json"), "{ damaged");
  // The null case must stay first: it writes no backup, while each later case leaves one behind
  // for the next to overwrite. Bytes that are not UTF-8 count as a damaged backup here, unlike in
  // a load, where they give the EILSEQ message.
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "Kurtarılabilir yedek bulunamadı."},
      {"{ also damaged", "Yedek dosyası da bozuk."},
      {"\xFF", "Yedek dosyası da bozuk."},
      {R"({"version": 2, "activeId": ""})", kUnsupported},
  };
  for (const auto& [backup, message] : cases) {
    if (backup != nullptr) write_bytes(file("workspace.backup.json"), backup);
    auto recovered = storage::recover_workspace(dir());
    ASSERT_FALSE(recovered.ok()) << message;
    EXPECT_EQ(recovered.error(), message);
    // The backup has to be read and checked before the main file is set aside, or a refused
    // recovery would already have moved or copied it.
    EXPECT_EQ(read_bytes(file("workspace.json")), "{ damaged");
    EXPECT_FALSE(fs::exists(file("workspace.damaged.json")));
    EXPECT_FALSE(fs::exists(file("recovery.tmp")));
  }
}

// Files beyond `bytes` cannot be written by this process while it lives; a write past the limit
// fails with EFBIG instead of ending the process.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered. The hard limit stays as it was, since an unprivileged process
  // could not raise it again in the destructor.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // The default action of SIGXFSZ ends the process, so it is ignored before the limit goes down.
    // The old handler is kept for the destructor.
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  // Undone in reverse order: the limit is lifted first, so that no write can meet the low limit
  // while the signal's default action is back in force.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  // The limit and the handler belong to the whole process. A copy would put them back when it is
  // destroyed, while the original still counts on them.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = SIG_DFL;
};

TEST_F(WorkspaceFiles, FailedBackupWriteLeavesMainFileAsItWas) {
  // The previous document, which becomes the backup, is too large to be written; the new one is
  // not.
  json::Value large = workspace_named("Large");
  *json::find_pointer(large, "/variables/0/value") = json::Value(std::string(64 * 1024, 'x'));
  save(a_);
  save(large);
  {
    // 16 KiB lies between the two documents: the value in `large` alone is 64 KiB. The inner block
    // lifts the limit again before the files are compared.
    FileSizeLimit limit(16 * 1024);
    auto saved = storage::save_workspace(dir(), c_);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), std::system_category().message(EFBIG));
  }
  // The save has to write the backup before it replaces the main file. In the other order c_ would
  // be in place and the only copy of `large` lost.
  EXPECT_EQ(read_bytes(file("workspace.json")), json::write_pretty(large));
  EXPECT_EQ(read_bytes(file("workspace.backup.json")), json::write_pretty(a_));
}

TEST_F(WorkspaceFiles, RepeatedMemberNamesAreRefusedAsDamaged) {
  save(a_);
  save(b_);
  const std::string good_backup = read_bytes(file("workspace.backup.json"));
  const std::string text = json::write_pretty(c_);
  // Each document is c_ with one object naming a member a second time.
  const std::pair<const char*, std::string> cases[] = {
      {"top level, different values", text.substr(0, text.size() - 1) + R"(, "collections": []})"},
      {"top level, the same value", R"({"version": 1, "version": 1,)" + text.substr(1)},
      {"inside a collection",
       std::string(text).replace(text.find(R"("name": "C")"), 11, R"("name": "C", "name": "D")")},
      {"written with an escape", R"({"collections": [], "\u0063ollections": [],)" + text.substr(1)},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    // Checked first so that the refusal below can only come from the repeated name and not from
    // text that fails to parse.
    ASSERT_TRUE(json::parse(bytes).ok()) << "the reader alone accepts it: " << bytes;
    write_bytes(file("workspace.json"), bytes);
    auto loaded = storage::load_workspace(dir());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), kCorruptMain);
    EXPECT_EQ(read_bytes(file("workspace.json")), bytes) << "the load writes nothing";

    // A save over it (a restore, say) keeps the last good backup: the file never becomes it.
    save(a_);
    EXPECT_EQ(read_bytes(file("workspace.backup.json")), good_backup);
    write_bytes(file("workspace.backup.json"), bytes);
    EXPECT_EQ(storage::recover_workspace(dir()).error(), "Yedek dosyası da bozuk.");
    // Puts the good backup back for the next round, which expects its save to leave exactly these
    // bytes alone.
    write_bytes(file("workspace.backup.json"), good_backup);
  }
  // The same name in different objects is no repetition.
  save(c_);
  // c_ has "variables" both at the top level and inside its collection, so a check that gathered
  // names across objects would refuse it.
  EXPECT_TRUE(storage::load_workspace(dir()).ok());
}

TEST_F(WorkspaceFiles, StaleEntriesInPlaceOfWrittenFilesAreReplacedWhateverTheirKind) {
  // Everything the links lead to lies outside the data directory, so a write or a removal that
  // follows a link shows up here.
  const fs::path outside = temp_.path() / "outside";
  fs::create_directories(outside / "folder");
  const auto place = [&](const fs::path& entry, const std::string& kind) {
    // remove_all takes away a link itself and not what it points to, so clearing the entry leaves
    // the outside files alone.
    fs::remove_all(entry);
    write_bytes(outside / "target", "not to be touched");
    if (kind == "leftover file") {
      write_bytes(entry, "stale");
    } else if (kind == "directory") {
      fs::create_directories(entry / "inner");
      write_bytes(entry / "inner" / "file", "x");
    } else if (kind == "link to a file") {
      fs::create_symlink(outside / "target", entry);
    } else if (kind == "link to a directory") {
      fs::create_symlink(outside / "folder", entry);
    } else {
      // Opening this link for writing would create "missing" outside the data directory, which the
      // last check of each round looks for.
      fs::create_symlink(outside / "missing", entry);
    }
  };
  const char* kinds[] = {"leftover file", "directory", "link to a file", "link to a directory",
                         "dangling link"};
  // Four names with five kinds each make 20 rounds, and each round puts the entry in the way of a
  // save and then of a recovery.
  for (const char* name :
       {"workspace.tmp", "workspace.backup.tmp", "recovery.tmp", "workspace.damaged.json"}) {
    for (const std::string kind : kinds) {
      SCOPED_TRACE(std::string(name) + ", " + kind);
      const std::string entry = name;
      // Gives the next save a valid main file to rotate, so the backup is a_ whatever the round
      // before left behind.
      save(a_);
      place(file(name), kind);
      save(b_);
      EXPECT_EQ(read_bytes(file("workspace.json")), json::write_pretty(b_));
      EXPECT_EQ(read_bytes(file("workspace.backup.json")), json::write_pretty(a_));
      if (entry != "workspace.damaged.json") {
        // The damaged copy is left out because a save need not touch it. symlink_status looks at
        // the link itself; a plain exists would follow a dangling link and report it as gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file(name)))) << "renamed into place or removed";
      }
      write_bytes(file("workspace.json"), "{ damaged");
      // Laid out a second time, since the save may have replaced or removed the first entry.
      place(file(name), kind);
      auto recovered = storage::recover_workspace(dir());
      ASSERT_TRUE(recovered.ok()) << recovered.error();
      EXPECT_EQ(read_bytes(file("workspace.json")), json::write_pretty(a_));
      if (entry == "workspace.damaged.json") {
        // A link here would pass the content check by being written through, so the entry must
        // have become a regular file of its own.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file(name))));
        EXPECT_EQ(read_bytes(file(name)), "{ damaged");
      }
      if (entry == "recovery.tmp") {
        EXPECT_FALSE(fs::exists(fs::symlink_status(file(name)))) << "renamed into place";
      }
      EXPECT_EQ(read_bytes(outside / "target"), "not to be touched");
      EXPECT_TRUE(fs::is_empty(outside / "folder"));
      EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "missing")));
    }
  }
}

// How a workspace file can be kept elsewhere: the link at `entry` leads, in the way `kind` names,
// to `target`, a file in another folder that may not exist yet.
void link_through(const fs::path& entry, const fs::path& target, const std::string& kind) {
  if (kind == "absolute link") {
    fs::create_symlink(target, entry);
  } else if (kind == "relative link") {
    // A relative link is resolved from the folder that holds it, so the path is worked out from
    // the entry's parent and not from the working directory.
    fs::create_symlink(fs::relative(target, entry.parent_path()), entry);
  } else {  // a chain: an absolute link to a relative one beside the target
    // For synced/api.json this makes synced/link-to-api.json, which leads to api.json, and the
    // entry leads to that. A save that resolved only one step would overwrite the middle link.
    const fs::path middle = target.parent_path() / ("link-to-" + target.filename().string());
    fs::create_symlink(target.filename(), middle);
    fs::create_symlink(middle, entry);
  }
}

TEST_F(WorkspaceFiles, LinkedMainFileAndBackupAreWrittenThroughTheirLinks) {
  const fs::path synced = temp_.path() / "synced";
  const fs::path main = synced / "api.json";
  const fs::path backup = synced / "api.backup.json";
  for (const std::string kind : {"absolute link", "relative link", "chain of links"}) {
    // When not dangling, main starts as c_, which the first save moves to the backup and the
    // second replaces with a_. When dangling, the first save creates the target. Both end with b_
    // in main and a_ in the backup.
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(kind + (dangling ? ", dangling" : ""));
      fs::remove_all(dir());
      fs::remove_all(synced);
      fs::create_directories(dir());
      fs::create_directories(synced);
      // Unlike the data directory, which a save narrows to 0700, the folder behind the links must
      // keep this mode.
      fs::permissions(synced, fs::perms(0755));
      if (!dangling) write_bytes(main, json::write_pretty(c_));
      link_through(file("workspace.json"), main, kind);
      link_through(file("workspace.backup.json"), backup, kind);
      // The links' own texts are kept to show later that the links survive: a rename onto
      // workspace.json itself would put a regular file in their place.
      const fs::path main_link = fs::read_symlink(file("workspace.json"));
      const fs::path backup_link = fs::read_symlink(file("workspace.backup.json"));
      // A link where the temporary file goes is replaced, never written through.
      const fs::path bait = temp_.path() / "bait";
      write_bytes(bait, "not to be touched");
      // The temporary name is built from the target's name and lies beside the target: api.json
      // gives .api.json.tolvane.tmp in the synced folder.
      fs::create_symlink(bait, synced / ".api.json.tolvane.tmp");

      save(a_);
      save(b_);
      EXPECT_EQ(read_bytes(main), json::write_pretty(b_));
      EXPECT_EQ(read_bytes(backup), json::write_pretty(a_));
      EXPECT_EQ(fs::read_symlink(file("workspace.json")), main_link);
      EXPECT_EQ(fs::read_symlink(file("workspace.backup.json")), backup_link);
      EXPECT_EQ(mode_of(main), 0600u);
      EXPECT_EQ(mode_of(backup), 0600u);
      EXPECT_EQ(mode_of(synced), 0755u) << "the user's folder keeps its mode";
      EXPECT_EQ(read_bytes(bait), "not to be touched");
      EXPECT_FALSE(fs::exists(fs::symlink_status(synced / ".api.json.tolvane.tmp")));
      EXPECT_FALSE(fs::exists(fs::symlink_status(synced / ".api.backup.json.tolvane.tmp")));
      EXPECT_FALSE(fs::exists(fs::symlink_status(file("workspace.tmp"))));
      auto loaded = storage::load_workspace(dir());
      ASSERT_TRUE(loaded.ok()) << loaded.error();
      EXPECT_EQ(*loaded, b_);

      write_bytes(main, "{ damaged");
      auto recovered = storage::recover_workspace(dir());
      ASSERT_TRUE(recovered.ok()) << recovered.error();
      EXPECT_EQ(*recovered, a_);
      EXPECT_EQ(read_bytes(main), json::write_pretty(a_));
      EXPECT_EQ(fs::read_symlink(file("workspace.json")), main_link);
      // The damaged copy goes to the data directory even though the damaged file lies behind a
      // link.
      EXPECT_EQ(read_bytes(file("workspace.damaged.json")), "{ damaged");
      EXPECT_FALSE(fs::exists(fs::symlink_status(synced / ".api.json.tolvane.tmp")));
    }
  }
}

// The refusal of a workspace file where no file can be written, naming the file as it stands.
std::string unwritable(const fs::path& entry, const std::string& problem) {
  // The endings differ: a refused backup promises only that the project file is unchanged, a
  // refused main file that no file is.
  if (entry.filename() == "workspace.backup.json") {
    return "Yedek dosyası " + entry.string() + " yazılamıyor: " + problem +
           " Proje dosyası değiştirilmedi.";
  }
  return "Proje dosyası " + entry.string() + " yazılamıyor: " + problem +
         " Hiçbir dosya değiştirilmedi.";
}

TEST_F(WorkspaceFiles, PlaceWhereNoFileCanBeWrittenFailsTheSaveNamingItAndTouchesNothing) {
  const fs::path folder = temp_.path() / "folder";
  const fs::path missing = temp_.path() / "missing";
  // lay_out puts the obstacle at the entry, and problem is the sentence that unwritable() sets
  // between the file's name and its ending.
  struct Case {
    const char* kind;
    std::function<void(const fs::path& entry)> lay_out;
    std::string problem;
  };
  // The messages name resolved paths, hence weakly_canonical, which also accepts paths that do not
  // exist, as neither folder does yet at this point.
  const Case cases[] = {
      {"folder", [](const fs::path& entry) { fs::create_directory(entry); }, "Bu bir klasör."},
      {"link to a folder", [&](const fs::path& entry) { fs::create_symlink(folder, entry); },
       "Bir klasöre bağlanıyor: " + fs::weakly_canonical(folder).string() + "."},
      {"link into a missing folder",
       [&](const fs::path& entry) { fs::create_symlink(missing / "api.json", entry); },
       "Var olmayan bir klasöre bağlanıyor: " + fs::weakly_canonical(missing).string() + "."},
      {"loop",
       [this](const fs::path& entry) {
         // Both links are relative to the data directory: the entry leads to other.json and
         // other.json back to the entry.
         fs::create_symlink("other.json", entry);
         fs::create_symlink(entry.filename(), file("other.json"));
       },
       "Bağlantıları bir döngüye giriyor ya da çok uzun bir zincir oluşturuyor."},
  };
  for (const std::string entry : {"workspace.json", "workspace.backup.json"}) {
    for (const auto& [kind, lay_out, problem] : cases) {
      SCOPED_TRACE(entry + ", " + kind);
      const bool on_main = entry == "workspace.json";
      fs::remove_all(dir());
      fs::remove_all(folder);
      fs::create_directories(dir());
      fs::create_directories(folder);
      lay_out(dir() / entry);
      // symlink_status records the entry itself; following the loop would fail.
      const fs::file_status laid_out = fs::symlink_status(dir() / entry);
      // A valid main file beside a broken backup: the backup would be written.
      const std::string other = on_main ? "workspace.backup.json" : "workspace.json";
      write_bytes(dir() / other, json::write_pretty(a_));
      // The recovery runs on the layout the refused save leaves, so it also depends on that save
      // having changed nothing.
      for (const bool recovery : {false, true}) {
        auto result =
            recovery ? storage::recover_workspace(dir()) : storage::save_workspace(dir(), b_);
        ASSERT_FALSE(result.ok());
        // With the obstacle on the backup, a recovery finds no backup to read and says so. In the
        // other three combinations the refusal names the blocked place.
        EXPECT_EQ(result.error(), recovery && !on_main ? "Kurtarılabilir yedek bulunamadı."
                                                       : unwritable(dir() / entry, problem));
      }
      EXPECT_EQ(fs::symlink_status(dir() / entry).type(), laid_out.type());
      EXPECT_EQ(read_bytes(dir() / other), json::write_pretty(a_));
      EXPECT_TRUE(fs::is_empty(folder));
      // The folder a link leads to must not be created on the user's behalf.
      EXPECT_FALSE(fs::exists(missing));
      EXPECT_FALSE(fs::exists(fs::symlink_status(file("workspace.tmp"))));
      EXPECT_FALSE(fs::exists(fs::symlink_status(file("recovery.tmp"))));
      EXPECT_FALSE(fs::exists(fs::symlink_status(file("workspace.damaged.json"))));
    }
  }
}

}  // namespace
