/*
 * Runs the stack of close-ups over a location: which content is current, which ones wait beneath
 * it, and the animated change between them. SetZoomContent must come before Show; Show and Hide
 * write the animation keys, fire triggers and start a transition, and the registered After
 * functions must be called to end it. The covered zoom travels from "Content Node" through "Show
 * Next Node" to "Prev Content Node" and back the same way. Scenes that finish loading enter a
 * shared registry, from which the static lookups pick the active one.
 */
#include "game/zoom/ZoomScene.h"

#include "game/zoom/ZoomContent.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/GameServices.h"
#include "reflection/Property.h"
#include "widgets/Frame.h"
#include "objects/Key.h"
#include "objects/Track.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/ObjectCollection.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cstdio>

namespace Tarvo
{
namespace
{

// The zoom scenes that finished loading, in load order.
std::vector<std::weak_ptr<CZoomScene>>& ZoomSceneRegistry()
{
    // The entries are weak, so the registry does not keep a destroyed scene alive.
    static std::vector<std::weak_ptr<CZoomScene>> registry;
    return registry;
}

// "Visible" or "Enabled" written through the object's property, so that its
// own change handling runs; nothing for an empty object.
void SetFlagProperty(const std::shared_ptr<IHierarchyObject>& object, const char* name, bool value)
{
    if (auto rtti = std::dynamic_pointer_cast<CRttiClass>(object))
        SetPropertyValue(*rtti, name, value);
}

// Copies the matches into a vector that owns them. Callers such as AddZooms and RemoveZooms move
// objects while they loop, which must not disturb the list they walk.
template <class T>
std::vector<std::shared_ptr<T>> CollectOfType(const std::shared_ptr<IHierarchyObjectCollection>& found)
{
    std::vector<std::shared_ptr<T>> out;
    if (!found)
        return out;
    for (int i = 0; i < found->GetCount(); ++i)
        if (auto object = std::dynamic_pointer_cast<T>(found->GetObject(i)))
            out.push_back(object);
    return out;
}

// A node that is empty or of another type gives a null collection, which CollectOfType turns into
// an empty list.
std::shared_ptr<IHierarchyObjectCollection> FindUnder(const std::shared_ptr<IHierarchyObject>& node,
                                                      const std::shared_ptr<CClassTypeInfo>& type)
{
    auto object = std::dynamic_pointer_cast<CHierarchyObject>(node);
    return object ? object->FindObjectsOfType(type) : nullptr;
}

void AddReference(const std::shared_ptr<CClassTypeInfo>& type, const std::shared_ptr<CClassField>& field,
                  const char* description)
{
    SetFieldDescription(type->AddField(field), description);
}
} // namespace

TARVO_IMPLEMENT_CLASS(CZoomScene, 0)

bool CZoomScene::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CZoomScene;
    SetDefaultFieldGroup("Zoom");
    AddReference(type, CreateClassField("", "Content Node", &C::m_contentNode),
                 "The node where the content of a Zoom will be displayed.");
    AddReference(type, CreateClassField("", "Prev Content Node", &C::m_prevContentNode),
                 "The node where the previous content of a Zoom will be displayed.");
    AddReference(type, CreateClassField("", "Show Next Node", &C::m_showNextNode),
                 "The node where the next content of a Zoom will be displayed.");
    AddReference(type, CreateClassField("", "MiniZoom Node", &C::m_miniZoomNode),
                 "The node where the contents of a Minizoom will be displayed.");
    AddReference(type, CreateClassField("", "PopUp Node", &C::m_popUpNode),
                 "The node where the contents of a PopUp will be displayed.");
    AddReference(type, CreateClassField("", "PopUp Particle Node", &C::m_popUpParticleNode),
                 "The node where the Particle FX od a PopUp will be displayed.");
    AddReference(type, CreateClassField("", "Anim Group", &C::m_animGroup),
                 "The node which scale will be restored to identity after hiding a zoom");
    const char* zoomKeys = "Keys that are changed in zooms - only position";
    // The first argument is a prefix that keeps equal names apart: "Position First Key" exists
    // under "Zoom", "PopUp" and "MiniZooms".
    AddReference(type, CreateClassField("Zoom", "Position First Key", &C::m_zoomFirstKey), zoomKeys);
    AddReference(type, CreateClassField("Zoom", "Position Last Key", &C::m_zoomLastKey), zoomKeys);
    const char* popUpKeys = "Keys that are changed in PopUps: position, scale, rotation";
    AddReference(type, CreateClassField("PopUp", "Scale First Key", &C::m_popUpScaleFirstKey), popUpKeys);
    AddReference(type, CreateClassField("PopUp", "Scale Last Key", &C::m_popUpScaleLastKey), popUpKeys);
    AddReference(type, CreateClassField("PopUp", "Position First Key", &C::m_popUpPositionFirstKey), popUpKeys);
    AddReference(type, CreateClassField("PopUp", "Position Last Key", &C::m_popUpPositionLastKey), popUpKeys);
    AddReference(type, CreateClassField("PopUp", "Rotation First Key", &C::m_popUpRotationFirstKey), popUpKeys);
    AddReference(type, CreateClassField("PopUp", "Rotation Last Key", &C::m_popUpRotationLastKey), popUpKeys);
    const char* miniKeys = "Keys that are changed in Minizooms - only position";
    AddReference(type, CreateClassField("MiniZooms", "Position First Key", &C::m_miniFirstKey), miniKeys);
    AddReference(type, CreateClassField("MiniZooms", "Position Last Key", &C::m_miniLastKey), miniKeys);
    AddReference(type, CreateClassField("MiniZooms", "Position Last Key Show", &C::m_miniLastKeyShow), miniKeys);
    AddReference(type, CreateClassField("MiniZooms", "Position First Key Hide", &C::m_miniFirstKeyHide), miniKeys);
    // These four limits bound the point at which a mini-zoom comes to rest; PrepareShowKeys
    // applies them.
    type->AddField(CreateClassField("MiniZooms", "Min top", &C::m_miniTop));
    type->AddField(CreateClassField("MiniZooms", "Max bottom", &C::m_miniBottom));
    type->AddField(CreateClassField("MiniZooms", "Min left", &C::m_miniLeft));
    type->AddField(CreateClassField("MiniZooms", "Max right", &C::m_miniRight));
    AddReference(type, CreateClassField("", "HideAllOnLeave", &C::m_hideAllOnLeave),
                 "Select this flag to force closing the Zoom when location is switched");
    AddReference(type, CreateClassField("", "Frame", &C::m_frame), "Select an object used as a frame for the zoom.");
    AddReference(type, CreateClassField("", "MiniHOFrame", &C::m_miniHOFrame),
                 "Select an object used as a frame for the Mini HO.");
    const std::shared_ptr<CClassField> rotation =
        type->AddField(CreateClassField("", "Default PopUp Rotation", &C::m_defaultPopUpRotation));
    SetFieldDescription(rotation, "Default final rotation value for PopUp closing animation.");
    SetFieldPrecision(rotation, 2);
    SetFieldStep(rotation, 0.01f);
    ApplyFieldFlags(rotation, kFieldAngle);
    AddReference(type, CreateClassField("", "Use Default PopUp Rotation", &C::m_useDefaultPopUpRotation),
                 "Select this field to use default PopUp rotation.");
    type->AddField(CreateClassField("", "Was Visible", &C::m_wasVisible));
    type->AddField(CreateClassField("", "Allow Custom Size Zooms", &C::m_allowCustomSizeZooms));
    type->AddField(CreateClassField("", "Default Zoom Size", &C::m_defaultZoomSize));
    SetDefaultFieldGroup("");

