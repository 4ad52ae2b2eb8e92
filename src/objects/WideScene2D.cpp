/*
 * Keeps two zoom areas and one background image in step with the project's logical screen, the
 * platform and the scene's edited fields. Initialize sets the wide area and picks which area is
 * the default. OnCreate or, for a loaded scene, OnLoad then derives the narrow area, places the
 * helper frames and shows the background. Later edits arrive in OnPropertyChange, which redoes the
 * part that the changed field touches. The narrow area is a trimmed copy, so it has to be derived
 * again after the wide one changes, and its frame placed after that.
 */
#include "objects/WideScene2D.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxWideImage2D.h"
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "io/IHierarchy.h"
#include "objects/ZoomAreaFields.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "scene/Hierarchy.h"
#include "scene2d/Helpers2D.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
// Registration, SetCurrentBackground and OnPropertyChange share this name: the property is found,
// and its change recognised, by this text.
constexpr const char* kCurrentBackground = "Current Background";

// Null when there is no current core, so callers check the result before using it.
std::shared_ptr<IGfxRenderer> CoreRenderer()
{
    CKelm* const core = CKelm::GetCurrent();
    return core ? core->GetRenderer() : nullptr;
}

// The screen the narrow area is fitted to: 1024x768 on a desktop, else the
// input's client size (1024x768 without one).
vec2 PlayableScreen()
{
    const vec2 fallback(1024.0f, 768.0f);
    if (IsDesktopPlatform())
        return fallback;
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = core ? core->GetInput() : nullptr;
    const std::shared_ptr<ILowLevelInputSource> source = input ? input->GetLowLevelInputSource() : nullptr;
    if (!source)
        return fallback;
    const vec2 client = source->GetClientSize();
    // A window without a size yet has no aspect ratio (a division by zero):
    // it counts as 1024x768, as no source does.
    return client.x > 0.0f && client.y > 0.0f ? client : fallback;
}

// The cast cuts towards zero, which rounds halves up for values from zero on: 170.4 gives 170 and
// 170.5 gives 171.
float RoundHalfUp(float value)
{
    return float(int(value + 0.5f));
}
} // namespace

TARVO_IMPLEMENT_CLASS(CWideScene2D, 0)

bool CWideScene2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CWideScene2D;
    // The zoom options are reached through m_wideAreaLink, so an edit writes into m_wideArea; the
    // narrow area takes it over when UpdateNarrowArea copies the wide one. OnPropertyChange and
    // UpdatePropertyStates know fields by their text, so a name changed here has to change there
    // too.
    SetFieldListProvider(
        ApplyFieldFlags(SetFieldGroup(type->AddField(CreateClassField("", "Max zoom", &C::m_wideAreaLink,
                                                                      &SZoomArea::MaxZoom)),
                                      "Zooming options"),
                        kFieldEnumerated),
        &MaxZoomModeList);
    SetFieldGroup(type->AddField(CreateClassField("", "Max zoom factor", &C::m_wideAreaLink, &SZoomArea::MaxZoomFactor)),
                  "Zooming options");
    SetFieldGroup(type->AddField(CreateClassField("", "Allow user dragging", &C::m_wideAreaLink,
                                                  &SZoomArea::AllowUserDragging)),
                  "Zooming options");
    SetFieldGroup(type->AddField(CreateClassField("", "Allow user zooming", &C::m_wideAreaLink,
                                                  &SZoomArea::AllowUserZooming)),
                  "Zooming options");
    // The resource tools tell the backgrounds apart from ordinary texture uses.
    ApplyFieldFlags(AddImageFileField(type, CreateClassField("", "Background Texture", &C::m_backgroundTexture),
                                      "A filename of the texture to use as the scene's background."),
                    kFlaggedTextureFieldFlag);
    ApplyFieldFlags(AddImageFileField(type, CreateClassField("", "Alternative Background", &C::m_alternativeBackground),
                                      "A filename of the texture to use as the scene's alternative background."),
                    kFlaggedTextureFieldFlag);
    type->AddField(CreateClassField("", kCurrentBackground, &C::m_currentBackground));
    return true;
}

CWideScene2D::CWideScene2D()
{
    // Holds until Initialize can ask for the logical screen size.
    m_wideArea.Area = rect(0.0f, 0.0f, 1024.0f, 768.0f);
}

CWideScene2D::~CWideScene2D() = default;

