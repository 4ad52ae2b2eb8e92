#include "io/DictionaryXml.h"

#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "io/XmlSax.h"
#include "kernel/Log.h"

#include <utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace Tarvo
{
namespace
{
using Kind = SXMLSaxElement::EKind;

// The current element is of that kind and, when a name is given, has it.
bool At(const CXMLSaxReader& reader, int kind, const char* name)
{
    if (reader.IsEnded())
        return false;
    const SXMLSaxElement& element = reader.GetElement();
    if (element.kind != kind)
        return false;
    return name == nullptr || (element.name != nullptr && std::strcmp(element.name, name) == 0);
}

// Expects the current element and steps past it.
bool Expect(CXMLSaxReader& reader, int kind, const char* name)
{
    if (!At(reader, kind, name))
        return false;
    reader.Next();
    return true;
}

// Skips whole elements until the current one matches; steps past it when asked.
// False when the document ends (or fails) first.
bool SkipTo(CXMLSaxReader& reader, int kind, const char* name, bool stepPast)
{
    while (!At(reader, kind, name))
    {
        if (reader.IsEnded() || !reader.SkipElement())
            return false;
    }
    if (stepPast)
        reader.Next();
    return true;
}

const char* WorksheetName(EWorkbookForm form)
{
    return form == EWorkbookForm::Excel ? "Worksheet" : "ss:Worksheet";
}

// The names a text cell may use after an '&', in the order they are tried:
// the name and how many bytes the reference takes, the '&' and the byte that
// should be its ';' included (that byte is taken whatever it is).
struct SDictionaryEntity
{
    const char* name;
    size_t nameLength;
    size_t referenceLength;
    const char* replacement;
};
constexpr SDictionaryEntity kEntities[] = {
    {"quot", 4, 6, "\""}, {"apos", 4, 6, "'"}, {"amp", 3, 5, "&"},     {"lt", 2, 4, "<"},
    {"gt", 2, 4, ">"},     {"nbsp", 4, 6, " "}, {"cr", 2, 4, "\\n"},
};

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Hexadecimal digits from the start of the text up to the first other byte;
// false when there is none or the value needs more than 32 bits.
bool ReadHex(const std::string& digits, size_t from, int64_t& value)
{
    if (from >= digits.size() || !IsHexDigit(digits[from]))
        return false;
    value = 0;
    for (size_t i = from; i < digits.size() && IsHexDigit(digits[i]); ++i)
    {
        const char c = digits[i];
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * 16 + digit;
        if (value > 0xFFFFFFFFll)
            return false;
    }
    return true;
}

// The number of a numeric reference (the text between '#' and ';'): "x41" or
// "X41", then "0x41" or "0X41", then decimal as a standard text-to-integer
// conversion reads it (leading blanks, a sign, digits up to the first other
// byte; no digits read 0). False when the value is out of the 32-bit range.
bool ReadReferenceNumber(const std::string& number, int64_t& value)
{
    if (!number.empty() && (number[0] == 'x' || number[0] == 'X') && IsHexDigit(number.size() > 1 ? number[1] : 0))
        return ReadHex(number, 1, value);
    if (number.size() > 2 && number[0] == '0' && (number[1] == 'x' || number[1] == 'X') && IsHexDigit(number[2]))
        return ReadHex(number, 2, value);
    size_t i = 0;
    while (i < number.size() && (number[i] == ' ' || (number[i] >= '\t' && number[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-'))
        negative = number[i++] == '-';
    value = 0;
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i)
    {
        value = value * 10 + (number[i] - '0');
        if (value > 0x80000000ll)
            return false;
    }
    if (negative)
        value = -value;
    return value >= INT32_MIN && value <= INT32_MAX;
}

// Appends the code point as UTF-8; a value that is no Unicode scalar value
// (0, negative, a surrogate, above U+10FFFF) appends U+FFFD.
void AppendCodePoint(std::string& out, int64_t value)
{
    const bool scalar = value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    utf8::append(scalar ? uint32_t(value) : uint32_t(0xFFFD), std::back_inserter(out));
}

// No byte of the text is above 32 (the reader sees no text in such a cell).
bool IsBlankOnly(const std::string& text)
{
    for (const char c : text)
    {
        if (static_cast<unsigned char>(c) > 32)
            return false;
    }
    return true;
}

std::shared_ptr<IXMLNode> AddElement(const std::shared_ptr<IXMLNode>& parent, const char* name)
{
    std::shared_ptr<IXMLNode> child = parent->AddChild();
    child->SetName(name);
    return child;
}

void AddCell(const std::shared_ptr<IXMLNode>& row, const std::string& text)
{
    std::shared_ptr<IXMLNode> data = AddElement(AddElement(row, "Cell"), "Data");
    data->SetAttribute("ss:Type", "String");
    data->SetValue(text);
}
} // namespace

bool CDictionaryXml::RefuseTooLarge(const std::string& name, uint64_t size)
{
    if (size <= kMaxFileSize)
        return false;
    TARVO_LOG_ERROR(0, "Dictionary file \"%s\" is too large: %llu bytes, at most %u are read", name.c_str(),
                    static_cast<unsigned long long>(size), kMaxFileSize);
    return true;
}

bool CDictionaryXml::Read(const std::shared_ptr<IStreamReader>& reader, LocaleDictionary& out)
{
    if (!reader)
        return false;
    if (RefuseTooLarge(reader->GetName(), reader->GetRemaining()))
        return false;
    if (ReadWorkbook(reader, EWorkbookForm::Excel, out))
        return true;
    reader->Seek(0);
    TARVO_LOG_ERROR(0, "Invalid Excel format trying OpenOffice.");
    if (ReadWorkbook(reader, EWorkbookForm::OpenOffice, out))
        return true;
    TARVO_LOG_ERROR(0, "Invalid OpenOffice format.");
    return false;
}

bool CDictionaryXml::ReadWorkbook(const std::shared_ptr<IStreamReader>& reader, EWorkbookForm form,
                                  LocaleDictionary& out)
{
    if (!reader)
        return false;
    // Cells are taken as written: keys stay raw and texts are decoded once, here.
    auto parser = std::make_shared<CXMLSaxParser>();
    parser->SetDecodeReferences(false);
    if (!parser->Open(reader))
        return false;
    CXMLSaxReader cursor;
    if (!cursor.Attach(parser))
        return false;
    const char* const worksheet = WorksheetName(form);
    if (!Expect(cursor, Kind::KindStart, "Workbook"))
        return false;
    if (!SkipTo(cursor, Kind::KindStart, worksheet, true) || !SkipTo(cursor, Kind::KindStart, "Table", true))
        return false;
    out.clear();
    if (!ReadRows(cursor, out, reader->GetName()))
        return false;
    return SkipTo(cursor, Kind::KindEnd, worksheet, true) && SkipTo(cursor, Kind::KindEnd, "Workbook", false);
}

bool CDictionaryXml::ReadRows(CXMLSaxReader& reader, LocaleDictionary& out, const std::string& file)
{
    for (;;)
    {
        if (reader.IsEnded())
            return false;
        if (Expect(reader, Kind::KindEnd, "Table"))
            return true;
        if (At(reader, Kind::KindStart, "Row"))
        {
            if (!ReadRow(reader, out, file))
                return false;
            continue;
        }
        // Anything else inside the table ("Column", options) is skipped whole.
        if (!reader.SkipElement())
            return false;
    }
}

bool CDictionaryXml::ReadRow(CXMLSaxReader& reader, LocaleDictionary& out, const std::string& file)
{
    // The scanner's depth while the row is open; the event that leaves it
    // closes the row (its end tag, or a text directly inside it).
    const int rowDepth = reader.GetParser()->GetDepth();
    reader.Next();
    std::string key;
    std::string raw;
    const bool read = ReadCell(reader, key) && ReadCell(reader, raw);
    if (read && (key.size() > kMaxCellSize || raw.size() > kMaxCellSize))
    {
        const bool keyTooLarge = key.size() > kMaxCellSize;
        const std::string shown = keyTooLarge ? key.substr(0, 40) + "..." : key;
        TARVO_LOG_ERROR(0, "Dictionary file \"%s\": the %s of the row with key \"%s\" is too large: %zu bytes, "
                           "at most %u are read; the row is left out",
                        file.c_str(), keyTooLarge ? "key" : "text", shown.c_str(),
                        keyTooLarge ? key.size() : raw.size(), kMaxCellSize);
    }
    else if (read && out.find(key) == out.end())
    {
        std::string text;
        DecodeXmlText(raw, text);
        out.emplace(std::move(key), std::move(text));
    }
    while (!reader.IsEnded() && reader.GetParser()->GetDepth() >= rowDepth)
        reader.Next();
    if (reader.IsEnded())
        return false;
    reader.Next();
    return true;
}

bool CDictionaryXml::ReadCell(CXMLSaxReader& reader, std::string& out)
{
    if (!Expect(reader, Kind::KindStart, "Cell") || !Expect(reader, Kind::KindStart, "Data"))
        return false;
    if (At(reader, Kind::KindText, nullptr))
    {
        const char* value = reader.GetElement().value;
        out = value != nullptr ? value : "";
        reader.Next();
    }
    else if (At(reader, Kind::KindEnd, "Data"))
    {
        out.clear();
        reader.Next();
    }
    else
    {
        return false;
    }
    return Expect(reader, Kind::KindEnd, "Cell");
}

void CDictionaryXml::DecodeXmlText(const std::string& input, std::string& output)
{
    output.clear();
    output.reserve(input.size());
    size_t at = 0;
    while (at < input.size())
    {
        const size_t amp = input.find('&', at);
        if (amp == std::string::npos)
        {
            output.append(input, at, std::string::npos);
            break;
        }
        output.append(input, at, amp - at);
        at = amp + 1; // an '&' that starts no reference is dropped
        bool named = false;
        for (const SDictionaryEntity& entity : kEntities)
        {
            if (input.compare(amp + 1, entity.nameLength, entity.name) == 0)
            {
                output.append(entity.replacement);
                at = std::min(input.size(), amp + entity.referenceLength);
                named = true;
                break;
            }
        }
        if (named || at >= input.size() || input[at] != '#')
            continue;
        const size_t semicolon = input.find(';', at + 1);
        if (semicolon == std::string::npos)
        {
            TARVO_LOG_ERROR(1, "Failed to find closing ';' after encoded value in \"%s\".", input.c_str());
            continue;
        }
        const std::string number = input.substr(at + 1, semicolon - at - 1);
        int64_t value = 0;
        if (!ReadReferenceNumber(number, value))
        {
            TARVO_LOG_ERROR(1, "Failed to parse \"%s\" as a number.", number.c_str());
            continue;
        }
        AppendCodePoint(output, value);
        at = semicolon + 1;
    }
}

const char* CDictionaryXml::CheckKey(const std::string& key)
{
    if (key.find('\0') != std::string::npos)
        return "it holds a NUL byte";
    if (key.find_first_of("<>&") != std::string::npos)
        return "it holds one of < > &, which keys can't carry (they are read as written)";
    if (!key.empty() && IsBlankOnly(key))
        return "it is made of blanks only";
    return nullptr;
}

const char* CDictionaryXml::CheckText(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        return "it holds a NUL byte";
    return nullptr;
}

bool CDictionaryXml::WriteWorkbook(const LocaleDictionary& dictionary, std::string& out)
{
    for (const auto& [key, text] : dictionary)
    {
        if (const char* reason = CheckKey(key))
        {
            TARVO_LOG_ERROR(0, "The dictionary key \"%s\" cannot be saved: %s.", key.c_str(), reason);
            return false;
        }
        if (const char* reason = CheckText(text))
        {
            TARVO_LOG_ERROR(0, "The text of the dictionary key \"%s\" cannot be saved: %s.", key.c_str(),
                            reason);
            return false;
        }
    }

    std::shared_ptr<IXMLNode> workbook = CreateXMLNode();
    workbook->SetName("Workbook");
    workbook->SetAttribute("xmlns", "urn:schemas-microsoft-com:office:spreadsheet");
    workbook->SetAttribute("xmlns:x", "urn:schemas-microsoft-com:office:excel");
    workbook->SetAttribute("xmlns:ss", "urn:schemas-microsoft-com:office:spreadsheet");
    std::shared_ptr<IXMLNode> worksheet = AddElement(workbook, "Worksheet");
    worksheet->SetAttribute("ss:Name", "Sheet1");
    std::shared_ptr<IXMLNode> table = AddElement(worksheet, "Table");
    table->SetAttribute("ss:ExpandedColumnCount", "2");
    table->SetAttribute("x:FullColumns", "1");
    table->SetAttribute("x:FullRows", "1");
    for (const char* width : {"200", "500"})
    {
        std::shared_ptr<IXMLNode> column = AddElement(table, "Column");
        column->SetAttribute("ss:AutoFitWidth", "0");
        column->SetAttribute("ss:Width", width);
    }
    for (const auto& [key, text] : dictionary)
    {
        std::shared_ptr<IXMLNode> row = AddElement(table, "Row");
        AddCell(row, key);
        AddCell(row, text);
    }

    auto writer = std::make_shared<CMemoryStreamWriter>();
    writer->WriteText("<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n");
    if (!workbook->SaveToStream(writer) || !writer->Close())
    {
        TARVO_LOG_ERROR(0, "The dictionary could not be written as XML.");
        return false;
    }
    const std::vector<uint8_t>& bytes = writer->GetBytes();
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}
} // namespace Tarvo
