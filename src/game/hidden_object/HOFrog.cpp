/*
 * Assembles pictures from found pieces and keeps the row of pictures in the inventory in step with
 * the finds. A loading piece climbs from its image to the enclosing element, takes that element's
 * name and joins its list, from which completion is later judged. A find reaches OnItemFound,
 * which has the effects lay out the row, rebuild the label rows and play the animations, and which
 * ends the find itself when no animation took the callback name. The layout moves elements away
 * from their load-time parent, so OnHoGameLeft relies on the parent stored at load to put them
 * back.
 */
#include "game/hidden_object/HOFrog.h"

#include "game/hidden_object/HOInventory.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "widgets/Panel.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CFrogElement, 0)
TARVO_IMPLEMENT_CLASS(CFrogItem, 0)

// ---- Elements

bool CFrogElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Completed image", &CFrogElement::m_completedImage));
    return true;
}

CFrogElement::CFrogElement() = default;
CFrogElement::~CFrogElement() = default;

// Called from CFrogItem::OnLoad. The list holds strong pointers while a piece points back weakly,
// so the two do not keep each other alive.
void CFrogElement::AddItem(const std::shared_ptr<CFrogItem>& item)
{
    // A piece loaded again is listed once: twice, it would count twice in its
    // picture's tally and fly twice onto the completed image.
    if (item && std::find(m_items.begin(), m_items.end(), item) == m_items.end())
        m_items.push_back(item);
}

bool CFrogElement::IsCompleted() const
{
    // A null entry counts as missing and keeps the picture open. With two of three pieces in the
    // inventory the result is false; the third one turns it true, and the effects then switch from
    // piece animations to the completed image.
    return std::all_of(m_items.begin(), m_items.end(),
                       [](const std::shared_ptr<CFrogItem>& item) { return item && item->IsInInventory(); });
}

void CFrogElement::RestoreParent()
{
    // The weak pointer gives null if the load-time parent is gone, and the element then stays
    // where it is. The test against the current parent makes repeated calls harmless: OnHoGameLeft
    // calls once per piece, so an element of four pieces gets four calls but needs one move.
    const std::shared_ptr<CHierarchyObject> parent = m_rememberedParent.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!parent || !hierarchy || parent == GetParent())
        return;
    hierarchy->MoveObject(std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()), parent);
}

void CFrogElement::OnLoad()
{
    CWidget::OnLoad();
    // Taken before PlaceFrogElements can move the element into the labels area. Read after that,
    // it would name the area itself and RestoreParent would have nothing to undo.
    m_rememberedParent = std::dynamic_pointer_cast<CHierarchyObject>(GetParent());
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    if (const std::shared_ptr<CPanel> completed = m_completedImage.lock())
        completed->Hide();
    Hide();
}

void CFrogElement::Destroy()
{
    CWidget::Destroy();
    // Gives up the strong references to the pieces, which would otherwise last as long as this
    // object does.
    m_items.clear();
}

// ---- Pieces

bool CFrogItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Frog element image", &CFrogItem::m_elementImage));
    return true;
}

CFrogItem::CFrogItem() = default;
CFrogItem::~CFrogItem() = default;

// Climbs from the piece's image, not from the piece, because it is the image that sits inside the
// element. Null when the image reference does not resolve or no element stands above it.
std::shared_ptr<CFrogElement> CFrogItem::GetFrogElement()
{
    if (std::shared_ptr<CFrogElement> cached = m_element.lock())
        return cached;
    const std::shared_ptr<CPanel> image = m_elementImage.lock();
    for (std::shared_ptr<IHierarchyObject> node = image ? image->GetParent() : nullptr; node; node = node->GetParent())
        if (auto element = std::dynamic_pointer_cast<CFrogElement>(node))
        {
            m_element = element;
            return element;
        }
    return nullptr;
}

