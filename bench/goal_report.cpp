/*
 * Keeps the speed of each repetition as the benchmark library reports it, then prints ratios of
 * those speeds against fixed goals. ReportRuns gathers during the run and print_goals reads
 * afterwards, with `speeds_` as the link between them. Rows are matched by name, so a benchmark
 * that was renamed or filtered out drops its goal from the table.
 */
#include "goal_report.h"

#include <algorithm>

namespace bench {
namespace {

struct goal {
    const char* what;
    const char* ours;
    const char* theirs;
    // Lowest ours / theirs that meets the goal; 0.9 lets ours be a tenth slower.
    double at_least;
};

// Speed goals; the size goals are exact and come from packed_optimum.
constexpr goal GOALS[] = {
    {"1. compress, default level vs zlib 6", "compress/ours_memory/all", "compress/zlib_6/all", 1.0},
    {"1. (the same through the tool's callbacks)", "compress/ours_callbacks/all", "compress/zlib_6/all", 1.0},
    {"2. compress, best level vs zlib 9", "compress/ours_best/all", "compress/zlib_9/all", 1.0},
    {"3. decompress, buffer API vs libdeflate", "decompress/ours_buffer/all", "decompress/libdeflate/all",
     1.0},
    {"3. (the in-memory layer)", "decompress/ours_memory/all", "decompress/libdeflate/all", 1.0},
    {"3. decompress, tool's callbacks vs libdeflate", "decompress/ours_callbacks/all",
     "decompress/libdeflate/all", 0.9},
};

// Takes a copy to sort, and needs at least one value. {1, 5, 9} gives 5; {1, 2, 4, 8} gives (2 +
// 4) / 2 = 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

void goal_report::ReportRuns(const std::vector<Run>& runs) {
    for (const auto& r : runs) {
        // Aggregate runs such as the mean are left out, as they would pass for repetitions.
        if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
        const auto speed = r.counters.find("bytes_per_second");
        if (speed == r.counters.end()) continue;
        speeds_[r.run_name.function_name][r.repetition_index] = speed->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
}

void goal_report::print_goals(std::FILE* out) const {
    std::fprintf(out, "\n| goal | ours / theirs, medians | per-repetition range | repetitions | met |\n");
    std::fprintf(out, "|---|---|---|---|---|\n");
    for (const auto& g : GOALS) {
        const auto a = speeds_.find(g.ours);
        const auto b = speeds_.find(g.theirs);
        if (a == speeds_.end() || b == speeds_.end()) continue;
        std::vector<double> mine, theirs, ratios;
        for (const auto& [rep, speed] : a->second) mine.push_back(speed);
        for (const auto& [rep, speed] : b->second) theirs.push_back(speed);
        for (const auto& [rep, speed] : a->second)
            if (const auto other = b->second.find(rep); other != b->second.end())
                ratios.push_back(speed / other->second);
        const double ratio = median(mine) / median(theirs);
        // Without common repetitions both are end(), so the print tests `ratios` before reading
        // them.
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        // The test uses the unrounded ratio, so 0.9996 prints as 1.000 and still misses a goal of
        // 1.0.
        std::fprintf(out, "| %s | %.3f (%.1f / %.1f MB/s) | %.3f - %.3f | %zu | %s (>= %.1f) |\n", g.what,
                     ratio, median(mine) / 1e6, median(theirs) / 1e6, ratios.empty() ? 0.0 : *low,
                     ratios.empty() ? 0.0 : *high, ratios.size(), ratio >= g.at_least ? "yes" : "no",
                     g.at_least);
    }
}

}  // namespace bench