    // Registered so that they can be called by name when an animation ends. No method of this
    // class calls AfterShow or AfterHide, so a transition without such a call stays open and
    // blocks Hide.
    type->AddFunction(CreateFunctionDef("AfterShow", &C::AfterShow, 0));
    type->AddFunction(CreateFunctionDef("AfterHide", &C::AfterHide, 0));
    type->AddFunction(CreateFunctionDef("AfterShowNext", &C::AfterShowNext, 0));
    type->AddFunction(CreateFunctionDef("AfterShowPrev", &C::AfterShowPrev, 0));
    type->AddFunction(CreateFunctionDef("HideExpired", &C::HideExpired, 0));
    for (const char* trigger :
         {"OnShowNext", "OnShowPrev", "OnShowFirst", "OnHideLast", "OnShowPopUp", "OnHidePopUp", "OnShowNextPopUp",
          "OnHideNextPopUp", "OnShowPopUpOverMiniZoom", "OnHidePopUpOverMiniZoom", "OnShowPopUpOnlyOverMiniZoom",
          "OnHidePopUpOnlyOverMiniZoom", "OnShowMiniZoom", "OnHideMiniZoom", "OnShowMiniZoomOver",
          "OnHideMiniZoomOver"})
        type->AddTrigger(CreateTriggerDef<void()>(trigger));
    return true;
}

CZoomScene::CZoomScene() = default;
CZoomScene::~CZoomScene() = default;

// ---- The registry

std::shared_ptr<CZoomScene> CZoomScene::GetActiveZoomScene()
{
    // The first match in load order wins. Destroyed, uninitialized and hidden scenes are passed
    // over.
    for (const std::weak_ptr<CZoomScene>& entry : ZoomSceneRegistry())
    {
        const std::shared_ptr<CZoomScene> scene = entry.lock();
        if (!scene || !scene->IsInitialized() || !scene->IsVisible())
            continue;
        // A scene loaded but not entered (a strategy guide's, a location the
        // player is not in) shows nothing.
        const std::shared_ptr<IHierarchy> hierarchy = scene->GetHierarchy();
        if (hierarchy && hierarchy->IsInLocation())
            return scene;
    }
    return nullptr;
}

bool CZoomScene::IsZoomShown()
{
    // GetShownZoomContent's answer without taking a reference to the content:
    // the scene holds it for the call.
    const std::shared_ptr<CZoomScene> scene = GetActiveZoomScene();
    CZoomContent* const content = scene ? scene->m_currentContent.get() : nullptr;
    return content && content->IsActive();
}

std::shared_ptr<CZoomContent> CZoomScene::GetShownZoomContent()
{
    const std::shared_ptr<CZoomScene> scene = GetActiveZoomScene();
    const std::shared_ptr<CZoomContent> content = scene ? scene->m_currentContent : nullptr;
    // A closing content still counts as shown: it stays current and visible until AfterHide.
    return content && content->IsActive() ? content : nullptr;
}

void CZoomScene::OnLoad()
{
    CPanel::OnLoad();
    // The opening writes its values into these key objects: their tracks keep
    // them as objects when the scene is saved in binary form (compiled, or a
    // saved game), else the references would find nothing there.
    for (const std::shared_ptr<CKey>& key :
         {std::shared_ptr<CKey>(m_zoomFirstKey.lock()), std::shared_ptr<CKey>(m_zoomLastKey.lock()),
          std::shared_ptr<CKey>(m_popUpScaleFirstKey.lock()), std::shared_ptr<CKey>(m_popUpScaleLastKey.lock()),
          std::shared_ptr<CKey>(m_popUpPositionFirstKey.lock()), std::shared_ptr<CKey>(m_popUpPositionLastKey.lock()),
          std::shared_ptr<CKey>(m_popUpRotationFirstKey.lock()), std::shared_ptr<CKey>(m_popUpRotationLastKey.lock()),
          std::shared_ptr<CKey>(m_miniFirstKey.lock()), std::shared_ptr<CKey>(m_miniLastKey.lock()),
          std::shared_ptr<CKey>(m_miniLastKeyShow.lock()), std::shared_ptr<CKey>(m_miniFirstKeyHide.lock())})
        if (const auto track = key ? std::dynamic_pointer_cast<CTrack>(key->GetParent()) : nullptr)
            track->KeepKeyObjects();
    std::vector<std::weak_ptr<CZoomScene>>& registry = ZoomSceneRegistry();
    // Entries of destroyed scenes answer nothing; they are dropped here so
    // that a long game does not collect them.
    registry.erase(std::remove_if(registry.begin(), registry.end(),
                                  [](const std::weak_ptr<CZoomScene>& entry) { return entry.expired(); }),
                   registry.end());
    if (auto self = std::dynamic_pointer_cast<CZoomScene>(GetSelf()))
        registry.push_back(self);
}

