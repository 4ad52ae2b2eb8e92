/*
 * Connects the zoom area to the rest of the game. RegisterZoomClasses registers the area's classes
 * and then installs its answers: two small objects that pass questions from the lower layers to
 * CZoomScene, and two functions that ZoomService calls through pointers. None of them holds state.
 */
#include "game/zoom/ZoomClasses.h"

#include "game/zoom/ZoomActions.h"
#include "game/zoom/ZoomConditions.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "game/zoom/ZoomSwitcher.h"
#include "game/zoom/WidgetHitmapComponent.h"
#include "game/services/ZoomService.h"
#include "objects/GameServices.h"
#include "scene2d/Scene2DGameState.h"

namespace Tarvo
{
namespace
{
// What the layers below ask about the shown close-up.
class CZoomObjectServices final : public IGameObjectServices
{
public:
    std::shared_ptr<CHierarchyObject> GetShownZoomContent() override { return CZoomScene::GetShownZoomContent(); }
    bool CloseShownZoomContent() override
    {
        const std::shared_ptr<CZoomContent> content = CZoomScene::GetShownZoomContent();
        if (!content)
            return false;
        // The local shared pointer keeps the close-up alive while it hides. True means that one
        // was shown and told to hide.
        content->Hide();
        return true;
    }
};

class CZoomSceneGameState final : public IScene2DGameState
{
public:
    bool IsZoomShown() override { return CZoomScene::IsZoomShown(); }
};

std::shared_ptr<CHierarchyObject> ZoomSwitcherContent(CHierarchyObject& object)
{
    auto* switcher = dynamic_cast<CZoomSwitcher*>(&object);
    return switcher ? switcher->GetZoomContent() : nullptr;
}
void ShowContent(CHierarchyObject& content, const std::shared_ptr<IHierarchyObject>& source)
{
    // An object of another class is ignored without a report to the caller.
    if (auto* zoom = dynamic_cast<CZoomContent*>(&content))
        zoom->Show(source);
}
} // namespace

void InstallZoomServices()
{
    SetGameObjectServices(std::make_shared<CZoomObjectServices>());
    SetScene2DGameState(std::make_shared<CZoomSceneGameState>());
    SetZoomSwitcherContentSource(&ZoomSwitcherContent);
    SetZoomContentShower(&ShowContent);
}

void RegisterZoomClasses()
{
    RegisterZoomSceneClasses();
    RegisterZoomContentClasses();
    RegisterZoomSwitcherClasses();
    RegisterZoomActionClasses();
    RegisterWidgetComponentClasses();
    RegisterZoomConditionClasses();
    // Comes last, so the classes that ZoomService looks up by name are registered before the
    // functions behind it are installed.
    InstallZoomServices();
}
} // namespace Tarvo
