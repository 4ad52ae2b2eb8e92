/*
 * Finds which language codes the installed data offers and picks the one to start with.
 * FillLanguageList asks its sources in a fixed order and stops at the first one present, passing
 * each candidate through AppendCode, which keeps malformed codes out. PickLanguage matches the
 * setting against that list, so the list has to be filled first; with an empty list a forced
 * language is turned down. No state is kept here between calls: the list belongs to the caller.
 */
#include "io/Language.h"

#include "io/ILoadInfo.h"
#include "io/SettingsKeys.h"
#include "values/TextUtils.h"
#include "io/FileSystemIterator.h"
#include "io/FileSystemNames.h"
#include "io/Json.h"
#include "io/PackageFormat.h"
#include "kernel/File.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
constexpr size_t kMaxLanguageCodeLength = 16;

bool FileOpensForReading(const std::string& path)
{
    File file;
    return file.Open(path.c_str(), FileOpenMode::Read);
}

// An empty code is dropped without a message; a malformed one is logged, and source serves only as
// text for that message.
void AppendCode(std::vector<std::string>& languages, const std::string& code, const char* source)
{
    if (code.empty())
        return;
    if (!IsValidLanguageCode(code))
    {
        TARVO_LOG_ERROR(
            1, "Language code \"%s\" from %s is refused: codes are 1 to 16 letters, digits, '_' or '-'.",
            code.c_str(), source);
        return;
    }
    languages.push_back(code);
}

} // namespace

bool IsValidLanguageCode(std::string_view code)
{
    if (code.empty() || code.size() > kMaxLanguageCodeLength)
        return false;
    return std::all_of(code.begin(), code.end(),
                       [](char c)
                       {
                           // The ranges are spelled out so that the result does not depend on the
                           // C locale; the bytes of multi-byte UTF-8 characters match none of
                           // them.
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '_' || c == '-';
                       });
}

bool IsSafePackageName(std::string_view name)
{
    // Two dots in a row are refused anywhere in the name, so "a..b" fails as well.
    if (name.empty() || name.find("..") != std::string_view::npos)
        return false;
    // Without the cast, bytes from 128 up would be negative where char is signed and would count
    // as control characters.
    return std::none_of(name.begin(), name.end(),
                        [](char c)
                        { return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32; });
}

void FillLanguageList(std::vector<std::string>& languages, const std::vector<std::string>& rootPaths,
                      const std::string& baseFolder, IJSONManager* json, ILoadInfo* loadInfo)
{
    if (!languages.empty())
        return;

    std::string listed;
    if (json != nullptr && json->GetValue("languages", listed))
    {
        std::vector<std::string> codes;
        Util::Split(listed, codes, ", ", true);
        for (const auto& code : codes)
            AppendCode(languages, code, "the game description");
        // The return stands even when every listed code was refused: the later sources are then
        // not asked and the list stays empty.
        return;
    }

    if (loadInfo != nullptr && loadInfo->IsLoaded())
    {
        for (const auto& [code, packs] : loadInfo->GetLanguagePacks())
        {
            bool available = true;
            // One pack that is refused or does not open is enough to drop the language, so the
            // remaining packs are not tried.
            for (const auto& pack : packs)
            {
                // A pack is named with or without the package extension.
                if (!IsSafePackageName(pack))
                {
                    TARVO_LOG_ERROR(1, "Package name \"%s\" of language %s is refused.", pack.c_str(),
                                    code.c_str());
                    available = false;
                    break;
                }
                if (!FileOpensForReading(baseFolder + pack) &&
                    !FileOpensForReading(baseFolder + pack + "." + kPackageExtension))
                {
                    available = false;
                    break;
                }
            }
            if (available)
                AppendCode(languages, code, "the load information");
        }
        return;
    }

    for (std::string root : rootPaths)
    {
        while (!root.empty() && (root.back() == '/' || root.back() == '\\'))
            root.pop_back();
        if (FileSystemNames::FileTitle(root) != "Game")
            continue;
        std::string folder = Util::GetDirectory(root);
        if (folder.empty())
            folder = "./";
        CFileSystemIterator iterator(folder, true);
        SDirectoryEntry entry;
        while (iterator.FindNextEntry(entry))
        {
            // The comparison is case-sensitive, and a name shorter than five characters simply
            // differs.
            if (entry.name.compare(0, 5, "Game_") != 0)
                continue;
            // "Game_" takes 5 characters and the code 2, so a folder name has 7 and a package
            // name, with ".kls", has 11. "Game_hires_de" has 13 and is passed over.
            const bool folderCode = entry.isDirectory && entry.name.size() == 7;
            const bool packageCode =
                entry.isFile && entry.name.size() == 11 && Util::EndsWith(entry.name, ".kls");
            if (!folderCode && !packageCode)
                continue;
            std::string code = entry.name.substr(5, 2);
            Util::ToLowerAscii(code);
            AppendCode(languages, code, "the data folders");
        }
    }
    std::string joined;
    Util::Join(languages, ", ", joined, false);
    TARVO_LOG_INFO(0, "Available languages: %s", joined.c_str());
}

std::string PickLanguage(const std::vector<std::string>& languages, IConfig* config)
{
    std::string forced = ReadSettingText(config, ESettingKey::CurrentLanguage);
    Util::ToLowerAscii(forced);
    if (!forced.empty())
    {
        TARVO_LOG_INFO(0, "Language forced by configuration file to: %s", forced.c_str());
        if (IsValidLanguageCode(forced) &&
            std::find(languages.begin(), languages.end(), forced) != languages.end())
        {
            TARVO_LOG_INFO(0, "Selected language: %s", forced.c_str());
            return forced;
        }
        TARVO_LOG_ERROR(0, "Forced language is not available. Regular detection method will be applied.");
    }
    // For example, "de" and "fr" give "de", while "fr" and "en" give "en".
    std::string language = "en";
    if (languages.size() == 1)
        language = languages.front();
    else if (languages.size() > 1 && std::find(languages.begin(), languages.end(), "en") == languages.end())
        language = languages.front();
    TARVO_LOG_INFO(0, "Selected language: %s", language.c_str());
    return language;
}
} // namespace Tarvo
