// A test suite whose tests share one virtual display: started before the suite's first test and
// stopped after its last, so each test starts its own app on it without paying for a new server.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "desktop_session.h"

namespace smoke {

class DisplaySuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = VirtualDisplay::start(); }
  static void TearDownTestSuite() { display_.reset(); }

  static inline std::unique_ptr<VirtualDisplay> display_;
};

}  // namespace smoke
