// Parse + compact write of a 20 MB API-style JSON document: our document tree against
// nlohmann::json parse + dump of the same text. Prints the time ratio (ours / nlohmann).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "json/json.h"
#include "ratio_reporter.h"

namespace {

// A deterministic synthetic listing response: records with ids, texts (some non-ASCII and
// escaped), decimals, booleans, nulls, nested objects and tag arrays.
std::string make_document(std::size_t target_bytes) {
  // An xorshift generator with a fixed seed, so the text is the same on every run. The state must
  // not start at zero, since shifts and xors would keep it there.
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  // The doubled backslashes put JSON escapes into the text, so a parser has to decode them. The
  // lookups below use % 9, which must match the number of words.
  const char* words[] = {"alpha",
                         "beta",
                         "gamma",
                         "\xC3\xA7\xC4\x9F\xC4\xB1",
                         "delta",
                         "line\\nbreak",
                         "quote\\\"d",
                         "\xE2\x82\xAC"
                         "uro",
                         "omega"};
  std::string out = "{\"page\":1,\"items\":[";
  for (std::size_t i = 0; out.size() < target_bytes; ++i) {
    if (i) out += ',';
    std::uint64_t r = next();
    // One random number feeds the whole record; the shifts take different bits of it for different
    // fields. The score can come out as -0, when r is a multiple of 5000, which is still valid
    // JSON.
    out += "{\"id\":" + std::to_string(i) + ",\"uuid\":\"" + std::to_string(r) + "-" +
           std::to_string(r >> 17) + "\",\"name\":\"" + words[r % 9] + " " + words[(r >> 8) % 9] +
           "\",\"price\":" + std::to_string(r % 100000) + "." + std::to_string(r % 97) +
           ",\"ratio\":" + std::to_string((r >> 3) % 1000) +
           "e-3,\"active\":" + ((r & 1) ? "true" : "false") +
           ",\"deleted\":null,\"owner\":{\"login\":\"" + words[(r >> 12) % 9] + "\",\"score\":-" +
           std::to_string(r % 5000) + "},\"tags\":[\"" + words[(r >> 20) % 9] + "\",\"" +
           words[(r >> 24) % 9] + "\"," + std::to_string((r >> 30) % 100) + "],\"zeta\":\"" +
           words[(r >> 4) % 9] + "\"}";
  }
  // A 30-digit integer does not fit in 64 bits, so each parser also meets its path for oversized
  // numbers once per document.
  out += "],\"total\":123456789012345678901234567890}";
  return out;
}

// Built on the first call and shared by both benchmarks. The target is 20 * 1,048,576 = 20,971,520
// bytes, and the last record and the closing text take it slightly past that.
const std::string& document() {
  static const std::string text = make_document(20u << 20);
  return text;
}

void BM_TreeParseWrite(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto value = json::parse(text);
    if (!value.ok()) {
      state.SkipWithError(value.error().c_str());
      return;
    }
    std::string out = json::write_compact(*value);
    benchmark::DoNotOptimize(out);
  }
  // Counts the input text once per iteration, although each iteration both reads and writes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_NlohmannParseDump(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    auto value = nlohmann::json::parse(text);
    std::string out = value.dump();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

// With a minimum time the library picks the iteration count, so the two benchmarks may differ in
// it; the reporter compares times per iteration, which keeps the ratio meaningful.
BENCHMARK(BM_TreeParseWrite)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_NlohmannParseDump)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Asking for the size here also builds the document before any timed run.
  std::printf("document: %zu bytes\n", document().size());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("ratio (tree / nlohmann)", "BM_TreeParseWrite", "BM_NlohmannParseDump");
  benchmark::Shutdown();
  return 0;
}
