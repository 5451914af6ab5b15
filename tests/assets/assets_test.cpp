/*
 * Checks the embedded asset table against the built interface folder in both directions: each
 * regular file on disk is looked up and unpacked, then the counts are compared so the table can
 * hold nothing extra.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "assets/embedded.h"

namespace {

namespace fs = std::filesystem;

// Every file of the built interface is in the table, by its relative path, and decompresses to
// exactly the bytes on disk.
TEST(EmbeddedAssets, HoldEveryBuiltFileByteForByte) {
  const fs::path dist = TOLVANE_UI_DIST;
  // Stops here with the folder's name when it has not been built, as iterating a missing directory
  // would throw.
  ASSERT_TRUE(fs::exists(dist / "index.html")) << dist;
  std::size_t on_disk = 0;
  for (const auto& item : fs::recursive_directory_iterator(dist)) {
    if (!item.is_regular_file()) continue;
    ++on_disk;
    const std::string path = fs::relative(item.path(), dist).generic_string();
    const assets::EmbeddedFile* file = assets::find_embedded(path);
    ASSERT_NE(file, nullptr) << path;
    std::ifstream in(item.path(), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto unpacked = assets::decompress(*file);
    ASSERT_TRUE(unpacked.ok()) << unpacked.error();
    EXPECT_EQ(*unpacked, bytes) << path;
    // Brotli can make a tiny or incompressible file slightly larger, hence the 16 bytes of slack.
    EXPECT_LT(file->brotli.size(), bytes.size() + 16) << path;
  }
  EXPECT_EQ(assets::embedded_files().size(), on_disk);
}

TEST(EmbeddedAssets, FindsOnlyExactPaths) {
  EXPECT_NE(assets::find_embedded("index.html"), nullptr);
  EXPECT_EQ(assets::find_embedded("/index.html"), nullptr);
  EXPECT_EQ(assets::find_embedded("index"), nullptr);
  EXPECT_EQ(assets::find_embedded(""), nullptr);
}

}  // namespace
