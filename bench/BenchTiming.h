#pragma once
// Timing helpers of the benchmark programs.
//
// Compare() measures our code against a reference doing the same work in
// interleaved rounds: ours, reference, ours, reference, ... (9 to 25 rounds,
// 15 unless the calls are slow). Each side runs as many calls per round as
// fill about 30 ms (calibrated once, at least one call; with sameCalls the
// reference runs as many calls as ours), so a round is long enough to time
// and both sides meet the same state of a loaded machine. The result is the
// median of the per-round ratios (our time per call / the reference's time
// per call) and their range; with the option fastest, for work that waits on
// a disk (whose waits only ever slow a round), the ratio of each side's
// fastest round instead, with the same range. CompareTimed() does the same for calls that time
// their own measured part, leaving a set-up out. The library calls a
// benchmark function several times while it settles its iteration count; a
// comparison is measured once per benchmark (in the first of those calls) and
// reused by the others, so --benchmark_repetitions repeats the library's own
// timing only.
//
// SComparison::Report() writes the figures as counters of the benchmark:
//   <key>, <key>_min, <key>_max   median and range of the per-round ratios
//   goal, met (for the key "ratio") or <key>_goal, <key>_met
//                                 the highest acceptable ratio, 1 when the
//                                 median meets it, else 0
//   <key>_ours_us, <key>_ref_us   median time per call of each side
//   <key>_rounds                  rounds measured
// and names the reference in the benchmark's label ("<key>: <reference>",
// comparisons separated by " | "), which scripts/bench reads back.
// Every goal is an upper bound on ours / reference (a throughput goal of at
// least 0.8 of the reference is a time ratio of at most 1.25).
//
// A path whose cost no player can feel (a part of a frame's work, an action
// a click fires) has no reference: MeasureBudget() and MeasureBudgetTimed()
// time it alone in rounds of the same length and SBudget::Report() writes
//   <key>_us, <key>_us_min, <key>_us_max   median and range of the rounds'
//                                          time per call, in microseconds
//   <key>_budget_us, <key>_met              the budget per call, 1 when the
//                                          median is within it, else 0
//   <key>_rounds                            rounds measured
// and "<key>: <what the budget covers>" in the label.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <map>
#include <source_location>
#include <string>
#include <type_traits>
#include <vector>

