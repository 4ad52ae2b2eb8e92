/*
 * Saves and restores a trigger with its connections in three forms: byte stream, game-save chunks
 * and XML nodes. The trigger methods write or read a head and a connection count, then hand each
 * entry to the connection's method for the same form. A stored connection names its function by
 * signature, by identifier text or by a saver reference, and the loaders look that function up
 * again before binding it to the target GUID. Loading starts by clearing what the object held, so
 * a trigger or connection that cannot be restored ends up empty rather than keeping old bindings.
 */
#include "reflection/StoredTriggers.h"

#include "values/Guid.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "reflection/BoundedRead.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "reflection/GameSerialize.h"
#include "reflection/Reference.h"
#include "reflection/RttiClass.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "reflection/ValueImpl.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace Tarvo
{
namespace
{
constexpr uint8_t kTriggerTag = 6;
constexpr uint8_t kFunctionTag = 5;
// Smallest stream-form connection record, and chunk-form connection chunk.
constexpr uint32_t kMinConnectionRecord = 7;
// Sizes the argument array in ParseFunctionId. GetFunctionType also refuses more than ten, so
// raising this alone gains nothing.
constexpr int kMaxFunctionIdArguments = 10;

// Writes target only when a function is found. The shared pointer taken here is released on
// return, so the raw result is valid only while another owner keeps the definition.
const CFunctionDef* BoundFunction(CConnection& connection, KELM_GUID& target)
{
    CallerBase* caller = connection.GetCaller(false);
    if (!caller)
        return nullptr;
    const std::shared_ptr<CFunctionDef> function = caller->GetFunctionDef();
    if (!function)
        return nullptr;
    target = caller->GetTargetGuid();
    return function.get();
}

// Stores the value low byte first, so 300 becomes 2C 01 00 00. The savers use it to fill in a
// record size they wrote as 0 before the length was known.
void Patch32(IStreamWriter& writer, uint32_t value, uint32_t position)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
    writer.WriteAt(bytes, 4, position);
}

std::shared_ptr<CFunctionDef> FindBySignature(const KELM_GUID& target, const std::string& signature,
                                              const std::string& className)
{
    // A registered target decides by its own current class; the stored class name counts only when
    // no object is found under the GUID. An object without class information gives null and does
    // not fall back to the name.
    if (const std::shared_ptr<CRttiClass> object = Reflection::FindRegisteredObject(target))
    {
        if (const std::shared_ptr<CClassTypeInfo>& type = object->GetClassTypeInfo())
            return type->FindFunctionBySignature(signature);
        return nullptr;
    }
    const std::shared_ptr<CClassTypeInfo> type = FindType(className);
    return type ? type->FindFunctionBySignature(signature) : nullptr;
}

// Takes the class from the text and not from the target object, so the target need not be
// registered for the function to be found.
std::shared_ptr<CFunctionDef> FindById(const std::string& identifier)
{
    std::string className;
    std::string functionName;
    const std::shared_ptr<CFunctionType> type = ParseFunctionId(identifier, className, functionName);
    if (!type)
        return nullptr;
    const std::shared_ptr<CClassTypeInfo> owner = FindType(className);
    return owner ? owner->FindFunction(functionName, type) : nullptr;
}

void Bind(CConnection& connection, const std::shared_ptr<CFunctionDef>& function, const KELM_GUID& target)
{
    // A null function leaves the connection as the loader reset it. A refused binding is reset
    // again so that nothing half bound remains.
    if (function && !function->BindCaller(&connection, target))
        connection.Reset();
}
} // namespace

// ---- Function identifier text

std::string FunctionIdTypeText(const STypeRef& type)
{
    std::string text;
    if (type.kind & kTypeRefConst)
        text += "const ";
    // An unresolved type adds no name here, and ParseFunctionIdType rejects text without a name,
    // so such an identifier does not load again.
    if (const std::shared_ptr<CTypeInfo> info = type.Get())
        text += info->GetName();
    if (type.kind & kTypeRefPointer)
        text += "*";
    return text;
}

