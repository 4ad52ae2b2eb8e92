#pragma once
// Named options of a command line. An option is written bare (BUILD_CACHE) or
// with a leading minus (-BUILD_CACHE); its value is the argument that follows.
// Names compare as whole strings, letter case significant; the first matching
// entry counts.
#include <string>
#include <vector>

namespace Tarvo
{
class CCommandLineArgs
{
public:
    CCommandLineArgs() = default;
    // The entries as a process receives them, the program path first. The
    // strings are not copied: they must outlive this object. Null entries
    // never match and read as empty.
    CCommandLineArgs(int argc, const char* const* argv);
    explicit CCommandLineArgs(std::vector<const char*> entries);

    // The name itself is an entry, or (for a name without a leading '-') the
    // name with '-' before it. False for a null name.
    bool HasOption(const char* name) const;
    // The entry after the option. The bare form is searched first; when it is
    // found but is the last entry there is no value (the '-' form is then not
    // searched). On false value is left as it was.
    bool GetOption(const char* name, std::string& value) const;
    // The value read as a decimal integer (a value that is no number gives 0
    // and still true).
    bool GetOptionInt(const char* name, int& value) const;
    // True only for "1" or "true" in any letter case.
    bool GetOptionBool(const char* name, bool& value) const;
    // The value cut at every ';' and ',' with blanks trimmed (the list is
    // emptied first).
    bool GetOptionList(const char* name, std::vector<std::string>& values) const;

    // Entry 1 when there are at least two entries, else empty.
    std::string GetFirstArgument() const;
    // The entry at index (0 is the program path); empty when out of range,
    // where an unchecked index would read past the list.
    std::string GetArgument(int index) const;
    size_t GetCount() const { return m_entries.size(); }

private:
    // The index of the value entry of the option, or -1.
    int FindValue(const char* name) const;
    // The index of the option's own entry, or -1.
    int FindEntry(const char* name) const;

    std::vector<const char*> m_entries;
};
} // namespace Tarvo
