// A test's own installed executable in a scratch directory, a signing key and a release endpoint
// that the updater under test trusts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "headless/scratch_dir.h"
#include "updater/release_server.h"
#include "updater/test_signer.h"

namespace updatertest {

class ReleaseFixture : public testing::Test {
 protected:
  ReleaseFixture() : release_(scratch_.path()) {
    target_ = scratch_.write("tolvane-api", "old build");
  }

  // What the target file holds now.
  std::string installed() const {
    std::ifstream in(target_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  headlesstest::ScratchDir scratch_;
  TestSigner signer_;
  ReleaseServer release_;
  std::filesystem::path target_;
};

}  // namespace updatertest
