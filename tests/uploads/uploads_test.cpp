/*
 * Checks which files a request may upload, at two moments. Before sending, validate looks at the
 * paths a request names and compares them, once resolved, with the registry of chosen files. After
 * a file is opened, admit_open judges the descriptor itself, since the path may have come to mean
 * another file in between. The fixture supplies a chosen file, a link to it and a file never
 * chosen, and the tests register resolved paths, which is the form the registry compares.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "../headless/scratch_dir.h"
#include "uploads/allowed_files.h"
#include "uploads/validate.h"

namespace {

const std::string kNotFound = "Yükleme dosyası bulunamadı; tekrar seçin.";
const std::string kNotChosen =
    "Dosya erişimini onaylamak için dosyayı bu uygulama oturumunda yeniden seçin.";

// Only what the check depends on can be varied: the type, the path and whether the part is
// enabled.
engine::UploadField part(std::string type, std::optional<std::string> path, bool enabled = true) {
  return engine::UploadField{"field",         "text",       std::move(type),
                             std::move(path), std::nullopt, enabled};
}

// picked.txt is the chosen file; link.txt points at it; other.txt was never chosen.
class UploadCheckTest : public testing::Test {
 protected:
  UploadCheckTest() {
    picked_ = dir_.write("picked.txt", "p");
    other_ = dir_.write("other.txt", "o");
    // The folder must exist for "sub/../picked.txt" to resolve, because resolving a path visits
    // each component.
    std::filesystem::create_directory(dir_.path() / "sub");
    link_ = (dir_.path() / "link.txt").string();
    std::filesystem::create_symlink(picked_, link_);
  }

  std::string canonical(const std::string& path) {
    auto result = uploads::canonical_path(path);
    EXPECT_TRUE(result.ok()) << path << ": " << result.error();
    return result.ok() ? *result : std::string();
  }

  headlesstest::ScratchDir dir_;
  std::string picked_, other_, link_;
};

TEST_F(UploadCheckTest, AdmitsOnlyChosenFilesByAnyPathToThem) {
  const std::string missing = (dir_.path() / "missing.txt").string();
  const std::string dotted = (dir_.path() / "sub" / ".." / "picked.txt").string();
  struct Case {
    const char* name;
    std::optional<std::string> file_path;
    std::vector<engine::UploadField> parts;
    std::string expected;  // "" for success
  };
  // Only enabled parts whose type is exactly "file" and which have a path are checked, so "FILE"
  // and "text" pass. The body path comes before the parts, and the parts go in order; the first
  // refusal decides the message. With a missing body path and an unchosen part the answer is
  // therefore "not found".
  const Case cases[] = {
      {"no files", std::nullopt, {part("text", std::nullopt)}, ""},
      {"by its own path", picked_, {}, ""},
      {"through dot-dot", dotted, {}, ""},
      {"through a link", std::nullopt, {part("file", link_)}, ""},
      {"never chosen", other_, {}, kNotChosen},
      {"missing", missing, {}, kNotFound},
      {"empty path", "", {}, kNotFound},
      {"NUL inside", picked_ + std::string("\0x", 2), {}, kNotFound},
      {"enabled file part",
       std::nullopt,
       {part("file", picked_), part("file", other_)},
       kNotChosen},
      {"filePath before parts", missing, {part("file", other_)}, kNotFound},
      {"parts in order", std::nullopt, {part("file", missing), part("file", other_)}, kNotFound},
      {"disabled part", picked_, {part("file", other_, false)}, ""},
      {"type in other case", std::nullopt, {part("FILE", other_)}, ""},
      {"text part with a path", std::nullopt, {part("text", other_)}, ""},
      {"file part without path", std::nullopt, {part("file", std::nullopt)}, ""},
  };
  const uploads::AllowedFiles allowed({canonical(picked_)});
  for (const auto& c : cases) {
    engine::RequestInput input;
    input.file_path = c.file_path;
    input.multipart = c.parts;
    auto checked = uploads::validate(input, allowed);
    EXPECT_EQ(checked.ok() ? "" : checked.error(), c.expected) << c.name;
  }
}

TEST_F(UploadCheckTest, AnEmptyRegistryAdmitsOnlyRequestsWithoutFiles) {
  const uploads::AllowedFiles empty;
  engine::RequestInput input;
  // A disabled part is not looked up, so even an empty registry lets it through.
  input.multipart = {part("file", picked_, false)};
  EXPECT_TRUE(uploads::validate(input, empty).ok());
  input.file_path = picked_;
  auto checked = uploads::validate(input, empty);
  ASSERT_FALSE(checked.ok());
  EXPECT_EQ(checked.error(), kNotChosen);
}

TEST_F(UploadCheckTest, AFileChosenThroughALinkAndThenDeletedIsNotFound) {
  uploads::AllowedFiles allowed;
  // What gets registered is the link's target, so the file is admitted below under its own path.
  ASSERT_TRUE(allowed.add(canonical(link_)).ok());
  engine::RequestInput input;
  input.file_path = picked_;
  // Passing first shows that the later refusal comes from the deletion alone. The path stays
  // registered, but it no longer resolves, and that is reported as not found, not as not chosen.
  EXPECT_TRUE(uploads::validate(input, allowed).ok());
  std::filesystem::remove(picked_);
  auto checked = uploads::validate(input, allowed);
  ASSERT_FALSE(checked.ok());
  EXPECT_EQ(checked.error(), kNotFound);
}

TEST_F(UploadCheckTest, CanonicalPathsAreAbsoluteAndResolved) {
  EXPECT_EQ(canonical(link_), canonical(picked_));
  // The relative path is taken from the current directory, which is where resolving it starts as
  // well.
  auto relative = std::filesystem::relative(picked_, std::filesystem::current_path());
  EXPECT_EQ(canonical(relative.string()), canonical(picked_));
  EXPECT_TRUE(std::filesystem::path(canonical(picked_)).is_absolute());
  EXPECT_EQ(canonical(dir_.path().string() + "/sub/."), canonical((dir_.path() / "sub").string()));
}

// A file open for one case of the descriptor check; closed with the object.
struct OpenFile {
  // Opening follows links, so the descriptor refers to the target and not to the link. A failed
  // open leaves -1, which the destructor skips.
  explicit OpenFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

TEST_F(UploadCheckTest, AdmitsAnOpenedFileOnlyWhileItIsAChosenFileAtItsChosenPath) {
  namespace fs = std::filesystem;
  // A hard link is a second name for the same file, so contents and identity match and only the
  // path differs.
  const std::string hard = (dir_.path() / "hard.txt").string();
  fs::create_hard_link(picked_, hard);
  // A chosen file whose name is what the kernel reports for picked.txt once that is removed.
  const std::string deleted_name = dir_.write("picked.txt (deleted)", "d");
  const std::string moved = (dir_.path() / "moved.txt").string();
  struct Case {
    const char* name;
    std::string open;
    // Runs between opening the file and asking the registry, the interval in which a path can
    // change its meaning.
    std::function<void()> after_open;
    std::string expected;  // "" for success
  };
  // The descriptor keeps referring to the file that was opened. Pointing the link elsewhere
  // changes nothing about it, and a rewrite in place keeps both file and path. After a replacement
  // the opened file has lost its name, and after a move it has one that was not chosen. The hard
  // link case has to come before the replacement, because afterwards hard.txt and the new
  // picked.txt are different files.
  const Case cases[] = {
      {"the chosen file", picked_, [] {}, ""},
      {"through a link to it", link_, [] {}, ""},
      {"its link pointed elsewhere after opening", link_,
       [&] {
         fs::remove(link_);
         fs::create_symlink(other_, link_);
       },
       ""},
      {"never chosen", other_, [] {}, kNotChosen},
      {"a second name of the chosen file", hard, [] {}, kNotChosen},
      {"rewritten in place after opening", picked_, [&] { dir_.write("picked.txt", "new"); }, ""},
      {"replaced by another file after opening", picked_,
       [&] {
         fs::copy_file(other_, moved);
         // The rename puts the copy in place of picked.txt in one step, while the descriptor still
         // holds the old file.
         fs::rename(moved, picked_);
       },
       kNotChosen},
      {"moved after opening", picked_, [&] { fs::rename(picked_, moved); }, kNotChosen},
      // The kernel then reports "picked.txt (deleted)", a chosen name of another file.
      {"removed after opening", picked_, [&] { fs::remove(picked_); }, kNotChosen},
  };
  for (const auto& c : cases) {
    // Every case starts from the same files: picked.txt, link.txt pointing at it, other.txt.
    fs::remove(moved);
    dir_.write("picked.txt", "p");
    fs::remove(link_);
    fs::create_symlink(picked_, link_);
    // Built anew for each case, after the files are restored, because resolving a path needs the
    // file to exist. The name ending in "(deleted)" is registered in every case, so the removal
    // case cannot pass merely because that name is unknown.
    const uploads::AllowedFiles allowed({canonical(picked_), canonical(deleted_name)});
    OpenFile file(c.open);
    ASSERT_GE(file.fd, 0) << c.name;
    c.after_open();
    auto admitted = allowed.admit_open(file.fd);
    EXPECT_EQ(admitted.ok() ? "" : admitted.error(), c.expected) << c.name;
  }
}

}  // namespace