void CZoomScene::Destroy()
{
    // The scene shares ownership of its current content. Letting go here means the scene object
    // does not keep it alive after being destroyed.
    m_currentContent.reset();
    m_contentNode.Reset();
    CPanel::Destroy();
}

// ---- The content stack

void CZoomScene::SetZoomContent(const std::shared_ptr<CZoomContent>& content)
{
    // Makes the content current and parks or blocks the one it covers. It shows nothing itself;
    // Show must follow.
    if (!content)
        return;
    const std::string& kind = content->GetClassName();
    if (m_currentContent)
    {
        TARVO_LOG_WARNING(1, "Block input");
        // The parent node is disabled, not the content, so the covered content keeps its own flag.
        // AfterHide enables the node again.
        SetFlagProperty(m_currentContent->GetParent(), "Enabled", false);
    }
    const std::shared_ptr<IHierarchyObject> contentNode = m_contentNode.lock();
    // When a zoom covers a zoom, both use this node, and the step above has just disabled it.
    // Enabling must therefore come second.
    if (kind == ZoomClassNames::kZoom && contentNode)
        SetFlagProperty(contentNode, "Enabled", true);
    const std::shared_ptr<IHierarchyObject> showNext = m_showNextNode.lock();
    if (m_currentContent && showNext && kind == ZoomClassNames::kZoom)
    {
        // The covered zoom waits under "Show Next Node" while the new one opens. Show recognizes
        // this case by the node's single child, and AfterShowNext clears the node again.
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->MoveObject(m_currentContent, showNext);
        SetFlagProperty(showNext->GetParent(), "Visible", true);
        m_currentContent = content;
        return;
    }
    // A pop-up or mini-zoom takes over as current while the content beneath stays visible in its
    // own node. AfterHide finds it there again.
    if (kind == ZoomClassNames::kPopUp || kind == ZoomClassNames::kMiniZoom || !m_currentContent)
        m_currentContent = content;
}

namespace
{
bool IsKind(const std::shared_ptr<CZoomContent>& content, const char* kind)
{
    // The match is on the exact class name, so a pop-up is not taken for a zoom although it
    // derives from one.
    return content && content->GetClassName() == kind;
}

// The key's "Position" written through its property, so that it reports the change.
template <class T> void WriteKey(const std::shared_ptr<CKey>& key, const T& value)
{
    // The key getters return null for kinds that have no such key. Skipping null here lets the
    // callers write the full set without asking for the kind.
    if (!key)
        return;
    if (const std::shared_ptr<IProperty> property = key->FindProperty("Position", ""))
        property->SetValue(value);
}

std::shared_ptr<IHierarchyObject> ParentOf(const std::shared_ptr<IHierarchyObject>& node)
{
    return node ? node->GetParent() : nullptr;
}

vec2 ReadVec2(CRttiClass& object, const char* name, const char* prefix)
{
    // A missing property reads as zero, and so does the float version below.
    vec2 value(0.0f, 0.0f);
    if (const std::shared_ptr<IProperty> property = object.FindProperty(name, prefix))
        property->GetValue(value);
    return value;
}

float ReadFloat(CRttiClass& object, const char* name)
{
    float value = 0.0f;
    if (const std::shared_ptr<IProperty> property = object.FindProperty(name, ""))
        property->GetValue(value);
    return value;
}

std::string ZoomSceneVec2Text(const vec2& value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g:%g", double(value.x), double(value.y));
    return text;
}

// Reaching this time produces one log message; it does not end the transition.
constexpr float kTransitionWarningTime = 10.0f;

// The object is the node or one of its ancestors.
bool Holds(const std::shared_ptr<IHierarchyObject>& object, std::shared_ptr<IHierarchyObject> node)
{
    // An object holds itself, and an empty argument on either side gives false.
    for (; object && node; node = node->GetParent())
        if (node == object)
            return true;
    return false;
}
} // namespace

std::shared_ptr<IHierarchyObject> CZoomScene::GetPopUpHolder()
{
    // A holder that also holds the scene's zoom node (the scene itself, when
    // content places the nodes directly under it) stays visible: hiding it
    // would hide the zoom shown with the pop-up.
    const std::shared_ptr<IHierarchyObject> holder = ParentOf(m_popUpNode.lock());
    const auto self = std::dynamic_pointer_cast<IHierarchyObject>(GetSelf());
    // This result is used for hiding alone. Show makes the node's parent visible without asking
    // here.
    if (!holder || Holds(holder, m_contentNode.lock()) || Holds(holder, self))
        return nullptr;
    return holder;
}

void CZoomScene::StartTransition()
{
    // While the flag is set, Hide refuses to run. The four After functions clear it; the timer
    // serves the warning in Update.
    m_inTransition = true;
    m_transitionTime = 0.0f;
    m_transitionWarned = false;
}

