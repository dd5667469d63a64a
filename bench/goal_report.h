// The bench's console report, plus the goals as ratios of this run: each
// row's repetitions are kept, and after the run every goal's ratio is
// printed as the ratio of the two medians with the range of the
// per-repetition ratios beside it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class goal_report : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void print_goals(std::FILE* out) const;

  private:
    // Bytes per second of each repetition, by row name.
    std::map<std::string, std::map<int64_t, double>> speeds_;
};

}  // namespace bench