std::string CFrogItem::GetItemName()
{
    // Until OnLoad has filled m_name, the name is worked out afresh by the same rule and not
    // stored, so an early caller cannot fix a wrong result.
    if (!m_name.empty())
        return m_name;
    const std::shared_ptr<CFrogElement> element = GetFrogElement();
    return element ? element->GetFullName() : GetFullName();
}

vec2 CFrogItem::GetPositionInInventory()
{
    // The image moves with its element, so this value changes when the row is laid out again and
    // has to be read after the layout.
    if (const std::shared_ptr<CPanel> image = m_elementImage.lock())
        return image->GetGlobalPosition();
    return GetGlobalPosition();
}

std::shared_ptr<CWidget> CFrogItem::GetLabel()
{
    return m_elementImage.lock();
}

void CFrogItem::PrepareForHoGame(bool fireStartActions)
{
    CHOItemBase::PrepareForHoGame(fireStartActions);
    if (const std::shared_ptr<CFrogElement> element = GetFrogElement())
        element->Show();
}

void CFrogItem::OnLoad()
{
    CHOItemBase::OnLoad();
    const std::shared_ptr<CFrogElement> element = GetFrogElement();
    m_name = element ? element->GetFullName() : GetFullName();
    // Joining happens here and not in GetFrogElement, so the image must already hang under its
    // element at this point for the piece to count toward completion.
    if (element)
        element->AddItem(std::dynamic_pointer_cast<CFrogItem>(GetSelf()));
}

// ---- Mechanics

void CHOFrogMechanics::OnItemFound(const std::shared_ptr<CHOItemBase>& item)
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!inventory)
        return;
    const std::shared_ptr<CHOEffects>& effects = inventory->GetEffects();
    // The name is the function an animation calls at its end, and the result tells whether one
    // took it. Exactly one side has to finish the find: both would finish it twice, neither would
    // leave it open.
    const bool carried = effects && effects->ActualizeInventoryElementsPositions(inventory->GetInventoryItems(), item,
                                                                                 "InventoryEffectsOnItemFoundFinished");
    // No animation will end this find: it completes now, so the run can finish.
    if (!carried)
        inventory->InventoryEffectsOnItemFoundFinished();
}

void CHOFrogMechanics::OnHoGameLeft()
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!inventory)
        return;
    for (const std::weak_ptr<CHOItemBase>& entry : inventory->GetInventoryItems())
        if (const auto piece = std::dynamic_pointer_cast<CFrogItem>(entry.lock()))
            if (const std::shared_ptr<CFrogElement> element = piece->GetFrogElement())
                element->RestoreParent();
}

// ---- Effects

