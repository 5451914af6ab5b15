// The host step of the URL parser: 100,000 plain ASCII hosts (the common case, which skips
// UTS #46 processing) and 100,000 international hosts (mapping, validation and Punycode).
// One iteration parses every host of its set once.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "url/host.h"

namespace {

constexpr std::size_t kHosts = 100'000;

// A small deterministic generator, so both sets are the same from run to run.
class Sequence {
 public:
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

template <std::size_t N>
std::string_view pick(const std::array<std::string_view, N>& items, std::uint64_t r) {
  return items[r % N];
}

constexpr std::array<std::string_view, 8> kAsciiWords{"api",     "Service", "static",   "auth",
                                                      "EU-west", "cdn",     "payments", "status"};
constexpr std::array<std::string_view, 6> kTlds{"com", "net", "org", "io", "COM", "dev"};

// "api-7.service.example42.com" and the like, some in capitals.
std::vector<std::string> ascii_hosts() {
  Sequence sequence;
  std::vector<std::string> hosts;
  hosts.reserve(kHosts);
  for (std::size_t i = 0; i < kHosts; ++i) {
    const std::uint64_t r = sequence.next();
    std::string host(pick(kAsciiWords, r));
    host += '-' + std::to_string(i % 97) + '.';
    if (r & 0x100) host += std::string(pick(kAsciiWords, r >> 12)) + '.';
    host += "example" + std::to_string((r >> 20) % 1000) + '.';
    host += pick(kTlds, r >> 32);
    hosts.push_back(std::move(host));
  }
  return hosts;
}

// Labels in several scripts: Latin with diacritics, capitals that map, Greek with final
// sigma, Cyrillic, CJK, Devanagari with a virama, Arabic and Hebrew (right to left), Hangul.
constexpr std::array<std::string_view, 12> kInternationalLabels{
    "b\u00FCcher",
    "M\u00DCNCHEN",
    "fa\u00DF",
    "\u03B2\u03CC\u03BB\u03BF\u03C2",
    "\u043F\u0440\u0438\u043C\u0435\u0440",
    "\u4F8B\u3048",
    "\u0915\u094D\u0937\u0947\u0924\u094D\u0930",
    "\u0645\u062B\u0627\u0644",
    "\u05D3\u05D5\u05D2\u05DE\u05D4",
    "\uD55C\uAD6D\uC5B4",
    "caf\u00E9",
    "\u0161kola"};

// "bücher-3.example.com", "пример.shop17.net" and the like: one international label beside
// ASCII ones, or two international labels.
std::vector<std::string> international_hosts() {
  Sequence sequence;
  std::vector<std::string> hosts;
  hosts.reserve(kHosts);
  for (std::size_t i = 0; i < kHosts; ++i) {
    const std::uint64_t r = sequence.next();
    std::string host(pick(kInternationalLabels, r));
    host += std::to_string(i % 89) + '.';
    if (r & 0x100) {
      host += std::string(pick(kInternationalLabels, r >> 12)) + '.';
    } else {
      host += "shop" + std::to_string((r >> 20) % 100) + '.';
    }
    host += pick(kTlds, r >> 32);
    hosts.push_back(std::move(host));
  }
  return hosts;
}

void parse_all(benchmark::State& state, const std::vector<std::string>& hosts) {
  for (const auto& host : hosts) {
    if (!url::parse_host(host, false).ok()) {
      state.SkipWithError(("refused host: " + host).c_str());
      return;
    }
  }
  for (auto _ : state) {
    for (const auto& host : hosts) {
      auto parsed = url::parse_host(host, false);
      benchmark::DoNotOptimize(parsed);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * hosts.size()));
}

void BM_AsciiHosts(benchmark::State& state) {
  static const std::vector<std::string> hosts = ascii_hosts();
  parse_all(state, hosts);
}

void BM_InternationalHosts(benchmark::State& state) {
  static const std::vector<std::string> hosts = international_hosts();
  parse_all(state, hosts);
}

}  // namespace

BENCHMARK(BM_AsciiHosts)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InternationalHosts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
