#pragma once
// What every anchor prints: one JSON line of numbers on stdout, which
// bench/ratios reads. Frame times in milliseconds; peak RSS in kB.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace anchor {

inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, static_cast<size_t>(p * double(v.size() - 1) + 0.5));
  return v[i];
}

inline long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

/// Prints {"median_ms":..,"p99_ms":..,"rss_kb":..} plus `extra` fields.
inline void Print(const std::vector<double>& ms, std::vector<std::pair<std::string, double>> extra = {}) {
  std::printf("{\"median_ms\":%.5f,\"p99_ms\":%.5f,\"rss_kb\":%ld", Percentile(ms, 0.5), Percentile(ms, 0.99),
              PeakRssKb());
  for (auto& [k, v] : extra) std::printf(",\"%s\":%.5f", k.c_str(), v);
  std::printf("}\n");
  std::fflush(stdout);
}

}  // namespace anchor
