#include "bench/gen/BenchInput.h"
#include "bench/gen/EndOfRun.h"
#include "bench/gen/FreshProcess.h"
#include "core/db/Database.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

// Google Benchmark's main, plus "--input FILE" for the parser and import benchmarks, and the
// runs of single cases in fresh processes.
int main(int argc, char** argv) {
    // A process started to measure one case's memory runs only that case.
    // The raw references open SQLite with the settings the program's connections use.
    ondrel::db::configureLibrary();
    if (const std::optional<int> code = ondrel::bench::fresh::runIfAsked()) return *code;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--input") == 0 && i + 1 < argc) {
            ondrel::bench::setInputFile(argv[++i]);
        } else if (std::strncmp(argv[i], "--input=", 8) == 0) {
            ondrel::bench::setInputFile(argv[i] + 8);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    ondrel::bench::endRun();
    benchmark::Shutdown();
    return 0;
}
