#pragma once

#include <string_view>
#include <vector>

namespace flipbook::bench {

// Order statistics of a set of timings. Medians and high percentiles are what
// the figures quote, since a noisy machine adds long outliers, never short ones.
double median(std::vector<double> samples);
// The smallest sample that at least fraction (0 to 1) of the samples do not exceed.
double percentile(std::vector<double> samples, double fraction);

// One figure, one line: "name value unit", so the output can be compared and
// graphed by the plainest tools.
void printFigure(std::string_view name, double value, std::string_view unit);

} // namespace flipbook::bench
