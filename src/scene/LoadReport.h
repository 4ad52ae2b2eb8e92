#pragma once
// The problems met while one scene file loads, gathered so that each kind of
// problem is logged once when the load ends: one line naming the file, the
// first objects it met and how often it happened, instead of one nameless
// line per object.
//
// A report is made on the stack around a load (CLoadReport::Scope); the
// loaders note what they meet into the innermost report of their thread. A
// problem noted with no report running is logged at once, naming what it can.
#include <cstddef>
#include <string>
#include <vector>

namespace Tarvo
{
enum class ELoadProblem
{
    UnknownClass,  // detail: the class name; the object is left out
    ObjectFailed,  // the object could not be made
    MissingGuid,   // the object gets a GUID of its own
    RepeatedGuid,  // the same
    GuidOutOfRange, // a number of the GUID does not fit its part; it reads by its low bits
};

class CLoadReport
{
public:
    // How many object names a line lists before "...".
    static constexpr size_t kNamesListed = 3;

    // Makes the report the innermost of this thread for its lifetime; the
    // problems it gathered are logged when it goes.
    class Scope
    {
    public:
        explicit Scope(std::string source);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CLoadReport* m_report;
    };

    // Notes a problem of one object (its name) into the innermost report, or
    // logs it at once when no report runs.
    static void Note(ELoadProblem kind, const std::string& object, const std::string& detail = std::string());
    // The file of the innermost report (empty when none runs).
    static std::string CurrentSource();

private:
    struct SEntry
    {
        ELoadProblem kind;
        std::string detail;
        size_t count = 0;
        std::vector<std::string> names;
    };

    explicit CLoadReport(std::string source) : m_source(std::move(source)) {}
    void Log() const;
    static void LogEntry(const std::string& source, const SEntry& entry);

    std::string m_source;
    std::vector<SEntry> m_entries;
    CLoadReport* m_outer = nullptr;
};
} // namespace Tarvo