// For a const function Open of class Door that returns int and takes a const Key* and an int, the
// result is "int Door::Open(const Key*,int,)const". The parser relies on the comma after the last
// argument too, so it must stay.
std::string MakeFunctionId(const CFunctionDef& function)
{
    std::string text = FunctionIdTypeText(*function.GetReturnType()) + " ";
    if (const std::shared_ptr<CTypeInfo> scope = function.GetScopeClass())
        text += scope->GetName() + "::";
    text += function.GetName() + "(";
    for (int i = 0; i < function.GetArgumentCount(); ++i)
    {
        if (const STypeRef* argument = function.GetArgument(i))
            text += FunctionIdTypeText(*argument);
        text += ",";
    }
    text += ")";
    if (function.IsConst())
        text += "const";
    return text;
}

const char* ParseFunctionIdType(const char* text, STypeRef& out)
{
    if (!text)
        return nullptr;
    STypeRef ref;
    if (std::strncmp(text, "const ", 6) == 0)
    {
        ref.kind |= kTypeRefConst;
        text += 6;
    }
    const char* end = text;
    // The name runs to the first stop character. In "const Key*,int,)" the prefix is skipped, the
    // name becomes "Key", the star sets the pointer bit and the returned position is the comma. A
    // colon does not stop it, so qualified type names are read whole.
    while (*end && *end != ' ' && *end != ',' && *end != '*' && *end != '(' && *end != ')')
        ++end;
    const std::string name(text, end);
    if (*end == '*')
    {
        ref.kind |= kTypeRefPointer;
        ++end;
    }
    // Skips the one space that MakeFunctionId puts between the return type and the function's
    // name.
    if (*end == ' ')
        ++end;
    const std::shared_ptr<CTypeInfo> type = name.empty() ? nullptr : CRTTISystem::Get().FindAnyType(name);
    if (!type)
        return nullptr;
    // out is assigned only once the type is known, so a failed parse leaves the caller's value
    // alone.
    ref.type = type;
    out = ref;
    return end;
}

std::shared_ptr<CFunctionType> ParseFunctionId(const std::string& text, std::string& className,
                                               std::string& functionName)
{
    STypeRef returnType;
    const char* position = ParseFunctionIdType(text.c_str(), returnType);
    if (!position)
        return nullptr;
    const char* nameStart = position;
    // In "Door::Open(" this stops at the first colon, giving class "Door" and then name "Open".
    // With no "::" the class stays empty and the text read so far is the function name. A single
    // colon fails the check for the parenthesis below.
    while (*position && *position != ':' && *position != '(')
        ++position;
    std::string cls;
    std::string name;
    if (position[0] == ':' && position[1] == ':')
    {
        cls.assign(nameStart, position);
        position += 2;
        nameStart = position;
        while (*position && *position != '(')
            ++position;
    }
    name.assign(nameStart, position);
    if (*position != '(' || name.empty())
        return nullptr;
    ++position;
    STypeRef arguments[kMaxFunctionIdArguments];
    int count = 0;
    while (*position != ')')
    {
        // Tested before the slot is used, so an eleventh argument is refused instead of being
        // written past the array.
        if (count == kMaxFunctionIdArguments)
            return nullptr;
        position = ParseFunctionIdType(position, arguments[count]);
        // Text that ends early also leaves here: at the terminator the type name is empty and the
        // parse returns null, so the loop cannot run past the string.
        if (!position || *position != ',')
            return nullptr;
        ++position;
        ++count;
    }
    // Whatever follows the closing parenthesis, such as "const", is not read and does not affect
    // the type. The two output names are set only after this succeeds.
    std::shared_ptr<CFunctionType> type = GetFunctionType(returnType, arguments, count);
    if (!type)
        return nullptr;
    className = std::move(cls);
    functionName = std::move(name);
    return type;
}

// ---- Connections

