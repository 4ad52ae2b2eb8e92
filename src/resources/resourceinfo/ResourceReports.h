#pragma once
// Writing of the resource tools' reports: every report file goes through the
// durable write, so a failed write leaves the previous report whole.
#include <cstdint>
#include <string>

namespace Tarvo
{
// folder joined with name by one '/' (an empty folder gives the name alone;
// Windows separators in either are turned into '/').
std::string JoinResourcePath(const std::string& folder, const std::string& name);
// Writes the text as the file folder/name (the folder is made when missing).
// False (logged) when it cannot be written.
bool WriteReportFile(const std::string& folder, const std::string& name, const std::string& text);
// Reads a file of the engine's file system whole; false when there is no
// file system, the file cannot be opened or it is larger than maxBytes.
bool ReadMappedFile(const std::string& name, std::string& bytes, uint32_t maxBytes);
// The text with &, <, >, " and ' written as character references.
std::string EscapeHtml(const std::string& text);
} // namespace Tarvo
