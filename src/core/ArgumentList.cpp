/*
 * Looks up options through one chain: FindEntry locates the option's own entry, FindValue steps to
 * the entry after it, GetOption turns that into a string, and the typed getters convert the
 * string. A typed getter returns false before it touches its output, so a caller can preset a
 * default. The lookups only read the list.
 */
#include "core/ArgumentList.h"

#include "values/ValueText.h"
#include "kernel/Utilities.h"

#include <cstring>

namespace Tarvo
{
namespace
{
bool Equals(const char* entry, const char* name)
{
    return entry != nullptr && std::strcmp(entry, name) == 0;
}

// entry equals "-" followed by name.
bool EqualsDashed(const char* entry, const char* name)
{
    return entry != nullptr && entry[0] == '-' && std::strcmp(entry + 1, name) == 0;
}
} // namespace

CCommandLineArgs::CCommandLineArgs(int argc, const char* const* argv)
{
    if (argv == nullptr || argc <= 0)
        return;
    m_entries.assign(argv, argv + argc);
}

CCommandLineArgs::CCommandLineArgs(std::vector<const char*> entries) : m_entries(std::move(entries)) {}

int CCommandLineArgs::FindEntry(const char* name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (Equals(m_entries[i], name))
            return int(i);
    }
    // A name that brings its own '-' was already compared whole; going on would match it against
    // "--NAME".
    if (name[0] == '-')
        return -1;
    // A separate pass lets a bare entry win over an earlier dashed one: in {"app", "-LOG", "a",
    // "LOG", "b"} the name LOG gives index 3.
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (EqualsDashed(m_entries[i], name))
            return int(i);
    }
    return -1;
}

bool CCommandLineArgs::HasOption(const char* name) const
{
    return name != nullptr && FindEntry(name) >= 0;
}

int CCommandLineArgs::FindValue(const char* name) const
{
    if (name == nullptr)
        return -1;
    const int at = FindEntry(name);
    // The following entry is taken as the value even if it looks like an option: after "-A -B",
    // the value of A is "-B".
    if (at < 0 || size_t(at) + 1 >= m_entries.size())
        return -1;
    return at + 1;
}

bool CCommandLineArgs::GetOption(const char* name, std::string& value) const
{
    const int at = FindValue(name);
    if (at < 0)
        return false;
    const char* entry = m_entries[size_t(at)];
    value = entry != nullptr ? entry : "";
    return true;
}

bool CCommandLineArgs::GetOptionInt(const char* name, int& value) const
{
    std::string text;
    if (!GetOption(name, text))
        return false;
    value = StringToInt(text);
    return true;
}

bool CCommandLineArgs::GetOptionBool(const char* name, bool& value) const
{
    std::string text;
    if (!GetOption(name, text))
        return false;
    value = StringToBool(text);
    return true;
}

bool CCommandLineArgs::GetOptionList(const char* name, std::vector<std::string>& values) const
{
    std::string text;
    if (!GetOption(name, text))
        return false;
    Util::Split(text, values, ";,", true);
    return true;
}

std::string CCommandLineArgs::GetFirstArgument() const
{
    return GetArgument(1);
}

std::string CCommandLineArgs::GetArgument(int index) const
{
    if (index < 0 || size_t(index) >= m_entries.size() || m_entries[size_t(index)] == nullptr)
        return std::string();
    return m_entries[size_t(index)];
}
} // namespace Tarvo
