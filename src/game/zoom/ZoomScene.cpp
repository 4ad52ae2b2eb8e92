#include "game/zoom/ZoomScene.h"

#include "game/zoom/ZoomContent.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Key.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/ObjectCollection.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
constexpr const char* kSceneZoomClass = "CZoomContent";
constexpr const char* kScenePopUpClass = "CPopUpContent";
constexpr const char* kSceneMiniZoomClass = "CMiniZoomContent";
constexpr const char* kSceneZoomSceneClass = "CZoomScene";

// The zoom scenes that finished loading, in load order.
std::vector<std::weak_ptr<CZoomScene>>& ZoomSceneRegistry()
{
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
    return GetShownZoomContent() != nullptr;
}

std::shared_ptr<CZoomContent> CZoomScene::GetShownZoomContent()
{
    const std::shared_ptr<CZoomScene> scene = GetActiveZoomScene();
    const std::shared_ptr<CZoomContent> content = scene ? scene->m_currentContent : nullptr;
    return content && content->IsActive() ? content : nullptr;
}

void CZoomScene::OnLoad()
{
    CPanel::OnLoad();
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
    m_currentContent.reset();
    m_contentNode.Reset();
    CPanel::Destroy();
}

// ---- The content stack

void CZoomScene::SetZoomContent(const std::shared_ptr<CZoomContent>& content)
{
    if (!content)
        return;
    const std::string& kind = content->GetClassName();
    if (m_currentContent)
    {
        TARVO_LOG_WARNING(1, "Block input");
        SetFlagProperty(m_currentContent->GetParent(), "Enabled", false);
    }
    const std::shared_ptr<IHierarchyObject> contentNode = m_contentNode.lock();
    if (kind == kSceneZoomClass && contentNode)
        SetFlagProperty(contentNode, "Enabled", true);
    const std::shared_ptr<IHierarchyObject> showNext = m_showNextNode.lock();
    if (m_currentContent && showNext && kind == kSceneZoomClass)
    {
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->MoveObject(m_currentContent, showNext);
        SetFlagProperty(showNext->GetParent(), "Visible", true);
        m_currentContent = content;
        return;
    }
    if (kind == kScenePopUpClass || kind == kSceneMiniZoomClass || !m_currentContent)
        m_currentContent = content;
}

void CZoomScene::Show()
{
    if (!m_currentContent)
        return;
    m_inTransition = true;
    m_wasVisible = true;
    SetFlagProperty(m_currentContent, "Visible", true);
    CPanel::Show();
    AfterShow();
}

void CZoomScene::AfterShow()
{
    m_inTransition = false;
    if (m_currentContent)
        m_currentContent->NotifyZoomShowed();
}

void CZoomScene::Hide()
{
    if (!m_currentContent)
        return;
    m_inTransition = true;
    const std::shared_ptr<CZoomContent> content = m_currentContent;
    content->FireTrigger("OnHiding");
    content->PlayHideSound();
    SetFlagProperty(content, "Visible", false);
    AfterHide();
}

void CZoomScene::AfterHide()
{
    m_inTransition = false;
    m_lastHidePopUpsOnly = false;
    const std::shared_ptr<CZoomContent> closed = m_currentContent;
    m_currentContent.reset();
    // The zoom covered last comes back to the front.
    const std::shared_ptr<IHierarchyObject> prev = m_prevContentNode.lock();
    const std::shared_ptr<IHierarchyObject> contentNode = m_contentNode.lock();
    if (closed && closed->GetClassName() == kSceneZoomClass && prev && contentNode && prev->GetChildCount() > 0)
    {
        if (auto back = std::dynamic_pointer_cast<CZoomContent>(prev->GetChild(prev->GetChildCount() - 1)))
        {
            if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
                hierarchy->MoveObject(back, contentNode);
            m_currentContent = back;
        }
    }
    if (!m_currentContent)
        m_currentContent = FindVisibleMiniZoom();
    if (!m_currentContent)
        m_currentContent = FindVisibleZoom();
    if (m_currentContent)
        SetFlagProperty(m_currentContent->GetParent(), "Enabled", true);
    if (closed)
        closed->NotifyZoomHidden();
    if (!m_currentContent)
    {
        m_wasVisible = false;
        CPanel::Hide();
    }
}

