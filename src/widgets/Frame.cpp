/*
 * Keeps a frame's images in step with its texture names, then places them. Creation and loading
 * run the same path: piece images, background, Layout, and Layout ends by moving the decorators'
 * targets. A property change redoes just the part it touches before laying out again. Decorators
 * also work from the other side: when created or edited, one looks up its parents for the nearest
 * frame and has it apply the decorator. A piece index selects the same piece in names, records,
 * sizes and images, so these must keep one order.
 */
#include "widgets/Frame.h"

#include "gfx/GfxImage2D.h"
#include "kernel/Matrix4.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/TypeInfo.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
namespace
{
constexpr const char* kTextureDescription = "Name of the image file to be used as a texture.";

// The named places of "Positioning": the corner in bits 0-3, the kind in bits
// 4-7 (0x10 a left or right edge, 0x20 a top or bottom edge, 0x30 the corner
// alone), 0x100 an offset in percent.
struct SPositioningName
{
    int value;
    const char* name;
};
// 289 is 0x121: 0x100 for percent, 0x20 for a top or bottom edge and 1 for the corner, hence "Top
// Edge From Left Percent"; without the 0x100 it is 33, the same place with a plain offset. The
// corner digit tells the end the offset is measured from: 1 top left, 2 top right, 3 bottom left,
// 4 bottom right.
constexpr SPositioningName kPositioningNames[] = {
    {49, "Top Left Corner"},
    {50, "Top Right Corner"},
    {51, "Bottom Left Corner"},
    {52, "Bottom Right Corner"},
    {33, "Top Edge From Left"},
    {289, "Top Edge From Left Percent"},
    {34, "Top Edge From Right"},
    {290, "Top Edge From Right Percent"},
    {35, "Bottom Edge From Left"},
    {291, "Bottom Edge From Left Percent"},
    {36, "Bottom Edge From Right"},
    {292, "Bottom Edge From Right Percent"},
    {17, "Left Edge From Top"},
    {273, "Left Edge From Top Percent"},
    {19, "Left Edge From Bottom"},
    {275, "Left Edge From Bottom Percent"},
    {18, "Right Edge From Top"},
    {274, "Right Edge From Top Percent"},
    {20, "Right Edge From Bottom"},
    {276, "Right Edge From Bottom Percent"},
};

// "..." and the frame decorator classes, for the "Frame Decorators" editor list.
std::shared_ptr<CDropDownList> ListFrameDecoratorClasses()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(kTypeIdString);
    if (list)
        FillClassDropDownList(list, "CFrameDecorator");
    return list;
}

std::shared_ptr<CDropDownList> CreatePositioningList()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(kTypeIdInt32);
    if (!list)
        return nullptr;
    for (const SPositioningName& entry : kPositioningNames)
        list->AddItem(entry.value, entry.name);
    return list;
}

// The piece whose " Texture" field this is (-1 for other fields).
int PieceOfTextureField(const std::shared_ptr<CClassField>& field)
{
    // The compared name is built as in RegisterFields, so the two must change together. A null
    // field fails the loop condition at once and gives -1.
    for (int piece = 0; field && piece < kFramePieceCount; ++piece)
        if (field->GetName() == std::string(GetFramePieceName(piece)) + " Texture")
            return piece;
    return -1;
}
} // namespace

// ---- CFrame

TARVO_IMPLEMENT_CLASS(CFrame, 0)

bool CFrame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using Record = SPiece* CFrame::*;
    // Entry i must name the member that points at m_pieces[i]: the fields write through it while
    // Piece(i) reads the array, and a swapped pair would give one piece another's texture.
    static const Record kRecords[kFramePieceCount] = {&CFrame::m_piece0, &CFrame::m_piece1, &CFrame::m_piece2,
                                                      &CFrame::m_piece3, &CFrame::m_piece4, &CFrame::m_piece5,
                                                      &CFrame::m_piece6, &CFrame::m_piece7};
    SetDefaultFieldGroup("Graphics");
    type->AddField(CreateClassField("", "Margin", &CFrame::m_margin));
    for (int piece = 0; piece < kFramePieceCount; ++piece)
    {
        const std::string name = GetFramePieceName(piece);
        AddImageFileField(type, CreateClassField("", name + " Texture", kRecords[piece], &SPiece::texture),
                          kTextureDescription);
        type->AddField(CreateClassField("", name + " Size", kRecords[piece], &SPiece::size));
    }
    AddImageFileField(type, CreateClassField("", "Background Texture", &CFrame::m_backgroundTexture),
                      kTextureDescription);
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", "Frame Decorators")), kFieldDropDown),
                         &ListFrameDecoratorClasses);
    SetDefaultFieldGroup("");
    return true;
}

