// The bench's console report, plus the goals as ratios of this run: each
// row's repetitions are kept, and after the run every goal's ratio is
// printed as the ratio of the two medians with the range of the
// per-repetition ratios beside it; then every level beside zlib and
// libdeflate, with the frontier's verdict on each level.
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
    void print_levels(std::FILE* out) const;
    // Instructions a pass, lines "ours 9 COUNT" (see bench/level_table.sh).
    bool read_instructions(const std::string& path);

  private:
    // Bytes per second of each repetition, by row name.
    std::map<std::string, std::map<int64_t, double>> speeds_;
    std::map<std::string, double> packed_bytes_;  // by row name
    std::map<std::string, double> instructions_;  // by row name
};

}  // namespace bench
