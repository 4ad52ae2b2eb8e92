/*
 * Shows a texture on a widget through a 2D image and, for the animated kinds, runs its playback.
 * An image is made when the widget is created or loaded, or when a texture name is set later, so
 * code that uses it first checks that it exists. Setters write the named property, and
 * OnPropertyChange brings the image up to date. Update polls the image for loops and ends and
 * turns them into hooks, triggers and actions. The playback state is saved as one word that
 * InitImage applies, so the custom data has to be read before OnLoad for it to take effect.
 */
#include "widgets/Panel.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxWideImage2D.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/CustomData.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/HierarchyRoot.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
constexpr const char* kPanelTextureDescription = "Name of the image file to be used as a texture for this object.";
constexpr const char* kBlendDescription = "The texture will blend with the background using the selected method.";
using WidgetFields::kBlendModeEditorOption;
constexpr uint32_t kFileNameFieldFlag = kFieldFileName;

const std::array<float, 4> kWholeTexture{0.0f, 0.0f, 1.0f, 1.0f};
} // namespace

// The values are gathered anew at each call into a member, so the returned reference shows the
// coordinates of the latest call. Their order, left, top, right, bottom, is the one in which
// CPanel::ConfigureImage passes them to SetTextureRect.
const std::array<float, 4>& CUVPanel::GetTextureCoords() const
{
    m_coords = {m_left, m_top, m_right, m_bottom};
    return m_coords;
}

namespace
{

void AddBlendField(const std::shared_ptr<CClassTypeInfo>& type, const std::shared_ptr<CClassField>& made)
{
    // The options are set on the field that AddField returns, not on the one passed in.
    const std::shared_ptr<CClassField> field = type->AddField(made);
    SetFieldIntOption(field, kBlendModeEditorOption);
    SetFieldListProvider(field, &EnumListProvider<EEnumList::BlendMode>);
    SetFieldDescription(field, kBlendDescription);
}

} // namespace

// ---- CPanel

TARVO_IMPLEMENT_CLASS(CPanel, 0)

bool CPanel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetDefaultFieldGroup("Graphics");
    AddImageFileField(type, CreateClassField("", "Texture Name", &CPanel::m_textureName), kPanelTextureDescription);
    AddBlendField(type, CreateClassField("", "Alpha Blend Mode", &CPanel::m_alphaBlendMode));
    SetFieldDescription(type->AddField(CreateClassField("", "Preview Frame", &CPanel::m_previewFrame)),
                        "If the texture used in this object is animated (e.g. stop motion <i>.kelmimage</i> file), "
                        "the frame specified by this number is used for previews.");
    // Looped, Autostart and Autostart Once are separate bits of m_objectFlags, not members of
    // their own.
    SetFieldDescription(type->AddField(CreateClassFlagField("", "Looped", &CPanel::m_objectFlags, kLoopedFlag)),
                        "If the texture used in this object is animated (e.g. stop motion <i>.kelmimage</i> file), "
                        "selecting this flag will make it play in an endless loop.");
    SetFieldDescription(
        type->AddField(CreateClassFlagField("", "Autostart", &CPanel::m_objectFlags, kAutostartFlag)),
        "If the texture used in this object is animated (e.g. stop motion <i>.kelmimage</i> file), selecting this "
        "flag will make it play automatically.");
    SetFieldDescription(
        type->AddField(CreateClassFlagField("", "Autostart Once", &CPanel::m_objectFlags, kAutostartOnceFlag)),
        "Select to clear autostart flag after first invoke.");
    AddActionListField(type, "OnPlay");
    AddActionListField(type, "OnEnd");
    AddActionListField(type, "OnLoop");
    SetDefaultFieldGroup("");
    type->AddFunction(CreateFunctionDef("Play", &CPanel::Play, 0));
    type->AddFunction(CreateFunctionDef("Stop", &CPanel::Stop, 0));
    // "OnLoop" and "OnEnd" exist both as triggers and as the action lists added above, and both
    // are fired. The action list "OnPlay" goes with the trigger "OnStart", while "OnStop" has no
    // list.
    for (const char* trigger : {"OnStart", "OnStop", "OnLoop", "OnEnd"})
        type->AddTrigger(CreateTriggerDef<void()>(trigger));
    return true;
}

CPanel::CPanel()
{
    // On from the start, so a panel that only has Autostart selected plays by itself just the
    // first time its location is entered.
    m_objectFlags |= kAutostartOnceFlag;
}

CPanel::~CPanel() = default;

