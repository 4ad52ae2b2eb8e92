#include "widgets/Dialog.h"

#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "core/Kelm.h"
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "widgets/EditBox.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
namespace
{
constexpr const char* kScreenBackgroundField = "Screen Background";
constexpr const char* kScreenBackgroundColorField = "Screen Background Color";
constexpr const char* kWhiteTexture = "_whiteTex.png";
// The screen when nothing better is known: before showing without a window,
// and when showing without a project.
const vec2 kLoadScreenSize(1024.0f, 768.0f);
const vec2 kShowScreenSize(1280.0f, 768.0f);

// The window's client size as the input's window source reports it; the
// fallback without an input service or a window source.
vec2 WindowClientSize(const vec2& fallback)
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    const std::shared_ptr<ILowLevelInputSource> source = input ? input->GetLowLevelInputSource() : nullptr;
    return source ? source->GetClientSize() : fallback;
}

// Draw priority for every 2D object of the subtree below the object, in
// pre-order; objects that have it already (and so their drawables) are left.
void SetPriorityBelow(const CHierarchyObject& object, int priority, int depth)
{
    if (depth > 4096)
        return;
    for (const std::shared_ptr<CHierarchyObject>& child : object.GetChildren())
    {
        if (!child)
            continue;
        if (CHierarchyObject2D* child2D = child->AsObject2D())
            if (child2D->GetDrawPriority() != priority)
                child2D->SetDrawPriority(priority);
        SetPriorityBelow(*child, priority, depth + 1);
    }
}

// The first 2D scene of the subtree in pre-order (the object itself first).
std::shared_ptr<CBaseScene2D> FirstScene(const std::shared_ptr<CHierarchyObject>& object, int depth)
{
    if (!object)
        return nullptr;
    if (auto scene = std::dynamic_pointer_cast<CBaseScene2D>(object))
        return scene;
    // Trees are depth-limited when built; this bound only guards the walk.
    if (depth > 4096)
        return nullptr;
    for (const std::shared_ptr<CHierarchyObject>& child : object->GetChildren())
        if (std::shared_ptr<CBaseScene2D> scene = FirstScene(child, depth + 1))
            return scene;
    return nullptr;
}

// The first 2D scene of the document's root children, from the last child backwards.
std::shared_ptr<CBaseScene2D> FindTargetScene(const std::shared_ptr<IHierarchy>& destination)
{
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(destination ? destination->GetRoot() : nullptr);
    if (!root)
        return nullptr;
    const std::vector<std::shared_ptr<CHierarchyObject>>& children = root->GetChildren();
    for (size_t i = children.size(); i-- > 0;)
        if (std::shared_ptr<CBaseScene2D> scene = FirstScene(children[i], 0))
            return scene;
    return nullptr;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CDialog, 0)

bool CDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Treat as FullScreen Dialog", &CDialog::m_fullScreen)),
                        "When selected, no objects behind dialog will render.");
    SetFieldDescription(type->AddField(CreateClassField("", "Permanent Dialog", &CDialog::m_permanent)),
                        "When selected, dialog will not hide when entering background.");
    SetFieldDescription(type->AddField(CreateClassField("", kScreenBackgroundField, &CDialog::m_screenBackground)),
                        "When selected, the background will be stretched to fill the screen.");
    SetFieldDescription(
        type->AddField(CreateClassField("", kScreenBackgroundColorField, &CDialog::m_backgroundColor)),
        "Select the color value from the pallete or edit the primaries directly.");
    type->AddField(CreateClassField("", "Widget Over Sound", &CDialog::m_overSound));
    type->AddField(CreateClassField("", "Widget Click Sound", &CDialog::m_clickSound));
    type->AddField(CreateClassField("", "Exit Widget", &CDialog::m_exitWidget));
    AddActionListField(type, "OnCancel");
    AddActionListField(type, "OnAccept");
    AddActionListField(type, "OnOpen");
    type->AddFunction(CreateFunctionDef("OnExitClick", &CDialog::OnExitClick, 0));
    type->AddFunction(CreateFunctionDef("OnWidgetOver", &CDialog::OnWidgetOver, 0));
    for (const char* trigger : {"OnDialogHide", "OnCancel", "OnAccept"})
        type->AddTrigger(CreateTriggerDef<void()>(trigger));
    return true;
}

CDialog::CDialog() = default;

CDialog::~CDialog() = default;

std::shared_ptr<CHierarchy> CDialog::GetScene() const
{
    return std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
}

std::shared_ptr<CHierarchy> CDialog::GetStackScene() const
{
    if (std::shared_ptr<CHierarchy> stack = m_stack.lock())
        return stack;
    return GetScene();
}

vec2 CDialog::GetProjectScreenSize(const vec2& fallback) const
{
    float width = 0.0f;
    float height = 0.0f;
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        if (project->GetScreenSize(width, height) && width > 0.0f && height > 0.0f)
            return vec2(width, height);
    return fallback;
}

// ---- Opening

void CDialog::ShowDialog(float fadeTime)
{
    ShowDialog(GetHierarchy(), fadeTime);
}