void CZoomScene::AfterShowNext()
{
    const std::shared_ptr<IHierarchyObject> showNext = m_showNextNode.lock();
    const std::shared_ptr<IHierarchyObject> prev = m_prevContentNode.lock();
    if (showNext && prev && showNext->GetChildCount() == 1)
    {
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->MoveObject(showNext->GetChild(0), prev);
        SetFlagProperty(showNext->GetParent(), "Visible", false);
        SetFlagProperty(prev->GetParent(), "Visible", true);
    }
    m_inTransition = false;
}

void CZoomScene::AfterShowPrev()
{
    m_inTransition = false;
}

void CZoomScene::HideExpired()
{
    if (m_currentContent && GetVisibleFlag() && m_currentContent->IsExpired())
        Hide();
}

// ---- Location switches

bool CZoomScene::HideOnSwitch(bool popUpsOnly)
{
    if (!m_currentContent)
        return false;
    if (!popUpsOnly)
    {
        m_lastHidePopUpsOnly = false;
        Hide();
        return true;
    }
    if (m_currentContent->GetClassName() == kScenePopUpClass)
    {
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
        const bool popUp = content->IsExactlyOfType(popUpType);
        bool attach = true;
        for (std::shared_ptr<IHierarchyObject> at = content->GetParent(); at; at = at->GetParent())
        {
            if (at->GetClassName() != kSceneZoomSceneClass)
                continue;
            // A content inside a zoom scene stays there; a pop-up of another
            // zoom scene is taken over.
            attach = popUp && at->GetGUID() != GetGUID();
            break;
        }
        if (!attach)
            continue;
        content->SetVisible(false);
        content->AddToZoomScene(self);
    }
}

void CZoomScene::RemoveZooms()
{
    for (const std::shared_ptr<CZoomContent>& content :
         CollectOfType<CZoomContent>(FindObjectsOfType(CZoomContent::GetStaticTypeInfo())))
        content->ReturnToContentNode();
}

// ---- Lookups

std::shared_ptr<IHierarchyObject> CZoomScene::GetNodeForContent(const std::string& className)
{
    if (className == kSceneZoomClass)
        return m_contentNode.lock();
    if (className == kScenePopUpClass)
        return m_popUpNode.lock();
    if (className == kSceneMiniZoomClass)
        return m_miniZoomNode.lock();
    return nullptr;
}

std::shared_ptr<CKeyVec2> CZoomScene::GetFirstPositionKey(const std::shared_ptr<CZoomContent>& content)
{
    const std::string kind = content ? content->GetClassName() : std::string();
    if (kind == kSceneZoomClass)
        return m_zoomFirstKey.lock();
    if (kind == kScenePopUpClass)
        return m_popUpPositionFirstKey.lock();
    if (kind == kSceneMiniZoomClass)
        return m_miniFirstKey.lock();
    return nullptr;
}

std::shared_ptr<CKeyVec2> CZoomScene::GetLastPositionKey(const std::shared_ptr<CZoomContent>& content)
{
    const std::string kind = content ? content->GetClassName() : std::string();
    if (kind == kSceneZoomClass)
        return m_zoomLastKey.lock();
    if (kind == kScenePopUpClass)
        return m_popUpPositionLastKey.lock();
    if (kind == kSceneMiniZoomClass)
        return m_miniLastKey.lock();
    return nullptr;
}

std::shared_ptr<CZoomContent> CZoomScene::FindVisibleZoom()
{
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
    return m_frame.lock();
}

// ---- Fast forward

bool CZoomScene::NeedsClosing() const
{
    if (!m_currentContent || m_inTransition)
        return false;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const int mode = hierarchy && hierarchy->IsFastForwarding() ? hierarchy->GetFastForwardReason() : 0;
    return (mode & 1) != 0 || m_hideAllOnLeave;
}

bool CZoomScene::IsBusy() const
{
    return NeedsClosing() || CPanel::IsBusy();
}

void CZoomScene::FastForward()
{
    CPanel::FastForward();
    if (NeedsClosing())
        Hide();
}

void RegisterZoomSceneClasses()
{
    CZoomScene::GetStaticTypeInfo();
}
} // namespace Tarvo
