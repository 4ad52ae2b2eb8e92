// The core's UTF-8, path and replacement utilities on arbitrary bytes.
// The first bytes choose the character positions and the code point; the rest
// is the text. Checks the utilities stay within the text and agree with each
// other.
#include "FuzzSupport.h"
#include "values/TextUtils.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

// Splits six control bytes off the input and uses the substring cut at the chosen position as the
// yardstick for the length, erase, replace and suffix checks. Editing calls work on copies, so
// text stays the unchanged reference for each comparison.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    const size_t first = data[0] % 16;
    // The byte 0xFF asks for everything up to the end; other bytes give 0 to 15, so 0x23 gives 3.
    const size_t count = data[1] == 0xFF ? size_t(-1) : data[1] % 16;
    const uint32_t codePoint = uint32_t(data[2]) << 16 | uint32_t(data[3]) << 8 | data[4];
    const char separator = char(data[5]);
    const std::string text(reinterpret_cast<const char*>(data + 6), size - 6);

    const size_t length = Util::Utf8Length(text);
    Check(length <= text.size());
    Check(Util::Utf8Substr(text, 0, size_t(-1)) == text);

    const std::string piece = Util::Utf8Substr(text, first, count);
    // Subtracting from length avoids first + count, which would wrap when count is size_t(-1).
    // With length 5, first 3 and count 4 this expects min(4, 2) = 2; a first at or past the end
    // expects 0.
    const size_t expected = first < length ? std::min(count, length - first) : 0;
    Check(Util::Utf8Length(piece) == expected);
    Check(piece.size() <= text.size());

    std::string erased = text;
    Util::Utf8Erase(erased, first, count);
    Check(erased.size() + piece.size() == text.size());

    std::string inserted = text;
    Util::Utf8InsertCodePoint(inserted, first, codePoint);
    // The code point can be as large as 0xFFFFFF, beyond Unicode's range, yet one to four bytes
    // must still be added.
    Check(inserted.size() > text.size() && inserted.size() <= text.size() + 4);

    for (char c : Util::StripNonAscii(text))
        Check(c > 0);

    std::vector<std::string> pieces;
    Util::SplitByChar(pieces, separator, text);
    size_t total = 0;
    for (const std::string& p : pieces)
        total += p.size();
    // n pieces imply n - 1 separators: "a,b,,c" split at commas gives 3 bytes in 4 pieces, and 3 +
    // 4 - 1 = 6. Empty text must give no pieces and has its own branch, as 0 + 0 - 1 would wrap.
    Check(text.empty() ? pieces.empty() : total + pieces.size() - 1 == text.size());

    std::string replaced = text;
    // The piece is empty when count is 0 or first lies past the end, so this also tries an empty
    // search text.
    Util::ReplaceAll(replaced, piece, "");
    Check(replaced.size() <= text.size());
    replaced = text;
    Util::ReplaceChars(replaced, std::string(1, separator), "<>");

    Check(Util::GetFileName(text).size() <= text.size());
    Check(Util::GetFileBaseName(text).size() <= text.size());
    Check(Util::GetFileExtension(text).size() <= text.size());
    Check(Util::RemoveExtension(text).size() <= text.size());
    Check(Util::GetDirectory(text).size() <= text.size());
    Check(Util::AddSuffixBeforeExtension(text, piece).size() == text.size() + piece.size());

    Check(Util::EqualsNoCase(text, text));
    Check((Util::CompareNoCase(text, piece) < 0) == (Util::CompareNoCase(piece, text) > 0));
    std::string upper = text;
    Util::ToUpperAscii(upper);
    Check(upper.size() == text.size());
    return 0;
}