int CConnection::SaveToStream(IStreamWriter& writer)
{
    const uint32_t start = writer.GetPosition();
    int bytes = writer.WriteU8(kFunctionTag);
    bytes += writer.WriteU8(2);
    bytes += writer.WriteU32(0);
    KELM_GUID target;
    const CFunctionDef* function = BoundFunction(*this, target);
    bytes += writer.WriteU8(function ? 0 : 1);
    if (function)
    {
        const std::shared_ptr<CTypeInfo> scope = function->GetScopeClass();
        bytes += writer.WriteString(function->GetSignature());
        bytes += writer.WriteString(scope ? scope->GetName() : std::string());
        uint8_t guid[KELM_GUID::kBinarySize];
        target.ToBytes(guid);
        bytes += writer.Write(guid, sizeof(guid));
    }
    // The size sits after the one-byte tag and version, hence offset 2. It counts the head as
    // well, because the loader finds the record's end by adding it to the start.
    Patch32(writer, uint32_t(bytes), start + 2);
    return bytes;
}

// Sets ok to false for damaged data but does not set it to true, so one flag can gather the
// outcome of several connections. A function that is not found is no damage and leaves ok
// unchanged.
int CConnection::LoadFromStream(IStreamReader& reader, uint8_t scope, uint32_t end, bool& ok)
{
    Reset();
    SBoundedRead in(reader, end);
    uint8_t tag = 0;
    uint8_t version = 0;
    uint32_t size = 0;
    uint32_t start = 0;
    if (!in.Head(tag, version, size, start))
    {
        ok = false;
        return int(reader.GetPosition() - start);
    }
    // Narrows the limit from the enclosing record to this one, so a bad string length cannot reach
    // into the next connection.
    in.end = start + size;
    if (tag == kFunctionTag && (version == 1 || version == 2))
    {
        uint8_t empty = 0;
        if (in.U8(empty) && empty == 0)
        {
            std::string first;
            std::string className;
            KELM_GUID target;
            if (version == 2)
            {
                // Binding waits until all three fields have been read; a truncated record
                // therefore binds nothing.
                if (in.String(first) && in.String(className) && in.Guid(target, scope))
                    Bind(*this, FindBySignature(target, first, className), target);
            }
            else if (in.String(first) && in.Guid(target, scope))
            {
                Bind(*this, FindById(first), target);
            }
        }
        if (!in.ok)
            ok = false;
    }
    else
    {
        LogError("Source/FunctionInfo/Function", 371, "Tarvo::FunctionBase::LoadFromStream", 0,
                 "Wrong function chunk %d,%d", tag, version);
    }
    // Moves to the declared end however much was read, so an unknown tag or version costs only
    // this connection and the next record still starts in the right place.
    reader.Seek(start + size);
    return int(size);
}

void CConnection::SaveToNode(IXMLNode& node)
{
    node.SetName("FUNCTION");
    KELM_GUID target;
    const CFunctionDef* function = BoundFunction(*this, target);
    if (!function)
    {
        node.SetAttribute("empty", "1");
        return;
    }
    node.SetAttribute("empty", "0");
    node.SetAttribute("FunID", MakeFunctionId(*function));
    std::string guidText;
    ValueTexts::WriteText(target, guidText);
    node.SetAttribute("GUID", guidText);
}

bool CConnection::LoadFromNode(const IXMLNode& node, uint8_t scope)
{
    Reset();
    if (!node.IsName("FUNCTION"))
        return false;
    // An entry stored as empty is a successful load; a false result means the wrong element, or a
    // function that was not found or not bound.
    if (std::atoi(node.GetAttribute("empty")) == 1)
        return true;
    KELM_GUID target;
    ValueTexts::ReadText(std::string(node.GetAttribute("GUID")), target);
    std::shared_ptr<CFunctionDef> function;
    // "ID" takes precedence when present. SaveToNode writes "FunID", so its own output goes
    // through the other branch.
    const std::string signature = node.GetAttribute("ID");
    if (!signature.empty())
    {
        // The text form carries no scope word: the target keeps 0.
        function = FindBySignature(target, signature, node.GetAttribute("Scope"));
    }
    else
    {
        target.scope = scope;
        function = FindById(node.GetAttribute("FunID"));
    }
    if (!function)
        return false;
    if (!function->BindCaller(this, target))
    {
        Reset();
        return false;
    }
    return true;
}

