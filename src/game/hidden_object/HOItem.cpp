/*
 * Hidden-object items that a player finds by clicking, from the start of a run to their arrival in
 * the inventory. An item's state is kept as bits in the shared m_objectFlags: active, found, and
 * in the inventory. Items load with input off; PrepareForHoGame turns it on, and a click then goes
 * through PickItem, which needs an active owner instance and the active inventory's consent before
 * it marks the item and reports the find. Arrival is a separate, later step,
 * PerformOnFinishedFlightToInventory. CHOItem adds a localized name and a label position to this
 * flow, and the base can draw a debug overlay of the clickable area.
 */
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOSurvey.h"

#include "core/Kelm.h"
#include "core/NamedIntList.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HiddenObjectClasses.h"
#include "game/hidden_object/HOInventory.h"
#include "io/IHierarchy.h"
#include "io/LocaleSystem.h"
#include "kernel/Log.h"
#include "objects/HitMap.h"
#include "project/Project.h"
#include "project/ProjectSettings.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/PropertyGroups.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
namespace
{
constexpr float kDefaultMinimalItemSize = 1.0f;
constexpr uint32_t kOverlayPixel = 0x7FFFFFFFu;
// Raised before use, so the first number handed out is 1 and 0 can mean that an item has no number
// yet.
unsigned g_nextOverlayNumber = 0;

std::shared_ptr<IGfxRenderer> CurrentRenderer()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetRenderer() : nullptr;
}
} // namespace

// Pixels are stored row by row: with a width of 10, the point (3, 2) lands at index 2 * 10 + 3 =
// 23. Without a loaded, non-empty CHitMap the result is a fully filled 4 x 4 block, so width and
// height always come back positive and match the vector's size.
std::vector<uint32_t> MakeHitAreaOverlayPixels(const IWidgetHitmap* hitmap, int& width, int& height)
{
    const auto* map = dynamic_cast<const CHitMap*>(hitmap);
    if (!map || !map->IsLoaded() || map->GetHitmapWidth() <= 0 || map->GetHitmapHeight() <= 0)
    {
        width = height = 4;
        return std::vector<uint32_t>(16, kOverlayPixel);
    }
    width = map->GetHitmapWidth();
    height = map->GetHitmapHeight();
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (map->IsPixelSet(uint32_t(x), uint32_t(y)))
                pixels[size_t(y) * size_t(width) + size_t(x)] = kOverlayPixel;
    return pixels;
}

TARVO_IMPLEMENT_CLASS(CHOItemBase, kClassHiddenInLists)
TARVO_IMPLEMENT_CLASS(CHOItem, 0)

std::shared_ptr<CDropDownList> CreateDifficultyDropDown()
{
    return CreateNamedIntList({{0, "EASY"}, {1, "MEDIUM"}, {2, "HARD"}});
}

bool CHOItemBase::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHOItemBase;
    SetFieldDescription(type->AddField(CreateClassFlagField("", "Item active", &C::m_objectFlags, kItemActiveFlag)),
                        "Item active");
    ApplyFieldFlags(type->AddField(CreateClassFlagField("", "Item found", &C::m_objectFlags, kItemFoundFlag)),
                    kFieldReadOnly);
    ApplyFieldFlags(
        type->AddField(CreateClassFlagField("", "Item in inventory", &C::m_objectFlags, kItemInInventoryFlag)),
        kFieldReadOnly);
    // One of three named values; its list names them.
    SetFieldListProvider(
        SetFieldIntOption(ApplyFieldFlags(SetFieldDescription(
                                              type->AddField(CreateClassField("", "Item difficulty", &C::m_difficulty)),
                                              "Difficulty of the HO item"),
                                          kFieldEnumerated),
                          0),
        &CreateDifficultyDropDown);
    AddImageFileField(type, CreateClassField("", "Hint image", &C::m_hintImage), "Hint image");
    ApplyFieldFlags(type->AddField(CreateClassField("", "InstanceOwner", &C::m_owner)), kFieldReadOnly);
    AddHOEventField(type, "OnHoSceneStarted");
    AddHOEventField(type, "On HO Item Found");
    type->AddFunction(CreateFunctionDef("PerformOnFinishedFlightToInventory",
                                        &C::PerformOnFinishedFlightToInventory, 0));
    type->AddFunction(CreateFunctionDef("PickItem", &C::PickItem, 0));
    type->AddTrigger(CreateTriggerDef<void()>("On HO Item Found"));
    type->AddTrigger(CreateTriggerDef<void()>("On HO Item Finished Flight To Inventory"));
    return true;
}