CFrame::CFrame() = default;
CFrame::~CFrame() = default;

bool CFrame::ApplyCreationDefaults()
{
    if (GetClassName() != "CFrame")
        return false;
    SetPropertyValue(*this, "No Input", true);
    return true;
}

// Brings one image into line with its record: no texture removes it, a first texture adds it, a
// later one reuses it. With fitSize the record takes the texture's size; without it the stored
// size stands.
void CFrame::UpdatePiece(int piece, bool fitSize)
{
    std::shared_ptr<IGfxImage2D>& image = m_pieceImages[size_t(piece)];
    SPiece& record = Piece(piece);
    if (record.texture.empty())
    {
        if (image)
            RemoveImage2D(image);
        image.reset();
        return;
    }
    if (!image)
        image = AddImage2D();
    if (!image)
        return;
    image->SetTextureName(record.texture);
    // Read after SetTextureName, as the width and height must be those of the texture just named.
    if (fitSize)
        record.size = vec2(image->GetTextureWidth(), image->GetTextureHeight());
    image->SetBlendMode(1);
    image->SetColor(GetGlobalColor());
    image->SetSize(record.size.x, record.size.y);
    image->SetVisible(IsVisible());
}

void CFrame::UpdatePieces()
{
    // No fitting here, so the sizes stored in the records survive a rebuild.
    for (int piece = 0; piece < kFramePieceCount; ++piece)
        UpdatePiece(piece, false);
}

// Gives the background neither size nor place; each caller here goes on to Layout, which does
// both.
void CFrame::UpdateBackground()
{
    if (m_backgroundTexture.empty())
    {
        if (m_background)
            RemoveImage2D(m_background);
        m_background.reset();
        return;
    }
    if (!m_background)
        m_background = AddImage2D();
    if (!m_background)
        return;
    m_background->SetTextureName(m_backgroundTexture);
    m_background->SetBlendMode(0);
    m_background->SetColor(GetGlobalColor());
    m_background->SetVisible(IsVisible());
}

void CFrame::FitToObject(const std::shared_ptr<CHierarchyObject2D>& object)
{
    if (object)
        FitToSize(object->GetWidth(), object->GetHeight());
}

bool CFrame::FitToSize(float width, float height)
{
    // Taken before the resize and put back after it, so the frame ends at this position whatever
    // the two size setters do to it.
    const vec2 position = GetPosition();
    const vec2 size = FitFrameSize(vec2(width, height), m_margin);
    SetWidth(size.x);
    SetHeight(size.y);
    SetPosition(position);
    return true;
}

void CFrame::Layout()
{
    const vec2 frame(GetWidth(), GetHeight());
    std::array<vec2, kFramePieceCount> sizes;
    for (int piece = 0; piece < kFramePieceCount; ++piece)
        sizes[size_t(piece)] = Piece(piece).size;
    // A piece without a texture still passes its size to the layout; its result goes unused, as
    // its image slot is empty.
    const auto placed = LayoutFramePieces(frame, sizes);
    for (int piece = 0; piece < kFramePieceCount; ++piece)
        if (const auto& image = m_pieceImages[size_t(piece)])
        {
            image->SetTransform(TranslationMatrix(placed[size_t(piece)].position.x, placed[size_t(piece)].position.y));
            image->SetSize(placed[size_t(piece)].size.x, placed[size_t(piece)].size.y);
        }
    if (m_background)
    {
        const SPlacedRect background = LayoutFrameBackground(frame, m_margin);
        m_background->SetTransform(TranslationMatrix(background.position.x, background.position.y));
        m_background->SetSize(background.size.x, background.size.y);
    }
    // Runs with each layout, since the decorator points depend on the frame's width and height.
    ApplyDecorators();
}

void CFrame::ApplyDecorators()
{
    // The group of "Frame Decorators": the children of the child of that
    // name, then the own children named "Frame Decorators_...".
    const std::shared_ptr<CClassField> field = GetStaticTypeInfo()->FindField("Frame Decorators", "");
    const std::shared_ptr<IHierarchyObjectCollection> decorators =
        CollectGroupChildrenOfType(GetSharedSelf(), field, CFrameDecorator::GetStaticTypeInfo());
    for (int i = 0; i < decorators->GetCount(); ++i)
        ApplyDecorator(std::dynamic_pointer_cast<CFrameDecorator>(decorators->GetObject(i)));
}

