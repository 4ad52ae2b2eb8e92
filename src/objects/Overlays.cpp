/*
 * Shows a line of text or a picture in a 2D scene by copying an object's fields into one drawable.
 * Creation or loading pushes the whole set of settings at once; after that, OnPropertyChange
 * pushes just the setting whose field name it recognises. The text's size goes the other way: it
 * is read back from the drawable and stored as the object's width and height. Initialize has to
 * come first, since settings are skipped while there is no drawable. The fade test phase is the
 * one piece of state shared between objects.
 */
#include "objects/Overlays.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxText2D.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
namespace
{
constexpr const char* kTextureSource = "Objects/TextureOverlay";
constexpr uint32_t kFontNameFlag = kFieldFontName;
constexpr uint32_t kDictionaryKeyFlag = kFieldDisplayText;

// The phase FadeTest advances, shared by every texture overlay.
float s_fadeTestPhase = 0.0f;

// The pivot, gizmo and bounding rectangle that editor hierarchies show when
// editor helpers are on.
void AddEditorHelpers(CHierarchyObject2D& object, const std::shared_ptr<IHierarchy>& hierarchy)
{
    if (!CHierarchyObject2D::ShowsEditorHelpers(hierarchy))
        return;
    object.AddHelper(CHierarchyObject2D::kFirstHitHelperKind, CHierarchyObject2D::kPivot);
    object.AddHelper(CHierarchyObject2D::kGizmoHelperKind, CHierarchyObject2D::kGizmo);
    object.AddHelper(CHierarchyObject2D::kBoundsHelperKind, CHierarchyObject2D::kBoundingRectangle);
}

// One of the four texture coordinates, named "Coords" + side.
template <class C>
void AddCoordField(const std::shared_ptr<CClassTypeInfo>& type, const char* side, float C::*member)
{
    // The side carries its own space and brackets, so " (Top)" gives "Coords (Top)".
    // CTextureOverlay::OnPropertyChange compares against these full names, so both places have to
    // change together.
    const std::shared_ptr<CClassField> field =
        type->AddField(CreateClassField("", std::string("Coords") + side, member));
    SetFieldDescription(field, "Texture coordinates");
    SetFieldPrecision(field, 4);
    SetFieldStep(field, 0.05f);
}
} // namespace

// ---- CTextOverlay

TARVO_IMPLEMENT_CLASS(CTextOverlay, 0)

bool CTextOverlay::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Space Width", &CTextOverlay::m_spaceWidth)),
                        "Specifies the spacing between characters.");
    SetFieldDescription(ApplyFieldFlags(type->AddField(CreateClassField("", "Font Name", &CTextOverlay::m_fontName)),
                                        kFontNameFlag),
                        "Specifies font name to use for rendering, as defined in the font script.");
    SetFieldDescription(ApplyFieldFlags(type->AddField(CreateClassField("", "Caption", &CTextOverlay::m_caption)),
                                        kDictionaryKeyFlag),
                        "Select a key from the dictionary to allow this object to display localized text.");
    return true;
}

CTextOverlay::CTextOverlay() = default;
CTextOverlay::~CTextOverlay() = default;

std::string CTextOverlay::GetLocalizedCaption() const
{
    return TranslateText(m_caption);
}

void CTextOverlay::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyObject2D::Initialize(hierarchy);
    m_text = AddText2D();
    AddEditorHelpers(*this, hierarchy);
}

void CTextOverlay::Destroy()
{
    CHierarchyObject2D::Destroy();
    // From here on, late calls such as UpdateVisibility or RefreshLocalizedTexts find no drawable
    // and leave it alone.
    m_text.reset();
}

void CTextOverlay::OnCreate(bool loading)
{
    CHierarchyObject2D::OnCreate(loading);
    // Done for new and loaded objects alike, because both need their caption translated again when
    // the language changes.
    RegisterForLocaleRefresh();
    // A loaded object is left to OnLoad, which applies the text after the base class has done its
    // part of the loading; applying it here could still use the default field values.
    if (!loading)
        ApplyTextProperties();
}

