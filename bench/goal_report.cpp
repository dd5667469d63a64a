/*
 * Turns the benchmark library's run callbacks into two Markdown tables printed after the run.
 * ReportRuns files each repetition's speed and the packed size under the row's name while the
 * benchmarks run, and read_instructions adds instruction counts under the same names. print_goals
 * and print_levels only read those maps, so they have to be called once the benchmarks have
 * finished. Everything is joined by exact row name, so a row that was filtered out or failed
 * simply drops out of the tables.
 */
#include "goal_report.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace bench {
namespace {

// One comparison of two rows. Both names must match the registered ones letter for letter, as
// print_goals skips a goal without a word when either is absent. In the push goals the second row
// is our own buffer decoder, not another library.
struct goal {
    const char* what;
    const char* ours;
    const char* theirs;
    // Smallest ratio of median speeds, ours over theirs, that counts as met: 1.15 asks for 15 %
    // more speed, 0.95 allows 5 % less.
    double at_least;
};

// Speed goals; the size goals are exact and come from packed_optimum (and
// the level table below).
constexpr goal GOALS[] = {
    {"1. compress, default level (9) vs zlib 6", "compress/ours_memory/all", "compress/zlib_6/all", 1.0},
    {"1. (the same through the tool's callbacks)", "compress/ours_callbacks/all", "compress/zlib_6/all", 1.0},
    {"2. compress, level 1 vs zlib 1", "levels/ours_memory_L1/all", "compress/zlib_1/all", 1.0},
    {"2. compress, best level (10) vs zlib 9", "compress/ours_best/all", "compress/zlib_9/all", 1.0},
    {"3. decompress, buffer API vs libdeflate", "decompress/ours_buffer/all", "decompress/libdeflate/all",
     1.15},
    {"3. decompress, tool's callbacks vs libdeflate", "decompress/ours_callbacks/all",
     "decompress/libdeflate/all", 1.15},
    {"3. large input, buffer API vs libdeflate", "decompress/ours_buffer/kit_large",
     "decompress/libdeflate/kit_large", 1.15},
    {"3. large input, callbacks vs libdeflate", "decompress/ours_callbacks/kit_large",
     "decompress/libdeflate/kit_large", 1.15},
    {"3. push decoder, 4 KiB pieces vs buffer API", "decompress/ours_push_4k/all",
     "decompress/ours_buffer/all", 0.95},
    {"3. push decoder, 64 KiB pieces vs buffer API", "decompress/ours_push_64k/all",
     "decompress/ours_buffer/all", 0.95},
    {"3. large input, push 4 KiB vs buffer API", "decompress/ours_push_4k/kit_large",
     "decompress/ours_buffer/kit_large", 0.95},
    {"3. large input, push 64 KiB vs buffer API", "decompress/ours_push_64k/kit_large",
     "decompress/ours_buffer/kit_large", 0.95},
};

// The other libraries' rows of the level table, by instruction file key.
struct other_row {
    const char* what;
    const char* row;
    // Name and level with a single space between them, the form read_instructions rebuilds from a
    // line of its file.
    const char* key;
};
constexpr other_row OTHERS[] = {
    {"zlib 1", "compress/zlib_1/all", "zlib 1"},
    {"zlib 6", "compress/zlib_6/all", "zlib 6"},
    {"zlib 9", "compress/zlib_9/all", "zlib 9"},
    {"libdeflate 1", "compress/libdeflate_1/all", "libdeflate 1"},
    {"libdeflate 6", "compress/libdeflate_6/all", "libdeflate 6"},
};

// A level is beaten by another that is no larger and more than 3 % faster,
// or smaller and no more than 3 % slower.
bool beats(double size, double speed, double other_size, double other_speed) {
    // The 3 % margin keeps timing noise from deciding. Against size 100 and speed 100, an equal
    // size at speed 104 wins and at 102 does not, while size 99 wins at speed 98 but not at 97.
    return (other_size <= size && other_speed > 1.03 * speed) ||
           (other_size < size && other_speed >= speed / 1.03);
}

// Takes its own copy because it sorts. The list must not be empty: with no values the even branch
// would index before the start. Callers meet this because a row enters speeds_ only together with
// its first speed.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

void goal_report::ReportRuns(const std::vector<Run>& runs) {
    for (const auto& r : runs) {
        // Aggregate runs (mean, median, deviation) are left out, otherwise they would be counted
        // as further repetitions.
        if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
        const auto speed = r.counters.find("bytes_per_second");
        if (speed == r.counters.end()) continue;
        // Keyed by repetition so that print_goals can pair the same repetition of two rows.
        speeds_[r.run_name.function_name][r.repetition_index] = speed->second.value;
        // The size is kept once per row, so the last repetition's value stands.
        if (const auto size = r.counters.find("packed_bytes"); size != r.counters.end())
            packed_bytes_[r.run_name.function_name] = size->second.value;
    }
    // The base class still gets every run, including those skipped above, so the console output
    // stays complete.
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
        // Only repetitions that both rows have give a ratio. The medians above use all of them, so
        // the printed repetition count can be smaller than either row's own.
        for (const auto& [rep, speed] : a->second)
            if (const auto other = b->second.find(rep); other != b->second.end())
                ratios.push_back(speed / other->second);
        const double ratio = median(mine) / median(theirs);
        // With no pairs both iterators are the end iterator, which is why the print below checks
        // ratios.empty() before it dereferences them.
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::fprintf(out, "| %s | %.3f (%.1f / %.1f MB/s) | %.3f - %.3f | %zu | %s (>= %.2f) |\n", g.what,
                     ratio, median(mine) / 1e6, median(theirs) / 1e6, ratios.empty() ? 0.0 : *low,
                     ratios.empty() ? 0.0 : *high, ratios.size(), ratio >= g.at_least ? "yes" : "no",
                     g.at_least);
    }
}

