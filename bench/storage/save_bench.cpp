// Latency of save_workspace for a 5 MB workspace, as autosave meets it: each save replaces the
// previous document, so it also reads, checks and scrubs the old main file into the backup.
// Every repetition is one save; the median of the repetitions is printed at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "json/writer.h"
#include "large_workspace.h"
#include "storage/commands.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDocumentBytes = 5u << 20;

// The scratch data directory lives under the system's temporary directory (TMPDIR to move it to
// another disk) and is removed at exit.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "tolvane-save-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = fs::path(pattern) / "data";
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_.parent_path(), ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void BM_SaveWorkspace(benchmark::State& state) {
  ScratchDirectory dir;
  const json::Value documents[2] = {storagetest::large_workspace(kDocumentBytes, 0),
                                    storagetest::large_workspace(kDocumentBytes, 1)};
  state.counters["bytes"] = static_cast<double>(json::write_pretty(documents[0]).size());
  if (dir.path().empty() || !storage::save_workspace(dir.path(), documents[0]).ok()) {
    state.SkipWithError("the first save failed");
    return;
  }
  int turn = 1;
  for (auto _ : state) {
    auto saved = storage::save_workspace(dir.path(), documents[turn]);
    if (!saved.ok()) {
      state.SkipWithError(saved.error().c_str());
      return;
    }
    turn = 1 - turn;
  }
}

// Prints the console output and remembers the median of the repetitions.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        median_ms_ = run.GetAdjustedRealTime();
      }
    }
  }
  double median_ms() const { return median_ms_; }

 private:
  double median_ms_ = -1;
};

}  // namespace

BENCHMARK(BM_SaveWorkspace)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(31);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.median_ms() >= 0) {
    std::printf("save_workspace median for a 5 MB workspace: %.1f ms\n", reporter.median_ms());
  }
  benchmark::Shutdown();
  return 0;
}
