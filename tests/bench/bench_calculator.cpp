// Times what the user waits for: loading the operations file at start-up, and parsing and
// running a long line of equations. Run the Release build: build/tests/bench/bench_calculator.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Zeffan.h"
#include "calculator/pools.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr char16_t kOperationsPath[] =
    u"\\FlashDisk\\Vondrel\\Languages\\Polish\\math_operations.vdl";

// Copies the file byte for byte to the place kOperationsPath names under the temporary root; the
// two paths have to be changed together.
void installShippedFile(const test::TempDeviceRoot& root) {
    std::ifstream in(ZEFFAN_SHIPPED_OPERATIONS, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    root.writeFile("FlashDisk/Vondrel/Languages/Polish/math_operations.vdl", bytes.str());
}

// The two last letters count in base 26: 0 gives "qaa", 27 gives "qbb". Names repeat from 676 on,
// far above the 200 used here.
std::u16string variableName(int n) {  // "qaa", "qab", ...: no notation starts with 'q'
    return std::u16string(u"q") + char16_t(u'a' + n / 26 % 26) + char16_t(u'a' + n % 26);
}

// 200 equations with variables, 2,000 characters: "qaa=1,5;qab=qaa+1;qac=qab+1;...".
std::u16string longLine() {
    // Each equation needs the result of the one before, so the line is a single chain: it starts
    // at 1.5 and the 200th variable comes to 200.5.
    std::u16string line = variableName(0) + u"=1,5";
    for (int i = 1; i < 200; ++i)
        line += u";" + variableName(i) + u"=" + variableName(i - 1) + u"+1";
    return line;
}

// One full round: reset, parse, run, free. The end index passed to the parser is that of the last
// character, hence size minus 1. When parsing gives no set, nothing is run and results[0] is
// whatever the caller's array held.
double calculate(const std::u16string& line, double* results, int* count) {
    zf_resetMathStructures();
    MathVariablesSet* variables = zf_getNewMathVariablesSet();
    EquationsSet* set =
        zf_parseEquationsSequence(variables, line.c_str(), 0, int(line.size()) - 1, nullptr, 0);
    if (set)
        zf_executeEquationsSet(set, 1, results, count);
    zf_freeEquationsSet(set);
    zf_freeMathVariablesSet(variables);
    return results[0];
}

void BM_InitWithShippedFile(benchmark::State& state) {
    test::TempDeviceRoot root;
    installShippedFile(root);
    // The root and the file are set up before the loop, so only the loading is timed.
    for (auto _ : state)
        zf_initMathOperations(kOperationsPath);
}
BENCHMARK(BM_InitWithShippedFile)->Unit(benchmark::kMillisecond);

void BM_LongLineOfEquations(benchmark::State& state) {
    test::TempDeviceRoot root;
    installShippedFile(root);
    zf_initMathOperations(kOperationsPath);
    const std::u16string line = longLine();
    // Leaves room for one result from each of the 200 equations.
    double results[256];
    int count = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(calculate(line, results, &count));
    state.counters["characters"] = double(line.size());
    state.counters["results"] = count;
}
BENCHMARK(BM_LongLineOfEquations)->Unit(benchmark::kMillisecond);

// 100,000 calculations with the reset between them: the pools of the first are all it takes.
void BM_HundredThousandCalculations(benchmark::State& state) {
    zf_initMathOperations(nullptr);
    const std::u16string line = u"a=1; b=a+2; c=b*b; sqrt(c)+pow(a,2)";
    double results[8];
    int count = 0;
    for (auto _ : state) {
        calculate(line, results, &count);
        // Pool counts are taken after the first calculation, and the inner loop starts at 1 to
        // make 100,000 in all. Equal first and last figures mean that the later calculations added
        // no pools.
        const std::size_t nodes = zeffan::nodePoolCount();
        const std::size_t variables = zeffan::variablePoolCount();
        for (int i = 1; i < 100000; ++i)
            calculate(line, results, &count);
        state.counters["node pools first"] = double(nodes);
        state.counters["node pools last"] = double(zeffan::nodePoolCount());
        state.counters["variable pools first"] = double(variables);
        state.counters["variable pools last"] = double(zeffan::variablePoolCount());
    }
}
// One iteration already holds the whole batch, so the time shown is for 100,000 calculations: 100
// ms would mean 1 microsecond each.
BENCHMARK(BM_HundredThousandCalculations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
