// The number services beside the C library doing the nearest job: each pair runs over the same
// inputs, so run_bench.py can report the service's time as a ratio of its baseline's.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/arith/arithmetic.h"
#include "console/numbers/list_form.h"
#include "console/numbers/number_scan.h"
#include "console/numbers/template_format.h"

namespace {

// The figures of the worked example's report and a spread of magnitudes and signs.
constexpr float kValues[] = {1.58f, 1.140351f, 1.0526f, -0.001f, 12345678.0f, 3.0f, 0.5f, 1e-20f};

// Answers as typed in the dialogue, and longer ones with exponents.
constexpr std::string_view kAnswers[] = {"3", "1",        "1.5",       ".5",
                                         "0", "2.718282", "-1.25E+07", "6.02e23"};

// power's operands, and the same as the C library's long doubles.
constexpr console::Real kBases[] = {1.5, 2.0, 0.75, 10.0};
constexpr console::Real kExponents[] = {3.0, 0.5, -2.25, 1.75};
constexpr long double kLongBases[] = {1.5L, 2.0L, 0.75L, 10.0L};
constexpr long double kLongExponents[] = {3.0L, 0.5L, -2.25L, 1.75L};

void BM_list_form(benchmark::State& state) {
  for (auto _ : state) {
    for (float v : kValues)
      benchmark::DoNotOptimize(console::list_form(v));
  }
}

void BM_list_form_baseline_snprintf(benchmark::State& state) {
  char buffer[32];
  for (auto _ : state) {
    for (float v : kValues) {
      benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.7g", v));
      benchmark::DoNotOptimize(buffer);
    }
  }
}

// The report's field, "####.##", read from its template once as the engine does.
void BM_layout_number(benchmark::State& state) {
  const console::NumericField field = console::read_template_token("####.##", 0).number;
  for (auto _ : state) {
    for (float v : kValues)
      benchmark::DoNotOptimize(console::layout_number(field, v));
  }
}

void BM_layout_number_baseline_snprintf(benchmark::State& state) {
  char buffer[64];
  for (auto _ : state) {
    for (float v : kValues) {
      benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%7.2f", v));
      benchmark::DoNotOptimize(buffer);
    }
  }
}

void BM_scan_number(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view a : kAnswers)
      benchmark::DoNotOptimize(console::scan_number(a));
  }
}

void BM_scan_number_baseline_strtof(benchmark::State& state) {
  // strtof needs terminated strings; making them is not part of what is timed.
  std::string answers[std::size(kAnswers)];
  for (std::size_t i = 0; i < std::size(kAnswers); ++i)
    answers[i] = std::string(kAnswers[i]);
  for (auto _ : state) {
    for (const std::string& a : answers) {
      char* end = nullptr;
      benchmark::DoNotOptimize(std::strtof(a.c_str(), &end));
      benchmark::DoNotOptimize(end);
    }
  }
}

void BM_power(benchmark::State& state) {
  for (auto _ : state) {
    for (console::Real x : kBases) {
      for (console::Real y : kExponents)
        benchmark::DoNotOptimize(console::power(x, y));
    }
  }
}

void BM_power_baseline_powl(benchmark::State& state) {
  for (auto _ : state) {
    for (long double x : kLongBases) {
      for (long double y : kLongExponents) {
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(std::pow(x, y));
      }
    }
  }
}

}  // namespace

BENCHMARK(BM_list_form);
BENCHMARK(BM_list_form_baseline_snprintf);
BENCHMARK(BM_layout_number);
BENCHMARK(BM_layout_number_baseline_snprintf);
BENCHMARK(BM_scan_number);
BENCHMARK(BM_scan_number_baseline_strtof);
BENCHMARK(BM_power);
BENCHMARK(BM_power_baseline_powl);

BENCHMARK_MAIN();
