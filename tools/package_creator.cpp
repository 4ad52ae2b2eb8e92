// tarvo_package_creator: builds the game's data packages outside the game.
//
//   tarvo_package_creator [options] FOLDER...
//
// Each FOLDER becomes FOLDER.kls beside it: the folder tree is walked
// breadth-first (".svn" folders and links are never entered, empty files never
// packed) and the files that the packing rules accept are written in the table
// layout, in walk order, so an unchanged tree gives the same entries. The
// package replaces an existing one only when it was written whole and checked.
#include "core/DeviceTypes.h"
#include "io/PackageCreator.h"
#include "io/PackageFormat.h"
#include "io/PackageLoader.h"
#include "kernel/Log.h"
#include "resources/ResourceInformationManager.h"
#include "values/TextUtils.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
const char kUsage[] =
    "Usage: tarvo_package_creator [options] FOLDER...\n"
    "Builds FOLDER.kls from each folder tree (table layout).\n"
    "\n"
    "Options:\n"
    "  --device NAME       build for the catalogue device NAME (for example windows,\n"
    "                      iphone4, android_smartphone): its device type decides the\n"
    "                      scrambling and the trailer, its platform the packing rules\n"
    "                      (default: a desktop device)\n"
    "  --mobile            write for mobile device types (nothing scrambled, marker trailer)\n"
    "  --all               pack every non-empty file, without the packing rules\n"
    "  --used-list FILE    the resource list: a used-texture list (usedtextures.dump);\n"
    "                      pictures, sounds and movies are packed only when listed\n"
    "  --scramble-byte N   the scramble byte (0-255) instead of the built-in one\n"
    "  --digest-key HEX    the digest key (2 to 512 hexadecimal digits) instead of the built-in one\n"
    "  --list PACKAGE.kls  list the entries of a package\n"
    "  --check PACKAGE.kls check a package's structure and trailer\n"
    "  --quiet             print errors only\n"
    "  --help              this text\n"
    "\n"
    "Without --all and --used-list every picture, sound and movie counts as listed\n"
    "in the resource list, and no picture counts as part of an atlas.\n"
    "The scramble byte and the digest key hide content from a casual look and\n"
    "catch damage; they are no protection.\n";

// Prints the engine's log lines: errors always, the rest unless quiet.
class StderrLog : public ILogStream
{
public:
    explicit StderrLog(bool quiet) : m_quiet(quiet) {}
    void Write(const char* text) override { m_line += text; }
    void Put(char c) override
    {
        if (c != '\n')
        {
            m_line += c;
            return;
        }
        if (!m_quiet || m_line.find("rror") != std::string::npos)
            std::fprintf(stderr, "%s\n", m_line.c_str());
        m_line.clear();
    }

private:
    bool m_quiet;
    std::string m_line;
};

