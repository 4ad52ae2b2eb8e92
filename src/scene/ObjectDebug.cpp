// Dumps of scene objects into the log and the cheat commands that ask for them.
#include "scene/ObjectDebug.h"

#include "kernel/Log.h"
#include "reflection/Property.h"
#include "scene/HierarchyObject.h"

#include <vector>

namespace Tarvo
{
namespace
{
constexpr const char* kDumpFunction = "CHierarchyObject::PrintDebugDataFor";
constexpr const char* kFrameLine = "---------------------------------------------------";

void DumpLine(const std::string& text)
{
    // The text goes in as an argument of "%s", so percent signs in names or property values are
    // printed and not read as a format.
    LogInfo(__FILE__, __LINE__, kDumpFunction, 1, "%s", text.c_str());
}

// The command is the word (ending in a blank) followed by the name, letters
// compared without regard to ASCII case.
bool IsCommandFor(const std::string& command, const char* word, const std::string& name)
{
    // The word brings its own blank: "print " and the name Door expect exactly "print Door". Equal
    // sizes are required, so trailing text makes the command no match.
    const std::string expected = word + name;
    if (command.size() != expected.size())
        return false;
    for (size_t i = 0; i < command.size(); ++i)
    {
        const unsigned char a = static_cast<unsigned char>(command[i]);
        const unsigned char b = static_cast<unsigned char>(expected[i]);
        // Bytes outside A to Z compare as they are, whatever the locale, so accented letters in a
        // name must match exactly.
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
        if (lower(a) != lower(b))
            return false;
    }
    return true;
}
} // namespace

void CHierarchyObject::PrintDebugDataFor(const std::shared_ptr<IHierarchyObject>& object)
{
    if (!object || !object->GetSharedSelf())
        return;
    // Null for an object that only implements the interface; it is then dumped as visible and
    // without the lines of AppendDebugGlobals.
    auto* const sceneObject = dynamic_cast<CHierarchyObject*>(object.get());
    DumpLine(kFrameLine);
    DumpLine("Object '" + object->GetFullName() + "' [" + object->GetClassName() + "] properties:");
    DumpLine("--Globals:--");
    DumpLine(sceneObject && !sceneObject->IsVisible() ? "Visible: 0" : "Visible: 1");
    if (sceneObject)
    {
        std::vector<std::string> globals;
        sceneObject->AppendDebugGlobals(globals);
        for (const std::string& line : globals)
            DumpLine(line);
    }
    DumpLine("--Locals:--");
    const int count = object->GetPropertyCount();
    // Empty property slots are passed over and do not end the list.
    for (int i = 0; i < count; ++i)
        if (const std::shared_ptr<IProperty> property = object->GetProperty(i))
            DumpLine(property->GetName() + " : " + property->GetValueAsString());
    DumpLine(kFrameLine);
}

void CHierarchyObject::PrintDebugData()
{
    PrintDebugDataFor(GetSharedSelf());
}

void CHierarchyObject::PrintDebugDataWithParents()
{
    // The chain runs from this object up to the root; walking it backwards prints the root first
    // and this object last. The shared pointers keep the whole chain alive during the dump.
    std::vector<std::shared_ptr<IHierarchyObject>> chain;
    for (std::shared_ptr<IHierarchyObject> object = GetSharedSelf(); object; object = object->GetParent())
        chain.push_back(object);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        PrintDebugDataFor(*it);
}

void CHierarchyObject::OnCheat(const std::string& command)
{
    // "print " has 6 characters and "printex " has 8, so both size tests ask for a name of at
    // least two characters. The words differ at their sixth character, so one command cannot match
    // both.
    if (command.size() >= 8 && IsCommandFor(command, "print ", GetName()))
        PrintDebugData();
    if (command.size() >= 10 && IsCommandFor(command, "printex ", GetName()))
        PrintDebugDataWithParents();
}

void AssertClassName(const std::string& expected, const std::string& actual)
{
    // The comparison is exact, letter case included. A mismatch is only logged; the caller goes on
    // as before.
    if (expected == actual)
        return;
    constexpr const char* kFunction = "AssertClassName";
    LogError(__FILE__, __LINE__, kFunction, 0, "%s", "!!!!!!!!!!!!!!!!!!!!!!!");
    LogError(__FILE__, __LINE__, kFunction, 0, " CLASS %s implemented as %s", expected.c_str(), actual.c_str());
    LogError(__FILE__, __LINE__, kFunction, 0, "%s", "!!!!!!!!!!!!!!!!!!!!!!!");
}
} // namespace Tarvo