CHOItemBase::CHOItemBase()
{
    // Items start active; only DeactivateItem clears this bit here, and ResetItem leaves it alone.
    m_objectFlags |= kItemActiveFlag;
}

CHOItemBase::~CHOItemBase() = default;

std::string CHOItemBase::GetItemName()
{
    return GetName();
}

vec2 CHOItemBase::GetPositionInInventory()
{
    return GetGlobalPosition();
}

// Undoes the input lock set by OnLoad and ResetItem. Pass false when a run is resumed, so that its
// start actions don't fire twice.
void CHOItemBase::PrepareForHoGame(bool fireStartActions)
{
    SetNoInput(false);
    if (fireStartActions)
        FireActionsOfProperty("OnHoSceneStarted");
}

bool CHOItemBase::IsInZoom()
{
    return GetZoomContent() != nullptr;
}

std::string CHOItemBase::GetHintPicture() const
{
    return m_hintImage.empty() ? GetTextureName() : m_hintImage;
}

std::shared_ptr<CHOInstance> CHOItemBase::GetInstanceOwner()
{
    return m_owner.lock();
}

// Keeps the owner by its GUID instead of holding the instance alive. With a null owner the
// reference is cleared, and PickItem then refuses the item.
void CHOItemBase::SetInstanceOwner(const std::shared_ptr<CHOInstance>& owner)
{
    if (owner)
        m_owner.SetGuid(owner->GetGUID());
    else
        m_owner.Reset();
}

void CHOItemBase::OnLoad()
{
    CPanel::OnLoad();
    SetNoInput(true);
}

// The extra reach around a small item, computed from the project's minimal item size, or from 1
// when there is no project or it has no tap settings. HitTest and the debug overlay both use it,
// so a change here moves both.
vec2 CHOItemBase::GetMinimalTapMargin() const
{
    float minimalSize = kDefaultMinimalItemSize;
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
        if (const auto taps = project->GetTapSettings())
            minimalSize = taps->GetMinimalHOItemSize();
    return GetMinimumSizeOffset(minimalSize);
}

bool CHOItemBase::HitTest(float x, float y)
{
    const vec2 margin = GetMinimalTapMargin();
    const vec2 offset(GetActiveAreaOffset().x + margin.x, GetActiveAreaOffset().y + margin.y);
    return HitTestWithOffset(vec2(x, y), offset, true);
}

void CHOItemBase::Update(float timeStep)
{
    CPanel::Update(timeStep);
    UpdateHitAreaOverlay();
}

std::string CHOItemBase::GetHitAreaTextureName() const
{
    return "HOHitmapTexture_" + std::to_string(m_overlayNumber);
}