// Falls back to the name as it was entered when there is no current CKelm or the lookup fails, so
// a name that cannot be resolved still reaches the image.
std::string CPanel::ResolveTextureName() const
{
    std::string resolved;
    CKelm* kelm = CKelm::GetCurrent();
    if (kelm && !m_textureName.empty() && kelm->ResolveMovieFile(m_textureName, resolved, 6))
        return resolved;
    return m_textureName;
}

// Needs an existing m_image. It pushes the panel's whole state to the image, so it serves a new
// image as well as one that is reused.
void CPanel::ConfigureImage(const std::string& texture, bool copyPreviewAtOnce)
{
    m_image->SetBlendMode(m_alphaBlendMode);
    m_image->SetColor(GetGlobalColor());
    // The qualified calls always take the size from CWidget, even if a derived class has its own
    // GetWidth or GetHeight.
    m_image->SetSize(CWidget::GetWidth(), CWidget::GetHeight());
    m_image->SetTextureName(texture);
    const std::array<float, 4>& coords = GetTextureCoords();
    m_image->SetTextureRect(coords[0], coords[1], coords[2], coords[3]);
    m_image->SetVisible(IsVisible());
    m_image->SetFrame(int(m_previewFrame));
    // Reads back the frame the image reports after SetFrame, with a negative one stored as 0
    // because the field is unsigned. InitImage passes false, since it sets another frame
    // afterwards and reads that one back itself.
    if (copyPreviewAtOnce)
        m_previewFrame = unsigned(std::max(m_image->GetFrame(), 0));
    m_image->SetNoTextureClamp(GetNoTextureClamp());
}

std::shared_ptr<IGfxImage2D> CPanel::CreatePanelImage()
{
    return AddImage2D();
}

void CPanel::InitImage()
{
    const std::string texture = ResolveTextureName();
    if (texture.empty())
        return;
    if (!m_image)
        m_image = CreatePanelImage();
    if (!m_image)
        return;
    ConfigureImage(texture, false);
    // The image is started directly, not through CPanel::Play, so restoring a saved animation
    // fires neither "OnStart" nor "OnPlay" and does not rewind.
    if (m_animationState & kStatePlaying)
        m_image->Play((m_animationState & kStateLooped) != 0);
    if (m_animationState & kStatePaused)
        m_image->Pause();
    // The saved frame is set last, after Play and Pause, and replaces the preview frame that
    // ConfigureImage set.
    m_image->SetFrame(int(m_animationState & kStateFrameMask));
    m_previewFrame = unsigned(std::max(m_image->GetFrame(), 0));
}

void CPanel::SetTextureName(const std::string& name)
{
    // The text has to match the field name given in RegisterFields; OnPropertyChange compares
    // against the same name.
    SetPropertyValue(*this, "Texture Name", name);
}

void CPanel::SetLooped(bool looped)
{
    SetPropertyValue(*this, "Looped", looped);
}

// False as well when the panel is in no hierarchy or the root is not a CHierarchyRoot.
bool CPanel::IsFirstEnter() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const auto root = hierarchy ? std::dynamic_pointer_cast<CHierarchyRoot>(hierarchy->GetRoot()) : nullptr;
    return root && root->IsFirstEnter();
}

// Climbs to the topmost ancestor that is a CVisibleObject, stepping over parents that are not.
// Only that object's own flag counts, so a hidden parent in between does not change the answer.
// Without such an ancestor the panel's own flag decides.
bool CPanel::IsRootVisible() const
{
    const CVisibleObject* root = this;
    for (std::shared_ptr<CHierarchyObject> up = GetParentObject(); up; up = up->GetParentObject())
        if (const auto* visible = dynamic_cast<const CVisibleObject*>(up.get()))
            root = visible;
    return root->GetVisibleFlag();
}

void CPanel::SetAlphaBlendMode(int mode)
{
    SetPropertyValue(*this, "Alpha Blend Mode", mode);
}

// A call during playback does nothing: no rewind and no second "OnStart". Otherwise the animation
// begins at frame 0, and the events fire once the image has been started.
void CPanel::Play()
{
    if (!m_image || m_image->IsPlaying())
        return;
    m_image->SetFrame(0);
    m_image->Play(IsLooped());
    FireAnimationStart();
}

// Fires nothing itself. "OnStop" comes from FireAnimationEnd, which runs when Update finds the
// image ended or FastForward cuts the animation short.
void CPanel::Stop()
{
    if (m_image && m_image->IsPlaying())
        m_image->Stop();
}

bool CPanel::IsPlaying() const
{
    return m_image && m_image->IsPlaying();
}