bool CHOFrogEffects::ActualizeInventoryElementsPositions(const std::vector<std::weak_ptr<CHOItemBase>>& items,
                                                         const std::shared_ptr<CHOItemBase>& found,
                                                         const char* functionName)
{
    // The display is rebuilt from the present state of the items, so what the previous call left
    // goes first, including the flying copies that ShowCompletedElement puts under the temporary
    // parent.
    ShowImageHintLabelBackground(false, nullptr);
    ClearTempObjects();
    m_rows.clear();
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!inventory)
        return false;
    // First pass: elements are gathered in the order of their first piece, which becomes the
    // left-to-right order of the row. Pieces A1, B1, A2 give the row A, B.
    std::vector<std::shared_ptr<CFrogElement>> elements;
    std::shared_ptr<CFrogElement> foundElement;
    for (const std::weak_ptr<CHOItemBase>& entry : items)
    {
        const auto piece = std::dynamic_pointer_cast<CFrogItem>(entry.lock());
        if (!piece)
            continue;
        const std::shared_ptr<CFrogElement> element = piece->GetFrogElement();
        if (!element)
        {
            TARVO_LOG_ERROR(1, "Unable to ling FrogItem with FrogElement: %s", piece->GetFullName().c_str());
            continue;
        }
        // A null found item matches no piece. Each completed element then counts as shown earlier
        // and goes straight to its end state without a callback.
        if (piece == found)
            foundElement = element;
        if (std::find(elements.begin(), elements.end(), element) == elements.end())
            elements.push_back(element);
    }
    // Comes before the animations, because ShowCompletedElement reads the global position of the
    // completed image as the target of the flight.
    PlaceFrogElements(elements);
    bool carried = false;
    const std::shared_ptr<CScenario> arrived = inventory->GetInvItemFoundScenario();
    const std::shared_ptr<CScenario> deactivated = inventory->GetItemDeactivatedLabelScenario();
    for (const std::weak_ptr<CHOItemBase>& entry : items)
    {
        const auto piece = std::dynamic_pointer_cast<CFrogItem>(entry.lock());
        const std::shared_ptr<CFrogElement> element = piece ? piece->GetFrogElement() : nullptr;
        // Second pass: pieces of pictures still open. A completed picture is left to
        // ShowCompletedElement, so two scenarios do not drive the same image.
        if (!element || element->IsCompleted())
            continue;
        if (piece->IsInInventory())
        {
            const bool fresh = piece == found;
            const bool played =
                PlayInventoryScenario(arrived, piece->GetElementImage(), !fresh, fresh ? functionName : nullptr);
            carried = carried || (fresh && played && functionName && *functionName);
        }
        if (!piece->IsItemActive())
            PlayInventoryScenario(deactivated, piece->GetElementImage(), true, nullptr);
    }
    for (const std::shared_ptr<CFrogElement>& element : elements)
    {
        int inInventory = 0;
        for (const std::shared_ptr<CFrogItem>& piece : element->GetFrogItems())
            inInventory += piece && piece->IsInInventory() ? 1 : 0;
        const int count = static_cast<int>(element->GetFrogItems().size());
        m_rows.push_back(SHOLabelRow{element->GetFullName(), element->GetFullName(), inInventory, count});
        // The call stands to the left of the || so that it runs even when carried is already true;
        // swapped, short-circuiting would leave the picture undrawn. If the found piece completed
        // its element, the second pass skipped that piece, so just one of the two passes hands out
        // the callback name.
        if (element->IsCompleted())
            carried = ShowCompletedElement(element, element != foundElement, functionName) || carried;
        else
            HideCompletedImage(element);
    }
    return carried;
}

void CHOFrogEffects::PlaceFrogElements(const std::vector<std::shared_ptr<CFrogElement>>& elements)
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    const std::shared_ptr<CHierarchyObject2D> area = GetLabelContainer();
    const std::shared_ptr<IHierarchy> hierarchy = inventory ? inventory->GetHierarchy() : nullptr;
    if (elements.empty() || !area || !hierarchy)
        return;
    const float count = static_cast<float>(elements.size());
    float sumWidth = 0.0f;
    for (const std::shared_ptr<CFrogElement>& element : elements)
        sumWidth += element->GetWidth();
    const float areaWidth = inventory->GetLabelsAreaWidth();
    const float areaHeight = inventory->GetLabelsAreaHeight();
    // The free width is shared out per element, with the spacing as the lower bound. Area 900,
    // three elements of 200, spacing 0.1: the larger of 300 / 3 = 100 and 0.1 * 600 / 3 = 20 is
    // 100.
    const float gap = std::max((areaWidth - sumWidth) / count, inventory->GetItemNameSpacing() * sumWidth / count);
    // Continuing those numbers, the row is 600 + 2 * 100 = 800 wide and starts at x = 50, half a
    // gap from the edge. If the row is wider than the area, x turns negative and the row overhangs
    // both sides equally.
    float x = (areaWidth - (sumWidth + (count - 1.0f) * gap)) * 0.5f;
    const float centreY = areaHeight * 0.5f;
    for (const std::shared_ptr<CFrogElement>& element : elements)
    {
        if (element->GetParent() != area)
            hierarchy->MoveObject(std::static_pointer_cast<IHierarchyObject>(element),
                                  std::static_pointer_cast<IHierarchyObject>(area));
        // Converts a left edge and a vertical centre into a position between pivots. With x = 100,
        // an element pivot of 50 and an area pivot of 20, the position is 130.
        element->SetPosition(vec2(x + element->GetPivot().x - area->GetPivot().x,
                                  centreY - element->GetHeight() * 0.5f + element->GetPivot().y - area->GetPivot().y));
        x += element->GetWidth() + gap;
    }
}

