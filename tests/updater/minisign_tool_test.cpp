// Signatures made by the minisign tool itself (a throw-away key; the files are in data/), so that
// the reader is checked against the format as the tool writes it, not only against our signer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "shell/updater/minisign.h"

namespace {

namespace minisign = updater::minisign;

std::string data_file(const std::string& name) {
  std::ifstream in(std::string(TOLVANE_TEST_DATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MinisignToolSignatures, VerifyAsTheToolWroteThemAndFailWhenTheFileChanges) {
  auto key = minisign::parse_public_key(data_file("tool.pub"));
  ASSERT_TRUE(key) << key.error();
  const std::string package = data_file("package.bin");
  struct Case {
    const char* file;
    bool prehashed;
    const char* comment;
  };
  const Case cases[] = {
      {"prehashed.minisig", true, "timestamp:1797436800 version:2.0.0"},
      {"legacy.minisig", false, "version:2.0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto signature = minisign::parse_signature(data_file(c.file));
    ASSERT_TRUE(signature) << signature.error();
    EXPECT_EQ(signature->prehashed, c.prehashed);
    EXPECT_EQ(signature->trusted_comment, c.comment);
    EXPECT_TRUE(minisign::verify(*key, *signature, package));
    EXPECT_TRUE(minisign::names_version(signature->trusted_comment, "2.0.0"));
    EXPECT_FALSE(minisign::verify(*key, *signature, package + "x"));
    auto retold = *signature;
    retold.trusted_comment = "version:2.0.1";
    EXPECT_FALSE(minisign::verify(*key, retold, package));
  }
}

}  // namespace
