/*
 * Saves game files into the player's own folders. Both actions share CopyForPlayer, which checks
 * the target name, finds the source in the file system, makes the folder, picks a free name and
 * copies, stopping at the first step that fails. The wallpaper action takes that path only when it
 * has no logo; with one it hands the names and size to WallpaperGenerator instead. It then fires
 * one of two action groups by the result, while the soundtrack action simply returns it.
 */
#include "game/actions/PlayerFileActions.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "io/FileSystem.h"
#include "kernel/FreeFileName.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "resources/WallpaperGenerator.h"
#include "scene/PropertyGroups.h"
#include "values/TextUtils.h"
#include "widgets/WidgetSupport.h"

#include <array>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSaveWallpaperAction, 0)
TARVO_IMPLEMENT_CLASS(CSaveSoundtrackAction, 0)

namespace
{
// These names are used both to register the fields and, for the two action groups, to fire them,
// so a change here keeps the two sides in step. Content that refers to the old names would have to
// follow.
const char* const kLogoGroup = "Logo file";
const char* const kOnSaved = "On Saved Actions";
const char* const kOnFailed = "On Failed Actions";

// One offered wallpaper size, with the text shown for it in the editor.
struct SResolution
{
    const char* name;
    int width;
    int height;
};
// The index in this table is the stored "Resolution" value, so new sizes belong at the end;
// reordering would change the meaning of values already saved in content. The first entry is also
// the fallback.
constexpr std::array<SResolution, 5> kResolutions = {{
    {"1920x1080", 1920, 1080},
    {"1400x1050", 1400, 1050},
    {"1366x768", 1366, 768},
    {"1024x768", 1024, 768},
    {"1024x600", 1024, 600},
}};

std::shared_ptr<CDropDownList> ResolutionList()
{
    // Builds the items from the table, index as value, so the editor's choices and
    // GetResolutionSize cannot disagree: index 2 is shown as "1366x768" and gives 1366 by 768.
    std::array<SEnumListItem, kResolutions.size()> items;
    for (size_t i = 0; i < kResolutions.size(); ++i)
        items[i] = SEnumListItem{int(i), kResolutions[i].name};
    std::shared_ptr<CDropDownList> list;
    FillDropDownList(items, list);
    return list;
}

// A file name with no folder part that names a file of its own.
bool IsPlainFileName(const std::string& name)
{
    // Besides both kinds of slash the colon is refused, since it can mark a drive on Windows. "."
    // and ".." hold no separator but name folders, so they need their own test.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos)
        return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise be
    // negative, count as below 0x20 and refuse every accented name.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

// Asked for anew at each use and possibly null, when there is no core or it has no file system;
// callers test it first.
std::shared_ptr<IFileSystem> FileSystem()
{
    IKelm* core = CKelm::Kelm();
    return core != nullptr ? core->GetFileSystem() : nullptr;
}

// The name under which the file system knows a game file that content names
// (the game's files are known by their file names: a folder part in the
// content's name is passed over when the whole name is not known); the name
// as written when neither is known.
std::string GameFileName(IFileSystem& fileSystem, const std::string& name)
{
    // The full name wins over the bare one. With "music/theme.ogg", the bare "theme.ogg" is tried
    // only when the full name is unknown. An empty name comes back empty, which lets unused logo
    // names pass through unchanged.
    if (name.empty() || fileSystem.FileExists(name))
        return name;
    const std::string bare = Util::GetFileName(name);
    return !bare.empty() && fileSystem.FileExists(bare) ? bare : name;
}

// Copies source (a game file) into the player's desktop or documents folder
// as name, or as the first free variant of it; false (logged) when that
// cannot be done. Only files of the game are copied.
bool CopyForPlayer(const CHierarchyObject& action, const std::string& source, const std::string& name,
                   bool toDesktop)
{
    // Tested before anything else, because the name is later joined to a folder and must not lead
    // out of it.
    if (!IsPlainFileName(name))
    {
        TARVO_LOG_ERROR(1, "%s: Refusing to save \"%s\" as \"%s\": not a plain file name",
                        action.GetFullName().c_str(), source.c_str(), name.c_str());
        return false;
    }
    const std::shared_ptr<IFileSystem> fileSystem = FileSystem();
    if (!fileSystem)
        return false;
    const std::string gameFile = GameFileName(*fileSystem, source);
    // GameFileName returns the name as written when it finds nothing, so its result still has to
    // be looked up before the copy.
    if (gameFile.empty() || !fileSystem->FileExists(gameFile))
    {
        TARVO_LOG_ERROR(1, "%s: Refusing to save \"%s\": it is not a file of the game",
                        action.GetFullName().c_str(), source.c_str());
        return false;
    }
    // An empty path means the platform could not name the folder; the save then fails without a
    // log line of its own.
    const std::string folder = toDesktop ? Platform::GetDesktopPath() : Platform::GetDocumentsPath();
    if (folder.empty())
        return false;
    // A player's home need not have the folder yet.
    if (!Platform::CreateDirectory(folder))
    {
        TARVO_LOG_ERROR(1, "%s: Cannot make the folder %s to save \"%s\" in", action.GetFullName().c_str(),
                        folder.c_str(), name.c_str());
        return false;
    }
    // Worked out after the folder is known to exist, and for that folder alone, so the copy below
    // has to go to the same one.
    const std::string free = Platform::FreeFileName(folder, name);
    if (free.empty())
        return false;
    // The user folder call goes with the desktop and the shared folder call with the documents,
    // matching the choice of folder above.
    return toDesktop ? fileSystem->CopyToUserFolder(gameFile, free)
                     : fileSystem->CopyToSharedFolder(gameFile, free);
}

const std::shared_ptr<CClassField>& ImageFileField(const std::shared_ptr<CClassField>& field)
{
    return SetFieldFileFilter(ApplyFieldFlags(field, kFieldFileName), kImageFileFilter);
}
} // namespace

// ---- CSaveWallpaperAction

bool CSaveWallpaperAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSaveWallpaperAction;
    ImageFileField(type->AddField(CreateClassField("", "Wallpaper file", &C::m_wallpaperFile)));
    SetFieldGroup(ImageFileField(type->AddField(CreateClassField(kLogoGroup, "Top Left", &C::m_topLeft))),
                  kLogoGroup);
    SetFieldGroup(ImageFileField(type->AddField(CreateClassField(kLogoGroup, "Top Right", &C::m_topRight))),
                  kLogoGroup);
    SetFieldGroup(
        ImageFileField(type->AddField(CreateClassField(kLogoGroup, "Bottom Left", &C::m_bottomLeft))),
        kLogoGroup);
    SetFieldGroup(
        ImageFileField(type->AddField(CreateClassField(kLogoGroup, "Bottom Right", &C::m_bottomRight))),
        kLogoGroup);
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateClassField("", "Resolution", &C::m_resolution)),
                                         kFieldEnumerated),
                         &ResolutionList);
    SetFieldDescription(type->AddField(CreateClassField("", "Save to desktop", &C::m_saveToDesktop)),
                        "By default wallpaper is being saved to MyDocuments folder.");
    AddActionGroupField(type, kEventsPrefix, kOnSaved);
    AddActionGroupField(type, kEventsPrefix, kOnFailed);
    return true;
}