bool CHOFrogEffects::ShowCompletedElement(const std::shared_ptr<CFrogElement>& element, bool alreadyShown,
                                          const char* functionName)
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!inventory || !element)
        return false;
    // A picture completed by an earlier find gets no duration and no callback, since that find has
    // already been ended.
    const float seconds = alreadyShown ? 0.0f : kCompleteTime;
    const char* passed = alreadyShown ? nullptr : functionName;
    const std::shared_ptr<CPanel> completed = element->GetCompletedImage();
    const std::shared_ptr<CScenario> fly = inventory->GetFrogItemFlyScenario();
    const std::shared_ptr<CHierarchyObject> temp = GetTempObjectsParent();
    // With a template but without a completed image or a temporary parent, the piece images are
    // left as they are: the fade below belongs to the missing template alone.
    if (fly && completed && temp)
    {
        const vec2 target = completed->GetGlobalPosition();
        for (const std::shared_ptr<CFrogItem>& piece : element->GetFrogItems())
        {
            const std::shared_ptr<CPanel> image = piece ? piece->GetElementImage() : nullptr;
            const std::shared_ptr<CScenario> copy =
                image ? CloneScenario(fly, std::static_pointer_cast<IHierarchyObject>(temp)) : nullptr;
            if (!copy)
                continue;
            for (unsigned i = 0; i < copy->GetTrackCount(); ++i)
                if (const std::shared_ptr<CTrack> track = copy->GetTrack(i))
                    track->SetTargetObject(image);
            // Endpoints are given in the space of the image's parent. A target at (500, 300) under
            // a parent at (120, 80) becomes (380, 220); without a 2D parent the global position is
            // used unchanged.
            vec2 parentOrigin(0.0f, 0.0f);
            if (const auto parent = std::dynamic_pointer_cast<CHierarchyObject2D>(image->GetParent()))
                parentOrigin = parent->GetGlobalPosition();
            SetTrackEndpoint(copy, image->GetPosition(), true);
            SetTrackEndpoint(copy, target - parentOrigin, false);
            copy->Play();
            if (alreadyShown)
                copy->Rewind();
        }
    }
    else if (!fly)
        for (const std::shared_ptr<CFrogItem>& piece : element->GetFrogItems())
            FadeWidget(piece ? piece->GetElementImage() : nullptr, false, seconds, nullptr);
    if (!completed)
        return false;
    bool carried = PlayInventoryScenario(inventory->GetFrogElementCompletedScenario(), completed, alreadyShown, passed);
    if (!carried)
    {
        FadeWidget(completed, true, seconds, passed);
        carried = true;
    }
    completed->Show();
    // A null or empty name reports false even though something plays, because no animation will
    // then call back to end the find.
    return carried && passed && *passed;
}

void CHOFrogEffects::HideCompletedImage(const std::shared_ptr<CFrogElement>& element)
{
    if (const std::shared_ptr<CPanel> completed = element ? element->GetCompletedImage() : nullptr)
        completed->Hide();
}

// Hides the pictures but leaves them in the labels area; moving them back is the work of
// OnHoGameLeft.
void CHOFrogEffects::OnHoInstanceFinished(const std::vector<std::weak_ptr<CHOItemBase>>& items)
{
    for (const std::weak_ptr<CHOItemBase>& entry : items)
        if (const auto piece = std::dynamic_pointer_cast<CFrogItem>(entry.lock()))
            if (const std::shared_ptr<CFrogElement> element = piece->GetFrogElement())
                element->SetVisible(false);
}

void RegisterHOFrogClasses()
{
    CFrogElement::GetStaticTypeInfo();
    CFrogItem::GetStaticTypeInfo();
}
} // namespace Tarvo