void CZoomScene::Show()
{
    // The local pointer keeps the content alive even if a trigger fired below changes the current
    // one.
    const std::shared_ptr<CZoomContent> content = m_currentContent;
    if (!content)
        return;
    // 1. No input until "AfterShow".
    SetFlagProperty(content, "Visible", true);
    // The content and the scene are disabled separately, and AfterShow enables both again.
    SetFlagProperty(content, "Enabled", false);
    SetPropertyValue(*this, "Visible", true);
    SetPropertyValue(*this, "Enabled", false);
    m_wasVisible = true;
    // 2. The source and the frames.
    const SZoomShowParams params = content->GetShowParams();
    // The parameters are a copy, so a script that reopens the content cannot change them halfway
    // through.
    HideSource(params);
    ShowFrames(params.containsHOInstance);
    // 3. A zoom shows its node's holder and hides the pop-ups'.
    const bool zoom = IsKind(content, ZoomClassNames::kZoom);
    if (zoom)
    {
        // The pop-up holder may still be visible from earlier, so it is hidden when a zoom opens.
        SetFlagProperty(ParentOf(m_contentNode.lock()), "Visible", true);
        SetFlagProperty(GetPopUpHolder(), "Visible", false);
    }
    // 4.-7.
    content->NotifyZoomShowed();
    TARVO_LOG_WARNING(1, "Zoom shown");
    // The keys are written before any opening trigger is fired, so an animation started by a
    // trigger already runs with this opening's values.
    PrepareShowKeys(params);
    // The transition starts before the triggers too. Were it started later, an AfterShow called
    // during a trigger would be undone and the scene would stay blocked.
    StartTransition();
    // 8. Next, first or neither.
    bool first = false;
    const std::shared_ptr<IHierarchyObject> showNext = m_showNextNode.lock();
    // One child here means SetZoomContent has just parked the covered zoom.
    if (showNext && showNext->GetChildCount() == 1)
        FireTrigger("OnShowNext");
    else
    {
        // The content is already visible, so the search can return the content itself. A lone zoom
        // finds itself and counts as first; a pop-up over a zoom finds that zoom and does not; a
        // pop-up over nothing finds nothing and is first.
        std::shared_ptr<CZoomContent> under = FindVisibleZoom();
        if (!under)
            under = FindVisibleMiniZoom();
        if (under && under != content)
            TARVO_LOG_WARNING(1, "Old %s", under->GetFullName().c_str());
        else
        {
            TARVO_LOG_WARNING(1, "ShowFirstZoom!");
            FireTrigger("OnShowFirst");
            first = true;
        }
    }
    // 9. By kind.
    if (zoom)
        FireTrigger("OnShow");
    else if (IsKind(content, ZoomClassNames::kPopUp))
    {
        FireTrigger("OnShowPopUp");
        TARVO_LOG_WARNING(1, "Call: OnShowPopUp");
        // Alone, a pop-up fires none of the extra triggers. Over a zoom it fires
        // "OnShowNextPopUp", over a zoom with a mini-zoom "OnShowPopUpOverMiniZoom", and over a
        // mini-zoom without a zoom "OnShowPopUpOnlyOverMiniZoom".
        const bool mini = FindVisibleMiniZoom() != nullptr;
        const bool zoomVisible = FindVisibleZoom() != nullptr;
        if (!first && !mini)
        {
            TARVO_LOG_WARNING(1, "Call: OnShowNextPopUp");
            FireTrigger("OnShowNextPopUp");
        }
        else if (mini && zoomVisible)
        {
            TARVO_LOG_WARNING(1, "Call: OnShowPopUpOverMiniZoom");
            FireTrigger("OnShowPopUpOverMiniZoom");
        }
        else if (mini)
        {
            TARVO_LOG_WARNING(1, "Call: OnShowPopUpOnlyOverMiniZoom");
            FireTrigger("OnShowPopUpOnlyOverMiniZoom");
        }
        SetFlagProperty(ParentOf(m_popUpNode.lock()), "Visible", true);
        SetFlagProperty(m_popUpParticleNode.lock(), "Visible", params.showParticles);
    }
    else if (IsKind(content, ZoomClassNames::kMiniZoom))
    {
        const std::shared_ptr<IHierarchyObject> miniNode = m_miniZoomNode.lock();
        // Without a first key no animation places the mini-zoom, so its holder is put straight at
        // the start position, which is still global in this case.
        if (const auto holder = std::dynamic_pointer_cast<CWidget>(ParentOf(miniNode)))
            if (!GetFirstPositionKey(content))
                holder->SetGlobalPosition(params.startPosition);
        FireTrigger("OnShowMiniZoom");
        if (!first)
            FireTrigger("OnShowMiniZoomOver");
        SetFlagProperty(ParentOf(miniNode), "Visible", true);
    }
}

void CZoomScene::PrepareShowKeys(const SZoomShowParams& params)
{
    // Writes the values of this opening into the keys of the content's kind. Keys that the kind
    // does not have, or that are not set, are skipped.
    const std::shared_ptr<CZoomContent>& content = m_currentContent;
    WriteKey(GetFirstPositionKey(content), params.startPosition);
    WriteKey(GetLastPositionKey(content), params.targetPosition);
    const std::shared_ptr<CKeyVec2> miniShow = GetMiniShowKey(content);
    const std::shared_ptr<CKeyVec2> miniHide = GetMiniHideKey(content);
    if (miniShow && miniHide)
    {
        const vec2& at = params.startPosition;
        // With "Min left" 100 and "Max right" 900, an x of 50 becomes 100, 950 becomes 900 and 400
        // stays.
        const vec2 clamped(at.x < m_miniLeft ? m_miniLeft : std::min(at.x, m_miniRight),
                           at.y < m_miniTop ? m_miniTop : std::min(at.y, m_miniBottom));
        // The showing ends and the hiding begins at the same point, so the mini-zoom does not jump
        // when it closes.
        WriteKey(miniShow, clamped);
        WriteKey(miniHide, clamped);
    }
    WriteKey(GetRotationFirstKey(content), params.hasStartRotation ? params.startRotation : 0.0f);
    // Without a start rotation both keys are 0. With a start rotation of 0.5 and a default of 1.2,
    // the last key gets 1.2 if the default is in use, else 0.5.
    const float lastRotation =
        !params.hasStartRotation ? 0.0f : m_useDefaultPopUpRotation ? m_defaultPopUpRotation : params.startRotation;
    WriteKey(GetRotationLastKey(content), lastRotation);
    // The first scale key depends on scaleFromSource and the last one on shrinkToSource, so a
    // pop-up can grow from its source without shrinking back to it.
    WriteKey(GetScaleFirstKey(content), GetSourceScale(params, true));
    WriteKey(GetScaleLastKey(content), GetSourceScale(params, false));
}

