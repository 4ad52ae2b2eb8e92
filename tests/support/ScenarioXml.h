#pragma once
// The XML of a small scenario for scene fixtures: one track that moves an
// object's position from 0:0 to 10:0 over the seconds. Its objects take the
// GUIDs guid(first) ... guid(first + 3); the moved object is guid(target).
#include <functional>
#include <sstream>
#include <string>

namespace Tarvo::Test
{
inline std::string SlidingScenarioXml(const std::string& name, const std::function<std::string(int)>& guid,
                                      int first, int target, float seconds)
{
    std::ostringstream xml;
    xml << "      <OBJECT NAME=\"" << name << "\" CLASSNAME=\"CScenario\" GUID=\"" << guid(first) << "\">\n"
        << "        <OBJECT NAME=\"Slide\" CLASSNAME=\"CTrack\" GUID=\"" << guid(first + 1) << "\">\n"
        << "          <SCHEMA><PROPERTY NAME=\"Object\">" << guid(target)
        << "</PROPERTY><PROPERTY NAME=\"Property\">Transformation.Position</PROPERTY></SCHEMA>\n"
        << "          <OBJECT NAME=\"From\" CLASSNAME=\"CKeyVec2\" GUID=\"" << guid(first + 2) << "\">\n"
        << "            <SCHEMA><PROPERTY NAME=\"Time Offset\">0</PROPERTY><PROPERTY NAME=\"Blend "
           "Mode\">1</PROPERTY><PROPERTY NAME=\"Position\">0:0</PROPERTY></SCHEMA>\n"
        << "          </OBJECT>\n"
        << "          <OBJECT NAME=\"To\" CLASSNAME=\"CKeyVec2\" GUID=\"" << guid(first + 3) << "\">\n"
        << "            <SCHEMA><PROPERTY NAME=\"Time Offset\">" << seconds
        << "</PROPERTY><PROPERTY NAME=\"Blend Mode\">1</PROPERTY><PROPERTY NAME=\"Position\">10:0</PROPERTY>"
           "</SCHEMA>\n"
        << "          </OBJECT>\n"
        << "        </OBJECT>\n"
        << "      </OBJECT>\n";
    return xml.str();
}
} // namespace Tarvo::Test
