// The cost of one printf conversion of the result files' common forms, by
// the C library and by the exact formatter, and of a whole daily-file row.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "vesk/platform/exact_format.h"

namespace {

using vesk::platform::AppendFixed;
using vesk::platform::ExactFprintf;
using vesk::platform::ExactSnprintf;
using vesk::platform::FormatBuffer;

// Values as the daily files hold them: floats, six in ten zero (as in the
// seattle-corn run's result files), the rest from 0.001 to 5e5, some
// negative; or only the non-zero ones.
std::vector<double> ResultValues(bool withZeros) {
    // The fixed seed makes every run, and every benchmark built on this function, format the same
    // 4096 values, so snprintf, ExactSnprintf and AppendFixed are compared on identical inputs.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The size must stay a power of two: BM_FixedConversion wraps its index with `& (size - 1)`,
    // which only cycles through every value when the size is one.
    std::vector<double> values(4096);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // kind runs 0 to 9. With zeros, kinds 0 to 5 give zero. Otherwise kind % 4 picks the
        // range, so with zeros kind 6 falls in 1 to 10001, 7 in 1e4 up, 8 is negative and 9 lies
        // in [0, 1).
        const int kind = static_cast<int>(random() % 10);
        // The value is held as a float and only then widened into the double array, so every value
        // carries float rounding in its binary digits.
        float value;
        if (withZeros && kind < 6) {
            value = 0.0f;
        } else if (kind % 4 == 0) {
            value = static_cast<float>(-unit(random));
        } else if (kind % 4 == 1) {
            value = static_cast<float>(unit(random));
        } else if (kind % 4 == 2) {
            value = static_cast<float>(1.0 + 1e4 * unit(random));
        } else {
            value = static_cast<float>(1e4 + 5e5 * unit(random));
        }
        values[i] = value;
    }
    return values;
}

// AppendFixed takes width and precision directly instead of reading a format string.
enum class Way { kSnprintf, kExactSnprintf, kAppendFixed };