void CTextOverlay::OnLoad()
{
    CHierarchyObject2D::OnLoad();
    ApplyTextProperties();
}

void CTextOverlay::ApplyTextProperties()
{
    if (!m_text)
        return;
    m_text->SetText(GetLocalizedCaption());
    m_text->SetFontName(m_fontName);
    m_text->SetSpaceWidth(m_spaceWidth);
    // Measured only after text, font and spacing are set, since the width depends on all three.
    // Measuring earlier would give the object the size of its former text.
    SetWidth(m_text->GetTextWidth());
    SetHeight(m_text->GetFontHeight());
    m_text->SetColor(GetGlobalColor());
    m_text->SetVisible(IsVisible());
}

void CTextOverlay::Update(float timeStep)
{
    CHierarchyObject2D::Update(timeStep);
    if (!m_text)
        return;
    // Property edits and language refreshes change the text without resizing the object, so their
    // new size arrives here, at the next update.
    SetWidth(m_text->GetTextWidth());
    SetHeight(m_text->GetFontHeight());
}

void CTextOverlay::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject2D::OnPropertyChange(field);
    if (!m_text || !field)
        return;
    // The member already holds the new value, so only the drawable has to catch up. The names must
    // match those given at registration: after a rename on one side only, an edit would not reach
    // the drawable from here.
    const std::string& name = field->GetName();
    if (name == "Font Name")
        m_text->SetFontName(m_fontName);
    else if (name == "Space Width")
        m_text->SetSpaceWidth(m_spaceWidth);
    else if (name == "Caption")
        m_text->SetText(GetLocalizedCaption());
    else if (name == "Color")
        m_text->SetColor(GetGlobalColor());
}

void CTextOverlay::UpdateVisibility()
{
    if (m_text)
        m_text->SetVisible(IsVisible());
}

void CTextOverlay::ResizeWithAnchor(vec2 /*globalDelta*/, int /*handle*/) {}

void CTextOverlay::ApplyColorToGfx()
{
    CHierarchyObject2D::ApplyColorToGfx();
    if (m_text)
        m_text->SetColor(GetGlobalColor());
}

void CTextOverlay::RefreshLocalizedTexts()
{
    CHierarchyObject2D::RefreshLocalizedTexts();
    // Only the text is replaced. Font, spacing and colour do not depend on the language, and the
    // new width is picked up by Update.
    if (m_text)
        m_text->SetText(GetLocalizedCaption());
}

// ---- CTextureOverlay

TARVO_IMPLEMENT_CLASS(CTextureOverlay, 0)

bool CTextureOverlay::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddImageFileField(type, CreateClassField("", "Texture Name", &CTextureOverlay::m_textureName),
                      "Name of the image file to be used as a texture for this object.");
    // Reads from the inside out: the field is added, flagged as enumerated, given its editor
    // option and description, and last the provider that lists the blend modes. The value itself
    // stays a plain int.
    SetFieldListProvider(
        SetFieldDescription(
            SetFieldIntOption(ApplyFieldFlags(type->AddField(CreateClassField("", "Alpha Blend Mode",
                                                                              &CTextureOverlay::m_alphaBlendMode)),
                                              kFieldEnumerated),
                              WidgetFields::kBlendModeEditorOption),
            "The texture will blend with the background using the selected method."),
        &EnumListProvider<EEnumList::BlendMode>);
    AddImageFileField(type, CreateClassField("", "Color texture", &CTextureOverlay::m_colorTexture),
                      "Name of the image file to be used as a color texture for this object.");
    AddCoordField(type, " (Top)", &CTextureOverlay::m_top);
    AddCoordField(type, " (Bottom)", &CTextureOverlay::m_bottom);
    AddCoordField(type, " (Left)", &CTextureOverlay::m_left);
    AddCoordField(type, " (Right)", &CTextureOverlay::m_right);
    type->AddFunction(CreateFunctionDef("FadeTest", &CTextureOverlay::FadeTest, 0));
    return true;
}

