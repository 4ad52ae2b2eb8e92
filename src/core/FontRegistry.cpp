/*
 * Keeps a table of font descriptions by name, filled from XML font scripts or by direct edits, and
 * beside it an index from font source and generated size to the character sets needed there.
 * LoadFonts empties the table and reads the engine's script before the game's, so that a later
 * font of the same name replaces an earlier one. Scripts pass through ParseFontNode, and once a
 * script is read its fonts enter the index that GetFontCharacters answers from. Methods that touch
 * this state hold one mutex and call each other while holding it, so the lock has to be
 * re-entrant. ScaleFontScript stands apart: it rewrites a script file and leaves the table as it
 * is.
 */
#include "core/FontRegistry.h"

#include "core/DeviceTypes.h"
#include "values/ValueText.h"
#include "io/Config.h"
#include "io/LocaleFiles.h"
#include "io/LocaleSystem.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"

#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
constexpr const char* kEngineFontScript = "kelm.kelmfont";
// The characters every font read from a script gets: the blank through the
// IPA extensions.
constexpr int kFirstCoreCode = 0x20;
constexpr int kLastScriptCoreCode = 0x2AF;
// AddFont's range: printable ASCII.
constexpr int kLastAddedCoreCode = 0x7E;

// False for a null node, so callers can pass the result of a load or a child look-up unchecked;
// names match without regard to case.
bool IsNamed(const std::shared_ptr<IXMLNode>& node, const char* name)
{
    return node && Util::EqualsNoCase(node->GetName(), name);
}

// The script as a document, or null when it is not XML or not a font script.
// A script with an XML error gives the part read before the error (the loader
// logs the error), unless the whole script is required.
std::shared_ptr<IXMLNode> LoadScript(const std::shared_ptr<IStreamReader>& reader, bool requireWhole)
{
    if (!reader)
        return nullptr;
    bool ok = false;
    std::shared_ptr<IXMLNode> document = LoadXML(reader, 0, &ok);
    if ((requireWhole && !ok) || !IsNamed(document, "fontscript"))
        return nullptr;
    return document;
}

// Changes the node in place, and only when it has no gensize yet, so an explicit value wins. A
// size that reads as 0 gives gensize 0, which ParseFontNode treats like a missing one.
void SetScaledGenSize(const std::shared_ptr<IXMLNode>& font, float factor)
{
    if (!IsNamed(font, "font") || font->HasAttribute("gensize"))
        return;
    font->SetAttribute("gensize",
                       IntToString(CFontRegistry::ScaleSize(ParseInt(font->GetAttribute("size")), factor)));
}
} // namespace

CFontRegistry::CFontRegistry(SFontServices services) : m_services(std::move(services)) {}

void CFontRegistry::SetServices(const SFontServices& services)
{
    // Swaps the services only; fonts already registered stay as they were loaded.
    ScopedLock lock(m_mutex);
    m_services = services;
}