bool CConnection::SaveToChunks(CGameSaver& saver)
{
    saver.BeginChunk(kFunctionTag, 2);
    KELM_GUID target;
    const CFunctionDef* function = BoundFunction(*this, target);
    saver.WriteU8(function ? 0 : 1);
    if (function)
    {
        // LoadFromChunks reads the GUID and then the function reference, so this order must match.
        saver.WriteGuid(target);
        saver.WriteFunctionDefRef(*function);
    }
    saver.EndChunk();
    return true;
}

bool CConnection::LoadFromChunks(CGameLoader& loader)
{
    Reset();
    uint8_t version = 0;
    if (!loader.BeginChunk(kFunctionTag, version))
        return false;
    if (version != 2)
    {
        loader.EndChunk();
        return false;
    }
    uint8_t empty = 0;
    if (loader.ReadU8(empty) && empty == 0)
    {
        KELM_GUID target;
        if (loader.ReadGuid(target))
        {
            const std::shared_ptr<CFunctionDef> function = loader.ReadFunctionDefRef();
            // The loader's state is checked first because reading the reference may itself have
            // failed. EndChunk must still follow on this and each other path after a successful
            // BeginChunk.
            if (loader.IsGood())
                Bind(*this, function, target);
        }
    }
    loader.EndChunk();
    return loader.IsGood();
}

// ---- Triggers

bool CTrigger::SaveToStream(IStreamWriter& writer, int& bytes)
{
    const uint32_t start = writer.GetPosition();
    bytes = writer.WriteU8(kTriggerTag);
    bytes += writer.WriteU8(1);
    bytes += writer.WriteU32(0);
    const unsigned count = GetConnectionCount();
    bytes += writer.WriteU32(count);
    for (unsigned i = 0; i < count; ++i)
    {
        if (CConnection* connection = GetTypedConnection(i))
            bytes += connection->SaveToStream(writer);
    }
    // The size covers the connections as well: with two empty ones it is 6 for the head, 4 for the
    // count and 2 * 7, so 24.
    Patch32(writer, uint32_t(bytes), start + 2);
    return true;
}

bool CTrigger::Load(IStreamReader& reader, uint8_t scope, uint32_t end, int& bytes)
{
    Clear();
    SBoundedRead in(reader, end);
    uint8_t tag = 0;
    uint8_t version = 0;
    uint32_t size = 0;
    uint32_t start = 0;
    if (!in.Head(tag, version, size, start))
    {
        bytes = -1;
        return false;
    }
    in.end = start + size;
    bool ok = true;
    if (tag == kTriggerTag && version == 1)
    {
        uint32_t count = 0;
        // Seven bytes are tag, version, four of size and the empty flag, so three connections need
        // at least 21. The product is taken in 64 bits because 613566757 * 7 would wrap to 3 in 32
        // bits and pass.
        if (!in.U32(count) || uint64_t(count) * kMinConnectionRecord > in.Left())
        {
            TARVO_LOG_ERROR(0, "Trigger %s: %u connections do not fit in its record", GetName().c_str(),
                            count);
            ok = false;
        }
        for (uint32_t i = 0; ok && i < count; ++i)
        {
            CConnection* connection = AddEmptyConnection();
            if (!connection)
            {
                ok = false;
                break;
            }
            // The returned length is not needed, since the connection leaves the reader at its own
            // end. The first damaged one clears ok and stops the loop.
            connection->LoadFromStream(reader, scope, in.end, ok);
        }
    }
    else
    {
        LogError("Source/FunctionInfo/Trigger", 141, "Tarvo::CTrigger::Load", 0, "Wrong trigger chunk %d,%d", tag,
                 version);
        // An unknown record is stepped over and reported with its real size, so the caller can
        // tell it from a damaged one, which gives -1.
        reader.Seek(start + size);
        bytes = int(size);
        return false;
    }
    reader.Seek(start + size);
    // A damaged record reports -1 bytes.
    bytes = ok ? int(size) : -1;
    return ok;
}

