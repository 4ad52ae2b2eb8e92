#pragma once
// The text forms of the profile files' values, shared by the profile manager's
// files: numbers read as the C library reads them and written in its "%g"
// form, whatever the C locale.
#include <cstdint>
#include <string>

namespace Tarvo::ProfileTexts
{
// The C atoi reading (blanks, a sign, the digits up to the first other
// character; no digit gives 0), saturating at the 32-bit range.
int32_t ParseInt(const char* text);
// The C atof reading of the leading number (0 when there is none).
float ParseFloat(const char* text);
// "%g" of the value.
std::string FormatFloat(float value);
bool EqualsIgnoringAsciiCase(const std::string& a, const char* b);
} // namespace Tarvo::ProfileTexts