std::string Absolute(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    std::string result = error ? path : absolute.lexically_normal().string();
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

// "x/y.kls" -> "x/y" (the loader adds the extension).
std::string WithoutExtension(const std::string& path)
{
    const std::string extension = std::string(".") + kPackageExtension;
    if (path.size() > extension.size() &&
        path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
        return path.substr(0, path.size() - extension.size());
    return path;
}

int ListOrCheck(const std::string& package, const SPackageFormat& format, bool list)
{
    auto loader = std::make_shared<CPackageLoader>(WithoutExtension(Absolute(package)), format);
    std::vector<SPackageEntryRecord> entries;
    if (!loader->ReadEntries(entries, !list))
        return 1;
    if (list)
    {
        for (const auto& entry : entries)
            std::printf("%10u  %10u  %s\n", entry.offset, entry.size, entry.name.c_str());
    }
    else
    {
        std::printf("%s: %zu entries, structure and trailer are sound\n", package.c_str(), entries.size());
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> folders;
    std::string device;
    std::string scrambleByte;
    std::string digestKey;
    std::string listPackage;
    std::string checkPackage;
    std::string usedList;
    bool mobile = false;
    bool acceptAll = false;
    bool quiet = false;

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        auto value = [&](std::string& out)
        {
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "%s needs a value\n\n%s", argument.c_str(), kUsage);
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (argument == "--help" || argument == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        else if (argument == "--device")
        {
            if (!value(device))
                return 2;
        }
        else if (argument == "--scramble-byte")
        {
            if (!value(scrambleByte))
                return 2;
        }
        else if (argument == "--digest-key")
        {
            if (!value(digestKey))
                return 2;
        }
        else if (argument == "--list")
        {
            if (!value(listPackage))
                return 2;
        }
        else if (argument == "--check")
        {
            if (!value(checkPackage))
                return 2;
        }
        else if (argument == "--used-list")
        {
            if (!value(usedList))
                return 2;
        }
        else if (argument == "--mobile")
            mobile = true;
        else if (argument == "--all")
            acceptAll = true;
        else if (argument == "--quiet")
            quiet = true;
        else if (!argument.empty() && argument[0] == '-')
        {
            std::fprintf(stderr, "Unknown option %s\n\n%s", argument.c_str(), kUsage);
            return 2;
        }
        else
            folders.push_back(argument);
    }

    DisableLogSinks(LogSinkAll);
    EnableLogSinks(LogSinkStream);
    AddLogStream(std::make_shared<StderrLog>(quiet));

    SPackageSelection selection;
    selection.acceptAll = acceptAll;
    if (!usedList.empty())
    {
        std::vector<std::string> names;
        if (!ReadUsedTextureList(Absolute(usedList), names))
        {
            std::fprintf(stderr, "%s is not a readable resource list\n", usedList.c_str());
            return 2;
        }
        auto resources = std::make_shared<CResourceInformationManager>();
        resources->LoadUsedTextures(std::string(), Absolute(usedList));
        // The list holds names as the texture lists keep them (ASCII letters
        // folded); a file is listed under its own spelling or that form.
        selection.isListed = [resources](const std::string& name)
        {
            std::string folded = name;
            Util::ToLowerAscii(folded);
            return resources->IsResourceListed(name) || resources->IsResourceListed(folded);
        };
    }
    if (!device.empty())
    {
        std::shared_ptr<IDeviceTypeInfo> info;
        for (const auto& candidate : GetBuiltInDeviceTypeInfos())
        {
            if (candidate->GetName() != nullptr && device == candidate->GetName())
            {
                info = candidate;
                break;
            }
        }
        if (!info)
        {
            std::fprintf(stderr, "Unknown device %s\n", device.c_str());
            return 2;
        }
        mobile = mobile || IsMobileDeviceType(info->GetDeviceType());
        selection.iOS = info->GetDeviceType() == 2;
        selection.android = info->GetDeviceType() == 3;
        selection.kindle = device == "kindle_fire";
        selection.metro = device == "metro";
    }
    const SPackageFormat format{mobile, MakePackageKeys(scrambleByte, digestKey)};

    if (!listPackage.empty())
        return ListOrCheck(listPackage, format, true);
    if (!checkPackage.empty())
        return ListOrCheck(checkPackage, format, false);
    if (folders.empty())
    {
        std::fputs(kUsage, stderr);
        return 2;
    }

    int result = 0;
    for (const auto& folder : folders)
    {
        const std::string root = Absolute(folder);
        if (!std::filesystem::is_directory(root))
        {
            std::fprintf(stderr, "%s is not a folder\n", folder.c_str());
            result = 1;
            continue;
        }
        CPackageCreator creator(format);
        bool created = false;
        try
        {
            created = creator.Create(root, selection);
        }
        catch (const std::bad_alloc&)
        {
            // Unwinding discards the unfinished package and its temporary file.
            std::fprintf(stderr, "%s: out of memory, no package written\n", folder.c_str());
        }
        if (!created)
        {
            result = 1;
            continue;
        }
        if (creator.GetCollected().empty())
            std::printf("%s: no file to pack, no package written\n", folder.c_str());
        else
            std::printf("%s.%s: %zu entries\n", root.c_str(), kPackageExtension,
                        creator.GetCollected().size());
    }
    return result;
}
