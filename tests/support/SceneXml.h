#pragma once
// Pieces of scene files for tests that write their content as text: a
// property, an object with its schema and children, and a project whose one
// content holds one location read from "room.kelmmap". GUIDs are given as
// their text.
#include <string>

namespace Tarvo::Test
{
inline std::string XmlProperty(const std::string& name, const std::string& value)
{
    return "<PROPERTY NAME=\"" + name + "\">" + value + "</PROPERTY>";
}

inline std::string XmlObject(const std::string& name, const std::string& className, const std::string& guid,
                             const std::string& schema, const std::string& children = "")
{
    return "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + className + "\" GUID=\"" + guid + "\"><SCHEMA>" + schema +
           "</SCHEMA>\n" + children + "</OBJECT>\n";
}

// The project "name" whose start-up location "room" is room.kelmmap; its
// GUIDs are "<head>:0:0:0:0:0:0:0:0:<n>:0".
inline std::string OneRoomProject(const std::string& name, int head)
{
    const auto guid = [head](int n) { return std::to_string(head) + ":0:0:0:0:0:0:0:0:" + std::to_string(n) + ":0"; };
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n  <OBJECT NAME=\"" + name +
           "\" CLASSNAME=\"CProject\" GUID=\"" + guid(1) +
           "\">\n    <SCHEMA>\n      <PROPERTY NAME=\"StartUp Hierarchy\">" + guid(11) +
           "</PROPERTY>\n    </SCHEMA>\n    <OBJECT NAME=\"Standard\" CLASSNAME=\"CProject_GameContent\" GUID=\"" +
           guid(10) + "\">\n      <OBJECT NAME=\"room\" CLASSNAME=\"CProject_Location\" GUID=\"" + guid(11) +
           "\">\n        <SCHEMA><PROPERTY NAME=\"Filename\">room.kelmmap</PROPERTY></SCHEMA>\n      </OBJECT>\n"
           "    </OBJECT>\n  </OBJECT>\n</HIERARCHY>\n";
}
} // namespace Tarvo::Test