// Fills instructions_ from whitespace-separated triples. Reading ends at the first triple that
// does not parse, and what came before it is kept; false means that the file could not be opened
// or that a read failed. A later line for the same encoder and level replaces the earlier one.
bool goal_report::read_instructions(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return false;
    char who[32];
    int level = 0;
    double count = 0;
    // The width 31 leaves room in who for the terminating zero.
    while (std::fscanf(in, "%31s %d %lf", who, &level, &count) == 3) {
        const std::string key = std::string(who) + " " + std::to_string(level);
        // Our levels map straight to their row name, so "ours 9 COUNT" lands under
        // "levels/ours_memory_L9/all". Other encoders go through OTHERS, and a key not listed
        // there is ignored.
        if (key.rfind("ours ", 0) == 0) {
            instructions_["levels/ours_memory_L" + std::to_string(level) + "/all"] = count;
            continue;
        }
        for (const auto& o : OTHERS)
            if (key == o.key) instructions_[o.row] = count;
    }
    // The error flag has to be read before fclose ends the stream's life.
    const bool ok = std::ferror(in) == 0;
    std::fclose(in);
    return ok;
}

void goal_report::print_levels(std::FILE* out) const {
    const auto optimum = packed_bytes_.find("compress/exact_optimum/all");
    const auto zlib_6 = speeds_.find("compress/zlib_6/all");
    struct row {
        std::string what;
        // The row name, kept beside the printed label for the lookup in instructions_.
        std::string name;
        double size, speed;
    };
    std::vector<row> levels;
    std::vector<row> others;
    // Adds a row only when both its speed and its size were recorded, so a filtered run gives a
    // shorter table rather than zeros.
    auto take = [this](const std::string& what, const std::string& name, std::vector<row>& into) {
        const auto speed = speeds_.find(name);
        const auto size = packed_bytes_.find(name);
        if (speed == speeds_.end() || size == packed_bytes_.end()) return;
        std::vector<double> v;
        for (const auto& [rep, s] : speed->second) v.push_back(s);
        into.push_back({what, name, size->second, median(v)});
    };
    // Ascending order matters: verdict_of compares each entry with the one before it, which is the
    // previous measured level and not necessarily the next lower number.
    for (int level = 1; level <= 10; ++level)
        take(std::to_string(level), "levels/ours_memory_L" + std::to_string(level) + "/all", levels);
    for (const auto& o : OTHERS) take(o.what, o.row, others);
    if (levels.empty()) return;
    double zlib_6_speed = 0;
    if (zlib_6 != speeds_.end()) {
        std::vector<double> v;
        for (const auto& [rep, s] : zlib_6->second) v.push_back(s);
        zlib_6_speed = median(v);
    }
    std::fprintf(
        out,
        "\n| level | bytes | size / exact optimum | MB/s | / zlib 6 | M instructions a pass | on the "
        "frontier, by time | by instructions |\n");
    std::fprintf(out, "|---|---|---|---|---|---|---|---|\n");
    // Millions of instructions, or an empty cell when no count was read: 250000000 prints as 250.
    auto cell_of = [this](const std::string& name) {
        const auto i = instructions_.find(name);
        char text[32] = "";
        if (i != instructions_.end()) std::snprintf(text, sizeof text, "%.0f", i->second / 1e6);
        return std::string(text);
    };
    // The frontier's verdict on level a, with each level's speed from `speed`
    // (0: not known).
    auto verdict_of = [&levels](std::size_t a, auto speed) {
        std::string verdict;
        // An unknown speed gives an empty cell rather than a verdict.
        if (speed(levels[a]) <= 0) return verdict;
        for (std::size_t b = 0; b < levels.size(); ++b)
            if (b != a && speed(levels[b]) > 0 &&
                beats(levels[a].size, speed(levels[a]), levels[b].size, speed(levels[b])))
                verdict += (verdict.empty() ? "no: beaten by " : ", ") + levels[b].what;
        // A higher level is expected to be neither larger nor faster than the one before, here
        // without the 3 % margin. With equal sizes and speeds of 100 and 101 neither level beats
        // the other, yet the second is still reported as out of order.
        if (a > 0 && speed(levels[a - 1]) > 0 &&
            (levels[a].size > levels[a - 1].size || speed(levels[a]) > speed(levels[a - 1])))
            verdict +=
                std::string(verdict.empty() ? "no: " : "; ") + "out of order with " + levels[a - 1].what;
        return verdict.empty() ? std::string("yes") : verdict;
    };
    const auto by_time = [](const row& r) { return r.speed; };
    // The inverse of the count makes larger mean better, so beats works unchanged. Counts of 200
    // and 250 million become 5 and 4, and 5 is above 1.03 * 4, so the first counts as faster. The
    // scale 1e9 cancels out in such comparisons.
    const auto by_instructions = [this](const row& r) {
        const auto i = instructions_.find(r.name);
        return i != instructions_.end() && i->second > 0 ? 1e9 / i->second : 0.0;
    };
    for (std::size_t a = 0; a < levels.size(); ++a) {
        char ratio[32] = "";
        if (optimum != packed_bytes_.end() && optimum->second > 0)
            std::snprintf(ratio, sizeof ratio, "%.4f", levels[a].size / optimum->second);
        char speed_ratio[32] = "";
        if (zlib_6_speed > 0)
            std::snprintf(speed_ratio, sizeof speed_ratio, "%.3f", levels[a].speed / zlib_6_speed);
        std::fprintf(out, "| %s | %.0f | %s | %.1f | %s | %s | %s | %s |\n", levels[a].what.c_str(),
                     levels[a].size, ratio, levels[a].speed / 1e6, speed_ratio,
                     cell_of(levels[a].name).c_str(), verdict_of(a, by_time).c_str(),
                     verdict_of(a, by_instructions).c_str());
    }
    // The optimum ratio and both verdict cells stay blank here, since the frontier is drawn among
    // our own levels only.
    for (const auto& o : others) {
        char speed_ratio[32] = "";
        if (zlib_6_speed > 0) std::snprintf(speed_ratio, sizeof speed_ratio, "%.3f", o.speed / zlib_6_speed);
        std::fprintf(out, "| %s | %.0f | | %.1f | %s | %s | | |\n", o.what.c_str(), o.size, o.speed / 1e6,
                     speed_ratio, cell_of(o.name).c_str());
    }
}

}  // namespace bench
