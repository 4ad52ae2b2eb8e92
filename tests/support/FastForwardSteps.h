#pragma once
// The steps of an automatic play-through as its log tells them: for each
// "FastForward Step #n" the hint the step performed (the last "Found Hint"
// line of the step: a search that looks into another place finds that
// place's hint on the way and names the switcher to it last); steps that
// found none are left out. With mergeRepeats, a step equal to the one
// before it is left out too.
#include <string>
#include <vector>

namespace Tarvo::Test
{
inline std::vector<std::string> PerformedFastForwardSteps(const std::string& log, bool mergeRepeats)
{
    std::vector<std::string> steps;
    const std::string stepMark = "FastForward Step #";
    const std::string foundMark = "Found Hint ";
    for (size_t step = log.find(stepMark); step != std::string::npos;)
    {
        const size_t next = log.find(stepMark, step + stepMark.size());
        const std::string chunk = log.substr(step, next == std::string::npos ? std::string::npos : next - step);
        const size_t found = chunk.rfind(foundMark);
        if (found != std::string::npos)
        {
            const size_t end = chunk.find('\n', found);
            const std::string hint = chunk.substr(found + foundMark.size(), end - found - foundMark.size());
            if (!mergeRepeats || steps.empty() || steps.back() != hint)
                steps.push_back(hint);
        }
        step = next;
    }
    return steps;
}
} // namespace Tarvo::Test
