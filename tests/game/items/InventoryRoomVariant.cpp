/*
 * Builds test locations by editing their serialized text. Guid, Prop and Obj compose object
 * fragments, which LogAction and MoveScenario combine into larger ones; the With functions splice
 * such text into a copy of the room and return it, so calls can be chained before loading. The
 * splices search for literal text and so depend on the room's exact layout.
 */
#include "InventoryRoomVariant.h"

#include <algorithm>
#include <regex>

namespace Tarvo::Test::RoomVariant
{
namespace
{
// Inserts the text right after the first marker that follows the anchor.
std::string InsertAfter(std::string room, const std::string& anchor, const std::string& marker,
                        const std::string& text)
{
    const size_t at = room.find(anchor);
    // EXPECT rather than ASSERT, because ASSERT's bare return does not compile in a function
    // returning a string. A missing anchor fails the test and leaves the room unchanged.
    EXPECT_NE(at, std::string::npos) << anchor;
    if (at == std::string::npos)
        return room;
    // Searching from the anchor skips the same marker in earlier objects.
    const size_t mark = room.find(marker, at);
    EXPECT_NE(mark, std::string::npos) << marker;
    if (mark != std::string::npos)
        room.insert(mark + marker.size(), text);
    return room;
}
} // namespace

std::string Guid(int n)
{
    return "4700:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

std::string Prop(const std::string& name, const std::string& value)
{
    return "<PROPERTY NAME=\"" + name + "\">" + value + "</PROPERTY>";
}

std::string Obj(const std::string& name, const std::string& className, int guid, const std::string& schema,
                const std::string& children)
{
    // The line break after the schema matters: "</SCHEMA>\n" is the marker after which children
    // are inserted.
    return "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + className + "\" GUID=\"" + Guid(guid) +
           "\"><SCHEMA>" + schema + "</SCHEMA>\n" + children + "</OBJECT>\n";
}

std::string LogAction(const std::string& name, int guid, const std::string& text)
{
    return Obj(name, "CLogDebugInfoAction", guid, Prop("Log text", "event " + text));
}

std::string MoveScenario(const std::string& name, int guid, int objectGuid, float seconds, float distance)
{
    const std::string blend = Prop("Blend Mode", "1");
    const auto number = [](float value)
    {
        // Fixed notation with six decimals: 1.5 becomes "1.500000".
        std::string text = std::to_string(value);
        return text;
    };
    // Takes four consecutive GUIDs: with guid 900, the scenario is 900, the track 901 and the keys
    // 902 and 903.
    return Obj(
        name, "CScenario", guid, "",
        Obj("Track", "CTrack", guid + 1,
            Prop("Object", Guid(objectGuid)) + Prop("Property", "Transformation.Position"),
            Obj("From", "CKeyVec2", guid + 2, Prop("Time Offset", "0") + blend + Prop("Position", "0:0")) +
                Obj("To", "CKeyVec2", guid + 3,
                    Prop("Time Offset", number(seconds)) + blend +
                        Prop("Position", number(distance) + ":0"))));
}

std::string WithInventoryProperties(std::string room, const std::string& properties)
{
    // The closing quote in the anchor keeps it from matching CInventorySlot.
    return InsertAfter(std::move(room), "CLASSNAME=\"CInventory\"", "<SCHEMA>", properties);
}

std::string WithInventoryChildren(std::string room, const std::string& children)
{
    return InsertAfter(std::move(room), "CLASSNAME=\"CInventory\"", "</SCHEMA>\n", children);
}

std::string WithHudChildren(std::string room, const std::string& children)
{
    // After the inventory, before the flight root.
    const size_t at = room.find("<OBJECT NAME=\"FlightRoot\"");
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        room.insert(at, children);
    return room;
}

std::string WithItems(std::string room, const std::string& items)
{
    // Inserted ahead of the existing items, so text from a later call comes first.
    return InsertAfter(std::move(room), "<OBJECT NAME=\"Items\"", "</SCHEMA>\n", items);
}

std::string WithoutSlots(std::string room)
{
    // Matches only childless slots with a one-digit number, whose closing tag directly follows the
    // header line.
    return std::regex_replace(room, std::regex("<OBJECT NAME=\"Slot[0-9]\"[^\\n]*\\n</OBJECT>\\n"), "");
}

void ListenerNotes::RemoveGlobalInputListener(const std::shared_ptr<IHierarchyObject>& object)
{
    // Drops every entry of the object, whatever its kinds.
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [&](const SEntry& entry) { return entry.object.lock() == object; }),
                    listeners.end());
}

void PointerInput::MoveTo(const vec2& point, bool inside)
{
    // The transformer notes whether the point lay in its valid rectangle.
    if (inside)
        transformer.SetValidRect(vec2(-100000.0f, -100000.0f), vec2(100000.0f, 100000.0f));
    else
        transformer.SetValidRect(vec2(100000.0f, 100000.0f), vec2(100001.0f, 100001.0f));
    // Must follow SetValidRect, so that the point is judged against the new rectangle.
    pointer = transformer.Transform(point);
}
} // namespace Tarvo::Test::RoomVariant