vec2 CZoomScene::GetSourceScale(const SZoomShowParams& params, bool opening)
{
    const std::shared_ptr<CWidget> source = params.source.lock();
    // A scale of zero makes the pop-up grow from nothing or shrink to nothing. That is also the
    // result when the source is gone.
    if (!source || !(opening ? params.scaleFromSource : params.shrinkToSource))
        return vec2(0.0f, 0.0f);
    const vec2 scale = ReadVec2(*source, "Scale", "Transformation");
    // A start size given in the parameters takes the place of the source's own width and height.
    const vec2 size = params.hasStartSize ? params.startSize
                                          : vec2(ReadFloat(*source, "Width"), ReadFloat(*source, "Height"));
    const float width = GetWidth();
    const float height = GetHeight();
    // The result is the source's displayed size as a fraction of this scene's size. A 128x96
    // source at scale 1 in a 1024x768 scene gives 0.125 on both axes. A scene side of zero gives 0
    // instead of a division by zero.
    return vec2(width != 0.0f ? scale.x * size.x / width : 0.0f, height != 0.0f ? scale.y * size.y / height : 0.0f);
}

void CZoomScene::ShowFrames(bool miniHO)
{
    const std::shared_ptr<CWidget> frame = m_frame.lock();
    const std::shared_ptr<CWidget> miniFrame = m_miniHOFrame.lock();
    std::shared_ptr<CFrame> sized;
    if (m_allowCustomSizeZooms && frame)
    {
        // The resizable frame is either the frame object itself or its first child. If neither is
        // a CFrame, nothing is resized.
        sized = std::dynamic_pointer_cast<CFrame>(frame);
        if (!sized && frame->GetChildCount() > 0)
            sized = std::dynamic_pointer_cast<CFrame>(frame->GetChild(0));
    }
    // Pop-ups and mini-zooms leave the frames alone, so the zoom beneath keeps the one it has.
    if (!IsKind(m_currentContent, ZoomClassNames::kZoom))
        return;
    // The two frames exclude each other.
    SetFlagProperty(frame, "Visible", !miniHO);
    SetFlagProperty(miniFrame, "Visible", miniHO);
    if (sized)
        sized->FitToSize(m_currentContent->GetWidth(), m_currentContent->GetHeight());
}

void CZoomScene::HideSource(const SZoomShowParams& params)
{
    const std::shared_ptr<CWidget> source = params.source.lock();
    // Hiding the source and showing it again after closing are separate choices; AfterHide looks
    // at showSourceAfterHide, not at this flag.
    if (!params.hideSource || !source)
        return;
    TARVO_LOG_WARNING(1, "Zoom hides its source");
    source->Hide();
}

void CZoomScene::AfterShow()
{
    const std::shared_ptr<CZoomContent> content = m_currentContent;
    if (!content)
        return;
    TARVO_LOG_WARNING(1, "AfterShoow %s", content->GetFullName().c_str());
    // The flag is cleared before the "AfterShow" trigger, so a script on it can close the content
    // at once.
    m_inTransition = false;
    SetPropertyValue(*this, "Enabled", true);
    SetFlagProperty(content, "Enabled", true);
    // The node is enabled as well as the content, since an earlier covering may have left it
    // disabled.
    SetFlagProperty(GetNodeForContent(content->GetClassName()), "Enabled", true);
    content->FireTrigger("AfterShow");
}

