/*
 * Wraps symbol indices, places symbol pictures, sets the zone cursor and tells whether a field's
 * hierarchy and minigame are in play, keeping no state of its own. The minigame questions climb to
 * the nearest minigame above the object and let it answer; where there is none, all of them answer
 * false.
 */
#include "minigames/cipher/CipherSymbols.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "input/Cursor.h"
#include "io/IHierarchy.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/BaseMinigame.h"
#include "scene2d/HierarchyObject2D.h"

namespace Tarvo
{
int32_t WrapCipherSymbol(int32_t index, int32_t count)
{
    if (count < 1)
        return 0;
    // The remainder keeps the sign of the index: with 5 symbols, -7 gives -2 and then 3, while 7
    // gives 2.
    index %= count;
    return index < 0 ? index + count : index;
}

bool PlaceCipherPicture(CHierarchyObject2D& owner, std::shared_ptr<IGfxImage2D>& image, const std::string& name)
{
    if (name.empty())
    {
        // The owner is told first, while the pointer still names the picture.
        if (image)
            owner.RemoveImage2D(image);
        image.reset();
        return false;
    }
    if (image)
    {
        // False here tells the caller that the picture was set up before.
        image->SetTextureName(name);
        return false;
    }
    image = owner.AddImage2D();
    if (!image)
        return false;
    image->SetTextureName(name);
    return true;
}

void SetCipherCursor(const std::string& name)
{
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    if (const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr)
        cursor->SetLayerCursor(kCipherCursorLayer, name);
}

bool IsInPlayedHierarchy(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    // An object without a hierarchy counts as played.
    return !hierarchy || !hierarchy->IsEditorHierarchy();
}

namespace
{
std::shared_ptr<CBaseMinigame> CipherMinigameOf(const CHierarchyObject& object)
{
    // Starts at the parent, so the object itself is never the answer.
    for (std::shared_ptr<CHierarchyObject> node = object.GetParentObject(); node; node = node->GetParentObject())
        if (auto minigame = std::dynamic_pointer_cast<CBaseMinigame>(node))
            return minigame;
    return nullptr;
}
} // namespace

bool IsOutOfPlay(const CHierarchyObject& object)
{
    const std::shared_ptr<CBaseMinigame> minigame = CipherMinigameOf(object);
    return minigame && !minigame->IsMinigameActive();
}

bool IsInWaitingMinigame(const CHierarchyObject& object)
{
    const std::shared_ptr<CBaseMinigame> minigame = CipherMinigameOf(object);
    return minigame && !minigame->IsActive() && !minigame->IsFinished();
}

bool IsInPlayingMinigame(const CHierarchyObject& object)
{
    const std::shared_ptr<CBaseMinigame> minigame = CipherMinigameOf(object);
    return minigame && minigame->IsMinigameActive();
}
} // namespace Tarvo