void CPanel::SetFrame(unsigned frame)
{
    if (m_image)
        m_image->SetFrame(int(frame));
}

bool CPanel::JumpToAnimationTime(float seconds)
{
    if (!m_image)
        return false;
    const int frame = m_image->GetFrameAtTime(seconds);
    // With 10 frames, 0 to 9 are accepted; a time that leads to frame 10 or to a negative frame
    // returns false and leaves the current frame alone.
    if (frame < 0 || frame >= m_image->GetFrameCount())
        return false;
    m_image->SetFrame(frame);
    return true;
}

unsigned CPanel::GetFrameCount() const
{
    // A negative count from the image becomes 0 instead of wrapping to a huge unsigned number.
    return m_image ? unsigned(std::max(m_image->GetFrameCount(), 0)) : 0u;
}

void CPanel::FitSizeToTexture()
{
    if (!m_image)
        return;
    SetHeight(m_image->GetTextureHeight());
    SetWidth(m_image->GetTextureWidth());
}

const std::array<float, 4>& CPanel::GetTextureCoords() const
{
    return kWholeTexture;
}

bool CPanel::ApplyCreationDefaults()
{
    // The exact class name is compared, so a derived class such as CUVPanel does not get "No
    // Input" here and the result is false.
    if (GetClassName() != "CPanel")
        return false;
    SetPropertyValue(*this, "No Input", true);
    return true;
}

// The three Fire methods keep one order: the class's own hook, then the triggers, then the action
// list of the property.
void CPanel::FireAnimationStart()
{
    OnAnimationStart();
    FireTrigger("OnStart");
    FireActionsOfProperty("OnPlay");
}

void CPanel::FireAnimationEnd()
{
    OnAnimationEnd();
    // Reaching the end also counts as stopping, so "OnStop" follows "OnEnd" at once.
    FireTrigger("OnEnd");
    FireTrigger("OnStop");
    FireActionsOfProperty("OnEnd");
}

void CPanel::FireAnimationLoop()
{
    OnAnimationLoop();
    FireTrigger("OnLoop");
    FireActionsOfProperty("OnLoop");
}

// A looped animation does not count as busy, because it has no end that could be waited for.
bool CPanel::IsAnimationBusy() const
{
    return !IsLooped() && IsPlaying();
}

bool CPanel::IsBusy() const
{
    return IsAnimationBusy() || CWidget::IsBusy();
}

// Leaves the panel as if the animation had run out: stopped, on its last frame, with the end
// events fired. Looped animations go on untouched.
void CPanel::FastForward()
{
    CWidget::FastForward();
    if (!IsAnimationBusy())
        return;
    // m_image needs no test here: IsAnimationBusy is true only when IsPlaying found an image.
    m_image->Stop();
    // The last of 10 frames is 9; the lower limit keeps an image without frames at 0 instead of
    // -1.
    m_image->SetFrame(std::max(m_image->GetFrameCount() - 1, 0));
    FireAnimationEnd();
}

void CPanel::Update(float timeStep)
{
    CWidget::Update(timeStep);
    if (!m_image)
        return;
    if (m_image->HasLooped())
        FireAnimationLoop();
    // The image is tested again because the loop handlers just fired may have cleared the texture
    // name, which resets m_image.
    if (m_image && m_image->HasEnded())
        FireAnimationEnd();
}

// Packs the frame and the three playback flags into one word. Zero stands for an unlooped image at
// rest on frame 0 or for no image, and SaveCustomData then writes no chunk. A stopped image that
// is looped or on a later frame still gives a nonzero word.
uint32_t CPanel::GetAnimationStateWord() const
{
    if (!m_image)
        return 0;
    const bool playing = m_image->IsPlaying();
    const bool paused = m_image->IsPaused();
    const bool looped = m_image->IsLooped();
    const uint32_t frame = uint32_t(std::max(m_image->GetFrame(), 0));
    if (!playing && !paused && !looped && frame == 0)
        return 0;
    return (frame & kStateFrameMask) | (looped ? kStateLooped : 0) | (paused ? kStatePaused : 0) |
           (playing ? kStatePlaying : 0);
}

bool CPanel::SaveCustomData(const std::shared_ptr<IStreamWriter>& writer)
{
    CWidget::SaveCustomData(writer);
    const uint32_t state = GetAnimationStateWord();
    if (state == 0)
        return true;
    const uint32_t start = WriteChunkBegin(kStateChunkTag, writer);
    writer->WriteU32(state);
    // The size is that of the one state word; LoadCustomData accepts nothing shorter.
    WriteChunkEnd(start, 4, writer);
    return true;
}

