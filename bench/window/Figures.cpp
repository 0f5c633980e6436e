/*
 * Reduces a set of timings to a median or a percentile and prints figures one to a line. Both
 * statistics reorder their own copy of the samples and throw when there are none.
 */
#include "Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace flipbook::bench {

double median(std::vector<double> samples)
{
    if (samples.empty()) {
        throw std::invalid_argument("median of no samples");
    }
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    if (samples.size() % 2 == 1) {
        return *middle;
    }
    // Everything before middle is no larger than it, so the largest there is the other middle
    // value: 4, 1, 3, 2 gives 2 and 3, hence 2.5.
    const double below = *std::max_element(samples.begin(), middle);
    return (below + *middle) / 2.0;
}

double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty()) {
        throw std::invalid_argument("percentile of no samples");
    }
    std::sort(samples.begin(), samples.end());
    // For 40 samples at 0.99 the rank is 39.6 rounded up, the 40th. The clamp makes a fraction of
    // 0 mean the smallest.
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * double(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

void printFigure(std::string_view name, double value, std::string_view unit)
{
    std::printf("%.*s %.3f %.*s\n", int(name.size()), name.data(), value, int(unit.size()),
                unit.data());
    std::fflush(stdout);
}

} // namespace flipbook::bench
