// A console reporter that also keeps each benchmark's adjusted real time, so a benchmark program
// can print the ratio of two of them after the run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }

  // Prints "<label>: <numerator / denominator>" when both ran.
  void print_ratio(const char* label, const std::string& numerator,
                   const std::string& denominator) {
    auto top = times_.find(numerator);
    auto bottom = times_.find(denominator);
    if (top != times_.end() && bottom != times_.end() && bottom->second > 0) {
      std::printf("%s: %.3f\n", label, top->second / bottom->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};
