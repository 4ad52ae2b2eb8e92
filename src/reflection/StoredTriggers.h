#pragma once
// Triggers and their connections in the stored forms of objects: the
// forms are written and read by the members of CTrigger and CConnection
// (Trigger.h); here are the function identifier texts and the skip of a
// trigger record.
//
// Stream form: a trigger record (tag 6, version 1: U32 connection count, then
// one function record per connection) and function records (tag 5, version
// 2: U8 1 for an empty connection, else U8 0, the signature text, the scope
// class name and the target's 20 GUID bytes; version 1, read only: the
// function identifier text instead of signature and class). Chunk form (via
// CGameSaver / CGameLoader): tag 6, version 1 with a U16 count; tag 5, version
// 2 with the empty flag, 16 GUID bytes and the U16 function id. XML form: a
// "TRIGGER" element ("name", "connections") with one "FUNCTION" element per
// connection ("empty", "FunID", "GUID").
//
// A target GUID read from a stream record or from a "FunID" element takes the
// scope of the loading hierarchy; the chunk form and a "FUNCTION" element that
// names its function by signature ("ID", with "Scope" for the class) carry no
// scope word, so their targets keep 0. A stored
// connection whose function cannot be found or bound loads as an empty
// connection. Counts are checked against the bytes that are left.
#include "reflection/ReflectionFwd.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
struct STypeRef;

// "const " when the kind word has 0x01, the registered type name, "*" when it has 0x10.
std::string FunctionIdTypeText(const STypeRef& type);
// "<return> <Class>::<name>(<arg>,<arg>,)" and "const" for const functions.
std::string MakeFunctionId(const CFunctionDef& function);
// Parses one type text; the position after it, or null when it does not parse.
const char* ParseFunctionIdType(const char* text, STypeRef& out);
// The function type of the identifier and its class and function names; empty on failure.
std::shared_ptr<CFunctionType> ParseFunctionId(const std::string& text, std::string& className,
                                               std::string& functionName);

// Reads a trigger record's head and skips the record; true when its tag was 6.
bool SkipTriggerRecord(IStreamReader& reader, uint32_t end, int& bytes);
} // namespace Tarvo
