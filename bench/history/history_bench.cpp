// Recording a typical exchange (2 KB request, 20 KB JSON response, 5 secret values) into a history
// that already holds 500 rows, prune included; and listing a page of 30 of those 500 rows. Each
// operation is timed on its own; the medians are printed after the run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "history/commands.h"
#include "history/database.h"
#include "history/record.h"

namespace {

// The builders below pick these by index, so their order matters: 0 is the bearer token, 1 the
// api_key in the URLs, 2 and 3 go into the JSON bodies, 4 into the request path and the session
// headers. The third holds a space and a slash and the fourth non-ASCII letters, so their
// percent-encoded forms differ from the plain text.
const std::vector<std::string> kSecrets = {"tok_9f8e7d6c5b4a3f2e1d0c", "sk-live-ABCDEF123456",
                                           "p@ss w/rd!", "Gizli-Şifre-ü", "sess-0123456789abcdef"};

engine::RequestInput typical_request() {
  engine::RequestInput input;
  input.method = "POST";
  input.url = "https://api.example.com/v1/orders/sess-0123456789abcdef?api_key=" + kSecrets[1] +
              "&page=2&q=spring%20sale";
  input.headers = {{"Authorization", "Bearer " + kSecrets[0]},
                   {"Content-Type", "application/json"},
                   {"Accept", "application/json"},
                   {"X-Request-Id", "8c1f9a52-3f44-4d1e-9a0e-55b7c3f1e2aa"},
                   {"X-Session", kSecrets[4]},
                   {"Cookie", "sid=" + kSecrets[4]}};
  std::string body = R"({"customer":{"name":"Ayşe Yılmaz","password":")" + kSecrets[2] +
                     R"(","note":")" + kSecrets[3] + R"("},"items":[)";
  // The size is tested before each item, so the last one may pass the mark: an item with its comma
  // is 43 bytes, so a body of 1,899 bytes grows to 1,942, and the closing brackets make it 1,944.
  for (int i = 0; body.size() < 1900; ++i) {
    body += (i ? "," : "") + std::string(R"({"sku":"SKU-)") + std::to_string(1000 + i) +
            R"(","qty":2,"price":"19.90"})";
  }
  input.body = body + "]}";
  input.timeout = 30;
  input.redact_values = kSecrets;
  // Names the token in the response body built below. Its value is not among kSecrets, so this
  // pointer is the only thing in the request that marks it.
  input.redact_pointers = {"/session/token"};
  return input;
}

engine::ResponseOutput typical_response() {
  engine::ResponseOutput response;
  response.status = 200;
  response.status_text = "OK";
  response.headers = {{"content-type", "application/json"},
                      {"set-cookie", "sid=" + kSecrets[4] + "; HttpOnly"},
                      {"cache-control", "no-store"}};
  std::string body =
      R"({"session":{"token":"fresh-token-value","owner":")" + kSecrets[3] + R"("},"orders":[)";
  for (int i = 0; body.size() < 20000; ++i) {
    body += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) +
            R"(,"status":"shipped","total":"129.50","note":"ref )" + kSecrets[0] +
            R"(","lines":[{"sku":"SKU-1","qty":1},{"sku":"SKU-2","qty":3}]})";
  }
  response.body = body + "]}";
  response.size = response.body.size();
  response.elapsed_ms = 143;
  response.url = "https://api.example.com/v1/orders?api_key=" + kSecrets[1];
  response.content_type = "application/json";
  return response;
}

// A history database of 500 typical entries in a fresh temporary directory.
class FilledHistory {
 public:
  // The request and response are built once and reused by every record call, so building them is
  // not part of the timings. mkdtemp replaces the X characters inside pattern itself, which is why
  // dir_ is set only afterwards, and it must be set before the first record call because db()
  // derives the path from it. A setup failure aborts, as a partly filled history would give
  // misleading times.
  FilledHistory() : request_(typical_request()), response_(typical_response()) {
    std::string pattern = std::filesystem::temp_directory_path() / "tolvane-history-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    for (int i = 0; i < history::kHistoryLimit; ++i) {
      if (!record("fill-" + std::to_string(i)).ok()) std::abort();
    }
  }
  ~FilledHistory() {
    // The error_code overload reports a failed removal through ec instead of throwing, which would
    // end the program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The length of the id picks the collection, which spreads the rows over three of them: "fill-7"
  // has 6 characters and goes to collection-0, "fill-42" to collection-1 and "fill-123" to
  // collection-2.
  tolvane::Result<void> record(const std::string& id) {
    history::Context context{"collection-" + std::to_string(id.size() % 3), "request-1",
                             "Orders › Create", "env-1"};
    return history::record(db(), id, context, request_, &response_, std::nullopt);
  }
  std::filesystem::path db() const { return history::db_path(dir_); }

 private:
  std::filesystem::path dir_;
  engine::RequestInput request_;
  engine::ResponseOutput response_;
};

// Takes a copy because nth_element reorders its input. An even count gives the upper of the two
// middle values: with 4 samples, index 2, the third smallest.
double median_ms(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

// Runs `operation` once per iteration, timing each run, and reports the median as "median_ms".
template <class Operation>
void timed(benchmark::State& state, Operation operation) {
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!operation()) state.SkipWithError("operation failed");
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    samples.push_back(took.count());
  }
  state.counters["median_ms"] = median_ms(std::move(samples));
}

void BM_RecordInto500(benchmark::State& state) {
  FilledHistory history;
  // The counter gives every recorded row a new id, and the "new-" prefix keeps it apart from the
  // "fill-" rows.
  int next = 0;
  timed(state, [&] { return history.record("new-" + std::to_string(next++)).ok(); });
}
BENCHMARK(BM_RecordInto500)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListPageOf500(benchmark::State& state) {
  FilledHistory history;
  std::uint32_t offset = 0;
  timed(state, [&] {
    auto page = history::list_history(history.db(), offset, std::nullopt);
    // Steps through 16 full pages, 0, 30 and so on to 450, then 480 wraps to 0. An offset of 480
    // would leave only 20 of the 500 rows and fail the check for 30 below.
    offset = (offset + 30) % 480;
    return page.ok() && page->as_array().size() == 30;
  });
}
BENCHMARK(BM_ListPageOf500)->Iterations(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's median to print a summary after the run.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  // Results arrive in batches over the run, so the medians are gathered in the map until
  // print_medians. Runs without the counter are passed over.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      auto median = run.counters.find("median_ms");
      if (median != run.counters.end()) medians_[run.benchmark_name()] = median->second.value;
    }
  }
  void print_medians() const {
    for (const auto& [name, ms] : medians_) std::printf("median %s: %.3f ms\n", name.c_str(), ms);
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_medians();
  benchmark::Shutdown();
  return 0;
}
