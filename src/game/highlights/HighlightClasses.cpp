/*
 * Connects the hint service to the highlights through a small adapter, then registers the classes
 * by asking for their static type information. The returned values are dropped because the calls
 * are made for their registering effect.
 */
#include "game/highlights/HighlightClasses.h"

#include "game/highlights/ClipWindow.h"
#include "game/highlights/HighLight.h"
#include "game/highlights/HighLightEx.h"
#include "game/highlights/HighlightActions.h"
#include "game/highlights/SuddenZoom.h"
#include "game/highlights/SuddenZoomActions.h"
#include "game/highlights/Subtitle.h"
#include "game/highlights/TutorialObject.h"
#include "game/highlights/Waver.h"
#include "game/highlights/WaverActions.h"
#include "game/services/HintSources.h"
#include "project/ProjectNodes.h"

namespace Tarvo
{
namespace
{
// A shown hint moves the flashlight's spot to the hinted object.
class CHighlightHintAnswers final : public IHintHighlight
{
public:
    // The call is static, so the adapter needs no particular highlight and holds no reference to
    // one.
    void NotifyHintPosition(float x, float y) override { CHighLight::SetFlashlightHintTarget(vec2(x, y)); }
    std::shared_ptr<CHierarchyObject> GetPointedLocation(CHierarchyObject& pointer) override
    {
        // A pointer cast gives null for an object that is no CHierarchyPointer, so the caller gets
        // an empty result instead of an exception.
        auto* const named = dynamic_cast<CHierarchyPointer*>(&pointer);
        return named ? named->GetTargetNode() : nullptr;
    }
};
} // namespace

void RegisterHighlightClasses()
{
    SetHintHighlight(std::make_shared<CHighlightHintAnswers>());
    CWaver::GetStaticTypeInfo();
    CWaverElement::GetStaticTypeInfo();
    CWaver2::GetStaticTypeInfo();
    CSubtitle::GetStaticTypeInfo();
    // The tutorial classes have their own registration function, so they are not listed here.
    RegisterTutorialClasses();
    CSuddenZoom::GetStaticTypeInfo();
    CTriggerWaverAction::GetStaticTypeInfo();
    CStartSuddenZoomAction::GetStaticTypeInfo();
    CHighLight::GetStaticTypeInfo();
    CHighLightEx::GetStaticTypeInfo();
    CHighLightSpot::GetStaticTypeInfo();
    CClipWindow::GetStaticTypeInfo();
    CEyeObject::GetStaticTypeInfo();
    CHierarchyPointer::GetStaticTypeInfo();
    CInvokeHLAction::GetStaticTypeInfo();
    CCloseHLAction::GetStaticTypeInfo();
}
} // namespace Tarvo