bool SkipTriggerRecord(IStreamReader& reader, uint32_t end, int& bytes)
{
    SBoundedRead in(reader, end);
    uint8_t tag = 0;
    uint8_t version = 0;
    uint32_t size = 0;
    uint32_t start = 0;
    if (!in.Head(tag, version, size, start))
    {
        bytes = int(reader.GetPosition() - start);
        return false;
    }
    // The version is not checked, and a record with another tag is skipped as well; only the
    // result tells the two apart.
    reader.Seek(start + size);
    bytes = int(size);
    return tag == kTriggerTag;
}

void CTrigger::SaveToNode(IXMLNode& node)
{
    node.SetName("TRIGGER");
    node.SetAttribute("name", GetName());
    const unsigned count = GetConnectionCount();
    node.SetAttribute("connections", std::to_string(count));
    for (unsigned i = 0; i < count; ++i)
    {
        // The child is added before the connection is fetched, which keeps the number of elements
        // equal to the "connections" attribute.
        const std::shared_ptr<IXMLNode> child = node.AddChild();
        if (CConnection* connection = GetTypedConnection(i))
            connection->SaveToNode(*child);
    }
}

bool CTrigger::ReadNodeName(const IXMLNode& node, std::string& name)
{
    if (!node.IsName("TRIGGER"))
        return false;
    name = node.GetAttribute("name");
    return true;
}

bool CTrigger::LoadFromNode(const IXMLNode& node, uint8_t scope)
{
    Clear();
    std::string name;
    // The trigger has already been cleared here, so a node with another name leaves it without
    // connections.
    if (!ReadNodeName(node, name) || name != GetName())
        return false;
    const int count = std::atoi(node.GetAttribute("connections"));
    // Only children that exist can add connections.
    const uint32_t limit = node.GetChildCount();
    // With "connections" at 5 and two children, two are read; a negative count reads none.
    for (int i = 0; i < count && uint32_t(i) < limit; ++i)
    {
        const std::shared_ptr<IXMLNode> child = node.GetChild(uint32_t(i));
        if (!child)
            continue;
        // A connection that fails to load stays in the list as an empty entry and does not fail
        // the trigger.
        if (CConnection* connection = AddEmptyConnection())
            connection->LoadFromNode(*child, scope);
    }
    return true;
}

bool CTrigger::SaveToChunks(CGameSaver& saver)
{
    saver.BeginChunk(kTriggerTag, 1);
    // The count field has 16 bits. Of 70000 connections the first 65535 are written, and the loop
    // uses the same capped count so that count and content agree.
    const unsigned count = GetConnectionCount() > 0xFFFFu ? 0xFFFFu : GetConnectionCount();
    saver.WriteU16(uint16_t(count));
    for (unsigned i = 0; i < count; ++i)
    {
        if (CConnection* connection = GetTypedConnection(i))
            connection->SaveToChunks(saver);
    }
    saver.EndChunk();
    return true;
}

bool CTrigger::LoadFromChunks(CGameLoader& loader)
{
    Clear();
    uint8_t version = 0;
    if (!loader.BeginChunk(kTriggerTag, version))
        return false;
    if (version != 1)
    {
        loader.EndChunk();
        return false;
    }
    uint16_t count = 0;
    if (loader.ReadU16(count))
    {
        if (uint64_t(count) * kMinConnectionRecord > loader.GetRemaining())
        {
            TARVO_LOG_ERROR(0, "Trigger %s: %u connections do not fit in its chunk", GetName().c_str(),
                            unsigned(count));
            // Marking the loader as failed keeps the loop from starting and makes the method
            // return false, while the chunk is still closed below.
            loader.Fail();
        }
        for (uint16_t i = 0; i < count && loader.IsGood(); ++i)
        {
            CConnection* connection = AddEmptyConnection();
            if (connection)
                connection->LoadFromChunks(loader);
        }
    }
    loader.EndChunk();
    return loader.IsGood();
}
} // namespace Tarvo
