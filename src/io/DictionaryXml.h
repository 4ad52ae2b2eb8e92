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
// - the first row with a key wins;
// - a file larger than kMaxFileSize is refused whole, and a row with a cell
//   larger than kMaxCellSize is left out, each with an error saying "too
//   large" with the sizes.
//
// Cells are taken exactly as written in the file (the XML reader underneath
// decodes nothing for them). The key (first cell) is not decoded at all: a key
// written "K&amp;1" is the key "K&amp;1". The text (second cell) is decoded
// once, by DecodeXmlText, at every '&':
// - the names quot, apos, amp, lt, gt (the characters " ' & < >), nbsp (a
//   blank) and cr (the two characters '\' 'n', the engine's line-break
//   escape), tried in that order; a name takes its fixed length, the byte
//   where its ';' belongs included, whatever that byte is;
// - '#': a numeric reference up to the first ';' after it: "x41" or "X41",
//   "0x41" or "0X41" (hexadecimal), otherwise decimal as a standard
//   text-to-integer conversion reads it (leading blanks, a sign, the digits up
//   to the first other byte; no digits read 0). The value is appended as
//   UTF-8; a value that is no Unicode scalar value (0, negative, a surrogate,
//   above U+10FFFF) appends U+FFFD. Without a ';' after it ("Failed to find
//   closing ';' after encoded value in "<text>".") or with a number beyond 32
//   bits ("Failed to parse "<number>" as a number.") the error is logged, the
//   '&' is dropped and the rest is copied from the '#';
// - anything else: the '&' is dropped.
//
// Writing: the document below, preceded by an XML declaration and the
// spreadsheet processing instruction; the XML writer escapes markup
// characters in texts, which read back byte for byte through the decoding
// above. A key must read back as written, so a key holding one of < > & or
// a NUL byte, or made of blanks only, is refused with an error, as is a text
// holding a NUL byte; nothing is written then. Quotes stand in element text as
// they are, so keys with quotes read back byte for byte.
#include <cstdint>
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
    // The largest dictionary file and the largest cell read.
    static constexpr uint32_t kMaxFileSize = 64u << 20;
    static constexpr uint32_t kMaxCellSize = 1u << 20;
    // Logs that the named file of size bytes is too large for a dictionary
    // when it is; true then.
    static bool RefuseTooLarge(const std::string& name, uint64_t size);

    // Reads the stream from its current position in the Excel form; when that
    // fails, rewinds it to position 0, logs "Invalid Excel format trying
    // OpenOffice." and reads the OpenOffice form; when that fails too, logs
    // "Invalid OpenOffice format." and returns false (out then holds whatever
    // the failed attempt read). A null reader is false without a message.
    static bool Read(const std::shared_ptr<IStreamReader>& reader, LocaleDictionary& out);

    // One attempt in one form. out is emptied once the table is found.
    static bool ReadWorkbook(const std::shared_ptr<IStreamReader>& reader, EWorkbookForm form,
                             LocaleDictionary& out);

    // The dictionary's decoding of a text cell as written in the file (see above).
    static void DecodeXmlText(const std::string& input, std::string& output);

    // Why a key or text cannot be written; null when it can.
    static const char* CheckKey(const std::string& key);
    static const char* CheckText(const std::string& text);

    // Appends the whole file (declaration, processing instruction, document)
    // to out. False, with an error naming the key and out unchanged, when a
    // key or text cannot be written.
    static bool WriteWorkbook(const LocaleDictionary& dictionary, std::string& out);

private:
    static bool ReadRows(CXMLSaxReader& reader, LocaleDictionary& out, const std::string& file);
    static bool ReadRow(CXMLSaxReader& reader, LocaleDictionary& out, const std::string& file);
    static bool ReadCell(CXMLSaxReader& reader, std::string& out);
};
} // namespace Tarvo