void CDialog::ShowDialog(const std::shared_ptr<IHierarchy>& destination, float fadeTime)
{
    if (!destination)
        return;
    const std::shared_ptr<CBaseScene2D> originScene = GetParentScene();
    if (m_sourceHierarchy)
    {
        TARVO_LOG_ERROR(1, "Dialog already shown: %s", GetName().c_str());
        return;
    }
    const std::shared_ptr<IHierarchy> own = GetHierarchy();
    const std::shared_ptr<CHierarchyObject> self = std::static_pointer_cast<CHierarchyObject>(GetSelf());
    if (!m_open)
    {
        m_homeParent = GetParent();
        m_homePosition = GetPosition();
        m_homeScale = GetScale();
    }
    if (own != destination)
    {
        m_sourceHierarchy = own;
        const std::shared_ptr<CBaseScene2D> target = FindTargetScene(destination);
        if (!target)
            TARVO_LOG_ERROR(1, "Can't find scene in destinaion hierarchy!");
        else if (own)
            own->MoveObject(self, target, false);
    }
    const vec2 screen = GetProjectScreenSize(kShowScreenSize);
    if (m_backgroundImage)
    {
        m_backgroundImage->SetSize(screen.x, screen.y);
        m_backgroundImage->SetVisible(true);
    }
    // The place on the screen before any move (scene units of the origin scene).
    m_savedScreenPosition = GetPosition();
    m_savedScreenScale = GetScale();
    if (originScene)
    {
        m_savedScreenPosition = originScene->SceneToScreen(m_savedScreenPosition);
        m_savedScreenScale = originScene->SceneToScreenScale(m_savedScreenScale);
    }
    // Placing it marks its cached transforms and its subtree's stale; a move
    // has already found every descendant's 2D parent again.
    bool placed = false;
    if (const std::shared_ptr<CBaseScene2D> scene = GetParentScene())
    {
        SetPosition(scene->ScreenToScene(m_savedScreenPosition));
        SetScale(scene->ScreenToSceneScale(m_savedScreenScale));
        placed = true;
    }
    m_open = true;
    SetAlpha(0.0f);
    if (const std::shared_ptr<CHierarchy> scene = GetScene())
        scene->ShowDialog(self, fadeTime);
    SetDrawPriority(kDialogDrawPriority);
    SetPriorityBelow(*this, kDialogDrawPriority, 0);
    if (!placed)
        InvalidateTransform();
    TARVO_LOG_INFO(1, "ShowDialog: %s", GetName().c_str());
}

// ---- Closing

void CDialog::HideDialog(bool cancel, float fadeTime)
{
    TARVO_LOG_INFO(1, "HideDialog: %s", GetName().c_str());
    // The shared pointer keeps the dialog alive through its own events.
    const std::shared_ptr<CHierarchyObject> self = std::static_pointer_cast<CHierarchyObject>(GetSelf());
    const std::shared_ptr<CHierarchy> scene = GetStackScene();
    m_closedIn = scene;
    if (scene)
        scene->HideDialog(self, cancel, fadeTime);
    FireTrigger("OnDialogHide");
}

void CDialog::FadeOut(float seconds)
{
    CPanel::FadeOut(seconds);
    if (seconds <= 0.001f && IsFading())
        StopFade();
}

void CDialog::Hide()
{
    CPanel::Hide();
    OnHidden();
}

void CDialog::SetVisible(bool visible)
{
    CPanel::SetVisible(visible);
    if (!visible)
        OnHidden();
}

void CDialog::OnHidden()
{
    const std::shared_ptr<CHierarchy> scene = GetStackScene();
    // Opened through ShowDialog (else put on a stack directly, or never open).
    const bool shown = m_open;
    const bool wasOpen = shown || !m_stack.expired();
    m_stack.reset();
    const std::shared_ptr<CHierarchyObject> self = std::static_pointer_cast<CHierarchyObject>(GetSelf());
    if (!wasOpen || !self)
        return;
    m_open = false;
    TARVO_LOG_INFO(1, "DialogHiden: %s", GetName().c_str());
    if (scene)
        scene->RemoveDialog(self);
    if (!shown)
        return;
    // Home again: under its old parent when that still lives in its home
    // document, else under that document's root.
    const std::shared_ptr<IHierarchyObject> homeParent = m_homeParent.lock();
    if (const std::shared_ptr<IHierarchy> home = std::move(m_sourceHierarchy))
    {
        m_sourceHierarchy.reset();
        const bool parentAtHome = homeParent && homeParent->GetHierarchy() == home;
        if (const std::shared_ptr<IHierarchy> current = GetHierarchy())
            current->MoveObject(self, parentAtHome ? homeParent : home->GetRoot(), false);
    }
    if (m_backgroundImage)
        m_backgroundImage->SetVisible(false);
    if (homeParent && GetParent() == homeParent)
    {
        SetScale(m_homeScale);
        SetPosition(m_homePosition);
    }
    else
    {
        // Elsewhere the screen values keep its place on the screen.
        SetScale(m_savedScreenScale);
        SetPosition(m_savedScreenPosition);
    }
}

