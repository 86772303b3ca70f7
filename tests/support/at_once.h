// Runs f(thread) on `count` threads that start together, and waits for all.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace zrtest {

template <typename F>
void onThreadsAtOnce(int count, F f) {
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < count) std::this_thread::yield();
            f(t);
        });
    for (auto& th : threads) th.join();
}

}  // namespace zrtest