namespace Tarvo::Bench
{
// Wall-clock seconds per call of frame(), over the given number of calls.
template <class Frame> double SecondsPerFrame(Frame&& frame, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

// What a round is timed with.
enum class Timer
{
    Wall,       // steady clock: work on several threads, waits for a disk or a display
    ThreadCpu,  // processor time of the calling thread: work that stays on it
    ProcessCpu, // processor time of the whole process (user + system)
};

struct SCompareOptions
{
    Timer timer = Timer::Wall;
    int rounds = 15;            // 9 to 25; fewer (not below 9) when calls are slow
    double roundSeconds = 0.03; // the calibrated length of one side's round
    double budgetSeconds = 8.0; // rounds are cut (not below 9) to stay near this
    bool sameCalls = false;     // the reference runs as many calls per round as ours
    bool fastest = false;       // the ratio of the fastest rounds, not the median ratio
};

inline double TimerSeconds(Timer timer)
{
    timespec now{};
    switch (timer)
    {
    case Timer::ThreadCpu:
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        break;
    case Timer::ProcessCpu:
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        break;
    case Timer::Wall:
        clock_gettime(CLOCK_MONOTONIC, &now);
        break;
    }
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <class Work> double TimeCalls(Timer timer, Work& work, int64_t calls)
{
    const double start = TimerSeconds(timer);
    for (int64_t i = 0; i < calls; ++i)
        work();
    return TimerSeconds(timer) - start;
}

// The sum of what each call returns: calls that time their own measured part.
template <class Work> double SumTimedCalls(Work& work, int64_t calls)
{
    double seconds = 0.0;
    for (int64_t i = 0; i < calls; ++i)
        seconds += work();
    return seconds;
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

struct SComparison
{
    double ratio = 0.0; // median of the per-round ratios
    double ratioMin = 0.0;
    double ratioMax = 0.0;
    double oursSeconds = 0.0;      // median per call
    double referenceSeconds = 0.0; // median per call
    int rounds = 0;

    // Counters and label entry of this comparison (see the top of the file);
    // goal <= 0: none.
    void Report(benchmark::State& state, const std::string& key, const std::string& reference,
                double goal) const;
};

// The comparison of per-round times per call taken elsewhere in interleaved
// rounds (ours[i] and reference[i] in the same round): the median ratio, or
// with fastest the ratio of each side's fastest round (and those times per
// call).
inline SComparison Summarise(const std::vector<double>& ours, const std::vector<double>& reference,
                             bool fastest = false)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < reference.size(); ++i)
        ratios.push_back(reference[i] > 0.0 ? ours[i] / reference[i] : 0.0);
    SComparison result;
    if (ratios.empty())
        return result;
    result.ratio = Median(ratios);
    result.ratioMin = *std::min_element(ratios.begin(), ratios.end());
    result.ratioMax = *std::max_element(ratios.begin(), ratios.end());
    result.oursSeconds = Median(ours);
    result.referenceSeconds = Median(reference);
    if (fastest)
    {
        result.oursSeconds = *std::min_element(ours.begin(), ours.begin() + ptrdiff_t(ratios.size()));
        result.referenceSeconds =
            *std::min_element(reference.begin(), reference.begin() + ptrdiff_t(ratios.size()));
        result.ratio = result.referenceSeconds > 0.0 ? result.oursSeconds / result.referenceSeconds : 0.0;
    }
    result.rounds = int(ratios.size());
    return result;
}

// The quotient of two comparisons (a growth: ours / reference at a large size
// over the same at a small size); the range combines their extremes.
inline SComparison Quotient(const SComparison& large, const SComparison& small)
{
    SComparison result = large;
    result.ratio = small.ratio > 0.0 ? large.ratio / small.ratio : 0.0;
    result.ratioMin = small.ratioMax > 0.0 ? large.ratioMin / small.ratioMax : 0.0;
    result.ratioMax = small.ratioMin > 0.0 ? large.ratioMax / small.ratioMin : 0.0;
    return result;
}

namespace Detail
{
// Calls per round so that one round lasts about `seconds`; run(calls) gives
// the seconds of that many calls.
template <class Run> int64_t CallsPerRound(Run& run, double seconds, double& perCall)
{
    int64_t calls = 1;
    double elapsed = run(calls);
    // Grow until a timing is long enough to trust, then scale to the target.
    while (elapsed < seconds / 8 && calls < (int64_t(1) << 40))
    {
        calls *= elapsed <= 0.0 ? 16 : std::clamp<int64_t>(int64_t(seconds / 4 / elapsed), 2, 16);
        elapsed = run(calls);
    }
    perCall = elapsed / double(calls);
    return std::max<int64_t>(1, int64_t(std::llround(seconds / std::max(perCall, 1e-12))));
}

template <class RunOurs, class RunReference>
SComparison Interleave(RunOurs& ours, RunReference& reference, const SCompareOptions& options)
{
    double oursPerCall = 0.0, referencePerCall = 0.0;
    const int64_t oursCalls = CallsPerRound(ours, options.roundSeconds, oursPerCall);
    int64_t referenceCalls = 0;
    if (options.sameCalls)
    {
        referenceCalls = oursCalls;
        referencePerCall = reference(1);
    }
    else
    {
        referenceCalls = CallsPerRound(reference, options.roundSeconds, referencePerCall);
    }
    int rounds = std::clamp(options.rounds, 9, 25);
    const double perRound = double(oursCalls) * oursPerCall + double(referenceCalls) * referencePerCall;
    while (rounds > 9 && perRound * rounds > options.budgetSeconds)
        --rounds;

    std::vector<double> oursTimes, referenceTimes;
    for (int round = 0; round < rounds; ++round)
    {
        oursTimes.push_back(ours(oursCalls) / double(oursCalls));
        referenceTimes.push_back(reference(referenceCalls) / double(referenceCalls));
    }
    return Summarise(oursTimes, referenceTimes, options.fastest);
}
} // namespace Detail

namespace Detail
{
// The library calls a benchmark function several times while it settles the
// iteration count, the first time with one iteration. A comparison is
// measured in that first call (or when its call site has none yet) and the
// later calls of the same benchmark reuse it.
template <class Measure>
auto Once(const benchmark::State& state, const std::source_location& site, Measure&& measure)
{
    static std::map<std::string, std::invoke_result_t<Measure&>> measured;
    const std::string key = std::string(site.file_name()) + ":" + std::to_string(site.line()) + ":" +
                            std::to_string(site.column());
    const auto found = measured.find(key);
    if (state.max_iterations > 1 && found != measured.end())
        return found->second;
    return measured[key] = measure();
}
} // namespace Detail

// Our work against the reference's in interleaved rounds (see the top): each
// call of ours() and reference() is one unit of work.
template <class Ours, class Reference>
SComparison Compare(benchmark::State& state, Ours&& ours, Reference&& reference,
                    const SCompareOptions& options = {},
                    const std::source_location site = std::source_location::current())
{
    return Detail::Once(
        state, site,
        [&]
        {
            // One call each first: caches warm, lazy set-up done.
            ours();
            reference();
            auto runOurs = [&](int64_t calls) { return TimeCalls(options.timer, ours, calls); };
            auto runReference = [&](int64_t calls) { return TimeCalls(options.timer, reference, calls); };
            return Detail::Interleave(runOurs, runReference, options);
        });
}

// The same, for work whose calls need a set-up that is not to be timed: each
// call returns the seconds of its own measured part (taken with the timer of
// its choice), and a round's time is their sum.
template <class Ours, class Reference>
SComparison CompareTimed(benchmark::State& state, Ours&& ours, Reference&& reference,
                         const SCompareOptions& options = {},
                         const std::source_location site = std::source_location::current())
{
    return Detail::Once(state, site,
                        [&]
                        {
                            ours();
                            reference();
                            auto runOurs = [&](int64_t calls) { return SumTimedCalls(ours, calls); };
                            auto runReference = [&](int64_t calls) { return SumTimedCalls(reference, calls); };
                            return Detail::Interleave(runOurs, runReference, options);
                        });
}

// The time per call of a path measured against an absolute budget.
struct SBudget
{
    double seconds = 0.0; // median per call
    double secondsMin = 0.0;
    double secondsMax = 0.0;
    int rounds = 0;

    // Counters and label entry of this budget (see the top of the file).
    void Report(benchmark::State& state, const std::string& key, const std::string& what,
                double budgetMicroseconds) const;
};

namespace Detail
{
// Rounds of one side alone: run(calls) gives the seconds of that many calls.
template <class Run> SBudget Alone(Run& run, const SCompareOptions& options)
{
    double perCall = 0.0;
    const int64_t calls = CallsPerRound(run, options.roundSeconds, perCall);
    int rounds = std::clamp(options.rounds, 9, 25);
    while (rounds > 9 && double(calls) * perCall * rounds > options.budgetSeconds)
        --rounds;
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round)
        times.push_back(run(calls) / double(calls));
    SBudget result;
    result.seconds = Median(times);
    result.secondsMin = *std::min_element(times.begin(), times.end());
    result.secondsMax = *std::max_element(times.begin(), times.end());
    result.rounds = rounds;
    return result;
}
} // namespace Detail

// work() alone in rounds (the options' count, cut to their budget, and
// length), one call to warm it first.
template <class Work>
SBudget MeasureBudget(benchmark::State& state, Work&& work, const SCompareOptions& options = {},
                      const std::source_location site = std::source_location::current())
{
    return Detail::Once(state, site,
                        [&]
                        {
                            work();
                            auto run = [&](int64_t calls) { return TimeCalls(options.timer, work, calls); };
                            return Detail::Alone(run, options);
                        });
}

// The same for work whose calls need a set-up that is not to be timed: each
// call returns the seconds of its own measured part (see CompareTimed).
template <class Work>
SBudget MeasureBudgetTimed(benchmark::State& state, Work&& work, const SCompareOptions& options = {},
                           const std::source_location site = std::source_location::current())
{
    return Detail::Once(state, site,
                        [&]
                        {
                            work();
                            auto run = [&](int64_t calls) { return SumTimedCalls(work, calls); };
                            return Detail::Alone(run, options);
                        });
}

// The label entries written so far in this benchmark run: a fresh run's
// counters hold no comparison yet.
inline std::string& ComparisonLabel(benchmark::State& state)
{
    thread_local std::string label;
    const bool first =
        std::none_of(state.counters.begin(), state.counters.end(),
                     [](const auto& counter)
                     {
                         const std::string& name = counter.first;
                         return name.size() >= 7 && name.compare(name.size() - 7, 7, "_rounds") == 0;
                     });
    if (first)
        label.clear();
    return label;
}

inline void SComparison::Report(benchmark::State& state, const std::string& key, const std::string& reference,
                                double goal) const
{
    std::string& label = ComparisonLabel(state);
    state.counters[key] = ratio;
    state.counters[key + "_min"] = ratioMin;
    state.counters[key + "_max"] = ratioMax;
    state.counters[key + "_ours_us"] = oursSeconds * 1e6;
    state.counters[key + "_ref_us"] = referenceSeconds * 1e6;
    state.counters[key + "_rounds"] = rounds;
    if (goal > 0.0)
    {
        const bool primary = key == "ratio";
        state.counters[primary ? "goal" : key + "_goal"] = goal;
        state.counters[primary ? "met" : key + "_met"] = ratio <= goal ? 1.0 : 0.0;
    }
    if (!label.empty())
        label += " | ";
    label += key + ": " + reference;
    state.SetLabel(label);
}

inline void SBudget::Report(benchmark::State& state, const std::string& key, const std::string& what,
                            double budgetMicroseconds) const
{
    std::string& label = ComparisonLabel(state);
    state.counters[key + "_us"] = seconds * 1e6;
    state.counters[key + "_us_min"] = secondsMin * 1e6;
    state.counters[key + "_us_max"] = secondsMax * 1e6;
    state.counters[key + "_budget_us"] = budgetMicroseconds;
    state.counters[key + "_met"] = seconds * 1e6 <= budgetMicroseconds ? 1.0 : 0.0;
    state.counters[key + "_rounds"] = rounds;
    if (!label.empty())
        label += " | ";
    label += key + ": " + what;
    state.SetLabel(label);
}
} // namespace Tarvo::Bench
