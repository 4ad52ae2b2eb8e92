#pragma once
// The class tables of the game's families: what content and saves rely on
// when they name a class and its fields. A table row gives a class's name,
// base and class flags and its own fields in registration order; each field
// its name, type, kinds (the descriptor flags below 0x100: read-only, file
// name, display text, enumerated, list, ...), default, key prefix and
// editor group.
//
// Types are written as FieldTypeText gives them ("int32", "-> CWidget" for a
// reference), a list in brackets around its element type ("[-> CWidget]"),
// and "" for a list of member objects (the event and condition lists).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CClassField;
class CRttiClass;
} // namespace Tarvo

namespace Tarvo::Test
{
struct RegisteredField
{
    const char* name;
    const char* type;
    uint32_t kinds;
    const char* value; // the default as text; "" for references and lists, which start empty
    const char* prefix = "";
    const char* group = "";
    const char* fileFilter = nullptr; // the editor's file filter, where the table names it
};

struct RegisteredClass
{
    const char* name;
    const char* base;
    uint32_t classFlags;
    std::vector<RegisteredField> fields;
};

// The field's type as the tables write it.
std::string RegisteredTypeText(const CClassField& field);

// The class is registered, and the keys ("<prefix>.<name>", or the name alone)
// of its own fields are these, in this order.
void ExpectOwnFieldKeys(const std::string& className, const std::vector<std::string>& keys);

// The class is registered under the row's name with its base and class flags;
// its own fields are the row's, in order, each with its type, kinds, prefix,
// group (and file filter where given); the fresh object of the class holds
// every default: the value's text, an empty reference, an empty list.
void ExpectRegistered(const RegisteredClass& expected, CRttiClass& fresh);
// The same for every row, each with a fresh object made by its class name.
void ExpectRegistered(const std::vector<RegisteredClass>& family,
                      const std::function<std::shared_ptr<CRttiClass>(const std::string& className)>& make);
} // namespace Tarvo::Test
