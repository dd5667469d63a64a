// Many runs of the tool, a few at a time: each run waits mostly on the
// child process, so the sweeps take a fraction of the time in sequence.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace fixture {

// Runs job(0) .. job(count - 1) on a few threads at once; job must write only
// to its own slot of whatever it fills.
inline void run_parallel(std::size_t count, const std::function<void(std::size_t)>& job) {
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i; (i = next++) < count;) job(i);
        });
    for (auto& t : pool) t.join();
}

}  // namespace fixture