CTextureOverlay::CTextureOverlay() = default;
CTextureOverlay::~CTextureOverlay() = default;

float CTextureOverlay::GetFadeTestPhase()
{
    return s_fadeTestPhase;
}

void CTextureOverlay::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyObject2D::Initialize(hierarchy);
    m_image = AddImage2D();
    AddEditorHelpers(*this, hierarchy);
}

void CTextureOverlay::Destroy()
{
    CHierarchyObject2D::Destroy();
    m_image.reset();
}

void CTextureOverlay::OnCreate(bool loading)
{
    CHierarchyObject2D::OnCreate(loading);
    if (!loading)
        ApplyTextureProperties();
}

void CTextureOverlay::OnLoad()
{
    CHierarchyObject2D::OnLoad();
    ApplyTextureProperties();
}

void CTextureOverlay::ApplyVisibility()
{
    // Without a picture the image drawable draws a plain quad in the
    // overlay's colour.
    if (m_image)
        m_image->SetVisible(IsVisible());
}

void CTextureOverlay::ApplyTextureProperties()
{
    if (!m_image)
        return;
    // The size goes from the object to the image here, the reverse of the text overlay, so a width
    // set by hand stays.
    m_image->SetSize(GetWidth(), GetHeight());
    m_image->SetTextureName(m_textureName);
    ApplyVisibility();
    m_image->SetBlendMode(m_alphaBlendMode);
    // The order is left, top, right, bottom, unlike the order in which the fields are registered.
    // With the defaults 0, 0, 1, 1 the whole texture is shown.
    m_image->SetTextureRect(m_left, m_top, m_right, m_bottom);
    m_image->SetColor(GetGlobalColor());
}

void CTextureOverlay::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject2D::OnPropertyChange(field);
    if (!m_image || !field)
        return;
    const std::string& name = field->GetName();
    // "Width", "Height" and "Color" are not registered by this class, but changes to inherited
    // fields arrive here too and have to reach the image.
    if (name == "Width" || name == "Height")
        m_image->SetSize(GetWidth(), GetHeight());
    else if (name == "Texture Name")
        m_image->SetTextureName(m_textureName);
    else if (name == "Alpha Blend Mode")
        m_image->SetBlendMode(m_alphaBlendMode);
    else if (name == "Color")
        m_image->SetColor(GetGlobalColor());
    else if (name == "Color texture")
        LogWarning(kTextureSource, __LINE__, "Tarvo::CTextureOverlay::OnPropertyChange", 0,
                   "SetColorTexture is deprecated!");
    else if (name == "Coords (Top)" || name == "Coords (Bottom)" || name == "Coords (Left)" ||
             name == "Coords (Right)")
        m_image->SetTextureRect(m_left, m_top, m_right, m_bottom);
}

void CTextureOverlay::UpdateVisibility()
{
    ApplyVisibility();
}

void CTextureOverlay::ApplyColorToGfx()
{
    CHierarchyObject2D::ApplyColorToGfx();
    if (m_image)
        m_image->SetColor(GetGlobalColor());
}

void CTextureOverlay::FadeTest()
{
    // The first call moves the phase from 0 to 0.05 and gives v of about 0.05; after 31 calls the
    // phase is 1.55 and v is almost 1, and near call 63 it is back close to 0. Because the phase
    // is shared, calling this in turn on two overlays makes each of them step by 0.1.
    s_fadeTestPhase += 0.05f;
    const float v = std::fabs(std::sin(s_fadeTestPhase));
    // The colour is set through the reflected property, not by writing a member. Without a shared
    // self or a "Color" property the colour stays as it is, though the phase has already moved on.
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    const std::shared_ptr<IProperty> property = self ? self->FindProperty("Color", std::string()) : nullptr;
    if (property)
        property->SetValue(color(v, v, v, v));
}
} // namespace Tarvo
