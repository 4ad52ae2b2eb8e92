/*
 * Groups the resources sets of a build into font atlas instances and serialises instances as an
 * XML tree. Grouping compares each set with the instances found so far and either joins one or
 * starts a new one; the root folder name is derived once all sets are in. Writing runs top down:
 * an instance finds or makes its package node, adds an atlas node and lets each of its font
 * entries append itself there. The charset attribute passes through a filter and a UTF-8 encoder
 * on the way.
 */
#include "resources/buildsettings/FontAtlasInstances.h"

#include "io/XmlNode.h"
#include "resources/buildsettings/BuildSettings.h"
#include "values/ValueText.h"

#include <cstring>

namespace Tarvo
{
namespace
{
// Appends the code point in UTF-8. Values that are no Unicode scalar value
// (negative, surrogates, above U+10FFFF) have no UTF-8 form and are left out:
// written, they would make the package description invalid UTF-8.
void AppendUtf8(std::string& out, int32_t codePoint)
{
    const uint32_t c = uint32_t(codePoint);
    if (codePoint < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return;
    if (c < 0x80)
    {
        out += char(c);
    }
    else if (c < 0x800)
    {
        // Two bytes, five bits then six: U+00FF gives 0xC0 | 3 = 0xC3 and 0x80 | 0x3F = 0xBF.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        // Three bytes, split four, six and six bits: U+20AC gives E2 82 AC. Surrogates fall in
        // this range but have already been turned away above.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decides which code points reach the "z_charset" attribute. Negative values, controls, the space
// and 0x7F to 0xFE fail both tests; the range test runs before strchr, so the cast to char only
// sees values that fit.
bool IsCharsetCharacter(int32_t codePoint)
{
    if (codePoint >= 255)
        return true;
    return codePoint >= 0x21 && codePoint <= 0x7E && std::strchr("&<>\"'", char(codePoint)) == nullptr;
}
} // namespace

// Returns the name without storing it in descriptorName. Every dot is replaced, not just the last:
// "a.b.ttf" with size 12 gives "A_B_TTF_12". Only the bytes a to z change case, so the bytes of
// non-ASCII characters pass unaltered and the result does not depend on the locale.
std::string SFontDescriptorInfo::MakeDescriptorName() const
{
    std::string name = fontDefinitionsFile;
    for (char& c : name)
    {
        if (c == '.')
            c = '_';
    }
    name.append("_").append(std::to_string(genSize));
    for (char& c : name)
    {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return name;
}

// Writes descriptorName as it is stored, so the caller must have filled it in before. A null
// parent makes the call do nothing.
void SFontDescriptorInfo::WriteXml(const std::shared_ptr<IXMLNode>& parent) const
{
    if (!parent)
        return;
    const std::shared_ptr<IXMLNode> font = parent->AddChild();
    font->SetName("font");
    font->SetAttribute("descriptor", descriptorName);
    font->SetAttribute("genSizeFactor", FloatToString(genSizeFactor));
    font->SetAttribute("fontDefFile", fontDefinitionsFile);
    font->SetAttribute("genSize", std::to_string(genSize));
    font->SetAttribute("dynamic", dynamic ? "1" : "0");
    std::string characters;
    // The set iterates in ascending order, so equal charsets give the same attribute text however
    // they were collected.
    for (int32_t codePoint : charset)
    {
        if (IsCharsetCharacter(codePoint))
            AppendUtf8(characters, codePoint);
    }
    font->SetAttribute("z_charset", characters);
    for (const std::string& name : virtualFonts)
    {
        const std::shared_ptr<IXMLNode> virtualFont = font->AddChild();
        virtualFont->SetName("virtualfont");
        virtualFont->SetValue(name);
    }
}

// Package "ui" with language "de" gives "ui_de"; an empty language leaves the trailing underscore.
std::string SFontAtlasInstanceInfo::GetPackageKey() const
{
    return package + "_" + language;
}

// A shallow copy: strings and sets are duplicated, but the fonts vector copies shared pointers, so
// both instances refer to the same font entries and a change to an entry shows in both.
std::shared_ptr<SFontAtlasInstanceInfo> SFontAtlasInstanceInfo::Clone() const
{
    return std::make_shared<SFontAtlasInstanceInfo>(*this);
}

void SFontAtlasInstanceInfo::WriteXml(const std::shared_ptr<IXMLNode>& root) const
{
    if (!root)
        return;
    const std::string key = GetPackageKey();
    std::shared_ptr<IXMLNode> packageNode;
    // The loop ends at the first match, so instances with the same key gather under one package
    // node.
    for (uint32_t i = 0; i < root->GetChildCount() && !packageNode; ++i)
    {
        const std::shared_ptr<IXMLNode> child = root->GetChild(i);
        if (child && child->IsName("package") && key == child->GetAttribute("name"))
            packageNode = child;
    }
    if (!packageNode)
    {
        packageNode = root->AddChild();
        packageNode->SetName("package");
        packageNode->SetAttribute("name", key);
    }
    // The atlas node is added without looking for an earlier one: writing the same instance twice
    // gives two atlas nodes.
    const std::shared_ptr<IXMLNode> atlas = packageNode->AddChild();
    atlas->SetName("fontatlas");
    for (const auto& font : fonts)
    {
        if (font)
            font->WriteXml(atlas);
    }
}

// Adds to infos rather than replacing it: entries already there are candidates for the build's
// sets too, and must not be null. Language and fonts of a new instance are left at their defaults
// for the caller to fill.
void CBuildSettings_Build::GetFontAtlasInstanceInfos(std::vector<std::shared_ptr<SFontAtlasInstanceInfo>>& infos)
{
    const uint32_t count = GetResourcesSetCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::shared_ptr<CBuildSettings_ResourcesSet> set = GetResourcesSetAt(i);
        if (!set)
            continue;
        std::shared_ptr<SFontAtlasInstanceInfo> instance;
        for (const auto& candidate : infos)
        {
            // All four settings must agree. The factor is compared exactly, and the text files in
            // order, so the lists {a, b} and {b, a} lead to two instances.
            if (candidate->fontDefinitionsFile == set->GetFontsDefinitionsFile() &&
                candidate->genSizeFactor == set->GetGenSizeFactor() &&
                candidate->textFiles == set->GetTextFiles() &&
                candidate->useTarvoTextureFormat == set->GetUseTarvoTextureFormat())
            {
                instance = candidate;
                break;
            }
        }
        if (!instance)
        {
            instance = std::make_shared<SFontAtlasInstanceInfo>();
            instance->fontDefinitionsFile = set->GetFontsDefinitionsFile();
            instance->genSizeFactor = set->GetGenSizeFactor();
            instance->useTarvoTextureFormat = set->GetUseTarvoTextureFormat();
            instance->textFiles = set->GetTextFiles();
            infos.push_back(instance);
        }
        instance->resourcesSets.insert(set->GetName());
    }
    // Runs after the grouping because the folder name is taken from the full collection of set
    // names, which grows until the last set is placed. Entries passed in by the caller are
    // recomputed as well.
    for (const auto& instance : infos)
        instance->package = GetRootFolderName(instance->resourcesSets);
}
} // namespace Tarvo
