#pragma once
// The registry of font descriptions: for every font name that texts use, the
// font file the glyphs come from, the nominal size, the size glyphs are
// generated at, optional line metrics, a shadow, a dynamic flag and the set of
// characters the font must provide.
//
// It is filled at start-up from font scripts ("kelm.kelmfont" first, then the
// game's script) and can be edited afterwards. The engine core owns one
// registry and forwards its font operations to it one to one:
//   IKelm::LoadFonts        -> CFontRegistry::LoadFonts
//   IKelm::GetFontNames     -> CFontRegistry::GetFontNames
//   IKelm::GetFontDesc      -> CFontRegistry::GetFontDesc
//   IKelm::RemoveFont       -> CFontRegistry::RemoveFont
//   IKelm::UpdateFont       -> CFontRegistry::UpdateFont
//   IKelm::AddFont          -> CFontRegistry::AddFont
//   IKelm::GetFontCharacters-> CFontRegistry::GetFontCharacters
//   IKelm::MakeFontKey      -> CFontRegistry::MakeFontKey
//   IKelm::ScaleFontScript  -> CFontRegistry::ScaleFontScript
// and, before IKelm::LoadFonts at start-up, hands it its services
// (SetServices): the file system (through io/LocaleFiles.h's
// CFileSystemLocaleFiles), the settings store, the locale system and the
// current device description.
//
// Font script (".kelmfont"): an XML document whose root is "fontscript".
// Element names compare without regard to ASCII case; attribute names are the
// lower-case names below, compared exactly. The root's "font" children apply
// to every language; a "language" child whose "name" equals the current
// language (ignoring ASCII case) contributes its own "font" children at its
// place. Anything else, and anything nested deeper, is ignored. Attributes of
// "font": "name" (required, stored lower-cased), "source", "size" (absent, 0 or
// not a number: 12), "gensize" (absent, 0 or not a number: size x factor,
// rounded), "lineheight", "ascender", "descender", "shadowoffset" ("x:y"; a
// shadow unless it is 0:0), "shadowcolor" ("r:g:b:a"), "dynamic" (true when it
// starts with '1', 'T' or 't'). A later definition of a name replaces the
// earlier one with the warning "Font %s already exist! Changing to new one!".
//
// Names compare without regard to ASCII case. Besides the registry, two sets
// only grow: the character index (font file and generation size to the union
// of the characters of every description that used them) and the core
// character set (the starting characters of fonts read from scripts: the
// characters of the loaded texts plus U+0020 to U+02AF, built at the first
// font read; AddFont rebuilds it with U+0020 to U+007E instead). Fonts and
// index entries share the core set instead of copying it: a rebuild that
// gives the same characters keeps the set, so memory does not grow with the
// number of fonts.
//
// Bounds: at most kMaxFonts names and kMaxFontIndexEntries index entries
// (more are refused with an error); computed generation sizes are clamped to
// the int range. Every operation takes the registry's lock.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "values/MathTypes.h"
#include "values/TextUtils.h" // StringLess
#include "kernel/Threads.h"

namespace Tarvo
{
class IConfig;
class IDeviceTypeInfo;
class ILocaleFiles;
class ILocaleSystem;
class IStreamReader;
class IXMLNode;

constexpr size_t kMaxFonts = 1024;
constexpr size_t kMaxFontIndexEntries = 1024;

// The character codes a font must provide. The set is never changed once
// built, so every font read with the same texts shares one (a dictionary that
// uses every code point makes a set of a million codes).
using FontCharacterSet = std::shared_ptr<const std::set<int>>;

// One font description, copied by value (the character set is shared).
struct SFontDesc
{
    std::string source; // font file name, as written in the script
    int size = 12;
    int genSize = 12;
    int lineHeight = 0; // valid when hasLineHeight
    int ascender = 0;   // valid when hasAscender
    int descender = 0;  // valid when hasDescender
    color shadowColor{0.0f, 0.0f, 0.0f, 1.0f};
    vec2 shadowOffset{0.0f, 0.0f};
    bool hasLineHeight = false;
    bool hasAscender = false;
    bool hasDescender = false;
    bool hasShadow = false;
    bool dynamic = false;
    FontCharacterSet characters; // character codes the font must provide; null: none
};

// What the registry uses; any may be missing (no files: no script is found;
// no locale system: no text characters; no device: no device factor and no
// device-specific script).
struct SFontServices
{
    std::shared_ptr<ILocaleFiles> files;
    std::shared_ptr<IConfig> config;
    std::shared_ptr<ILocaleSystem> localeSystem;
    std::shared_ptr<IDeviceTypeInfo> device;
};

class CFontRegistry
{
public:
    CFontRegistry() = default;
    explicit CFontRegistry(SFontServices services);
    CFontRegistry(const CFontRegistry&) = delete;
    CFontRegistry& operator=(const CFontRegistry&) = delete;

