#pragma once
// Locale dictionaries as XML spreadsheets: one worksheet, one row per text,
// the text key in the first cell and the text in the second. Two forms are
// read, differing only in the worksheet element's name: "Worksheet" (the
// Excel 2003 form) and "ss:Worksheet" (the OpenOffice form). Files are
// written in the Excel form.
//
// Reading (element and attribute names compared exactly):
// - root "Workbook"; the first worksheet element among its children (children
//   before it are skipped whole; later worksheets are not read); its first
//   "Table" child; the table's "Row" children (anything else inside the table,
//   "Column" elements for example, is skipped whole);
// - a row gives one entry from its first two "Cell" elements in document
//   order (cell attributes such as "ss:Index" are not honoured; further cells
//   are ignored). A cell must be exactly a "Cell" whose only content is one
//   "Data" element holding text or nothing; any other cell (markup inside
//   "Data", no "Data", "<Cell/>", a comment after "Data") makes the row
//   unreadable and it is skipped without a message. The rows after it are read;
// - "Data" with only blanks inside counts as empty; other texts keep their
//   surrounding blanks;
// - the first row with a key wins.
//
// Texts are decoded once. The XML reader underneath already turns the
// predefined entities and numeric character references into characters
// (invalid code points into U+FFFD). Dictionary texts (the second cell, never
// the key) then get the dictionary's own two names, which XML does not know:
// "&nbsp" (a blank) and "&cr" (the two characters '\' 'n', the engine's
// line-break escape), each optionally followed by ';'. Every other '&' stays
// as it is, so a text written "&amp;lt;" in the file reads "&lt;".
//
// Writing: the document below, preceded by an XML declaration and the
// spreadsheet processing instruction; the XML writer escapes markup
// characters, so keys and texts read back byte for byte. A key or text the
// format cannot carry (a NUL byte; a text that holds "&nbsp" or "&cr", which
// would read back decoded) is refused with an error and nothing is written.
#include <map>
#include <memory>
#include <string>

namespace Tarvo
{
class IStreamReader;
class CXMLSaxReader;

// A dictionary in memory: key to text, keys in byte-wise order.
using LocaleDictionary = std::map<std::string, std::string>;

enum class EWorkbookForm
{
    Excel,      // worksheet element "Worksheet"
    OpenOffice, // worksheet element "ss:Worksheet"
};

class CDictionaryXml
{
public:
    // Reads the stream from its current position in the Excel form; when that
    // fails, rewinds it to position 0, logs "Invalid Excel format trying
    // OpenOffice." and reads the OpenOffice form; when that fails too, logs
    // "Invalid OpenOffice format." and returns false (out then holds whatever
    // the failed attempt read). A null reader is false without a message.
    static bool Read(const std::shared_ptr<IStreamReader>& reader, LocaleDictionary& out);

    // One attempt in one form. out is emptied once the table is found.
    static bool ReadWorkbook(const std::shared_ptr<IStreamReader>& reader, EWorkbookForm form,
                             LocaleDictionary& out);

    // The dictionary's own decoding of a text the XML reader has already
    // decoded (see above).
    static void DecodeXmlText(const std::string& input, std::string& output);

    // Why a key or text cannot be written; null when it can.
    static const char* CheckKey(const std::string& key);
    static const char* CheckText(const std::string& text);

    // Appends the whole file (declaration, processing instruction, document)
    // to out. False, with an error naming the key and out unchanged, when a
    // key or text cannot be written.
    static bool WriteWorkbook(const LocaleDictionary& dictionary, std::string& out);

private:
    static bool ReadRows(CXMLSaxReader& reader, LocaleDictionary& out);
    static bool ReadRow(CXMLSaxReader& reader, LocaleDictionary& out);
    static bool ReadCell(CXMLSaxReader& reader, std::string& out);
};
} // namespace Tarvo