// Runs on every update, so the costly parts are done once: the texture is built on first need and
// the overlay image is reused. When the overlay isn't wanted it is only hidden, ready to be shown
// again.
void CHOItemBase::UpdateHitAreaOverlay()
{
    const bool wanted = CProject::GetHODebugDisplay() && IsItemActive() && AcceptsInput() && !IsFound();
    if (!wanted)
    {
        if (m_hitOverlay)
            m_hitOverlay->SetVisible(false);
        return;
    }
    const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer();
    if (!renderer)
        return;
    if (!m_hitTextureMade)
    {
        // The hit map may not be loaded yet; without this the overlay would show the filled
        // fallback block instead of the real shape.
        if (!GetHitmap() && !GetHitmapFile().empty())
            LoadHitmap();
        // The number is kept for the item's lifetime, so the texture name is the same when the
        // texture is loaded again after UnloadResources.
        if (m_overlayNumber == 0)
            m_overlayNumber = ++g_nextOverlayNumber;
        int width = 0, height = 0;
        const std::vector<uint32_t> pixels = MakeHitAreaOverlayPixels(GetHitmap().get(), width, height);
        m_hitTextureMade = renderer->LoadImage(GetHitAreaTextureName(), pixels.data(), width, height);
        if (!m_hitTextureMade)
            return; // tried again next frame
    }
    if (!m_hitOverlay)
    {
        m_hitOverlay = AddImage2D();
        if (!m_hitOverlay)
            return;
        m_hitOverlay->SetBlendMode(1);
        m_hitOverlay->SetTextureName(GetHitAreaTextureName());
    }
    const vec2 margin = GetMinimalTapMargin();
    m_hitOverlay->SetVisible(true);
    // The margin counts on both sides: an item 20 wide with a margin of 5 gets an overlay 30 wide,
    // which the translation below shifts by -5 so that it stays centred on the item.
    m_hitOverlay->SetSize(GetWidth() + 2.0f * margin.x, GetHeight() + 2.0f * margin.y);
    matrix4 place;
    place.SetTranslation(vec3(-margin.x, -margin.y, 0.0f));
    m_hitOverlay->SetTransform(place);
}

void CHOItemBase::UnloadResources()
{
    CPanel::UnloadResources();
    if (m_hitTextureMade)
        if (const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer())
            renderer->UnloadImage(GetHitAreaTextureName());
    // Cleared along with the image below, so the next update that wants the overlay builds both
    // again.
    m_hitTextureMade = false;
    if (m_hitOverlay)
        RemoveGfx(m_hitOverlay);
    m_hitOverlay.reset();
}

void CHOItemBase::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    if (!IsItemActive())
        return;
    // A play-test survey asks first, and finds the item once answered.
    if (const std::shared_ptr<CHOSurvey> survey = CHOSurvey::GetCurrentSurvey(); survey && survey->IsConnected())
    {
        survey->ShowFor(std::dynamic_pointer_cast<CHOItemBase>(GetSelf()));
        return;
    }
    PickItem();
}

// Also callable by name as a reflected function, so it makes its own checks instead of relying on
// Click. An item already found returns at once, which keeps a second click from counting twice.
void CHOItemBase::PickItem()
{
    if (IsFound())
        return;
    const std::shared_ptr<CHOInstance> owner = GetInstanceOwner();
    if (!owner || !owner->IsActive())
        return;
    const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory();
    if (!inventory)
        return;
    const auto self = std::dynamic_pointer_cast<CHOItemBase>(GetSelf());
    // Asked before the item marks itself: a refused find leaves it as it was.
    if (!self || !inventory->AcceptsFind(self))
        return;
    // Marked before the inventory hears of it, so the inventory already sees the item as found.
    MarkFound();
    inventory->OnItemFound(self);
}

// The bit is set before the trigger and the actions run; if one of them calls PickItem again, that
// call stops at its first test.
void CHOItemBase::MarkFound()
{
    m_objectFlags |= kItemFoundFlag;
    FireTrigger("On HO Item Found");
    FireActionsOfProperty("On HO Item Found");
    OnFound();
}

// ResetItem clears both bits, so they must be set after it, not before.
void CHOItemBase::ResetItemAsCollected()
{
    ResetItem();
    m_objectFlags |= kItemFoundFlag | kItemInInventoryFlag;
}

void CHOItemBase::PerformOnFinishedFlightToInventory()
{
    const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory();
    if (!inventory)
        return;
    Hide();
    // Set before OnItemArrived, so whatever the inventory counts there includes this item. The
    // found bit is set again because this method can be called without MarkFound having run.
    m_objectFlags |= kItemFoundFlag | kItemInInventoryFlag;
    if (const auto self = std::dynamic_pointer_cast<CHOItemBase>(GetSelf()))
        inventory->OnItemArrived(self);
    FireTrigger("On HO Item Finished Flight To Inventory");
}

// Returns the item to its state before a run: visible, without input, not found and without an
// owner. It needs SetInstanceOwner and PrepareForHoGame before it can be found by a click again.
void CHOItemBase::ResetItem()
{
    Show();
    SetNoInput(true);
    m_objectFlags &= ~(kItemFoundFlag | kItemInInventoryFlag);
    m_owner.Reset();
}