CSaveWallpaperAction::CSaveWallpaperAction() = default;
CSaveWallpaperAction::~CSaveWallpaperAction() = default;

void CSaveWallpaperAction::GetResolutionSize(int32_t resolution, int& width, int& height)
{
    // The sign is tested before the cast, since -1 as size_t would be a huge number. Value 3 gives
    // 1024 by 768; -1 and 5 both fall back to the first entry.
    const SResolution& size = resolution >= 0 && size_t(resolution) < kResolutions.size()
                                  ? kResolutions[size_t(resolution)]
                                  : kResolutions[0];
    width = size.width;
    height = size.height;
}

bool CSaveWallpaperAction::DoFireAction()
{
    // Saving finishes before either group fires, so actions in "On Saved Actions" can count on the
    // file being there. What the fired actions answer does not affect the result.
    const bool saved = Save();
    FireActionsOfProperty(saved ? kOnSaved : kOnFailed);
    return saved;
}

bool CSaveWallpaperAction::Save()
{
    // One logo name is enough to choose composing; the others may stay empty.
    if (!m_topLeft.empty() || !m_topRight.empty() || !m_bottomLeft.empty() || !m_bottomRight.empty())
    {
        int width = 0;
        int height = 0;
        GetResolutionSize(m_resolution, width, height);
        const std::shared_ptr<IFileSystem> fileSystem = FileSystem();
        if (!fileSystem)
            return false;
        // Each name is resolved separately, so a logo may be known by its full name while the
        // background is found by its file name alone.
        return WallpaperGenerator::SaveWallpaper(
            GameFileName(*fileSystem, m_wallpaperFile), GameFileName(*fileSystem, m_topLeft),
            GameFileName(*fileSystem, m_topRight), GameFileName(*fileSystem, m_bottomLeft),
            GameFileName(*fileSystem, m_bottomRight), m_saveToDesktop, width, height);
    }
    // The folder part is cut from the target name here, since CopyForPlayer refuses a name with a
    // separator; the source keeps it for the lookup.
    return CopyForPlayer(*this, m_wallpaperFile, Util::GetFileName(m_wallpaperFile), m_saveToDesktop);
}

// ---- CSaveSoundtrackAction

bool CSaveSoundtrackAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSaveSoundtrackAction;
    ImageFileField(type->AddField(CreateClassField("", "Soundtrack file", &C::m_soundtrackFile)));
    SetFieldDescription(type->AddField(CreateClassField("", "Save to desktop", &C::m_saveToDesktop)),
                        "By default soundtrack is being saved to MyDocuments folder.");
    SetFieldDescription(type->AddField(CreateClassField("", "Custom file name", &C::m_customFileName)),
                        "Optional custom name for saved file (without extension).");
    return true;
}

CSaveSoundtrackAction::CSaveSoundtrackAction() = default;
CSaveSoundtrackAction::~CSaveSoundtrackAction() = default;

bool CSaveSoundtrackAction::DoFireAction()
{
    std::string name = Util::GetFileName(m_soundtrackFile);
    if (!m_customFileName.empty())
    {
        // The extension comes from the source, so a custom name "Theme" for "track01.ogg" is saved
        // as "Theme.ogg".
        const std::string extension = Util::GetFileExtension(m_soundtrackFile);
        name = extension.empty() ? m_customFileName : m_customFileName + "." + extension;
        // The custom name is tested alone because the extension can hide a bad one: ".." with
        // "ogg" would become "...ogg", which passes as a plain name.
        if (!IsPlainFileName(m_customFileName))
            name = m_customFileName; // refused below, named as written
    }
    return CopyForPlayer(*this, m_soundtrackFile, name, m_saveToDesktop);
}
} // namespace Tarvo