const SZoomArea& CWideScene2D::GetDefaultZoomArea() const
{
    return m_useWideArea ? m_wideArea : m_narrowArea;
}

void CWideScene2D::UpdateWideArea()
{
    const vec2 logical = GetLogicalScreenSize();
    // Just the rectangle is replaced; the zoom options in m_wideArea belong to the edited fields
    // and stay as they are.
    m_wideArea.Area = rect(0.0f, 0.0f, logical.x, logical.y);
    if (m_zoomFrame)
    {
        m_zoomFrame->SetPosition(vec2(0.0f, 0.0f));
        m_zoomFrame->SetSize(logical.x, logical.y);
    }
}

void CWideScene2D::UpdateNarrowArea()
{
    // The whole structure is copied so that the zoom options come along; after this only the
    // rectangle is changed.
    m_narrowArea = m_wideArea;
    const vec2 screen = PlayableScreen();
    const vec2 logical = GetLogicalScreenSize();
    // With a logical size of 1366x768 and a 1024x768 screen the ratios are about 1.779 and 1.333.
    // The smaller one wins, so the area becomes 1024 wide and, trimmed about its centre, runs from
    // 171 to 1195. An upright 768x1024 screen gives 0.75, which the lower bound lifts to 4:3.
    const float aspect = std::max(std::min(logical.x / logical.y, screen.x / screen.y), 1.3333334f);
    rect& area = m_narrowArea.Area;
    area.SetAspect(aspect, false);
    area = rect(RoundHalfUp(area.left), RoundHalfUp(area.top), RoundHalfUp(area.right), RoundHalfUp(area.bottom));
}

void CWideScene2D::ReleaseBackground()
{
    if (!m_background)
        return;
    // The image leaves the graphics scene while m_background still points to it; after the reset
    // there would be nothing left to name it by.
    if (m_gfxScene)
        m_gfxScene->RemoveObject(std::dynamic_pointer_cast<CGfxObject>(m_background));
    m_background.reset();
}

void CWideScene2D::CreateBackgroundImage()
{
    const std::shared_ptr<IGfxRenderer> renderer = CoreRenderer();
    m_background = renderer ? renderer->CreateWideImage2D() : nullptr;
    if (!m_background)
        return;
    // An image made after the hierarchy loaded its resources has missed that call, so it loads its
    // own here. Otherwise LoadResources reaches it later.
    const std::shared_ptr<CHierarchy> hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (hierarchy && hierarchy->AreResourcesLoaded())
        m_background->LoadResources();
    m_background->SetParent(GetSharedSelf());
    m_background->SetDrawOrder(1);
    if (m_gfxScene)
        m_gfxScene->AddObject(std::dynamic_pointer_cast<CGfxObject>(m_background));
}

void CWideScene2D::UpdateBackground()
{
    // Any number but 0 selects the alternative, so the choice does not depend on the clamp in
    // OnPropertyChange.
    const std::string& name = m_currentBackground != 0 ? m_alternativeBackground : m_backgroundTexture;
    if (name.empty())
    {
        ReleaseBackground();
        return;
    }
    const vec2 size = GetLogicalScreenSize();
    // The image is made on first need and then reused; switching textures only gives it a new name
    // and size. Without a renderer it stays null, and the next call tries again.
    if (!m_background)
        CreateBackgroundImage();
    if (!m_background)
        return;
    m_background->SetTextureName(name);
    m_background->SetDrawOrder(0);
    m_background->SetSize(size.x, size.y);
}

void CWideScene2D::UpdatePropertyStates()
{
    if (!IsEditing())
        return;
    SetPropertyReadOnly("Max zoom", false);
    SetPropertyReadOnly("Max zoom factor", m_wideArea.MaxZoom != kMaxZoomManual);
}

void CWideScene2D::SetCurrentBackground(int index)
{
    // Setting the property instead of the member lets the change take the path of an edit, where
    // the index is clamped and the image updated. When the property is not found, nothing changes.
    if (const std::shared_ptr<IProperty> property = FindProperty(kCurrentBackground, ""))
        property->SetValue(index);
}

void CWideScene2D::SwapBackground()
{
    // Counted in 64 bits: a stored number at the top of the integers would
    // overflow.
    SetCurrentBackground(int((int64_t(m_currentBackground) + 1) % 2));
}