void CHOItemBase::ActivateItem()
{
    if (IsItemActive() || IsFound())
        return;
    m_objectFlags |= kItemActiveFlag;
    if (const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory())
        inventory->OnItemActivated(std::dynamic_pointer_cast<CHOItemBase>(GetSelf()));
}

void CHOItemBase::DeactivateItem()
{
    if (!IsItemActive() || IsFound())
        return;
    // The inventory's OnItemDeactivated just forwards to OnItemActivated, so the two cases differ
    // only by this bit, which must change before the call. The bit changes even when no inventory
    // is active.
    m_objectFlags &= ~kItemActiveFlag;
    if (const std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActiveInventory())
        inventory->OnItemDeactivated(std::dynamic_pointer_cast<CHOItemBase>(GetSelf()));
}

// ---- CHOItem

bool CHOItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(ApplyFieldFlags(type->AddField(CreateClassField("", "HO Item name", &CHOItem::m_nameKey)),
                                        kFieldDisplayText),
                        "HO item name");
    return true;
}

CHOItem::CHOItem() = default;
CHOItem::~CHOItem() = default;

void CHOItem::InitializeLocalizedItemName()
{
    // Set before the lookup, so a key without a translation isn't looked up, and logged, again at
    // each GetItemName.
    m_nameLookedUp = true;
    // The key itself is the starting value: without a locale system the raw key is shown. An empty
    // key leaves the name empty, and GetItemName falls back to the object's name.
    m_localizedName = m_nameKey;
    if (m_nameKey.empty())
        return;
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<ILocaleSystem> locale = kelm ? kelm->GetLocaleSystem() : nullptr;
    if (!locale || !locale->TryGetText(m_nameKey.c_str(), m_localizedName))
        TARVO_LOG_ERROR(1, "%s: ho item ID '%s' isn't localized", GetFullName().c_str(), m_nameKey.c_str());
}

std::string CHOItem::GetItemName()
{
    if (!m_nameLookedUp)
        InitializeLocalizedItemName();
    return m_localizedName.empty() ? GetName() : m_localizedName;
}

// Gives the centre of the item's label, not its corner. Half the label's size is first converted
// to global space, so the label's scaling counts: an unscaled, unrotated label of 200 x 30 at
// (100, 50) gives (200, 65).
vec2 CHOItem::GetPositionInInventory()
{
    const std::shared_ptr<CWidget> label = m_label.lock();
    if (!label)
    {
        TARVO_LOG_ERROR(1, "Missing label in HoItem: %s", GetItemName().c_str());
        return GetGlobalPosition();
    }
    vec2 half;
    label->LocalToGlobalVector(half, vec2(label->GetWidth() * 0.5f, label->GetHeight() * 0.5f));
    const vec2& position = label->GetGlobalPosition();
    return vec2(position.x + half.x, position.y + half.y);
}

void CHOItem::OnLoad()
{
    CHOItemBase::OnLoad();
    // Looks the name up again on each load, even if GetItemName has already done so.
    InitializeLocalizedItemName();
}

bool CHOItem::GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                              std::string& characters)
{
    if (property != "HO Item name")
        return CHOItemBase::GetTextFontName(property, contentType, fonts, characters);
    fonts.push_back("HOItemList" + GetContentSuffix(contentType));
    // The list draws an item's count beside its name ("2/3").
    characters += "0123456789/";
    return true;
}

// Pairs the inventory's font with the text key, not the localized name. The inventory is matched
// by kind, mini for an item in a zoom, with the item's own hierarchy preferred; if none matches,
// no pair is added.
void CHOItem::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CHOItemBase::GatherFontTexts(pairs);
    if (const std::shared_ptr<CHOInventory> inventory =
            CHOInventory::FindInventory(IsInZoom(), IsFrogItem(), GetHierarchy()))
        pairs.emplace_back(inventory->GetFont(), m_nameKey);
}

void RegisterHOItemClasses()
{
    CHOItemBase::GetStaticTypeInfo();
    CHOItem::GetStaticTypeInfo();
}
} // namespace Tarvo