// `format` is read only by the two printf ways; width and precision only by AppendFixed. Callers
// must pass a matching pair, as kFixedForms does.
void BM_FixedConversion(benchmark::State& state, const char* format, int width, int precision, Way way,
                        bool withZeros) {
    const std::vector<double> values = ResultValues(withZeros);
    char text[64];
    FormatBuffer out;
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the ever-growing i. For example, iteration 4096 reads values[0] again.
        const double value = values[i++ & (values.size() - 1)];
        switch (way) {
            case Way::kSnprintf: std::snprintf(text, sizeof text, format, value); break;
            case Way::kExactSnprintf: ExactSnprintf(text, sizeof text, format, value); break;
            // The buffer is cleared each time so it holds only this value's text.
            case Way::kAppendFixed:
                out.clear();
                AppendFixed(out, value, width, precision);
                // Copying the first character into `text` ties AppendFixed's result to the
                // DoNotOptimize below, so the conversion cannot be dropped as unused.
                text[0] = out.data()[0];
                break;
        }
        benchmark::DoNotOptimize(text);
    }
    // One conversion per iteration, so items per second reads as conversions per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_IntegerConversion(benchmark::State& state, const char* format, bool exact) {
    char text[32];
    int day = 0;
    for (auto _ : state) {
        // day runs 1, 2, …, 365, then back to 1, because 365 % 365 + 1 is 1. This gives one- to
        // three-digit numbers for %3d to pad.
        day = day % 365 + 1;
        if (exact) {
            ExactSnprintf(text, sizeof text, format, day);
        } else {
            std::snprintf(text, sizeof text, format, day);
        }
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// "Manure applied" is 14 characters, so %-25s adds 11 spaces of right padding on every call.
void BM_TextConversion(benchmark::State& state, bool exact) {
    char text[64];
    for (auto _ : state) {
        if (exact) {
            ExactSnprintf(text, sizeof text, "%-25s", "Manure applied");
        } else {
            std::snprintf(text, sizeof text, "%-25s", "Manure applied");
        }
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// One day of Day_SoilC (46 numbers, 11 calls, as the engine writes it),
// with a real day's values, into a fully buffered stream on /dev/null as
// the result files are buffered.
template <typename Print>
void WriteSoilCRow(std::FILE* f, Print print, int day, const float* v) {
    // Each call passes its own count of arguments; the Print lambdas forward them through a
    // parameter pack.
    print(f, "%3d,", day);
    print(f, "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    for (int s = 8; s < 13; ++s) print(f, "%7.2f,", v[s]);
    // These five small values (0.020 down to 0.003 in kSoilCDay) get three decimals.
    for (int s = 13; s < 18; ++s) print(f, "%7.3f,", v[s]);
    print(f, "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", v[18], v[19], v[20], v[21], v[22]);
    print(f, "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,", v[23], v[24], v[25], v[26], v[27], v[28], v[29],
          v[30]);
    print(f, "%7.2f,", v[31]);
    // At five decimals, -0.00932 takes eight characters, more than the width of 7.
    print(f, "%7.5f,%7.5f,%7.5f,%7.2f,", v[32], v[33], v[34], v[35]);
    // The space after the last comma is part of the row's literal text, so both printers write the
    // same bytes.
    print(f, "%7.2f,%7.2f,%7.2f, ", v[36], v[37], v[38]);
    print(f, "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n", v[39], v[40], v[41], v[42], v[43]);
}

// 44 values, read at indices 0 to 43 by WriteSoilCRow. They are the same every day; only the day
// number changes between rows.
constexpr float kSoilCDay[44] = {0.00f,     0.00f,     851.70f,  43.52f,   4242.83f, 80628.79f, 0.00f,    85771.45f,
                                 26996.23f, 26999.74f, 18157.41f, 9078.71f, 4539.36f, 0.020f,    0.020f,   0.013f,
                                 0.007f,    0.003f,    -1.61f,   4.64f,    1.92f,    0.52f,     0.19f,    0.00f,
                                 0.00f,     0.00f,     0.00f,    1.58f,    0.00f,    1.58f,     1.58f,    0.00f,
                                 0.00000f,  -0.00932f, -0.00932f, 0.00f,   0.00f,    0.00f,     0.00f,    1.32f,
                                 0.12f,     0.07f,     0.04f,    0.02f};

void BM_DailySoilCRow(benchmark::State& state, bool exact) {
    std::FILE* f = std::fopen("/dev/null", "w");
    // The buffer is static so it outlives every use of the stream up to fclose, as setvbuf
    // requires.
    static char buffer[32768];
    // With full buffering, data reaches /dev/null only when the 32768 bytes fill or at fclose.
    // Most calls therefore time formatting and copying into the buffer.
    std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
    int day = 0;
    for (auto _ : state) {
        day = day % 365 + 1;
        if (exact) {
            // Generic lambdas let one WriteSoilCRow body drive both printers with any argument
            // count.
            WriteSoilCRow(f, [](std::FILE* file, const char* format, auto... values) {
                ExactFprintf(file, format, values...);
            }, day, kSoilCDay);
        } else {
            WriteSoilCRow(f, [](std::FILE* file, const char* format, auto... values) {
                std::fprintf(file, format, values...);
            }, day, kSoilCDay);
        }
    }
    std::fclose(f);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// name becomes part of the benchmark's name. For "%f", width 0 and precision 6 stand in for
// printf's default precision of six.
struct FixedForm {
    const char* name;
    const char* format;
    int width;
    int precision;
};

constexpr FixedForm kFixedForms[] = {
    {"%7.2f", "%7.2f", 7, 2}, {"%10.2f", "%10.2f", 10, 2}, {"%7.4f", "%7.4f", 7, 4}, {"%7.5f", "%7.5f", 7, 5},
    {"%8.0f", "%8.0f", 8, 0}, {"%f", "%f", 0, 6},
};

int RegisterAll() {
    for (const FixedForm& form : kFixedForms) {
        // Each of the six forms runs on both value sets in three ways: 36 registrations in all.
        for (bool withZeros : {true, false}) {
            const std::string values = withZeros ? "/result_values" : "/nonzero_values";
            benchmark::RegisterBenchmark(("BM_Conversion/" + std::string(form.name) + values + "/snprintf").c_str(),
                                         BM_FixedConversion, form.format, form.width, form.precision, Way::kSnprintf,
                                         withZeros);
            benchmark::RegisterBenchmark(
                ("BM_Conversion/" + std::string(form.name) + values + "/ExactSnprintf").c_str(), BM_FixedConversion,
                form.format, form.width, form.precision, Way::kExactSnprintf, withZeros);
            benchmark::RegisterBenchmark(("BM_Conversion/" + std::string(form.name) + values + "/AppendFixed").c_str(),
                                         BM_FixedConversion, form.format, form.width, form.precision,
                                         Way::kAppendFixed, withZeros);
        }
    }
    // Left to snprintf: the cost of going through the interpreter.
    benchmark::RegisterBenchmark("BM_Conversion/%e/result_values/snprintf", BM_FixedConversion, "%e", 0, 6,
                                 Way::kSnprintf, true);
    benchmark::RegisterBenchmark("BM_Conversion/%e/result_values/ExactSnprintf", BM_FixedConversion, "%e", 0, 6,
                                 Way::kExactSnprintf, true);
    for (const char* format : {"%3d", "%d"}) {
        benchmark::RegisterBenchmark(("BM_Conversion/" + std::string(format) + "/snprintf").c_str(),
                                     BM_IntegerConversion, format, false);
        benchmark::RegisterBenchmark(("BM_Conversion/" + std::string(format) + "/ExactSnprintf").c_str(),
                                     BM_IntegerConversion, format, true);
    }
    benchmark::RegisterBenchmark("BM_Conversion/%-25s/snprintf", BM_TextConversion, false);
    benchmark::RegisterBenchmark("BM_Conversion/%-25s/ExactSnprintf", BM_TextConversion, true);
    benchmark::RegisterBenchmark("BM_DailySoilCRow/fprintf", BM_DailySoilCRow, false);
    benchmark::RegisterBenchmark("BM_DailySoilCRow/ExactFprintf", BM_DailySoilCRow, true);
    return 0;
}

// The initializer runs RegisterAll during static initialization, before BENCHMARK_MAIN's main runs
// the registered list. The stored 0 is not read.
const int kRegistered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