    void SetServices(const SFontServices& services);

    // Empties the registry (not the character index or the core set), then:
    // with a script name, reads "kelm.kelmfont" and the script with the
    // language and factor given; without one, reads "kelm.kelmfont" and then
    // the script the "FONT_FILE" setting names, or the device's variant of it
    // ("<device>_<FONT_FILE>") when that exists, with the file system's
    // language and the device's factor (0.46875 on "iphone", 0.9375 on
    // "iphone4", else 1).
    void LoadFonts(const std::string& script, const std::string& language, float factor);
    // Reads one script (by file name, or from a stream). False when it is
    // missing, not XML or not a font script; then nothing is added. In a
    // script with an XML error the fonts before the error are added (the
    // error is logged) and the result is true.
    bool LoadFontScript(const std::string& fileName, const std::string& language, float factor);
    bool LoadFontScript(const std::shared_ptr<IStreamReader>& reader, const std::string& language,
                        float factor);
    // Registers a named "font" element; false for any other node.
    bool ParseFontNode(const std::shared_ptr<IXMLNode>& node, float factor);

    // The registered names in registry order.
    std::vector<std::string> GetFontNames();
    // Copies the description; false (out untouched) when the name is unknown.
    bool GetFontDesc(const std::string& name, SFontDesc& out);
    bool RemoveFont(const std::string& name);
    // Replaces a registered description, keeping its character set, and adds
    // that set to the index entry of the new file and generation size.
    bool UpdateFont(const std::string& name, SFontDesc desc);
    // Registers a new name as given; its characters become the rebuilt core
    // set. False when the name is taken.
    bool AddFont(const std::string& name, SFontDesc desc);
    // Adds the indexed characters of the file at the generation size to out
    // (which is not emptied); false when there is no such entry.
    bool GetFontCharacters(const std::string& fontFile, int genSize, std::set<int>& out);
    // source + "_" + genSize, upper-cased, with '.' turned into '_'
    // ("arial.ttf", 24 gives "ARIAL_TTF_24").
    static std::string MakeFontKey(const SFontDesc& desc);
    // Writes a copy of the script into folder in which every "font" (top
    // level and in every "language" block) without "gensize" gets
    // gensize = size x factor, rounded. False when the script is missing,
    // not a font script or not well-formed, or when the write fails.
    bool ScaleFontScript(const std::string& fileName, const std::string& folder, float factor);

    // size x factor + 0.5, cut to an integer (and clamped to the int range).
    static int ScaleSize(int size, float factor);

private:
    // Each entry holds the distinct sets of the descriptions that used it.
    using CharacterIndex = std::map<std::pair<std::string, int>, std::vector<FontCharacterSet>>;

    void RebuildCoreCharacters(int lastCode);
    void AddToIndex(const SFontDesc& desc);

    Mutex m_mutex;
    SFontServices m_services;
    std::map<std::string, SFontDesc, StringLess> m_fonts;
    CharacterIndex m_characterIndex;
    FontCharacterSet m_coreCharacters;
    bool m_indexFullReported = false;
};
} // namespace Tarvo