// Adds one half and cuts the fraction, which rounds positive sizes to the nearest whole: 12 at
// 0.46875 is 5.625, plus 0.5 is 6.125, giving 6.
int CFontRegistry::ScaleSize(int size, float factor)
{
    const double scaled = std::trunc(double(size) * double(factor) + 0.5);
    // NaN and out-of-range values must be caught before the cast, because converting them to int
    // is undefined behaviour. NaN needs its own test since it fails both comparisons below.
    if (std::isnan(scaled))
        return 0;
    if (scaled >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (scaled <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(scaled);
}

// ---- Loading scripts

void CFontRegistry::LoadFonts(const std::string& script, const std::string& language, float factor)
{
    ScopedLock lock(m_mutex);
    // Only the descriptions go; the character index keeps its entries from earlier loads.
    m_fonts.clear();
    // With a script name, the caller's language and factor apply. With an empty one both are
    // ignored, and the device, the current language and the configuration decide instead.
    if (!script.empty())
    {
        LoadFontScript(kEngineFontScript, language, factor);
        LoadFontScript(script, language, factor);
        return;
    }
    // Without a device description there is no device factor and no
    // device-specific script.
    const std::string device = m_services.device ? m_services.device->GetName() : "";
    // The device name is compared exactly, and other devices keep 1. A font of size 32 without
    // gensize is generated at 15 on "iphone" and at 30 on "iphone4".
    float deviceFactor = 1.0f;
    if (device == "iphone")
        deviceFactor = 0.46875f;
    else if (device == "iphone4")
        deviceFactor = 0.9375f;
    const std::string currentLanguage = m_services.files ? m_services.files->GetLanguage() : std::string();
    LoadFontScript(kEngineFontScript, currentLanguage, deviceFactor);

    std::string fontFile;
    // Without a configured file the fonts of the engine script are all that is loaded.
    if (!m_services.config || !m_services.config->GetString("FONT_FILE", fontFile) || fontFile.empty())
        return;
    if (!device.empty())
    {
        // The prefix goes before the whole configured text: "fonts.xml" on "iphone4" becomes
        // "iphone4_fonts.xml". If that file exists it is read instead of the general one, not in
        // addition to it.
        const std::string variant = device + "_" + fontFile;
        if (m_services.files && m_services.files->FileExists(variant))
        {
            LoadFontScript(variant, currentLanguage, deviceFactor);
            return;
        }
    }
    LoadFontScript(fontFile, currentLanguage, deviceFactor);
}

bool CFontRegistry::LoadFontScript(const std::string& fileName, const std::string& language, float factor)
{
    ScopedLock lock(m_mutex);
    if (!m_services.files)
        return false;
    return LoadFontScript(m_services.files->OpenRead(fileName), language, factor);
}

// Returns false only when the reader gives no font script; a font that is rejected on the way does
// not change the result.
bool CFontRegistry::LoadFontScript(const std::shared_ptr<IStreamReader>& reader, const std::string& language,
                                   float factor)
{
    ScopedLock lock(m_mutex);
    const std::shared_ptr<IXMLNode> document = LoadScript(reader, false);
    if (!document)
        return false;
    const uint32_t count = document->GetChildCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::shared_ptr<IXMLNode> child = document->GetChild(i);
        // Fonts directly under the root count for every language. Children are taken in document
        // order, so a font in a matching language block overrides a common one only if it stands
        // after it.
        if (ParseFontNode(child, factor))
            continue;
        if (!IsNamed(child, "language") || !Util::EqualsNoCase(child->GetAttribute("name"), language.c_str()))
            continue;
        const uint32_t fonts = child->GetChildCount();
        for (uint32_t j = 0; j < fonts; ++j)
            ParseFontNode(child->GetChild(j), factor);
    }
    // Runs over the whole table, including fonts of earlier scripts; AddToIndex skips sets it
    // already has, so repeats add nothing. Waiting until the script is read keeps descriptions
    // replaced within it out of the index.
    for (const auto& [name, desc] : m_fonts)
        AddToIndex(desc);
    return true;
}

bool CFontRegistry::ParseFontNode(const std::shared_ptr<IXMLNode>& node, float factor)
{
    if (!IsNamed(node, "font"))
        return false;
    // Names from scripts are stored in lower case, while GetFontDesc, RemoveFont and UpdateFont
    // compare exactly, so a font written as "Title" is found as "title".
    std::string name = node->GetAttribute("name");
    Util::ToLowerAscii(name);
    if (name.empty())
        return false;

    ScopedLock lock(m_mutex);
    const auto existing = m_fonts.find(name);
    // An existing font is removed before the limit matters, so a replacement still works when the
    // table is full.
    if (existing != m_fonts.end())
    {
        TARVO_LOG_WARNING(1, "Font %s already exist! Changing to new one!", name.c_str());
        m_fonts.erase(existing);
    }
    else if (m_fonts.size() >= kMaxFonts)
    {
        TARVO_LOG_ERROR(1, "Font %s is not registered: there are %zu fonts already.", name.c_str(),
                        kMaxFonts);
        return false;
    }

    SFontDesc desc;
    desc.source = node->GetAttribute("source");
    desc.genSize = ParseInt(node->GetAttribute("gensize"));
    desc.size = ParseInt(node->GetAttribute("size"));
    // The default size has to be set before genSize is derived from it. With both at 0 and a
    // factor of 0.9375, size becomes 12 and genSize 11 (11.25 + 0.5, cut). A gensize given in the
    // script is not scaled.
    if (desc.size == 0)
        desc.size = 12;
    if (desc.genSize == 0)
        desc.genSize = ScaleSize(desc.size, factor);
    // The flag separates an explicit 0 from a missing attribute.
    desc.hasLineHeight = node->HasAttribute("lineheight");
    if (desc.hasLineHeight)
        desc.lineHeight = ParseInt(node->GetAttribute("lineheight"));
    desc.hasAscender = node->HasAttribute("ascender");
    if (desc.hasAscender)
        desc.ascender = ParseInt(node->GetAttribute("ascender"));
    desc.hasDescender = node->HasAttribute("descender");
    if (desc.hasDescender)
        desc.descender = ParseInt(node->GetAttribute("descender"));
    if (node->HasAttribute("shadowoffset"))
    {
        desc.shadowOffset = ParseVec2(node->GetAttribute("shadowoffset"));
        // An offset of 0 in both directions means no shadow; shadowcolor alone leaves hasShadow
        // untouched.
        desc.hasShadow = !(desc.shadowOffset.x == 0.0f && desc.shadowOffset.y == 0.0f);
    }
    if (node->HasAttribute("shadowcolor"))
        desc.shadowColor = ParseColor(node->GetAttribute("shadowcolor"));
    if (node->HasAttribute("dynamic"))
        desc.dynamic = ParseBool(node->GetAttribute("dynamic"));

    // Built on first need, then shared by pointer between fonts instead of being copied into each.
    if (!m_coreCharacters)
        RebuildCoreCharacters(kLastScriptCoreCode);
    desc.characters = m_coreCharacters;
    m_fonts.emplace(std::move(name), std::move(desc));
    return true;
}

void CFontRegistry::RebuildCoreCharacters(int lastCode)
{
    std::set<int> characters;
    if (m_services.localeSystem)
    {
        std::set<uint32_t> used;
        m_services.localeSystem->GetUsedCharacters(used);
        // The codes arrive in ascending order, so the end is the right hint and saves a search per
        // insertion.
        for (uint32_t code : used)
            characters.insert(characters.end(), int(code));
    }
    for (int code = kFirstCoreCode; code <= lastCode; ++code)
        characters.insert(code);
    // Keeping the old object when the content is equal lets AddToIndex recognise it by pointer. A
    // changed set becomes a new object, and fonts holding the old one keep it.
    if (m_coreCharacters && *m_coreCharacters == characters)
        return;
    m_coreCharacters = std::make_shared<const std::set<int>>(std::move(characters));
}

// Several fonts may share a source and genSize; their differing character sets are collected under
// one entry.
void CFontRegistry::AddToIndex(const SFontDesc& desc)
{
    auto key = std::make_pair(desc.source, desc.genSize);
    auto entry = m_characterIndex.find(key);
    if (entry == m_characterIndex.end())
    {
        // The limit stops new keys only; existing entries still take further sets. The error is
        // logged once, not for each font.
        if (m_characterIndex.size() >= kMaxFontIndexEntries)
        {
            if (!m_indexFullReported)
            {
                TARVO_LOG_ERROR(
                    1, "The font character index holds %zu entries; font %s at size %d is not indexed.",
                    kMaxFontIndexEntries, desc.source.c_str(), desc.genSize);
                m_indexFullReported = true;
            }
            return;
        }
        entry = m_characterIndex.emplace(std::move(key), std::vector<FontCharacterSet>()).first;
    }
    if (!desc.characters)
        return;
    std::vector<FontCharacterSet>& sets = entry->second;
    for (const FontCharacterSet& set : sets)
    {
        // The pointer test comes first because it spares the element-by-element comparison for
        // shared sets.
        if (set == desc.characters || *set == *desc.characters)
            return;
    }
    sets.push_back(desc.characters);
}

// ---- Queries and edits

std::vector<std::string> CFontRegistry::GetFontNames()
{
    ScopedLock lock(m_mutex);
    std::vector<std::string> names;
    names.reserve(m_fonts.size());
    for (const auto& [name, desc] : m_fonts)
        names.push_back(name);
    return names;
}

bool CFontRegistry::GetFontDesc(const std::string& name, SFontDesc& out)
{
    ScopedLock lock(m_mutex);
    const auto found = m_fonts.find(name);
    if (found == m_fonts.end())
        return false;
    out = found->second;
    return true;
}

bool CFontRegistry::RemoveFont(const std::string& name)
{
    ScopedLock lock(m_mutex);
    const auto found = m_fonts.find(name);
    if (found == m_fonts.end())
        return false;
    // The index entry stays, as other fonts may use the same source and size.
    m_fonts.erase(found);
    return true;
}

bool CFontRegistry::UpdateFont(const std::string& name, SFontDesc desc)
{
    ScopedLock lock(m_mutex);
    const auto found = m_fonts.find(name);
    if (found == m_fonts.end())
        return false;
    // The characters of the passed description are ignored: the font keeps its own set, which must
    // be moved out before the assignment overwrites it.
    desc.characters = std::move(found->second.characters);
    found->second = std::move(desc);
    // Source or genSize may have changed, so the new pair needs an entry; the one for the old pair
    // remains.
    AddToIndex(found->second);
    return true;
}

bool CFontRegistry::AddFont(const std::string& name, SFontDesc desc)
{
    ScopedLock lock(m_mutex);
    // Unlike a script font, an existing name is refused rather than replaced, and the name is
    // stored without lowering its case.
    if (m_fonts.find(name) != m_fonts.end())
        return false;
    if (m_fonts.size() >= kMaxFonts)
    {
        TARVO_LOG_ERROR(1, "Font %s is not registered: there are %zu fonts already.", name.c_str(),
                        kMaxFonts);
        return false;
    }
    // Runs for each added font, so characters the locale system has come to use since the last
    // build are included.
    RebuildCoreCharacters(kLastAddedCoreCode);
    desc.characters = m_coreCharacters;
    m_fonts.emplace(name, std::move(desc));
    return true;
}

bool CFontRegistry::GetFontCharacters(const std::string& fontFile, int genSize, std::set<int>& out)
{
    ScopedLock lock(m_mutex);
    const auto found = m_characterIndex.find(std::make_pair(fontFile, genSize));
    if (found == m_characterIndex.end())
        return false;
    // Adds to out without emptying it, so a caller can gather several fonts in one set.
    for (const FontCharacterSet& set : found->second)
        out.insert(set->begin(), set->end());
    return true;
}

std::string CFontRegistry::MakeFontKey(const SFontDesc& desc)
{
    // Source "ui/arial.ttf" with genSize 12 gives "UI/ARIAL_TTF_12"; letters outside ASCII stay
    // unchanged.
    std::string key = desc.source + "_" + IntToString(desc.genSize);
    for (char& c : key)
    {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        else if (c == '.')
            c = '_';
    }
    return key;
}

bool CFontRegistry::ScaleFontScript(const std::string& fileName, const std::string& folder, float factor)
{
    std::shared_ptr<ILocaleFiles> files;
    {
        ScopedLock lock(m_mutex);
        // The copied pointer keeps the file service alive after the lock is released, so reading
        // and writing the script does not block other users of the registry.
        files = m_services.files;
    }
    if (!files)
        return false;
    // A copy of a part of the script would lose the fonts after the error.
    const std::shared_ptr<IXMLNode> document = LoadScript(files->OpenRead(fileName), true);
    if (!document)
        return false;
    const uint32_t count = document->GetChildCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::shared_ptr<IXMLNode> child = document->GetChild(i);
        // Every language block is scaled, not just the current one, because the written file has
        // to serve all languages.
        if (IsNamed(child, "language"))
        {
            const uint32_t fonts = child->GetChildCount();
            for (uint32_t j = 0; j < fonts; ++j)
                SetScaledGenSize(child->GetChild(j), factor);
        }
        else
        {
            SetScaledGenSize(child, factor);
        }
    }
    auto writer = std::make_shared<CMemoryStreamWriter>();
    // The stream must be closed successfully before its bytes are taken; on failure nothing is
    // written.
    if (!document->SaveToStream(writer) || !writer->Close())
        return false;
    const std::vector<uint8_t>& bytes = writer->GetBytes();
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!files->WriteFile(fileName, folder, text,
                          LocaleWriteOutsideRootdirs | LocaleWriteAllowDuplicateInRoots))
    {
        TARVO_LOG_ERROR(1, "The scaled font script %s could not be written to %s.", fileName.c_str(),
                        folder.c_str());
        return false;
    }
    return true;
}
} // namespace Tarvo
