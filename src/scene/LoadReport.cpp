/*
 * Gathers the problems of a load per thread and turns each kind into one log line. A Scope pushes
 * a report onto a thread-local stack linked through m_outer, Note adds to the top report, and the
 * end of the Scope pops it and logs its entries in the order they first came up. With no report
 * running, Note sends a single entry through the same formatting code, without a source name.
 */
#include "scene/LoadReport.h"

#include "kernel/Log.h"

namespace Tarvo
{
namespace
{
// Top of this thread's stack of running reports. Scopes must end in reverse order on the thread
// that made them, since each puts back the one it found here.
thread_local CLoadReport* t_innermost = nullptr;

// "A", "A, B, C" or "A, B, C, ...".
std::string ListNames(const std::vector<std::string>& names, size_t count)
{
    std::string list;
    for (const std::string& name : names)
    {
        // This test for a separator works because each name adds some text: an empty one is listed
        // as "(unnamed)".
        if (!list.empty())
            list += ", ";
        list += name.empty() ? std::string("(unnamed)") : name;
    }
    // The count goes on after the names stop at kNamesListed: five objects A to E give "A, B, C,
    // ...", while exactly three get no dots.
    if (count > names.size())
        list += ", ...";
    return list;
}
} // namespace

CLoadReport::Scope::Scope(std::string source) : m_report(new CLoadReport(std::move(source)))
{
    m_report->m_outer = t_innermost;
    t_innermost = m_report;
}

CLoadReport::Scope::~Scope()
{
    // Popped before logging, so that anything noted from here on goes to the outer report and not
    // into the entries being walked.
    t_innermost = m_report->m_outer;
    m_report->Log();
    delete m_report;
}

std::string CLoadReport::CurrentSource()
{
    return t_innermost != nullptr ? t_innermost->m_source : std::string();
}

void CLoadReport::Note(ELoadProblem kind, const std::string& object, const std::string& detail)
{
    if (t_innermost == nullptr)
    {
        SEntry single{kind, detail, 1, {object}};
        LogEntry(std::string(), single);
        return;
    }
    // Kind and detail together make an entry: ten objects of one unknown class share a line, two
    // unknown classes get a line each.
    SEntry* entry = nullptr;
    for (SEntry& each : t_innermost->m_entries)
        if (each.kind == kind && each.detail == detail)
            entry = &each;
    if (entry == nullptr)
    {
        // Starts at 0 because the shared increment below counts this first object too. The pointer
        // is taken after the push, which may move the entries.
        t_innermost->m_entries.push_back({kind, detail, 0, {}});
        entry = &t_innermost->m_entries.back();
    }
    ++entry->count;
    if (entry->names.size() < kNamesListed)
        entry->names.push_back(object);
}

void CLoadReport::Log() const
{
    for (const SEntry& entry : m_entries)
        LogEntry(m_source, entry);
}

void CLoadReport::LogEntry(const std::string& source, const SEntry& entry)
{
    const std::string in = source.empty() ? std::string() : " in " + source;
    const std::string names = ListNames(entry.names, entry.count);
    const bool one = entry.count == 1;
    const std::string count = std::to_string(entry.count);
    switch (entry.kind)
    {
    case ELoadProblem::UnknownClass:
        if (one)
            TARVO_LOG_ERROR(1, "Failed to find class: %s; the object %s%s is left out", entry.detail.c_str(),
                            names.c_str(), in.c_str());
        else
            TARVO_LOG_ERROR(1, "Failed to find class: %s; %s objects%s are left out (%s)", entry.detail.c_str(),
                            count.c_str(), in.c_str(), names.c_str());
        break;
    case ELoadProblem::ObjectFailed:
        if (one)
            TARVO_LOG_ERROR(1, "Failed to load object: %s%s", names.c_str(), in.c_str());
        else
            TARVO_LOG_ERROR(1, "Failed to load object: %s objects%s (%s)", count.c_str(), in.c_str(),
                            names.c_str());
        break;
    case ELoadProblem::MissingGuid:
    case ELoadProblem::RepeatedGuid:
    {
        const char* what = entry.kind == ELoadProblem::MissingGuid ? "missing" : "repeated";
        if (one)
            TARVO_LOG_WARNING(1, "Object %s%s has a %s GUID; it gets a new one", names.c_str(), in.c_str(), what);
        else
            TARVO_LOG_WARNING(1, "%s objects%s have a %s GUID; each gets a new one (%s)", count.c_str(), in.c_str(),
                              what, names.c_str());
        break;
    }
    case ELoadProblem::GuidOutOfRange:
        if (one)
            TARVO_LOG_WARNING(1, "Object %s%s has a GUID with a number too large for its part; it reads by its low bits",
                              names.c_str(), in.c_str());
        else
            TARVO_LOG_WARNING(1, "%s objects%s have a GUID with a number too large for its part; each reads by its low "
                                 "bits (%s)",
                              count.c_str(), in.c_str(), names.c_str());
        break;
    }
}
} // namespace Tarvo
