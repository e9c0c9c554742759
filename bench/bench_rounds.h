#pragma once
// Rounds that alternate a variant with its reference, so a machine that
// drifts (other work, frequency changes) weighs on both alike; the minimum
// and median of each and the ratio of the medians are printed.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double minimum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// Seconds that `work` takes on the steady clock.
inline double secondsOf(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Milliseconds that `work` takes on the steady clock.
inline double millisecondsOf(const std::function<void()>& work) { return secondsOf(work) * 1000.0; }

struct Pair {
    std::string name, referenceName;
    std::vector<double> variant, reference;  // one value per round
};

// Runs `rounds` rounds; each measures the variant and the reference once,
// the one going first changing from round to round.
inline Pair alternate(const std::string& name, const std::string& referenceName, int rounds,
                      const std::function<double()>& variant, const std::function<double()>& reference) {
    Pair pair{name, referenceName, {}, {}};
    variant();  // warm-up: connections, caches, first-use set-up
    reference();
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            pair.variant.push_back(variant());
            pair.reference.push_back(reference());
        } else {
            pair.reference.push_back(reference());
            pair.variant.push_back(variant());
        }
    }
    return pair;
}

// Prints a pair of rates (higher is better): min, median, ratio of medians.
inline void printRates(const Pair& p, const char* unit) {
    std::printf("%-52s min %10.0f %s  median %10.0f %s\n", p.name.c_str(), minimum(p.variant), unit,
                median(p.variant), unit);
    std::printf("%-52s min %10.0f %s  median %10.0f %s\n", p.referenceName.c_str(), minimum(p.reference), unit,
                median(p.reference), unit);
    std::printf("%-52s ratio of the medians (variant / reference): %.2fx\n", "", median(p.variant) / median(p.reference));
}

}  // namespace bench
