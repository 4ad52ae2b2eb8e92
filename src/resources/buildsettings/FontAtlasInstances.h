#pragma once
// Font preparation records: a font atlas instance stands for the resources
// sets of a build that share one combination of font settings (font script,
// generation size factor, texture format choice, text dictionaries); a font
// entry is one generated font of an instance. A build groups its sets into
// instances (CBuildSettings_Build::GetFontAtlasInstanceInfos) and the font
// preparation writes them into an XML package description. Nothing in the
// running game uses them.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class IXMLNode;
class IStreamWriter;

struct SFontDescriptorInfo
{
    std::string descriptorName;
    float genSizeFactor = 0.0f;
    std::string fontDefinitionsFile;
    int32_t genSize = 10;
    // Code points, ascending, each once.
    std::set<int32_t> charset;
    std::vector<std::string> virtualFonts;
    bool dynamic = false;

    // The font file with "." as "_", "_" and the size, upper-cased: "ARIAL_TTF_24".
    std::string MakeDescriptorName() const;
    // Appends a "font" element with "descriptor", "genSizeFactor", "fontDefFile",
    // "genSize", "dynamic" and "z_charset" (the graphic ASCII characters other
    // than & < > " ' and every character from U+00FF up, in UTF-8), and a
    // "virtualfont" child per virtual font.
    void WriteXml(const std::shared_ptr<IXMLNode>& parent) const;
    // Appends the entry's lines of the font package report: the font file and
    // size, "Charset" (with "(dynamic)" for a dynamic entry) and every code
    // point as a decimal character reference, then the virtual fonts.
    void WriteHtmlReport(const std::shared_ptr<IStreamWriter>& writer) const;
};

struct SFontAtlasInstanceInfo
{
    std::set<std::string> resourcesSets;
    std::string fontDefinitionsFile;
    float genSizeFactor = 1.0f;
    bool useTarvoTextureFormat = true;
    std::vector<std::string> textFiles;
    std::string language;
    std::string package;
    std::vector<std::shared_ptr<SFontDescriptorInfo>> fonts;

    // The package, "_", the language.
    std::string GetPackageKey() const;
    std::shared_ptr<SFontAtlasInstanceInfo> Clone() const;
    // Adds a "fontatlas" element with the font entries to the root's "package"
    // element of this instance's package key (made when missing).
    void WriteXml(const std::shared_ptr<IXMLNode>& root) const;
    // Appends the instance's section of the font package report: a heading
    // with the package and language, then each font entry's lines.
    void WriteHtmlReport(const std::shared_ptr<IStreamWriter>& writer) const;
};

// Writes the font package report of the instances as the HTML document at
// path (durable write). False (logged) when it cannot be written.
bool WriteFontPackageReport(const std::string& path,
                            const std::vector<std::shared_ptr<SFontAtlasInstanceInfo>>& instances);
} // namespace Tarvo
