#pragma once
// Movie descriptions (".tarvomovie"): which movie file a device plays for a
// movie name. The description is an XML document
//   <movie source="intro.webm">
//     <override device="iphone4" source="intro_small.webm"/>
//     <override quality="Low" source="intro_low.webm"/>
//   </movie>
// whose root is named "movie" (any ASCII letter case). The chosen file is the
// "source" of the first "override" child that matches, else the root's
// "source" (empty when the root has none). An override matches by device
// (selector kMovieSelectDevice: its "device" equals the device name, ASCII
// letter case ignored) or by quality (selectors 0 to 4: its "quality" equals
// "VeryLow", "Low", "Default", "High" or "VeryHigh"; any other selector
// compares with "Unknown"). Without a device (a null device name) no override
// applies; a device of an empty name takes an override naming the empty device.
#include <memory>
#include <string>

namespace Tarvo
{
class IStreamReader;

constexpr int kMovieSelectDevice = 6;

// The description's name for a movie name: the name up to its last '.'
// followed by ".tarvomovie"; empty when the name holds none of ".tarvomovie",
// ".ogv" and ".webm".
std::string GetMovieDescriptionName(const std::string& movieName);

// Reads a description and chooses the file (see above). False, and out left
// as it was, when the stream is empty, is not a well-formed document or its
// root is not "movie".
bool ChooseMovieFile(const std::shared_ptr<IStreamReader>& description, const char* deviceName, int selector,
                     std::string& out);
} // namespace Tarvo