void CZoomScene::Hide()
{
    // The flag covers opening as well as closing. A request made during either one is dropped, not
    // queued.
    if (m_inTransition)
    {
        TARVO_LOG_WARNING(1, "Try to close zoom during closing zoom");
        return;
    }
    const std::shared_ptr<CZoomContent> content = m_currentContent;
    if (!content)
        return;
    // Set before any script runs, so a Hide called from the closing events returns at once instead
    // of closing twice.
    StartTransition();
    // Comes first, so the "OnHiding" scripts see the finds as completed.
    content->ResumeHOEffects();
    SetPropertyValue(*this, "Enabled", false);
    content->FireTrigger("OnHiding");
    content->PlayHideSound();
    TARVO_LOG_WARNING(1, "ZoomSceneHide");
    SetFlagProperty(content, "Enabled", false);
    content->FireActionsOfProperty("OnHiding");

    const SZoomShowParams params = content->GetShowParams();
    // The content moves to its target if it has one, else back to where it came from.
    vec2 hidePoint = params.hasTargetPosition ? params.targetPosition : params.startPosition;
    // The scale is worked out again from the source as it is now, replacing the value written at
    // opening. Here the divisor is the content's size, not the scene's: a source 99 wide at scale
    // 1 and a content 400 wide give (99 + 1) / 400 = 0.25. If the source is gone the scale is
    // zero.
    if (!params.hasStartSize && params.shrinkToSource)
    {
        vec2 hideScale(0.0f, 0.0f);
        if (const std::shared_ptr<CWidget> source = params.source.lock())
        {
            hidePoint.y -= 1.1f;
            const vec2 scale = ReadVec2(*source, "Scale", "Transformation");
            const float width = content->GetWidth();
            const float height = content->GetHeight();
            hideScale = vec2(width != 0.0f ? scale.x * (ReadFloat(*source, "Width") + 1.0f) / width : 0.0f,
                             height != 0.0f ? scale.y * (ReadFloat(*source, "Height") + 1.0f) / height : 0.0f);
        }
        TARVO_LOG_WARNING(1, "%s", ZoomSceneVec2Text(hideScale).c_str());
        WriteKey(GetScaleLastKey(content), hideScale);
    }
    WriteKey(GetLastPositionKey(content), hidePoint);

    const std::shared_ptr<IHierarchyObject> prev = m_prevContentNode.lock();
    const std::shared_ptr<IHierarchyObject> next = m_showNextNode.lock();
    const bool zoom = IsKind(content, ZoomClassNames::kZoom);
    // True when a pop-up or mini-zoom closes while a zoom or mini-zoom is visible. A closing
    // mini-zoom is still visible itself, so it finds itself here and skips the first two branches.
    // The third one then decides whether it was the last.
    const bool covering = !zoom && (FindVisibleMiniZoom() || FindVisibleZoom());
    bool last = false;
    // Brings back a covered zoom: the last child of the previous node moves to "Show Next Node",
    // where AfterHide picks it up. With three children, the one at index 2 moves.
    if (next && prev && prev->GetChildCount() > 0 && !covering)
    {
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->MoveObject(prev->GetChild(prev->GetChildCount() - 1), next);
        // Counted after the move, so the holder is hidden when its last zoom has left.
        if (prev->GetChildCount() == 0)
            SetFlagProperty(prev->GetParent(), "Visible", false);
        SetFlagProperty(next->GetParent(), "Visible", true);
        FireTrigger("OnShowPrev");
    }
    else if (prev && prev->GetChildCount() == 0 && !covering)
    {
        FireTrigger("OnHideLast");
        last = true;
    }
    else if (IsKind(content, ZoomClassNames::kMiniZoom) && !FindVisibleZoom())
    {
        FireTrigger("OnHideLast");
        last = true;
    }

    if (zoom)
        FireTrigger("OnHide");
    else if (IsKind(content, ZoomClassNames::kPopUp))
    {
        FireTrigger("OnHidePopUp");
        TARVO_LOG_WARNING(1, "Call: OnHidePopUp");
        // A pop-up that was the last content has already fired "OnHideLast". Otherwise the choice
        // mirrors the one made in Show, by what is still visible beneath.
        if (!last)
        {
            const bool mini = FindVisibleMiniZoom() != nullptr;
            const bool zoomVisible = FindVisibleZoom() != nullptr;
            if (mini && zoomVisible)
            {
                TARVO_LOG_WARNING(1, "Call: OnHidePopUpOverMiniZoom");
                FireTrigger("OnHidePopUpOverMiniZoom");
            }
            else if (mini)
            {
                TARVO_LOG_WARNING(1, "Call: OnHidePopUpOnlyOverMiniZoom");
                FireTrigger("OnHidePopUpOnlyOverMiniZoom");
            }
            else
            {
                TARVO_LOG_WARNING(1, "Call: OnHideNextPopUp");
                FireTrigger("OnHideNextPopUp");
            }
        }
    }
    else if (IsKind(content, ZoomClassNames::kMiniZoom))
    {
        FireTrigger("OnHideMiniZoom");
        if (!last)
            FireTrigger("OnHideMiniZoomOver");
    }
    GetGameObjectServices().CancelHint();
}

void CZoomScene::AfterHide()
{
    // Finishes the closing: hides the old content, restores its source, chooses the next current
    // content and then reports. The local pointer keeps the closed content alive until its last
    // events are fired.
    const std::shared_ptr<CZoomContent> closed = m_currentContent;
    if (!closed)
        return;
    // 1.-3.
    TARVO_LOG_WARNING(1, "AfterHide");
    // Must come before the searches for visible contents below, which would otherwise find the
    // closed one again.
    SetFlagProperty(closed, "Visible", false);
    closed->NotifyZoomHidden();
    if (IsKind(closed, ZoomClassNames::kPopUp))
        SetFlagProperty(GetPopUpHolder(), "Visible", false);
    else if (IsKind(closed, ZoomClassNames::kZoom))
        if (const std::shared_ptr<CHierarchyObject2D> group = m_animGroup.lock())
            group->SetScale(vec2(1.0f, 1.0f));
    // Has to be cleared before the Hide call further down, which would otherwise be refused.
    m_inTransition = false;
    // 4.-5.
    const SZoomShowParams params = closed->GetShowParams();
    if (const std::shared_ptr<CWidget> source = params.source.lock(); source && params.showSourceAfterHide)
        source->Show();
    m_currentContent.reset();
    // 6. The zoom brought back through "Show Next Node".
    const std::shared_ptr<IHierarchyObject> next = m_showNextNode.lock();
    // The child was put there by Hide. It becomes current and returns to the content node.
    if (next && next->GetChildCount() == 1)
    {
        if (auto back = std::dynamic_pointer_cast<CZoomContent>(next->GetChild(0)))
        {
            m_currentContent = back;
            const std::shared_ptr<IHierarchyObject> contentNode = m_contentNode.lock();
            if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy(); hierarchy && contentNode)
                hierarchy->MoveObject(back, contentNode);
            const auto from = std::dynamic_pointer_cast<CRttiClass>(next->GetParent());
            const auto to = std::dynamic_pointer_cast<CRttiClass>(ParentOf(contentNode));
            // The returning zoom changes holders, so the new holder takes over scale and position
            // from the old one and the picture stays in place.
            if (from && to)
                for (const char* name : {"Scale", "Position"})
                    if (const std::shared_ptr<IProperty> target = to->FindProperty(name, "Transformation"))
                        target->SetValue(ReadVec2(*from, name, "Transformation"));
        }
        SetFlagProperty(next->GetParent(), "Visible", false);
    }
    // 7.-8.
    if (!m_currentContent)
        m_currentContent = FindVisibleMiniZoom();
    // A visible mini-zoom has been looked for first. Closing a pop-up above both a zoom and a
    // mini-zoom therefore makes the mini-zoom current.
    if (!m_currentContent)
        m_currentContent = FindVisibleZoom();
    const std::shared_ptr<CZoomContent> current = m_currentContent;
    if (!current)
    {
        // Nothing is left to show, so the scene itself disappears.
        m_wasVisible = false;
        SetPropertyValue(*this, "Visible", false);
    }
    else
    {
        // Undoes the blocking from Hide and from SetZoomContent, which had disabled the covered
        // content's node.
        SetPropertyValue(*this, "Enabled", true);
        SetFlagProperty(current, "Enabled", true);
        SetFlagProperty(GetNodeForContent(current->GetClassName()), "Enabled", true);
    }
    // 9. An expired content that comes back closes too.
    const bool popUpsOnly = m_lastHidePopUpsOnly;
    // The flag holds for one closing. It is read and cleared before the call below, so that
    // closing does not inherit it. When a switch closed pop-ups only, an expired zoom beneath
    // stays open.
    m_lastHidePopUpsOnly = false;
    if (current && current->IsExpired() && !popUpsOnly)
        Hide();
    // 10.
    closed->FireTrigger("OnHide");
    closed->FireActionsOfProperty("OnHide");
}

