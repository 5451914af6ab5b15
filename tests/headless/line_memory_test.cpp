// tolvane-http under an address-space limit: a line that would take many times its size as a
// tree is answered within a few times its size, a request the memory cannot hold fails alone, and
// a line whose id the memory cannot hold ends the run the way a line over the length limit does.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "http_process.h"

namespace {

using headlesstest::run_http;

constexpr std::size_t kMiB = 1024 * 1024;
const std::string kInvalidInput = "Geçersiz istek verisi.";

// `count` copies of `item`, separated by commas.
std::string joined(std::string_view item, std::size_t count) {
  std::string out;
  out.reserve(count * (item.size() + 1));
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out.push_back(',');
    out += item;
  }
  return out;
}

std::string error_line(std::string_view error, std::string_view id) {
  return R"({"error":")" + std::string(error) + R"(","id":)" + std::string(id) + "}\n";
}

// Outputs of many megabytes are compared without printing them.
testing::AssertionResult same_output(const std::string& out, const std::string& expected) {
  if (out == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "output of " << out.size() << " bytes, expected " << expected.size()
         << "; it ends with "
         << testing::PrintToString(out.substr(out.size() - std::min<std::size_t>(out.size(), 120)));
}

// 28,000,003 bytes of text; as a tree of 40-byte nodes it took over a gigabyte.
const std::string& numbers_id() {
  static const std::string id = "[" + joined("1", 14'000'000) + "]";
  return id;
}

TEST(HttpRunnerMemory, AnswersAnIdOfMillionsOfNumbersInAboutTenTimesItsLine) {
  auto run = run_http({}, R"({"id":)" + numbers_id() + "}\n" + R"({"id":2})" + "\n",
                      {.address_space = 300 * kMiB});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(same_output(
      run.out, error_line(kInvalidInput, numbers_id()) + error_line(kInvalidInput, "2")));
}

TEST(HttpRunnerMemory, ARequestTheMemoryCannotHoldFailsAloneAndTheRunGoesOn) {
  // Each part is 11 bytes of text and some 180 as a record: 2.5 million of them cannot fit.
  const std::string line =
      R"({"input":{"method":"GET","url":"http://","headers":[],"timeout":5,"multipart":[)" +
      joined(R"(["","",""])", 2'500'000) + R"(]},"id":1})" + "\n";
  auto run = run_http({}, line + R"({"id":2})" + "\n", {.address_space = 300 * kMiB});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, error_line("Request too large", "1") + error_line(kInvalidInput, "2"));
}

TEST(HttpRunnerMemory, ALineWhoseIdTheMemoryCannotHoldEndsTheRun) {
  auto run = run_http({},
                      R"({"id":2})"
                      "\n"
                      R"({"id":)" +
                          numbers_id() +
                          "}\n"
                          R"({"id":3})"
                          "\n",
                      {.address_space = 100 * kMiB});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Request too large\n");
  EXPECT_EQ(run.out, error_line(kInvalidInput, "2"));
}

}  // namespace
