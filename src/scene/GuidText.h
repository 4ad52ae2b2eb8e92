#pragma once
// The text form of a GUID in scene files: eleven decimal numbers joined by
// ":" - Data1 as a signed 32-bit number, Data2 and Data3, then the eight bytes
// of Data4. The scope word is not part of the text.
#include "values/Guid.h"

#include <string>

namespace Tarvo
{
std::string FormatGuidText(const KELM_GUID& guid);
// Each part reads as a leading decimal number (0 when there is none), keeping
// its low bits. When one of the first ten parts is not followed by ":", the
// result is the null GUID. Text after the eleventh part is ignored. The scope
// word of the result is 0.
KELM_GUID ParseGuidText(const std::string& text);
// Whether each number of the text fits its part as written (Data1 from
// -2^31 to 2^32 - 1, Data2 and Data3 up to 65535, each byte up to 255, none
// of the others below 0), so that ParseGuidText keeps it whole. A text whose
// numbers do not fit still reads, by their low bits.
bool GuidTextFits(const std::string& text);
} // namespace Tarvo