void CWideScene2D::LoadResources()
{
    CBaseScene2D::LoadResources();
    if (m_background)
        m_background->LoadResources();
}

void CWideScene2D::UnloadResources()
{
    CBaseScene2D::UnloadResources();
    if (m_background)
        m_background->UnloadResources();
}

void CWideScene2D::UpdateDrawOrder()
{
    // The numbers are taken before the base class numbers the scene's objects; taken afterwards
    // they would not lie below them.
    if (const std::shared_ptr<IGfxRenderer> renderer = CoreRenderer())
        for (int i = 0; i < 4; ++i)
            renderer->NextId();
    CBaseScene2D::UpdateDrawOrder();
}

void CWideScene2D::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CBaseScene2D::Initialize(hierarchy);
    // The logical size is known once the scene belongs to its project.
    UpdateWideArea();
    UpdatePropertyStates();
    // The editor works on the wide area, whatever the project or the platform says.
    if (IsEditing())
    {
        m_useWideArea = true;
        return;
    }
    // Without a project the flag keeps its value, which starts as true. Off the desktop the narrow
    // area is used in either case.
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        m_useWideArea = project->IsWidescreen();
    if (!IsDesktopPlatform())
        m_useWideArea = false;
}

void CWideScene2D::Destroy()
{
    // The image goes first, since ReleaseBackground still needs m_gfxScene to take it out.
    ReleaseBackground();
    if (m_narrowFrame)
        m_narrowFrame->AttachGfxTo(nullptr);
    m_narrowFrame.reset();
    CBaseScene2D::Destroy();
}

void CWideScene2D::OnCreate(bool loading)
{
    CBaseScene2D::OnCreate(loading);
    // A scene that is being loaded gets these steps from OnLoad instead.
    if (loading)
        return;
    UpdateNarrowArea();
    UpdateSceneHelpers();
    UpdateBackground();
}

void CWideScene2D::OnLoad()
{
    CBaseScene2D::OnLoad();
    UpdatePropertyStates();
    // The order counts: the frame takes its place from the narrow area, which has to be derived
    // before it. The zoom comes last, once the areas and the background are set.
    UpdateNarrowArea();
    UpdateSceneHelpers();
    UpdateBackground();
    ZoomToAnchor(0.0f);
}

void CWideScene2D::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseScene2D::OnPropertyChange(field);
    const std::string name = field ? field->GetName() : std::string();
    if (name == kCurrentBackground)
    {
        // The member already holds the edited number here: 5 becomes 1 and -3 becomes 0 before the
        // background is chosen.
        m_currentBackground = std::clamp(m_currentBackground, 0, 1);
        UpdateBackground();
    }
    else if (name == "Background Texture" || name == "Alternative Background")
    {
        UpdateBackground();
    }
    else if (name == "Max zoom")
    {
        // The narrow area holds its own copy of the zoom mode, and the mode also decides whether
        // the factor can be edited.
        UpdateNarrowArea();
        UpdatePropertyStates();
    }
}

void CWideScene2D::CreateSceneHelpers()
{
    m_narrowFrame = MakeSceneHelper(color(0.0f, 0.0f, 1.0f, 1.0f));
    CBaseScene2D::CreateSceneHelpers();
}

void CWideScene2D::UpdateSceneHelpers()
{
    CBaseScene2D::UpdateSceneHelpers();
    if (m_narrowFrame)
    {
        // Takes the narrow area as it stands, so UpdateNarrowArea has to run before this.
        const rect& area = m_narrowArea.Area;
        m_narrowFrame->SetPosition(vec2(area.left, area.top));
        m_narrowFrame->SetSize(area.GetWidth(), area.GetHeight());
        m_narrowFrame->UpdateTransform();
    }
}

void CWideScene2D::AttachOwnGfx(const std::shared_ptr<IGfxScene2D>& scene)
{
    CBaseScene2D::AttachOwnGfx(scene);
    if (m_narrowFrame)
        m_narrowFrame->AttachGfxTo(scene);
    if (m_background)
    {
        // Out of the scene's graphics scene (once), into the given one.
        const std::shared_ptr<CGfxObject> image = std::dynamic_pointer_cast<CGfxObject>(m_background);
        if (m_gfxScene)
            m_gfxScene->RemoveObject(image);
        // A null scene leaves the image detached.
        if (scene)
            scene->AddObject(image);
    }
}
} // namespace Tarvo
