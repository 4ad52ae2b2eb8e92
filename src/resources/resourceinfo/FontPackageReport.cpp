/*
 * Builds the font package report as HTML in memory and hands it to the disk in a single write. One
 * writer travels from the document frame through each instance to its font entries, and each level
 * appends in call order, so the order of the vectors is the order on the page. Null instances and
 * null fonts are skipped.
 */
#include "io/DurableWrite.h"
#include "io/MemoryStream.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "resources/buildsettings/FontAtlasInstances.h"

namespace Tarvo
{
void SFontAtlasInstanceInfo::WriteHtmlReport(const std::shared_ptr<IStreamWriter>& writer) const
{
    if (!writer)
        return;
    writer->WriteText(Util::Format("<h1>Package: %s LANG: %s </h1>\n", package.c_str(), language.c_str()));
    writer->WriteText("<H3>Generated font families</H3>\n");
    for (const auto& font : fonts)
    {
        if (font)
            font->WriteHtmlReport(writer);
    }
}

void SFontDescriptorInfo::WriteHtmlReport(const std::shared_ptr<IStreamWriter>& writer) const
{
    if (!writer)
        return;
    writer->WriteText(Util::Format("Name: %s Size: %d <br/>\n", fontDefinitionsFile.c_str(), genSize));
    writer->WriteText(Util::Format("Charset%s: ", dynamic ? "(dynamic)" : ""));
    std::string references;
    // Decimal references keep this part of the page plain ASCII whatever the code point: 8364
    // becomes "&#8364;". An empty charset leaves just the label.
    for (int32_t codePoint : charset)
        references += Util::Format("&#%d;", codePoint);
    writer->WriteText(references);
    writer->WriteText("<br/>\n");
    for (const auto& name : virtualFonts)
        writer->WriteText(Util::Format("&nbsp&nbsp&nbsp&nbsp&nbsp%s<br/>\n", name.c_str()));
    writer->WriteText("<br/>\n");
}

bool WriteFontPackageReport(const std::string& path,
                            const std::vector<std::shared_ptr<SFontAtlasInstanceInfo>>& instances)
{
    // The path is not touched until the closing tags are in the buffer, so a half-built page never
    // reaches the file.
    auto writer = std::make_shared<CMemoryStreamWriter>();
    writer->WriteText("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                      "</head><body>\n");
    for (const auto& instance : instances)
    {
        if (instance)
            instance->WriteHtmlReport(writer);
    }
    writer->WriteText("</body></html>\n");
    const auto& bytes = writer->GetBytes();
    // Failure is logged here and also returned, so callers need not log it again.
    if (!DurableWriteFile(path, bytes.data(), bytes.size()))
    {
        TARVO_LOG_ERROR(1, "Font package report %s could not be written", path.c_str());
        return false;
    }
    return true;
}
} // namespace Tarvo
