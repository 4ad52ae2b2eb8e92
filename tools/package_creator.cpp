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
#include "io/FileStream.h"
#include "ToolLog.h"
#include "resources/MovieDescription.h"
#include "resources/ResourceInformationManager.h"
#include "values/TextUtils.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
// Printed on standard output for --help, and on standard error after a wrong option, a missing
// value or a call that names nothing to do; those error cases end with exit code 2.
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
    "  --used-list FILE    a resource list (usedtextures.dump, usedsounds.dump: XML, one\n"
    "                      element with a \"name\" per resource); pictures, sounds and\n"
    "                      movies are packed only when listed; may be given more than\n"
    "                      once. A listed movie description (.tarvomovie) of the folders\n"
    "                      lists the movie file it chooses for the device too\n"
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

// Makes a path absolute by its text alone: "." and ".." are folded but links are not resolved. If
// the system cannot give the absolute path, the path is used as it was given.
std::string Absolute(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    std::string result = error ? path : absolute.lexically_normal().string();
    // The package name is the folder path plus the extension, so a trailing slash has to go:
    // "Game/" in /work becomes "/work/Game" and gives "/work/Game.kls", not "/work/Game/.kls". The
    // size test leaves the root "/" as it is.
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

// "x/y.kls" -> "x/y" (the loader adds the extension).
std::string WithoutExtension(const std::string& path)
{
    const std::string extension = std::string(".") + kPackageExtension;
    // Strictly longer, so a path that is nothing but the extension is returned unchanged instead
    // of as an empty string.
    if (path.size() > extension.size() &&
        path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
        return path.substr(0, path.size() - extension.size());
    return path;
}

// The folder a root names, following its links; false (with the reason)
// when it is no folder or its links go round in a loop.
bool IsFolder(const std::string& root, std::string& reason)
{
    std::error_code error;
    const bool folder = std::filesystem::is_directory(root, error);
    // Tested before the general case so that a loop of links gets its own wording instead of the
    // system's message.
    if (error == std::errc::too_many_symbolic_link_levels)
    {
        reason = "its links go round in a loop";
        return false;
    }
    // A missing path also sets an error, but it is let through here and reported below as "not a
    // folder".
    if (error && error != std::errc::no_such_file_or_directory)
    {
        reason = error.message();
        return false;
    }
    if (!folder)
        reason = "not a folder";
    return folder;
}

// Every file below the folders by its bare name (the first met wins, as in
// the walk of the packages); links are not followed.
std::map<std::string, std::string> MapFiles(const std::vector<std::string>& folders)
{
    // An error ends the walk of the folder it occurs in; the names found so far stay, and the next
    // folder starts with a fresh error code. A folder that cannot be opened adds nothing.
    std::map<std::string, std::string> files;
    for (const auto& folder : folders)
    {
        std::error_code error;
        std::filesystem::recursive_directory_iterator walk(folder, error);
        for (; !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error))
        {
            // Kept apart from the walk's own error, which the loop condition tests: an entry whose
            // kind cannot be read is skipped and the walk goes on.
            std::error_code kind;
            // is_regular_file follows links, so a link to a file would pass the first test; the
            // second one keeps it out.
            if (walk->is_regular_file(kind) && !walk->is_symlink(kind))
                files.emplace(walk->path().filename().string(), walk->path().string());
        }
    }
    return files;
}

// Returns the exit code of the tool: 0 when the entries could be read, 1 otherwise. Both modes
// read the entries the same way, except that the second argument of ReadEntries is true for
// --check.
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
    // An empty string below means that the option was not given.
    std::vector<std::string> folders;
    std::string device;
    std::string scrambleByte;
    std::string digestKey;
    std::string listPackage;
    std::string checkPackage;
    std::vector<std::string> usedLists;
    bool mobile = false;
    bool acceptAll = false;
    bool quiet = false;

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // Takes the argument after the option as its value and moves i past it, so the loop does
        // not see it again as a folder or an option. The value is taken whatever it begins with:
        // after "--device --quiet" the device is "--quiet". With nothing left it prints the usage,
        // and the caller ends with 2.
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
            // Arguments are handled in order, so an error in an earlier one ends the tool before
            // --help is reached.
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
            std::string list;
            if (!value(list))
                return 2;
            usedLists.push_back(list);
        }
        else if (argument == "--mobile")
            mobile = true;
        else if (argument == "--all")
            acceptAll = true;
        else if (argument == "--quiet")
            quiet = true;
        else if (!argument.empty() && argument[0] == '-')
        {
            // A folder whose name begins with "-" lands here as well; it can be given as
            // "./-name".
            std::fprintf(stderr, "Unknown option %s\n\n%s", argument.c_str(), kUsage);
            return 2;
        }
        else
            folders.push_back(argument);
    }

    // Set before the packages and lists are touched, so that what the engine logs about them goes
    // to standard error and leaves standard output to the tool's results.
    Tools::LogToStderr(quiet);

    SPackageSelection selection;
    selection.acceptAll = acceptAll;
    if (!device.empty())
    {
        std::shared_ptr<IDeviceTypeInfo> info;
        for (const auto& candidate : GetBuiltInDeviceTypeInfos())
        {
            // The comparison is exact, including case; entries without a name are passed over.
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
        // --mobile is never taken back by the device: with a desktop device it still gives the
        // mobile format. Without --device it changes the format only and sets none of the platform
        // flags below.
        mobile = mobile || IsMobileDeviceType(info->GetDeviceType());
        selection.iOS = info->GetDeviceType() == 2;
        selection.android = info->GetDeviceType() == 3;
        // Kindle and Metro are told by catalogue name, not by device type, so these flags are set
        // independently of the two above.
        selection.kindle = device == "kindle_fire";
        selection.metro = device == "metro";
    }
    if (!usedLists.empty())
    {
        // Shared, because the isListed function below captures it and is called during packing,
        // after this block has ended.
        auto resources = std::make_shared<CResourceInformationManager>();
        // A movie description of the folders chooses its file for the device.
        std::vector<std::string> roots;
        for (const auto& folder : folders)
            roots.push_back(Absolute(folder));
        // One map over all the folders, built once: a description in one folder also serves a
        // movie listed for another.
        const auto files = std::make_shared<std::map<std::string, std::string>>(MapFiles(roots));
        resources->SetMovieResolver(
            [files, device](const std::string& name, std::string& resolved)
            {
                // The listed name is turned into the name of its description, which is looked up
                // by bare file name. Without such a file among the folders the movie stays
                // unresolved.
                const std::string description = GetMovieDescriptionName(name);
                const auto found = files->find(description);
                if (found == files->end())
                    return false;
                auto reader = std::make_shared<CStreamReader>(found->second);
                // The order matters: the reader must open before the choice reads from it, and an
                // empty choice counts as a failure. Without --device a null name is passed.
                return reader->Initialize(true) &&
                       ChooseMovieFile(reader, device.empty() ? nullptr : device.c_str(), kMovieSelectDevice,
                                       resolved) && !resolved.empty();
            });
        for (const auto& list : usedLists)
        {
            std::vector<std::string> names;
            // This read only tests the list; its names are not used. An unreadable list ends the
            // tool here, before any package is written.
            if (!ReadUsedTextureList(Absolute(list), names))
            {
                std::fprintf(stderr, "%s is not a readable resource list\n", list.c_str());
                return 2;
            }
            resources->LoadUsedTextures(std::string(), Absolute(list));
        }
        // The lists hold names as the texture lists keep them (ASCII letters
        // folded); a file is listed under its own spelling or that form.
        selection.isListed = [resources](const std::string& name)
        {
            // For example, a file "Hero.PNG" is accepted by a list that holds "hero.png".
            std::string folded = name;
            Util::ToLowerAscii(folded);
            return resources->IsResourceListed(name) || resources->IsResourceListed(folded);
        };
    }
    // Built only now because --device may have turned mobile on. The same format serves writing,
    // listing and checking.
    const SPackageFormat format{mobile, MakePackageKeys(scrambleByte, digestKey)};

    // --list comes before --check when both are given, and folders on the command line are then
    // not packed.
    if (!listPackage.empty())
        return ListOrCheck(listPackage, format, true);
    if (!checkPackage.empty())
        return ListOrCheck(checkPackage, format, false);
    if (folders.empty())
    {
        std::fputs(kUsage, stderr);
        return 2;
    }

    // A folder that fails sets this to 1 and the remaining folders are still packed, so 1 means
    // that at least one failed.
    int result = 0;
    for (const auto& folder : folders)
    {
        const std::string root = Absolute(folder);
        std::string reason;
        if (!IsFolder(root, reason))
        {
            std::fprintf(stderr, "%s: %s, no package written\n", folder.c_str(), reason.c_str());
            result = 1;
            continue;
        }
        // A new creator for each folder, so the collected files counted below are those of this
        // folder alone.
        CPackageCreator creator(format);
        bool created = false;
        try
        {
            // Running out of memory on one folder leaves created false and does not stop the tool.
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
        // A folder without a file to pack counts as a success and leaves the exit code alone.
        if (creator.GetCollected().empty())
            std::printf("%s: no file to pack, no package written\n", folder.c_str());
        else
            std::printf("%s.%s: %zu entries\n", root.c_str(), kPackageExtension,
                        creator.GetCollected().size());
    }
    return result;
}