void CZoomScene::AfterShowNext()
{
    const std::shared_ptr<IHierarchyObject> showNext = m_showNextNode.lock();
    const std::shared_ptr<IHierarchyObject> prev = m_prevContentNode.lock();
    // Moves the covered zoom on to the previous node. "Show Next Node" must be empty between
    // transitions, since Show and AfterHide both take a single child there as a sign of a change
    // in progress.
    if (showNext && prev && showNext->GetChildCount() == 1)
    {
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->MoveObject(showNext->GetChild(0), prev);
        SetFlagProperty(showNext->GetParent(), "Visible", false);
        SetFlagProperty(prev->GetParent(), "Visible", true);
    }
    // The transition ends even if there was nothing to move.
    m_inTransition = false;
}

void CZoomScene::AfterShowPrev()
{
    // The returned zoom is put in place by AfterHide, so there is nothing to move here.
    m_inTransition = false;
}

void CZoomScene::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (!m_inTransition || m_transitionWarned)
        return;
    // With steps of 0.5 the sum reaches 10 on the twentieth update and the message is logged once;
    // StartTransition arms it again.
    m_transitionTime += timeStep;
    if (m_transitionTime < kTransitionWarningTime)
        return;
    m_transitionWarned = true;
    TARVO_LOG_WARNING(1, "Zoom scene %s: the transition of %s has not ended after %g s (no AfterShow or AfterHide call)",
                      GetFullName().c_str(), m_currentContent ? m_currentContent->GetFullName().c_str() : "no content",
                      double(kTransitionWarningTime));
}

void CZoomScene::Click(int kind, const vec2& position)
{
    // While an item is picked, clicks are swallowed here. Without one, kinds 0 and 3 go on to the
    // panel and other kinds are ignored.
    if (GetGameObjectServices().IsItemPicked())
        return;
    if (kind == 0 || kind == 3)
        CPanel::Click(kind, position);
}

void CZoomScene::HideExpired()
{
    // Tests the scene's own visible flag. This also closes a content that expired during a
    // transition, when Hide was refused.
    if (m_currentContent && GetVisibleFlag() && m_currentContent->IsExpired())
        Hide();
}

// ---- Location switches

bool CZoomScene::HideOnSwitch(bool popUpsOnly)
{
    // Returns whether a closing was asked for, not whether it is finished: Hide ends with a later
    // AfterHide, and during a transition it does nothing.
    if (!m_currentContent)
        return false;
    if (!popUpsOnly)
    {
        // Clears a mark that an earlier pop-up closing may have left.
        m_lastHidePopUpsOnly = false;
        Hide();
        return true;
    }
    if (m_currentContent->GetClassName() == ZoomClassNames::kPopUp)
    {
        // Set before Hide because AfterHide reads it to decide about an expired content beneath.
        m_lastHidePopUpsOnly = true;
        Hide();
        return true;
    }
    return false;
}

void CZoomScene::AddZooms()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const auto self = std::dynamic_pointer_cast<CZoomScene>(GetSelf());
    if (!hierarchy || !self)
        return;
    const std::shared_ptr<CClassTypeInfo> popUpType = CPopUpContent::GetStaticTypeInfo();
    for (const std::shared_ptr<CZoomContent>& content :
         CollectOfType<CZoomContent>(hierarchy->FindObjectsOfType(CZoomContent::GetStaticTypeInfo())))
    {
        // Decides by exact type, so a class derived from the pop-up is treated like a zoom here.
        const bool popUp = content->IsExactlyOfType(popUpType);
        bool attach = true;
        // The nearest zoom scene above decides. With none, the content is adopted. A zoom or
        // mini-zoom inside any zoom scene stays; a pop-up stays if the scene has this GUID and is
        // taken over if it has another.
        for (std::shared_ptr<IHierarchyObject> at = content->GetParent(); at; at = at->GetParent())
        {
            if (at->GetClassName() != ZoomClassNames::kZoomScene)
                continue;
            // A content inside a zoom scene stays there; a pop-up of another
            // zoom scene is taken over.
            attach = popUp && at->GetGUID() != GetGUID();
            break;
        }
        if (!attach)
            continue;
        // Hidden before the move, so the content does not appear under its new node.
        content->SetVisible(false);
        content->AddToZoomScene(self);
    }
}

void CZoomScene::RemoveZooms()
{
    // A content whose origin no longer resolves stays under this scene.
    for (const std::shared_ptr<CZoomContent>& content :
         CollectOfType<CZoomContent>(FindObjectsOfType(CZoomContent::GetStaticTypeInfo())))
        content->ReturnToContentNode();
}

