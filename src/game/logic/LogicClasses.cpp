/*
 * Connects the logic classes with the rest of the program through one call, RegisterLogicClasses.
 * It first installs two adapters, a function that reads the zoom switcher highlight and an object
 * that answers for the comments, and then asks for the type information of the classes one after
 * another. The adapters hold no data: each call reads the registered settings or goes on to
 * CComment.
 */
#include "game/logic/LogicClasses.h"

#include "game/logic/ActiveElement.h"
#include "game/logic/ActiveElementState.h"
#include "game/logic/AmbientSound.h"
#include "game/logic/Comment.h"
#include "game/logic/CommentActions.h"
#include "game/logic/ContentFilters.h"
#include "game/logic/CurrentLocationNotifier.h"
#include "game/logic/ElementActions.h"
#include "game/logic/ElementStateConditions.h"
#include "game/logic/FlickListener.h"
#include "game/logic/ImageButton.h"
#include "game/logic/KeyTrigger.h"
#include "game/logic/LevelActions.h"
#include "game/logic/Location.h"
#include "game/logic/LocationSoundActions.h"
#include "game/logic/MechanicsSounds.h"
#include "game/logic/ObjectHighlightSettings.h"
#include "game/logic/PassiveElement.h"
#include "game/services/CommentService.h"
#include "game/services/ZoomService.h"

namespace Tarvo
{
namespace
{
// The zoom switchers' hover highlight comes from the settings' "ZoomSwitcher" group.
bool ReadZoomSwitcherHighlight(SZoomSwitcherHighlight& out)
{
    // The pointer carries no reference, so it is used within this call only. Without settings the
    // answer is false and "out" keeps what the caller put there.
    const CObjectHighlightSettings* settings = CObjectHighlightSettings::PeekInstance();
    if (!settings)
        return false;
    const SObjectHighlightParams& params = settings->GetZoomSwitcherParams();
    // The two records are separate types, so the values are copied one by one; a value added to
    // them reaches the zoom switchers only when it is copied here too.
    out.enabled = params.enabled;
    out.intensity = params.intensity;
    out.fadeInTime = params.fadeInTime;
    out.fadeOutTime = params.fadeOutTime;
    return true;
}

// The other areas' questions about the comments.
class CCommentAnswers final : public ICommentService
{
public:
    bool GetHintFontName(std::string& font) override { return CComment::GetHintFontName(font); }
    void ShowMinorComment(const std::string& textKey, float seconds,
                          const std::shared_ptr<CHierarchyObject>& sender) override
    {
        CComment::ShowMinorComment(textKey, seconds, sender);
    }
};
} // namespace

void RegisterLogicClasses()
{
    // What is installed is the function, not the values: settings created or replaced after
    // registration are found at the next read.
    SetZoomSwitcherHighlightSource(&ReadZoomSwitcherHighlight);
    SetCommentService(std::make_shared<CCommentAnswers>());
    // The results from here on are dropped, as the calls are made for the registration. A class
    // added to this area needs its own call here or in one of the three group functions below.
    CActiveElement::GetStaticTypeInfo();
    CActiveElementState::GetStaticTypeInfo();
    CAmbientSound::GetStaticTypeInfo();
    CLocation::GetStaticTypeInfo();
    CSwapLocationPlaylistAction::GetStaticTypeInfo();
    CStartLocationAmbientsAction::GetStaticTypeInfo();
    CStopLocationAmbientsAction::GetStaticTypeInfo();
    CMechanicsSound::GetStaticTypeInfo();
    CProject_MechanicsSounds::GetStaticTypeInfo();
    CObjectHighlightSettings::GetStaticTypeInfo();
    CPassiveElement::GetStaticTypeInfo();
    CSetStateAction::GetStaticTypeInfo();
    CChangeAETypeAction::GetStaticTypeInfo();
    CKeyTrigger::GetStaticTypeInfo();
    CLevelActions::GetStaticTypeInfo();
    CCurrentLocationNotifier::GetStaticTypeInfo();
    CImageButton::GetStaticTypeInfo();
    CFlickListener::GetStaticTypeInfo();
    RegisterCommentClasses();
    RegisterCommentActionClasses();
    RegisterContentFilterClasses();
    CIsAEInStateCondition::GetStaticTypeInfo();
    CCompareStatesCondition::GetStaticTypeInfo();
}
} // namespace Tarvo
