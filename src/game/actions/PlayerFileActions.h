#pragma once
// Actions that give the player files of the game: they write into the
// player's documents folder, or the desktop with "Save to desktop" (the XDG
// user folders; a missing folder is made). Nothing the player has is replaced: when a file of the
// chosen name exists, the new one takes the first free name " (2)", " (3)"
// ... before the extension (logged). Every file is written whole or not at
// all, and the actions answer whether it was. Only files of the game are
// read: a name is taken as the file system knows it, or by its file name
// alone when it has a folder part the file system does not know.
//
// CSaveWallpaperAction: with at least one logo, composes a JPEG of the size
// that "Resolution" names (0 1920x1080, 1 1400x1050, 2 1366x768, 3 1024x768,
// 4 1024x600, any other value 1920x1080): the background ("Wallpaper file",
// PNG or JPEG) scaled to cover it and cropped at the centre, each logo
// unscaled in its corner, saved as "TV_<background>_<width>x<height>.jpg".
// Without logos, the background file itself is copied under its own file
// name (no folder), whatever its format. Then it fires its "On Saved
// Actions" when the file was written, else its "On Failed Actions", so that
// content can tell the player which.
//
// CSaveSoundtrackAction: copies "Soundtrack file" under its own file name, or
// under "Custom file name" with the soundtrack's extension (nothing added
// when it has none). A custom name that holds a folder separator, or gives
// no plain file name, is refused with an error and nothing is written.
//
// In the hint search's dry run they write nothing.
#include "scene/ActionLogic.h"

#include <cstdint>
#include <string>

namespace Tarvo
{
class CSaveWallpaperAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSaveWallpaperAction, CActionLogic)

public:
    CSaveWallpaperAction();
    ~CSaveWallpaperAction() override;

    bool DoFireAction() override;

    // The wallpaper size for a "Resolution" value.
    static void GetResolutionSize(int32_t resolution, int& width, int& height);

private:
    // Writes the wallpaper; whether it was written.
    bool Save();

    std::string m_wallpaperFile;
    std::string m_topLeft;
    std::string m_topRight;
    std::string m_bottomLeft;
    std::string m_bottomRight;
    int32_t m_resolution = 0;
    bool m_saveToDesktop = false;
};

class CSaveSoundtrackAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSaveSoundtrackAction, CActionLogic)

public:
    CSaveSoundtrackAction();
    ~CSaveSoundtrackAction() override;

    bool DoFireAction() override;

private:
    std::string m_soundtrackFile;
    std::string m_customFileName;
    bool m_saveToDesktop = false;
};
} // namespace Tarvo