// ---- Lookups

std::shared_ptr<IHierarchyObject> CZoomScene::GetNodeForContent(const std::string& className)
{
    // An unknown class name gives null, which AddToZoomScene reports and SetFlagProperty ignores.
    if (className == ZoomClassNames::kZoom)
        return m_contentNode.lock();
    if (className == ZoomClassNames::kPopUp)
        return m_popUpNode.lock();
    if (className == ZoomClassNames::kMiniZoom)
        return m_miniZoomNode.lock();
    return nullptr;
}

std::shared_ptr<CKeyVec2> CZoomScene::GetFirstPositionKey(const std::shared_ptr<CZoomContent>& content)
{
    // An empty content gives an empty name, which matches no kind and so yields null.
    const std::string kind = content ? content->GetClassName() : std::string();
    if (kind == ZoomClassNames::kZoom)
        return m_zoomFirstKey.lock();
    if (kind == ZoomClassNames::kPopUp)
        return m_popUpPositionFirstKey.lock();
    if (kind == ZoomClassNames::kMiniZoom)
        return m_miniFirstKey.lock();
    return nullptr;
}

std::shared_ptr<CKeyVec2> CZoomScene::GetLastPositionKey(const std::shared_ptr<CZoomContent>& content)
{
    const std::string kind = content ? content->GetClassName() : std::string();
    if (kind == ZoomClassNames::kZoom)
        return m_zoomLastKey.lock();
    if (kind == ZoomClassNames::kPopUp)
        return m_popUpPositionLastKey.lock();
    if (kind == ZoomClassNames::kMiniZoom)
        return m_miniLastKey.lock();
    return nullptr;
}

std::shared_ptr<CKeyVec2> CZoomScene::GetMiniShowKey(const std::shared_ptr<CZoomContent>& content)
{
    // Only mini-zooms have this pair of keys, and PrepareShowKeys writes them only if both
    // resolve.
    return IsKind(content, ZoomClassNames::kMiniZoom) ? m_miniLastKeyShow.lock() : nullptr;
}

std::shared_ptr<CKeyVec2> CZoomScene::GetMiniHideKey(const std::shared_ptr<CZoomContent>& content)
{
    return IsKind(content, ZoomClassNames::kMiniZoom) ? m_miniFirstKeyHide.lock() : nullptr;
}

std::shared_ptr<CKeyVec2> CZoomScene::GetScaleFirstKey(const std::shared_ptr<CZoomContent>& content)
{
    // Scale and rotation keys exist for pop-ups alone, so zooms and mini-zooms change only their
    // position keys.
    return IsKind(content, ZoomClassNames::kPopUp) ? m_popUpScaleFirstKey.lock() : nullptr;
}

std::shared_ptr<CKeyVec2> CZoomScene::GetScaleLastKey(const std::shared_ptr<CZoomContent>& content)
{
    return IsKind(content, ZoomClassNames::kPopUp) ? m_popUpScaleLastKey.lock() : nullptr;
}

std::shared_ptr<CKeyFloat> CZoomScene::GetRotationFirstKey(const std::shared_ptr<CZoomContent>& content)
{
    return IsKind(content, ZoomClassNames::kPopUp) ? m_popUpRotationFirstKey.lock() : nullptr;
}

std::shared_ptr<CKeyFloat> CZoomScene::GetRotationLastKey(const std::shared_ptr<CZoomContent>& content)
{
    return IsKind(content, ZoomClassNames::kPopUp) ? m_popUpRotationLastKey.lock() : nullptr;
}

std::shared_ptr<CZoomContent> CZoomScene::FindVisibleZoom()
{
    // Searches the content node alone; zooms waiting under the next or previous node do not count.
    // A force-visible content does.
    for (const std::shared_ptr<CZoomContent>& content :
         CollectOfType<CZoomContent>(FindUnder(m_contentNode.lock(), CZoomContent::GetStaticTypeInfo())))
        if (content->IsVisible())
            return content;
    return nullptr;
}

std::shared_ptr<CMiniZoomContent> CZoomScene::FindVisibleMiniZoom()
{
    for (const std::shared_ptr<CMiniZoomContent>& content :
         CollectOfType<CMiniZoomContent>(FindUnder(m_miniZoomNode.lock(), CMiniZoomContent::GetStaticTypeInfo())))
        if (content->IsVisible())
            return content;
    return nullptr;
}

std::shared_ptr<CWidget> CZoomScene::GetContentFrame()
{
    if (!m_currentContent)
        return nullptr;
    // The frame ShowFrames shows around the content.
    return m_currentContent->ContainsHOInstance() ? m_miniHOFrame.lock() : m_frame.lock();
}

// ---- Fast forward

bool CZoomScene::NeedsClosing() const
{
    // A running transition answers false, so a closing that has begun is not requested again.
    if (!m_currentContent || m_inTransition)
        return false;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const int mode = hierarchy && hierarchy->IsFastForwarding() ? hierarchy->GetFastForwardReason() : 0;
    // Bit 0 of the fast-forward reason asks for closing: a reason of 3 has it, a reason of 2 does
    // not. With "HideAllOnLeave" set the answer is yes even when no fast-forward is running.
    return (mode & 1) != 0 || m_hideAllOnLeave;
}

bool CZoomScene::IsBusy() const
{
    // The scene stays busy until the closing has been started; from then on the panel's own state
    // decides.
    return NeedsClosing() || CPanel::IsBusy();
}

void CZoomScene::FastForward()
{
    // The panel goes first, so a transition that ends during this call no longer holds back the
    // closing below.
    CPanel::FastForward();
    if (NeedsClosing())
        Hide();
}

void RegisterZoomSceneClasses()
{
    CZoomScene::GetStaticTypeInfo();
}
} // namespace Tarvo
