// A console reporter that also remembers each benchmark's time per iteration, so
// a benchmark program can print its figures as ratios against an anchor measured
// in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace benchsupport {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration && r.aggregate_name != "median") continue;
            std::string name = r.benchmark_name();
            if (r.run_type == Run::RT_Aggregate) name = name.substr(0, name.rfind('_'));
            nanos[name] = r.GetAdjustedRealTime() * toNanos(r.time_unit);
            for (const auto& [k, c] : r.counters)
                counters[name + ":" + k] = c.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double time(const std::string& name) const {
        auto it = nanos.find(name);
        return it == nanos.end() ? -1 : it->second;
    }
    double counter(const std::string& name, const std::string& key) const {
        auto it = counters.find(name + ":" + key);
        return it == counters.end() ? -1 : it->second;
    }

    // Prints "label: ours / anchor = ratio (limit)" and whether it is within the limit.
    void ratio(const char* label, const std::string& ours, const std::string& anchor, double limit) const {
        const double a = time(ours), b = time(anchor);
        if (a < 0 || b <= 0) return;
        std::printf("%-48s %10.3f ms / %10.3f ms = %5.2f  (limit %.2f) %s\n", label, a / 1e6, b / 1e6, a / b,
                    limit, a / b <= limit ? "ok" : "OVER");
    }
    // Prints "label: time (limit ms)".
    void absolute(const char* label, const std::string& name, double limitMs) const {
        const double a = time(name);
        if (a < 0) return;
        std::printf("%-48s %10.4f ms  (limit %.2f ms) %s\n", label, a / 1e6, limitMs,
                    a / 1e6 <= limitMs ? "ok" : "OVER");
    }

    // Prints "label: time" for a figure without a limit of its own.
    void info(const char* label, const std::string& name) const {
        const double a = time(name);
        if (a >= 0) std::printf("%-48s %10.4f ms\n", label, a / 1e6);
    }

  private:
    static double toNanos(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kSecond:
                return 1e9;
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kMicrosecond:
                return 1e3;
            default:
                return 1;
        }
    }
    std::map<std::string, double> nanos;
    std::map<std::string, double> counters;
};

}  // namespace benchsupport
