#pragma once
// The console reporter of the benchmarks, which also keeps each
// benchmark's CPU time (or, asked, its real time; the median when repeated)
// by name, so that a benchmark's Finalize can print its ratios against the
// baselines measured in the same run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class timed_reporter : public benchmark::ConsoleReporter {
  public:
    explicit timed_reporter(OutputOptions options = OO_Defaults, bool real_time = false)
        : ConsoleReporter(options), real_time_(real_time) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || median)) {
                times_ns_[run.run_name.function_name] =
                    real_time_ ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            }
        }
    }

  protected:
    // The CPU time in nanoseconds of the benchmark so named, or -1 when it
    // did not run.
    double time(const std::string& name) const {
        auto found = times_ns_.find(name);
        return found == times_ns_.end() ? -1.0 : found->second;
    }

  private:
    bool real_time_;
    std::map<std::string, double> times_ns_;
};