bool CPanel::LoadCustomData(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer)
{
    CWidget::LoadCustomData(reader, replacer);
    const uint32_t size = ReadChunkBegin(kStateChunkTag, reader);
    // No chunk is the normal case for a panel saved at rest, so this is a success and
    // m_animationState stays as it was.
    if (size == 0)
        return true;
    // The reader goes on after the whole chunk, whatever its size: taking
    // only the state word out of a chunk of another size left what a derived
    // class saved behind it (the diary's objectives) to be read from the
    // wrong place.
    const uint32_t body = reader->GetPosition();
    // The comparison comes first because the unsigned subtraction would wrap if the position were
    // beyond the end.
    const uint32_t left = reader->GetSize() > body ? reader->GetSize() - body : 0;
    uint32_t state = 0;
    if (size >= 4 && reader->ReadU32(state) == 4)
        m_animationState = state;
    else
        TARVO_LOG_ERROR(0, "%s: the saved animation state is damaged (%u bytes, %u left); the panel keeps its own",
                        GetFullName().c_str(), size, left);
    // Seeking from the start of the body makes the result independent of how much was read above.
    // The smaller of the two sizes keeps the position inside the stream: a chunk that claims 100
    // bytes with 20 left ends at body + 20.
    reader->Seek(body + std::min(size, left));
    return true;
}

void CPanel::EnterLocation()
{
    CWidget::EnterLocation();
    if ((m_objectFlags & kAutostartFlag) == 0)
        return;
    Play();
    // Only the Autostart bit is cleared, and directly in the flags, so later visits do not start
    // the animation while "Autostart Once" stays selected.
    if (m_objectFlags & kAutostartOnceFlag)
        m_objectFlags &= ~kAutostartFlag;
}

void CPanel::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    // While loading, the image is left to OnLoad, so that the state read by LoadCustomData can be
    // applied to it.
    if (!loading)
        InitImage();
}

void CPanel::OnLoad()
{
    CWidget::OnLoad();
    InitImage();
}

void CPanel::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    // Nothing below reacts to the position, which a move changes every
    // frame: that field goes straight on to the base, and the other fields'
    // reactions are out of line, so that the move's path sets up no frame
    // for them.
    if (IsStaticFieldRef(s_positionField, field))
        return CWidget::OnPropertyChange(field);
    // The base class handles the change first, so the reactions below work on a widget that is
    // already up to date.
    CWidget::OnPropertyChange(field);
    const auto reactByName = [this](const std::shared_ptr<CClassField>& named) __attribute__((noinline))
    {
        // A name with an image swaps the texture, a name without one creates and fully configures
        // an image, and an empty name removes the image. Without name and image nothing happens.
        if (IsFieldNamed(named, "Texture Name"))
        {
            const std::string texture = ResolveTextureName();
            if (!texture.empty() && m_image)
                m_image->SetTextureName(texture);
            else if (!texture.empty())
            {
                m_image = CreatePanelImage();
                if (m_image)
                    ConfigureImage(texture, true);
            }
            else if (m_image)
            {
                // The image is taken off the widget first, while m_image still refers to it.
                RemoveImage2D(m_image);
                m_image.reset();
            }
        }
        // Also ends the call when the image has just been removed above.
        if (!m_image)
            return;
        if (IsFieldNamed(named, "Width") || IsFieldNamed(named, "Height"))
            m_image->SetSize(CWidget::GetWidth(), CWidget::GetHeight());
        else if (IsFieldNamed(named, "Alpha Blend Mode"))
            m_image->SetBlendMode(m_alphaBlendMode);
        else if (IsFieldNamed(named, "Preview Frame"))
        {
            m_image->SetFrame(int(m_previewFrame));
            // The field takes back the frame the image reports, so it shows what is displayed and
            // not just the number entered.
            m_previewFrame = unsigned(std::max(m_image->GetFrame(), 0));
        }
        else if (IsFieldNamed(named, "Looped"))
            m_image->SetLooped(IsLooped());
    };
    reactByName(field);
}

// ---- CUVPanel

TARVO_IMPLEMENT_CLASS(CUVPanel, 0)

