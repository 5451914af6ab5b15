/*
 * Exercises picking a file for upload and saving text or binary content, with scripted dialogs in
 * place of real ones. A test sets the answer the dialogs will give, calls the command, and then
 * checks the returned message, the files on disk, how often a dialog opened and what the registry
 * of chosen files now admits. The global allocation functions are replaced so that a single
 * allocation can be made to fail, which is how a registry with a broken lock is produced. Messages
 * are compared word for word.
 */
#include "uploads/file_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#include "../headless/scratch_dir.h"
#include "base64/base64.h"

namespace {

// Set to make the next allocation on this thread fail, as running out of memory would.
thread_local bool fail_next_allocation = false;

}  // namespace

// Stands in for the allocator of the whole test program. The flag belongs to one thread and is
// cleared before the throw, so exactly one allocation fails and handling the exception can
// allocate again.
void* operator new(std::size_t size) {
  if (fail_next_allocation) {
    fail_next_allocation = false;
    throw std::bad_alloc();
  }
  // malloc may return null for a size of 0, but operator new must return a real pointer, so such a
  // request asks for one byte.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// Memory now comes from malloc, so both forms of delete have to give it back with free.
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

namespace {

using Choice = tolvane::Result<std::optional<uploads::Location>>;

const std::string kNotChosen =
    "Dosya erişimini onaylamak için dosyayı bu uygulama oturumunda yeniden seçin.";
const std::string kNotUploadable = "Dosya 20 MB sınırını aşıyor veya normal dosya değil.";
// The two saves word a failed write differently, so each has its own text.
const std::string kTextNotWritten = "Dosya kaydedilemedi. Konum izinlerini kontrol edin.";
const std::string kBinaryNotWritten = "Dosya kaydedilemedi.";

// Success becomes an empty string, which lets one expected-text column in a table cover both
// outcomes.
std::string message(const auto& result) {
  return result.ok() ? "" : result.error();
}

// Binary mode keeps every byte as stored. A file that cannot be opened reads as empty, so where
// existence matters the tests check it separately.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string repeated(std::string_view text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// A registry whose lock an insertion left by an exception, as an allocation failing inside it.
void break_registry(uploads::AllowedFiles& allowed) {
  // The path is built before the flag is set and then moved, so that making it cannot use up the
  // failure meant for the insertion.
  std::string path = "/broken";
  fail_next_allocation = true;
  try {
    (void)allowed.add(std::move(path));
  } catch (const std::bad_alloc&) {
  }
  // If add made no allocation the flag would still be set and would hit some later, unrelated one.
  fail_next_allocation = false;
}

TEST(SuggestedFileName, KeepsOnlyTheLastComponentWithSeparatorsReplaced) {
  struct Case {
    std::string name;
    std::string expected;
  };
  // For "reports/2024:05.json" the part after the slash is kept and its colon becomes a dash. A
  // backslash does not divide components, so the whole "C:\Users\me\out.bin" stays, with a dash
  // for the colon and for each backslash. Trailing slashes are dropped first, and a name that then
  // comes down to "." or ".." gives an empty suggestion, while "..a" is an ordinary name.
  const Case cases[] = {
      {"reports/2024:05.json", "2024-05.json"},
      {"a\\b.txt", "a-b.txt"},
      {"response.json", "response.json"},
      {"/abs/dir/file.txt", "file.txt"},
      {"dir/", "dir"},
      {"dir//", "dir"},
      {"C:\\Users\\me\\out.bin", "C--Users-me-out.bin"},
      {"", ""},
      {"/", ""},
      {"..", ""},
      {"a/..", ""},
      {"a/../", ""},
      {".", ""},
      {"..a", "..a"},
      {"a/.b", ".b"},
      {"yanıt ü.txt", "yanıt ü.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(uploads::suggested_file_name(c.name), c.expected) << c.name;
}

// A scratch directory, a registry, and dialogs that give `answer` and count how often they open.
class FileCommandsTest : public testing::Test {
 protected:
  // The first dialog picks a file and the second, which is given a suggested name, saves one. Both
  // refer to the fixture and read answer_ when they open, so a test may change the answer between
  // calls.
  uploads::Dialogs dialogs() {
    return uploads::Dialogs{[this] {
                              ++opened_;
                              return answer_;
                            },
                            [this](const std::string& suggested) {
                              ++opened_;
                              suggested_ = suggested;
                              return answer_;
                            }};
  }
  void choose(const std::string& path, bool local = true) {
    answer_ = std::optional<uploads::Location>(uploads::Location{path, local});
  }
  void cancel() { answer_ = std::optional<uploads::Location>(); }

  std::string canonical(const std::string& path) {
    auto result = uploads::canonical_path(path);
    EXPECT_TRUE(result.ok()) << path;
    return result.ok() ? *result : std::string();
  }
  // Whether the registry would admit a request naming `path`.
  std::string admitted(const std::string& path) { return message(allowed_.admit({path})); }

  // Extending an empty file with truncate gives it the wanted size without writing that many
  // bytes.
  std::string sparse_file(const std::string& name, off_t size) {
    const std::string path = dir_.write(name, "");
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
  }

  headlesstest::ScratchDir dir_;
  uploads::AllowedFiles allowed_;
  // Starts as a failure, so a test that forgets to set an answer sees a failed dialog and not a
  // cancelled one.
  Choice answer_ = tolvane::fail("not answered");
  int opened_ = 0;
  std::string suggested_;
};

TEST_F(FileCommandsTest, PickingALinkRecordsAndReturnsItsTarget) {
  const std::string target = dir_.write("target.bin", "abc");
  const std::string link = (dir_.path() / "link.txt").string();
  std::filesystem::create_symlink(target, link);
  choose(link);

  auto picked = uploads::pick_upload(dialogs(), allowed_);
  ASSERT_TRUE(picked.ok()) << picked.error();
  ASSERT_TRUE(picked->has_value());
  const std::string real = canonical(target);
  EXPECT_EQ((*picked)->path, real);
  EXPECT_EQ((*picked)->filename, "target.bin");
  EXPECT_EQ((*picked)->size, 3u);
  EXPECT_EQ(uploads::write_picked_file(*picked),
            "{\"path\":\"" + real + "\",\"filename\":\"target.bin\",\"size\":3}");
  // The registry holds the resolved path. The link is admitted as well because it resolves to that
  // same path.
  EXPECT_EQ(admitted(target), "");
  EXPECT_EQ(admitted(link), "");
}

TEST_F(FileCommandsTest, PicksOnlyRegularFilesUpToTwentyMillionBytes) {
  struct Case {
    std::string name;
    std::string path;
    std::string expected;  // "" when picked
  };
  const std::string folder = (dir_.path() / "folder").string();
  std::filesystem::create_directory(folder);
  const std::string dangling = (dir_.path() / "dangling").string();
  std::filesystem::create_symlink(dir_.path() / "gone", dangling);
  // The limit is inclusive: 20,000,000 bytes pass and 20,000,001 do not. A folder and a device
  // exist but are not regular files, so they get the same message as a file that is too large.
  const Case cases[] = {
      {"exactly the limit", sparse_file("limit.bin", 20'000'000), ""},
      {"one byte over", sparse_file("over.bin", 20'000'001), kNotUploadable},
      {"empty file", dir_.write("empty.txt", ""), ""},
      {"folder", folder, kNotUploadable},
      {"device", "/dev/null", kNotUploadable},
      {"missing", (dir_.path() / "missing.txt").string(), "Dosya okunamadı."},
      {"dangling link", dangling, "Dosya okunamadı."},
  };
  for (const auto& c : cases) {
    choose(c.path);
    auto picked = uploads::pick_upload(dialogs(), allowed_);
    EXPECT_EQ(message(picked), c.expected) << c.name;
    if (c.expected.empty()) {
      EXPECT_EQ(admitted(c.path), "") << c.name;
      ASSERT_TRUE(picked.ok() && picked->has_value()) << c.name;
      EXPECT_EQ((*picked)->size, std::filesystem::file_size(c.path)) << c.name;
    } else if (c.expected == kNotUploadable) {
      // A refused file must not have been registered along the way. The two paths that lead to no
      // file are left out, since the upload check answers a missing path with another message.
      EXPECT_EQ(admitted(c.path), kNotChosen) << c.name;
    }
  }
}

TEST_F(FileCommandsTest, PickDialogOutcomesOtherThanAFileRegisterNothing) {
  const std::string file = dir_.write("file.txt", "x");
  struct Case {
    std::string name;
    Choice answer;
    std::string expected;
  };
  // The non-local answer names a file that exists and could be picked, so the local flag alone
  // causes the refusal.
  const Case cases[] = {
      {"failed dialog", tolvane::fail("no display"), "Dosya seçimi açılamadı."},
      {"non-local", std::optional<uploads::Location>(uploads::Location{file, false}),
       "Yerel dosya seçin."},
      {"cancelled", std::optional<uploads::Location>(), ""},
  };
  for (const auto& c : cases) {
    answer_ = c.answer;
    auto picked = uploads::pick_upload(dialogs(), allowed_);
    EXPECT_EQ(message(picked), c.expected) << c.name;
    // Cancelling is a success without a file, and its reply is written as null.
    if (picked.ok()) {
      EXPECT_EQ(uploads::write_picked_file(*picked), "null") << c.name;
    }
    EXPECT_EQ(admitted(file), kNotChosen) << c.name;
  }
}

TEST_F(FileCommandsTest, ABrokenRegistryRefusesThePick) {
  break_registry(allowed_);
  // Makes sure the lock is really broken before the pick is tried. The path "/" exists, so the
  // refusal cannot come from a missing file.
  ASSERT_EQ(admitted("/"), "Dosya kaydı kilitli.");
  choose(dir_.write("file.txt", "x"));
  EXPECT_EQ(message(uploads::pick_upload(dialogs(), allowed_)), "Dosya kaydı kilitli.");
}

TEST_F(FileCommandsTest, ABrokenRegistryRefusesAnOpenedFileEvenIfChosen) {
  const std::string file = dir_.write("file.txt", "x");
  // The file is registered while the registry still works, so its later refusal comes from the
  // lock and not from a missing entry.
  ASSERT_TRUE(allowed_.add(canonical(file)).ok());
  break_registry(allowed_);
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(message(allowed_.admit_open(fd)), "Dosya kaydı kilitli.");
  ::close(fd);
}

TEST_F(FileCommandsTest, NamesThatAreNotUtf8AreRepliedAsTextAndRegisteredAsTheyAre) {
  // The single byte E9 followed by a dot is not valid UTF-8.
  const std::string file = dir_.write("caf\xE9.txt", "1234");
  choose(file);
  auto picked = uploads::pick_upload(dialogs(), allowed_);
  ASSERT_TRUE(picked.ok() && picked->has_value());
  // The reply shows U+FFFD in place of the bad byte, so the expected path is put together from the
  // resolved folder and that spelling. The registry keeps the raw bytes, and the raw path is
  // therefore admitted below.
  const std::string shown = canonical(dir_.path().string()) + "/caf\uFFFD.txt";
  EXPECT_EQ(uploads::write_picked_file(*picked),
            "{\"path\":\"" + shown + "\",\"filename\":\"caf\uFFFD.txt\",\"size\":4}");
  EXPECT_EQ(admitted(file), "");
}

TEST_F(FileCommandsTest, SavesTextOfAtMostTwentyFiveMillionBytesBeforeAnyDialog) {
  const std::string target = (dir_.path() / "out.txt").string();
  choose(target);
  // Exactly the limit must be saved; the second half adds one byte and must be refused.
  const std::string limit(25'000'000, 'a');
  auto saved = uploads::save_text_file(dialogs(), "exports/big:1.txt", limit);
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_TRUE(*saved);
  EXPECT_EQ(suggested_, "big-1.txt");
  EXPECT_EQ(std::filesystem::file_size(target), limit.size());

  // The first save opened a dialog and wrote the target. Both traces are cleared so that a zero
  // count and a missing file can prove the refusal came before any dialog.
  opened_ = 0;
  std::filesystem::remove(target);
  EXPECT_EQ(message(uploads::save_text_file(dialogs(), "big.txt", limit + "a")),
            "Kaydedilecek içerik 25 MB sınırını aşıyor.");
  EXPECT_EQ(opened_, 0);
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(FileCommandsTest, SavingReplacesTheWholeContent) {
  // The old content is 26 bytes and the new text 8, so a file that was not cut to its new length
  // would keep a visible tail.
  const std::string target = dir_.write("out.txt", "old content that is longer");
  choose(target);
  ASSERT_TRUE(uploads::save_text_file(dialogs(), "out.txt", "ğü new").ok());
  EXPECT_EQ(read_file(target), "ğü new");

  // Covers all 256 byte values, among them zero and both line-ending characters, which a text
  // conversion on the way could change.
  std::string all_bytes;
  for (int byte = 0; byte < 256; ++byte) all_bytes += static_cast<char>(byte);
  ASSERT_TRUE(uploads::save_binary_file(dialogs(), "out.bin", base64::encode(all_bytes)).ok());
  EXPECT_EQ(read_file(target), all_bytes);

  // Empty content is valid and leaves an empty file, not a missing one.
  ASSERT_TRUE(uploads::save_binary_file(dialogs(), "out.bin", "").ok());
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(std::filesystem::file_size(target), 0u);
}

using Save = tolvane::Result<bool> (*)(const uploads::Dialogs&, std::string_view, std::string_view);

TEST_F(FileCommandsTest, BothSavesAnswerTheDialogAndTheWriteWithTheirMessages) {
  struct Kind {
    std::string name;
    Save save;
    std::string contents;
    std::string not_written;
  };
  // The binary contents have to be valid Base64, because they are checked before the dialog and a
  // bad text would never reach the cases below.
  const Kind kinds[] = {
      {"text", &uploads::save_text_file, "text", kTextNotWritten},
      {"binary", &uploads::save_binary_file, "Ynl0ZXM=", kBinaryNotWritten},
  };
  const std::string target = (dir_.path() / "out").string();
  const std::string folder = (dir_.path() / "folder").string();
  std::filesystem::create_directory(folder);
  for (const auto& kind : kinds) {
    struct Case {
      std::string name;
      Choice answer;
      std::string expected;
    };
    const auto at = [](const std::string& path, bool local = true) -> Choice {
      return std::optional<uploads::Location>(uploads::Location{path, local});
    };
    const Case cases[] = {
        {"cancelled", std::optional<uploads::Location>(), ""},
        {"failed dialog", tolvane::fail("no display"), "Kaydetme penceresi açılamadı."},
        {"non-local", at(target, false), "Yerel dosya konumu seçin."},
        {"a folder", at(folder), kind.not_written},
        {"in a missing folder", at((dir_.path() / "missing" / "out").string()), kind.not_written},
        {"empty path", at(""), kind.not_written},
    };
    for (const auto& c : cases) {
      answer_ = c.answer;
      opened_ = 0;
      auto saved = kind.save(dialogs(), "reports/x.json", kind.contents);
      EXPECT_EQ(message(saved), c.expected) << kind.name << ": " << c.name;
      // A save that succeeds without writing, as after a cancel, answers false; true is kept for a
      // written file.
      if (saved.ok()) {
        EXPECT_FALSE(*saved) << kind.name << ": " << c.name;
      }
      EXPECT_EQ(opened_, 1) << kind.name << ": " << c.name;
      EXPECT_EQ(suggested_, "x.json");
      // Holds for the non-local case too, whose answer names this very target.
      EXPECT_FALSE(std::filesystem::exists(target)) << kind.name << ": " << c.name;
    }
  }
}

TEST_F(FileCommandsTest, BinaryContentsAreCheckedBeforeAnyDialog) {
  const std::string target = (dir_.path() / "out.bin").string();
  choose(target);
  struct Case {
    std::string name;
    std::string contents;
    std::string expected;
  };
  // In "YR==" the letter R stands for 17, binary 010001. With two padding signs its last four bits
  // belong to no byte and must be zero, so the text is refused although its length is right. The
  // 7,000,001 characters are not a multiple of four either, so getting the limit message shows
  // that the length is judged before the decoding.
  const Case cases[] = {
      {"no padding", "YQ", "Geçersiz binary yanıt."},
      {"stray bits", "YR==", "Geçersiz binary yanıt."},
      {"whitespace", "YQ==\n", "Geçersiz binary yanıt."},
      {"url alphabet", "-_8=", "Geçersiz binary yanıt."},
      {"one character too many", std::string(7'000'001, 'A'), "Dosya kaydetme sınırı aşıldı."},
      // Counted in characters: 3,500,001 two-byte characters pass the limit and fail to decode.
      {"non-ASCII within the limit", repeated("é", 3'500'001), "Geçersiz binary yanıt."},
  };
  for (const auto& c : cases) {
    opened_ = 0;
    EXPECT_EQ(message(uploads::save_binary_file(dialogs(), "out.bin", c.contents)), c.expected)
        << c.name;
    EXPECT_EQ(opened_, 0) << c.name;
    EXPECT_FALSE(std::filesystem::exists(target)) << c.name;
  }

  // Exactly the limit passes: every four characters give three bytes, so 7,000,000 characters
  // become 5,250,000 bytes.
  auto saved = uploads::save_binary_file(dialogs(), "out.bin", std::string(7'000'000, 'A'));
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_EQ(std::filesystem::file_size(target), 5'250'000u);
}

}  // namespace