// ---- Sounds, exit widget, lookups

void CDialog::PlayClickSound()
{
    if (!m_clickSound.empty())
        PlaySound(m_clickSound);
}

void CDialog::OnWidgetOver()
{
    if (!m_overSound.empty())
        PlaySound(m_overSound);
}

void CDialog::OnExitClick()
{
    PlayClickSound();
    HideDialog(true, kDefaultFade);
}

std::shared_ptr<CDialog> CDialog::FindDialogType(const std::string& className) const
{
    return FindDialogType(*this, className);
}

std::shared_ptr<CDialog> CDialog::FindDialogType(const CHierarchyObject& from, const std::string& className)
{
    std::shared_ptr<CDialog> found;
    if (const std::shared_ptr<IHierarchyProject> project = from.GetProject())
        found = std::dynamic_pointer_cast<CDialog>(project->FindDialogObject(className));
    if (!found)
        TARVO_LOG_ERROR(1, "Failed to find dialog: %s!", className.c_str());
    return found;
}

void CDialog::SetExitWidget(const std::shared_ptr<CWidget>& widget)
{
    m_exitWidget.SetGuid(widget ? widget->GetGUID() : KELM_GUID());
}

void CDialog::OnLoad()
{
    CPanel::OnLoad();
    UpdateScreenBackground();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    if (const std::shared_ptr<CWidget> exit = m_exitWidget.lock())
    {
        exit->ConnectUniqueTriggerTo("OnClick", GetSharedSelf(), "OnExitClick");
        exit->ConnectUniqueTriggerTo("OnMouseEnter", GetSharedSelf(), "OnWidgetOver");
    }
}

void CDialog::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (field && (field->GetName() == kScreenBackgroundField || field->GetName() == kScreenBackgroundColorField))
        UpdateScreenBackground();
}

// ---- Screen background and full screen

void CDialog::SetScreenBackground(bool on)
{
    m_screenBackground = on;
    UpdateScreenBackground();
}

void CDialog::SetScreenBackgroundColor(const color& value)
{
    m_backgroundColor = value;
    UpdateScreenBackground();
}

void CDialog::UpdateScreenBackground()
{
    if (!m_screenBackground)
    {
        if (m_backgroundImage)
            RemoveGfx(m_backgroundImage);
        m_backgroundImage.reset();
        return;
    }
    if (!m_backgroundImage)
    {
        m_backgroundImage = AddImage2D();
        if (!m_backgroundImage)
            return;
        m_backgroundImage->SetBlendMode(1);
        m_backgroundImage->SetTextureName(kWhiteTexture);
        m_backgroundImage->SetVisible(false);
        // The window's size until the dialog is shown, which sizes it to the
        // project's screen.
        const vec2 screen = WindowClientSize(kLoadScreenSize);
        m_backgroundImage->SetSize(screen.x, screen.y);
        // In screen pixels whatever the dialog's place, so the tint covers
        // the screen for a dialog anywhere on it.
        m_backgroundImage->SetAbsoluteTransform(matrix4());
    }
    m_backgroundImage->SetColor(m_backgroundColor);
}

void CDialog::ApplyDrawOrder(bool changed)
{
    const std::shared_ptr<IGfxRenderer> renderer = CKelm::GetCurrent() ? CKelm::GetCurrent()->GetRenderer() : nullptr;
    const int number = renderer ? renderer->NextId() : 0;
    if (renderer && m_fullScreen && IsVisible() && !IsFading())
        renderer->TrackMaxValue(static_cast<uint32_t>(GetDrawPriority()), static_cast<uint32_t>(number));
    CPanel::ApplyDrawOrder(changed);
    if (renderer && m_backgroundImage)
        m_backgroundImage->SetDrawOrder(static_cast<uint32_t>(number));
}

void CDialog::ApplyColorToGfx()
{
    CPanel::ApplyColorToGfx();
    if (!m_backgroundImage)
        return;
    const color& global = GetGlobalColor();
    m_backgroundImage->SetColor(color(m_backgroundColor.r * global.r, m_backgroundColor.g * global.g,
                                      m_backgroundColor.b * global.b, m_backgroundColor.a * global.a));
}

void RegisterDialogClasses()
{
    CDialog::GetStaticTypeInfo();
    // Dialogs are modal for keys too: an edit box takes keys only inside the
    // dialog on top of the stack its dialog is on (any dialog while that
    // stack is empty, as for a dialog panel that was never shown).
    SetTopDialogQuery(
        [](const std::shared_ptr<IHierarchyObject>& object)
        {
            const auto dialog = std::dynamic_pointer_cast<CDialog>(object);
            const std::shared_ptr<CHierarchy> scene = dialog ? dialog->GetStackScene() : nullptr;
            if (!scene)
                return true;
            const std::shared_ptr<CHierarchyObject> top = scene->GetTopDialog();
            return !top || top == std::dynamic_pointer_cast<CHierarchyObject>(object);
        });
}
} // namespace Tarvo
