// packed_optimum: how far each encoder level is from the shortest possible
// stream, on the bench's views (binary literals, 4096 dictionary, as the
// tool writes them). Prints a Markdown table.
//
//   packed_optimum [PICTURE_FOLDER]
#include <cstdio>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "bench/reference/exact_optimum.h"
#include "inputs.h"
#include "packed_stream.hpp"

namespace {

// The optimum and the levels must use the same dictionary size, or their ratios mean nothing.
constexpr unsigned DICTIONARY_CODE = 6;  // 4096 bytes

// `level` is indexed by the level number itself, hence the extra slot.
struct totals {
    uint64_t input = 0;
    uint64_t optimum = 0;
    uint64_t level[packed::MAX_LEVEL + 1] = {};
};

}  // namespace

int main(int argc, char** argv) {
    // Asking for help is a success (0), too many arguments a usage error (2).
    if (argc > 2 || (argc == 2 && std::string(argv[1]) == "--help")) {
        std::printf("usage: packed_optimum [PICTURE_FOLDER]\n");
        return argc == 2 ? 0 : 2;
    }
    const auto set = bench::load_inputs(argc == 2 ? argv[1] : bench::default_picture_folder());
    for (const auto& problem : set.problems)
        std::fprintf(stderr, "packed_optimum: skipped %s\n", problem.c_str());

    // The optimum is slow; one task per view.
    std::vector<std::future<uint64_t>> optimum;
    // Each task holds a reference into `set.views`, which must stay unchanged until the tasks end.
    // On an early return the futures are destroyed before `set`, and their destructors wait for
    // the tasks.
    for (const auto& v : set.views)
        optimum.push_back(std::async(std::launch::async, [&v] {
            return bench::exact_optimum_bytes(v.bytes, false, DICTIONARY_CODE);
        }));

    std::map<std::string, totals> by_picture;
    totals all;
    for (std::size_t i = 0; i < set.views.size(); ++i) {
        const auto& v = set.views[i];
        const std::string picture = v.name.substr(0, v.name.find('/'));
        totals& t = by_picture[picture];
        // Waits for this view's task. Taking results by index pairs each with its view, whatever
        // order the tasks finish in; get() may be called only once per future.
        uint64_t best = optimum[i].get();
        t.input += v.bytes.size();
        t.optimum += best;
        all.input += v.bytes.size();
        all.optimum += best;
        for (int level = packed::MIN_LEVEL; level <= packed::MAX_LEVEL; ++level) {
            auto r = packed::compress_bytes(v.bytes, packed::LITERALS_BINARY, packed::DEFAULT_DICTIONARY_SIZE,
                                            level);
            // A missing size would make the level's total look smaller, so a failure ends the run
            // without a table.
            if (r.code != packed::status::ok) {
                std::fprintf(stderr, "packed_optimum: %s: level %d: %s\n", v.name.c_str(), level,
                             packed::status_text(r.code));
                return 1;
            }
            t.level[level] += r.bytes.size();
            all.level[level] += r.bytes.size();
        }
    }

    std::printf("| picture (7 views) | input | optimum |");
    for (int level = packed::MIN_LEVEL; level <= packed::MAX_LEVEL; ++level) std::printf(" L%d |", level);
    std::printf("\n|---|---|---|");
    for (int level = packed::MIN_LEVEL; level <= packed::MAX_LEVEL; ++level) std::printf("---|");
    std::printf("\n");
    // Beside each size stands its ratio to the optimum: 10,500 bytes against 10,000 print as
    // 1.0500, and 1.0000 is the best there can be.
    auto row = [](const std::string& name, const totals& t) {
        std::printf("| %s | %llu | %llu |", name.c_str(), static_cast<unsigned long long>(t.input),
                    static_cast<unsigned long long>(t.optimum));
        for (int level = packed::MIN_LEVEL; level <= packed::MAX_LEVEL; ++level)
            std::printf(" %llu (%.4f) |", static_cast<unsigned long long>(t.level[level]),
                        static_cast<double>(t.level[level]) / static_cast<double>(t.optimum));
        std::printf("\n");
    };
    // Follows the load order; the map alone would sort by name.
    for (const auto& name : set.pictures) row(name, by_picture[name]);
    row("**all**", all);
    return 0;
}