bool CUVPanel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    struct SCoord
    {
        const char* name;
        float CUVPanel::*member;
        const char* description;
    };
    // Each name has to begin with "Coords (", because CUVPanel::OnPropertyChange recognises the
    // four fields by that prefix.
    static const SCoord kCoords[] = {
        {"Coords (Top)", &CUVPanel::m_top, "The coordinates of the texture on the top of the frame."},
        {"Coords (Bottom)", &CUVPanel::m_bottom, "The coordinates of the texture on the bottom of the frame."},
        {"Coords (Left)", &CUVPanel::m_left, "The coordinates of the texture on the left of the frame."},
        {"Coords (Right)", &CUVPanel::m_right, "The coordinates of the texture on the right of the frame."},
    };
    for (const SCoord& coord : kCoords)
    {
        const std::shared_ptr<CClassField> field = type->AddField(CreateClassField("", coord.name, coord.member));
        SetFieldPrecision(field, 4);
        SetFieldStep(field, 0.05f);
        SetFieldDescription(field, coord.description);
    }
    SetFieldDescription(type->AddField(CreateClassField("", "No Texture Clamp", &CUVPanel::m_noTextureClamp)),
                        "When this flag is set, the texture will be tiled if the coordinates difference in a pair "
                        "is greater than 1.");
    return true;
}

void CUVPanel::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (!m_image || !field)
        return;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix. A
    // change to one coordinate sends the whole rectangle.
    if (field->GetName().rfind("Coords (", 0) == 0)
        m_image->SetTextureRect(m_left, m_top, m_right, m_bottom);
    else if (IsFieldNamed(field, "No Texture Clamp"))
        m_image->SetNoTextureClamp(m_noTextureClamp);
}

// ---- CWidePanel

TARVO_IMPLEMENT_CLASS(CWidePanel, 0)

bool CWidePanel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetDefaultFieldGroup("Graphics");
    ApplyFieldFlags(AddImageFileField(type, CreateClassField("", "Texture Name", &CWidePanel::m_textureName),
                                      kPanelTextureDescription),
                    kFileNameFieldFlag | 0x20000);
    AddBlendField(type, CreateClassField("", "Alpha Blend Mode", &CWidePanel::m_alphaBlendMode));
    SetDefaultFieldGroup("");
    return true;
}

CWidePanel::CWidePanel() = default;
CWidePanel::~CWidePanel() = default;

void CWidePanel::SetTextureName(const std::string& name)
{
    SetPropertyValue(*this, "Texture Name", name);
}

void CWidePanel::SetAlphaBlendMode(int mode)
{
    SetPropertyValue(*this, "Alpha Blend Mode", mode);
}

void CWidePanel::FitSizeToTexture()
{
    if (!m_image)
        return;
    SetHeight(m_image->GetTextureHeight());
    SetWidth(m_image->GetTextureWidth());
}

bool CWidePanel::ApplyCreationDefaults()
{
    // As in CPanel, only the exact class gets the default, not classes derived from it.
    if (GetClassName() != "CWidePanel")
        return false;
    SetPropertyValue(*this, "No Input", true);
    return true;
}

// Needs an existing m_image. Unlike CPanel::ConfigureImage, it passes the texture name on without
// resolving it and sets neither a frame nor a texture rectangle.
void CWidePanel::ConfigureImage()
{
    m_image->SetBlendMode(m_alphaBlendMode);
    m_image->SetColor(GetGlobalColor());
    m_image->SetSize(GetWidth(), GetHeight());
    m_image->SetTextureName(m_textureName);
    m_image->SetVisible(IsVisible());
}

void CWidePanel::InitImage()
{
    // An empty name leaves an existing image alone; removing it is done in OnPropertyChange.
    if (m_textureName.empty())
        return;
    if (!m_image)
        m_image = AddWideImage2D();
    if (m_image)
        ConfigureImage();
}

void CWidePanel::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    if (!loading)
        InitImage();
}

void CWidePanel::OnLoad()
{
    CWidget::OnLoad();
    InitImage();
}

void CWidePanel::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (IsFieldNamed(field, "Texture Name"))
    {
        // The last branch covers a panel without an image: InitImage creates and configures one
        // for a new name and returns at once for an empty one.
        if (m_textureName.empty() && m_image)
        {
            RemoveImage2D(m_image);
            m_image.reset();
        }
        else if (m_image)
            m_image->SetTextureName(m_textureName);
        else
            InitImage();
    }
    // The size and the blend mode need no handling without an image, since ConfigureImage applies
    // both when one is made.
    if (!m_image)
        return;
    if (IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height"))
        m_image->SetSize(GetWidth(), GetHeight());
    else if (IsFieldNamed(field, "Alpha Blend Mode"))
        m_image->SetBlendMode(m_alphaBlendMode);
}

void RegisterPanelClasses()
{
    CPanel::GetStaticTypeInfo();
    CUVPanel::GetStaticTypeInfo();
    CWidePanel::GetStaticTypeInfo();
}
} // namespace Tarvo
