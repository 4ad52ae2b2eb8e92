#include "io/DictionaryXml.h"

#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "io/XmlSax.h"
#include "kernel/Log.h"

#include <cstring>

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

// The dictionary's own names after an '&': the text that follows the '&' and
// what it stands for.
struct SDictionaryEntity
{
    const char* name;
    size_t length;
    const char* replacement;
};
constexpr SDictionaryEntity kEntities[] = {
    {"nbsp", 4, " "},
    {"cr", 2, "\\n"},
};

// Where the text holds one of the dictionary's names after an '&' (npos when nowhere).
size_t FindEntity(const std::string& text)
{
    for (size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1))
    {
        for (const SDictionaryEntity& entity : kEntities)
        {
            if (text.compare(at + 1, entity.length, entity.name) == 0)
                return at;
        }
    }
    return std::string::npos;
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

bool CDictionaryXml::Read(const std::shared_ptr<IStreamReader>& reader, LocaleDictionary& out)
{
    if (!reader)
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
    auto parser = std::make_shared<CXMLSaxParser>();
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
    if (!ReadRows(cursor, out))
        return false;
    return SkipTo(cursor, Kind::KindEnd, worksheet, true) && SkipTo(cursor, Kind::KindEnd, "Workbook", false);
}

bool CDictionaryXml::ReadRows(CXMLSaxReader& reader, LocaleDictionary& out)
{
    for (;;)
    {
        if (reader.IsEnded())
            return false;
        if (Expect(reader, Kind::KindEnd, "Table"))
            return true;
        if (At(reader, Kind::KindStart, "Row"))
        {
            if (!ReadRow(reader, out))
                return false;
            continue;
        }
        // Anything else inside the table ("Column", options) is skipped whole.
        if (!reader.SkipElement())
            return false;
    }
}

bool CDictionaryXml::ReadRow(CXMLSaxReader& reader, LocaleDictionary& out)
{
    // The scanner's depth while the row is open; the event that leaves it
    // closes the row (its end tag, or a text directly inside it).
    const int rowDepth = reader.GetParser()->GetDepth();
    reader.Next();
    std::string key;
    std::string raw;
    if (ReadCell(reader, key) && ReadCell(reader, raw) && out.find(key) == out.end())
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
    size_t done = 0;
    for (size_t at = input.find('&'); at != std::string::npos; at = input.find('&', at + 1))
    {
        for (const SDictionaryEntity& entity : kEntities)
        {
            if (input.compare(at + 1, entity.length, entity.name) != 0)
                continue;
            output.append(input, done, at - done);
            output.append(entity.replacement);
            size_t next = at + 1 + entity.length;
            if (next < input.size() && input[next] == ';')
                ++next;
            done = next;
            at = next - 1;
            break;
        }
    }
    output.append(input, done, std::string::npos);
}

const char* CDictionaryXml::CheckKey(const std::string& key)
{
    if (key.find('\0') != std::string::npos)
        return "it holds a NUL byte";
    return nullptr;
}

const char* CDictionaryXml::CheckText(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        return "it holds a NUL byte";
    if (FindEntity(text) != std::string::npos)
        return "it holds \"&nbsp\" or \"&cr\", which would read back decoded";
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