void CFrame::ApplyDecorator(const std::shared_ptr<CFrameDecorator>& decorator)
{
    if (decorator)
        decorator->ApplyToFrame(std::static_pointer_cast<CHierarchyObject2D>(GetSelf()));
}

void CFrame::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    // A frame being loaded waits for OnLoad, which does the same three steps.
    if (loading)
        return;
    UpdatePieces();
    UpdateBackground();
    Layout();
}

void CFrame::OnLoad()
{
    CWidget::OnLoad();
    UpdatePieces();
    UpdateBackground();
    Layout();
}

void CFrame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    const int piece = PieceOfTextureField(field);
    // A newly chosen piece texture overwrites the piece's size with its own. Width, Height and
    // Margin alter no image's texture but shift the parts, so they go straight to Layout.
    if (name == "Background Texture")
        UpdateBackground();
    else if (piece >= 0)
        UpdatePiece(piece, true);
    else if (name != "Width" && name != "Height" && name != "Margin")
        return;
    Layout();
}

void CFrame::ApplyDrawOrder(bool changed)
{
    CWidget::ApplyDrawOrder(changed);
    // The background takes its number before the pieces, so they follow it in the order; swapping
    // the two steps would swap that.
    if (m_background)
        m_background->SetDrawOrder(uint32_t(NextDrawOrderNumber()));
    for (const auto& image : m_pieceImages)
        if (image)
            image->SetDrawOrder(uint32_t(NextDrawOrderNumber()));
}

void CFrame::UpdateHelpers()
{
    CWidget::UpdateHelpers();
    ApplyDecorators();
}

// ---- CFrameDecorator

TARVO_IMPLEMENT_CLASS(CFrameDecorator, 0)

bool CFrameDecorator::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target object", &CFrameDecorator::m_target));
    // A plain integer; its list names the places.
    SetFieldListProvider(
        SetFieldIntOption(type->AddField(CreateClassField("", "Positioning", &CFrameDecorator::m_positioning)), 64),
        &CreatePositioningList);
    type->AddField(CreateClassField("", "Offset", &CFrameDecorator::m_offset));
    return true;
}

void CFrameDecorator::SetTarget(const std::shared_ptr<CHierarchyObject2D>& target)
{
    // A null target stores a default-built GUID. The call only stores the reference; the target
    // moves when the frame next applies its decorators or Reposition is called.
    m_target.SetGuid(target ? target->GetGUID() : KELM_GUID());
}

void CFrameDecorator::SetPositioning(int positioning, float offset)
{
    m_positioning = positioning;
    m_offset = offset;
}

void CFrameDecorator::ApplyToFrame(const std::shared_ptr<CHierarchyObject2D>& frame)
{
    const std::shared_ptr<CHierarchyObject2D> target = m_target.lock();
    if (!target || !frame)
        return;
    const vec2 point =
        ComputeDecoratorPoint(m_positioning, m_offset, vec2(frame->GetWidth(), frame->GetHeight()));
    // The point is measured within the frame's rectangle, while the target's position counts from
    // the frame's pivot. With a pivot of (50, 20), the point (0, 0) puts the target at (-50, -20).
    target->SetPosition(point - frame->GetPivot());
}

void CFrameDecorator::Reposition()
{
    // Climbs past parents that are not frames, such as a "Frame Decorators" group, and stops at
    // the first frame, so an outer frame does not place the target again. Without a frame above,
    // nothing moves.
    for (std::shared_ptr<IHierarchyObject> parent = GetParent(); parent; parent = parent->GetParent())
        if (auto frame = std::dynamic_pointer_cast<CFrame>(parent))
        {
            frame->ApplyDecorator(std::static_pointer_cast<CFrameDecorator>(GetSelf()));
            return;
        }
}

void CFrameDecorator::OnCreate(bool loading)
{
    CHierarchyObject::OnCreate(loading);
    // While loading, placing is left to the frame's own OnLoad, whose Layout applies its
    // decorators.
    if (!loading)
        Reposition();
}

void CFrameDecorator::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject::OnPropertyChange(field);
    Reposition();
}

void RegisterFrameClasses()
{
    CFrame::GetStaticTypeInfo();
    CFrameDecorator::GetStaticTypeInfo();
}
} // namespace Tarvo
