#pragma once
// The one text form of every value type the engine keeps in content, settings
// and reflected fields, and the printf-style formatter of the engine core.
//
//   int "%d" (unsigned 32-bit values travel as the int of the same bits),
//   float and double "%g", bool "1" / "0", vec2 / vec3 / color their
//   components in "%g" joined by ':', KELM_GUID eleven numbers joined by ':'
//   (the first part signed, the two 16-bit parts and the eight last bytes
//   unsigned; the scope word is not written).
//
// The readers are lenient: text not in the form gives 0, false, the all-zero
// vector or colour, or the null GUID, and nothing is reported. Numbers always
// use the full stop as decimal separator; no conversion here looks at the C
// locale. Each std::string reader gives what the const char* reader of the same
// rule gives for the string's characters (up to an embedded NUL); a null
// const char* reads as the empty text. All functions are free of state and
// callable from any thread.
//
// These are the engine core's conversions; the kernel's Util:: conversions
// (kernel/Utilities.h) follow other rules and are a separate family.
#include <cstdarg>
#include <cstdint>
#include <string>

#if defined(__GNUC__)
#define TARVO_CORE_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define TARVO_CORE_PRINTF(fmt, args)
#endif

namespace Tarvo
{
struct KELM_GUID;
struct vec2;
struct vec3;
struct color;

// ---- Formatting. The text is never truncated; texts shorter than 1024 bytes
// are formatted without a heap scratch buffer. A format the C library refuses
// (an encoding error) gives "[format error] " followed by the format text.
std::string Format(const char* format, ...) TARVO_CORE_PRINTF(1, 2);
std::string FormatV(const char* format, va_list arguments) TARVO_CORE_PRINTF(1, 0);
// Replaces out's content with the formatted text (out may also be an argument).
void FormatTo(std::string& out, const char* format, ...) TARVO_CORE_PRINTF(2, 3);
void FormatToV(std::string& out, const char* format, va_list arguments) TARVO_CORE_PRINTF(2, 0);

// ---- Writers
std::string IntToString(int32_t value);
void IntToString(int32_t value, std::string& out);
std::string FloatToString(float value);   // "%g" of the value widened to double
std::string DoubleToString(double value); // "%g"
std::string BoolToString(bool value);     // "1" / "0"
std::string Vec2ToString(const vec2& value);
std::string Vec3ToString(const vec3& value);
std::string ColorToString(const color& value);
std::string GuidToString(const KELM_GUID& value);
void GuidToString(const KELM_GUID& value, std::string& out);

// The printed name of a basic type code ("NONE", "VOID", "BOOL", ...);
// codes outside 0 to 17 give "NONE".
const char* BasicTypeName(uint32_t code);

// ---- Readers of a string
// Decimal integer: leading white space, optional sign, digits up to the first
// other character; no digits gives 0; beyond the 32-bit range saturates.
int32_t StringToInt(const std::string& text);
// Decimal number: leading white space, then the longest prefix of the form
// [sign] digits [. digits] [(e|E) [sign] digits]; none gives 0. A magnitude
// beyond the type's range gives an infinity, one below its smallest gives 0.
float StringToFloat(const std::string& text);
double StringToDouble(const std::string& text);
// True only for exactly "1" or "true" in any ASCII letter case.
bool StringToBool(const std::string& text);
// Colon lists of 2, 3 or 4 numbers. Each component is read where it starts;
// the next starts after the next ':'. Fewer colons than components minus one
// give the all-zero value (alpha included); an empty component is 0; text
// after the last component is ignored.
vec2 StringToVec2(const std::string& text);
vec3 StringToVec3(const std::string& text);
color StringToColor(const std::string& text);
// Eleven decimal integers separated by ':'; fewer than ten colons give the
// null GUID. The 16-bit parts and the bytes keep the low bits of their
// numbers; the scope word is 0.
KELM_GUID StringToGuid(const std::string& text);

// ---- Readers of a zero-terminated character string
int32_t ParseInt(const char* text);
float ParseFloat(const char* text);
// True when the first character is '1', 'T' or 't'.
bool ParseBool(const char* text);
vec2 ParseVec2(const char* text);
vec3 ParseVec3(const char* text);
color ParseColor(const char* text);
KELM_GUID ParseGuid(const char* text);
} // namespace Tarvo
