/*
 * Lays out the diary's objectives as pairs of title and description labels, packed from top to
 * bottom into the generation areas below the generator and split over pages. A new objective
 * becomes an entry, is tested against the areas, placed on the last page, shown, and announced to
 * the owning tab, the notice label and the profile; completing it restyles the same entry. The
 * entry list is the lasting state and gives the order, while the pages are derived from it and can
 * be rebuilt. Saving writes just the identities held by the entries. Loading restores the entries
 * first, and OnLoad then collects the areas, rebuilds the pages and shows the last one.
 */
#include "game/diary/DiaryPageGenerator.h"

#include "core/Kelm.h"
#include "game/diary/DiaryObjective.h"
#include "game/diary/DiaryPage.h"
#include "game/diary/DiaryTab.h"
#include "game/services/HUDService.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "io/IHierarchy.h"
#include "io/LocaleSystem.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/CustomData.h"
#include "reflection/FunctionImpl.h"
#include "reflection/GuidReplacer.h"
#include "reflection/Trigger.h"
#include "scene/PropertyGroups.h"
#include "widgets/HUDLink.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

#include <cstring>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDiaryPageGenerationArea, 0)
TARVO_IMPLEMENT_CLASS(CDiaryPageGenerator, 0)

namespace
{
// SaveCustomData and LoadCustomData must use the same tag, or the saved objectives are not found
// again.
constexpr uint32_t kObjectivesChunkTag = 2;
constexpr const char* kObjectiveAddedEvent = "OnObjectiveAdded";
constexpr const char* kObjectiveCompletedEvent = "OnObjectiveCompleted";
constexpr int kObjectiveCursorLayer = 3;
constexpr size_t kIdentityBytes = 16;

// Keeps the first 16 bytes of the binary form. The scope need not survive, because ReadIdentity
// sets it from the hierarchy that does the loading.
void WriteIdentity(const KELM_GUID& guid, uint8_t* out)
{
    uint8_t bytes[KELM_GUID::kBinarySize];
    guid.ToBytes(bytes);
    std::memcpy(out, bytes, kIdentityBytes);
}

KELM_GUID ReadIdentity(const uint8_t* in, uint32_t scope, const CGuidReplacer* replacer)
{
    // Zeroed first, so that bytes beyond the 16 that were saved have a defined value when the
    // identity is built.
    uint8_t bytes[KELM_GUID::kBinarySize] = {};
    std::memcpy(bytes, in, kIdentityBytes);
    KELM_GUID guid = KELM_GUID::FromBytes(bytes);
    // A null identity returns before replacement and scoping, so an empty slot, such as that of an
    // entry without a state icon, does not turn into a reference to something.
    if (guid.IsNull())
        return guid;
    if (replacer != nullptr)
        guid = replacer->Replace(guid);
    // The hierarchy's scope word, as every loaded reference gets: with 0, a
    // diary loaded into a scoped hierarchy would find none of its entries.
    guid.scope = scope;
    return guid;
}

// Gives an empty string when there is no engine, no locale system, no key or no entry for the key,
// so callers can join the results without checking. The clear drops anything a failed lookup may
// have left in the text.
std::string DictionaryText(const std::string& key)
{
    std::string text;
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<ILocaleSystem> locale = kelm ? kelm->GetLocaleSystem() : nullptr;
    if (locale && !key.empty() && !locale->TryGetText(key.c_str(), text))
        text.clear();
    return text;
}

std::shared_ptr<IProfile> CurrentDiaryProfile()
{
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    return manager ? manager->GetCurrentProfile() : nullptr;
}

// Walks depth first and adds a parent before its children. This order is the order in which a page
// fills its areas, so rearranging the areas in the hierarchy changes where objectives land. An
// area nested in another area is collected as well.
void CollectGenerationAreas(const std::shared_ptr<CHierarchyObject>& from,
                            std::vector<std::weak_ptr<CDiaryPageGenerationArea>>& out)
{
    for (const std::shared_ptr<CHierarchyObject>& child : from->GetChildren())
    {
        if (std::shared_ptr<CDiaryPageGenerationArea> area = std::dynamic_pointer_cast<CDiaryPageGenerationArea>(child))
            out.push_back(area);
        CollectGenerationAreas(child, out);
    }
}
} // namespace

bool CDiaryPageGenerationArea::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// ---- CObjective

CObjective::CObjective(const std::shared_ptr<CDiaryObjective>& objective,
                       const std::shared_ptr<CDiaryPageGenerator>& generator, bool withStateIcon)
{
    if (objective)
        m_objective.SetGuid(objective->GetGUID());
    // Without a generator no labels are made, and the methods that measure, move or show the entry
    // then do nothing.
    if (!generator)
        return;
    m_generator.SetGuid(generator->GetGUID());
    const std::string name = objective ? objective->GetName() : std::string();
    // The labels start as children of the generator itself. MoveToArea gives them their area once
    // a fill has accepted the entry, which is why a refused entry has to have its labels
    // destroyed.
    if (const auto title = std::dynamic_pointer_cast<CLabel>(generator->CreateChild("title_" + name, "CLabel")))
        m_title.SetGuid(title->GetGUID());
    if (const auto description = std::dynamic_pointer_cast<CLabel>(generator->CreateChild("desc_" + name, "CLabel")))
        m_description.SetGuid(description->GetGUID());
    const std::shared_ptr<CLabel> title = m_title.lock();
    // The icon hangs below the title, so the entry's own methods move and show just the two labels
    // and leave the icon to its parent.
    if (withStateIcon && title)
        if (const auto icon = std::dynamic_pointer_cast<CPanel>(title->CreateChild("state_" + name, "CPanel")))
            m_stateIcon.SetGuid(icon->GetGUID());
    // The title takes the clicks that open the objective's page.
    if (title)
        title->SetNoInput(false);
}

// Reads five identities of 16 bytes at offsets 0, 16, 32, 48 and 64: title, description,
// objective, generator and state icon. Save writes the same layout, so the two must change
// together.
std::shared_ptr<CObjective> CObjective::Load(const uint8_t (&bytes)[kSavedSize], uint32_t scope,
                                             const CGuidReplacer* replacer)
{
    std::shared_ptr<CObjective> entry(new CObjective());
    entry->m_title.SetGuid(ReadIdentity(bytes, scope, replacer));
    entry->m_description.SetGuid(ReadIdentity(bytes + 16, scope, replacer));
    entry->m_objective.SetGuid(ReadIdentity(bytes + 32, scope, replacer));
    entry->m_generator.SetGuid(ReadIdentity(bytes + 48, scope, replacer));
    entry->m_stateIcon.SetGuid(ReadIdentity(bytes + 64, scope, replacer));
    return entry;
}

// Returns the number of bytes written, which SaveCustomData adds to the chunk size. The first four
// identities are written as stored, even if their objects are gone; the icon's is written when the
// icon still exists, and its slot stays zero otherwise.
int CObjective::Save(IStreamWriter& writer)
{
    uint8_t bytes[kSavedSize] = {};
    WriteIdentity(m_title.GetGuid(), bytes);
    WriteIdentity(m_description.GetGuid(), bytes + 16);
    WriteIdentity(m_objective.GetGuid(), bytes + 32);
    WriteIdentity(m_generator.GetGuid(), bytes + 48);
    if (const std::shared_ptr<CPanel> icon = m_stateIcon.lock())
        WriteIdentity(icon->GetGUID(), bytes + 64);
    int written = 0;
    for (size_t i = 0; i < kSavedSize; i += kIdentityBytes)
        written += writer.Write(bytes + i, kIdentityBytes);
    return written;
}

// The flag picks the title or the description text of the objective. If the objective is gone, the
// label keeps the text it had and takes just the font and colour.
void CObjective::ApplyStyle(CBaseLabel& label, const std::shared_ptr<CDiaryObjectiveStyle>& style, bool title)
{
    if (style)
        label.SetFontName(style->GetFontName());
    // The text is set even without a style: an unstyled entry still reads.
    if (const std::shared_ptr<CDiaryObjective> objective = m_objective.lock())
        label.SetTranslatedText(title ? objective->GetTitle() : objective->GetDescriptionKey());
    if (style)
        label.SetColor(style->GetColor());
}

void CObjective::ApplyTitleStyle(const std::shared_ptr<CDiaryObjectiveStyle>& style)
{
    if (const std::shared_ptr<CLabel> label = m_title.lock())
        ApplyStyle(*label, style, true);
}

void CObjective::ApplyDescriptionStyle(const std::shared_ptr<CDiaryObjectiveStyle>& style)
{
    if (const std::shared_ptr<CLabel> label = m_description.lock())
        ApplyStyle(*label, style, false);
}

void CObjective::SetWidth(float width)
{
    const std::shared_ptr<CLabel> title = m_title.lock();
    const std::shared_ptr<CLabel> description = m_description.lock();
    if (!title || !description)
        return;
    title->SetWidth(width);
    description->SetWidth(width);
}

// An entry that has lost either label measures 0, so it takes no room in the area it is placed in.
float CObjective::GetHeight()
{
    const std::shared_ptr<CLabel> title = m_title.lock();
    const std::shared_ptr<CLabel> description = m_description.lock();
    return title && description ? title->GetHeight() + description->GetHeight() : 0.0f;
}

void CObjective::SetVisible(bool visible)
{
    const std::shared_ptr<CLabel> title = m_title.lock();
    const std::shared_ptr<CLabel> description = m_description.lock();
    if (!title || !description)
        return;
    title->SetVisible(visible);
    description->SetVisible(visible);
}

// Puts the description directly under the title: at (0, 100) with a title 20 high, the description
// goes to (0, 120). The title needs its final width, font and text before this call, since its
// height is read here.
void CObjective::SetPosition(const vec2& p)
{
    const std::shared_ptr<CLabel> title = m_title.lock();
    const std::shared_ptr<CLabel> description = m_description.lock();
    if (!title || !description)
        return;
    title->SetPosition(p);
    description->SetPosition(vec2(p.x, p.y + title->GetHeight()));
}

// Checks the area and both labels before touching anything, so an entry is never split between two
// parents.
void CObjective::MoveToArea(const std::shared_ptr<CDiaryPageGenerationArea>& area)
{
    const std::shared_ptr<CLabel> title = m_title.lock();
    const std::shared_ptr<CLabel> description = m_description.lock();
    if (!area || !title || !description)
        return;
    area->SetPivot(vec2(0.0f, 0.0f));
    title->MoveTo(area, false);
    description->MoveTo(area, false);
    SetWidth(area->GetWidth());
}

std::string CObjective::GetTitleText()
{
    const std::shared_ptr<CLabel> title = m_title.lock();
    return title ? title->GetText() : std::string();
}

// Compares identities, not pointers. An entry whose objective no longer resolves, or a null
// argument, matches nothing; OnObjectiveCompleted relies on this to turn away a null objective.
bool CObjective::Represents(const std::shared_ptr<CDiaryObjective>& objective)
{
    const std::shared_ptr<CDiaryObjective> mine = m_objective.lock();
    return mine && objective && mine->GetGUID() == objective->GetGUID();
}

// Compares the stored identities without resolving the labels. The state icon does not count as a
// label of the entry.
bool CObjective::IsLabel(const KELM_GUID& guid) const
{
    return guid == m_title.GetGuid() || guid == m_description.GetGuid();
}

// ---- Fills and pages

bool CDiaryPageGenerator::area_fill::TryPlace(const std::shared_ptr<CObjective>& objective)
{
    // A fill whose area is gone takes nothing.
    const std::shared_ptr<CDiaryPageGenerationArea> target = area.lock();
    if (!target || !objective)
        return false;
    // The free height is recomputed from the placed entries on each call, so nothing has to be
    // kept in step. In an area 300 high holding entries of 100 and 120, 80 remain: an entry of 60
    // is accepted and put at y = 220, one of 90 is refused.
    const float height = target->GetHeight();
    float remaining = height;
    for (const std::shared_ptr<CObjective>& placed : objectives)
        remaining -= placed->GetHeight();
    // The width is set before the height is read, because the height that counts is the one at
    // this area's width. A refused entry keeps this width until the next area sets its own.
    objective->SetWidth(target->GetWidth());
    // An exact fit is accepted. Written as a negated comparison, the test also refuses a height
    // that is not a number.
    if (!(objective->GetHeight() <= remaining))
        return false;
    objectives.push_back(objective);
    objective->MoveToArea(target);
    objective->SetPosition(vec2(0.0f, height - remaining));
    return true;
}

void CDiaryPageGenerator::area_fill::SetVisible(bool visible)
{
    for (const std::shared_ptr<CObjective>& objective : objectives)
        visible ? objective->Show() : objective->Hide();
}

bool CDiaryPageGenerator::single_page::TryPlace(const std::shared_ptr<CObjective>& objective,
                                                const std::vector<std::weak_ptr<CDiaryPageGenerationArea>>& areas)
{
    // Just the area opened last is tried, never an earlier one with room left, so that entries
    // keep their order when read area by area.
    if (!fills.empty() && fills.back().TryPlace(objective))
        return true;
    const size_t n = fills.size();
    if (n >= areas.size())
        return false;
    // The new fill stays on the page even if it refuses the entry. Each refusal thus uses up one
    // area, which is what lets the loop in PlaceEntry move forward and end.
    fills.push_back(area_fill{areas[n], {}});
    return fills.back().TryPlace(objective);
}

void CDiaryPageGenerator::single_page::SetVisible(bool visible)
{
    for (area_fill& fill : fills)
        fill.SetVisible(visible);
}

// ---- CDiaryPageGenerator

bool CDiaryPageGenerator::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDiaryPageGenerator;
    type->AddField(CreateClassField("", "Active title font style", &C::m_activeTitleStyle));
    type->AddField(CreateClassField("", "Inactive title font style", &C::m_inactiveTitleStyle));
    type->AddField(CreateClassField("", "Active desc font style", &C::m_activeDescStyle));
    type->AddField(CreateClassField("", "Inactive desc font style", &C::m_inactiveDescStyle));
    type->AddField(CreateClassField("", "Completed objective label", &C::m_completedLabel));
    // GetTextFontName compares against this name and that of the added prefix below, so renaming
    // either field here means changing it there too.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Completed objective label prefix", &C::m_completedPrefix)),
                    kFieldDisplayText);
    type->AddField(CreateClassField("", "Added objective label", &C::m_addedLabel));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Added objective label prefix", &C::m_addedPrefix)),
                    kFieldDisplayText);
    type->AddField(CreateClassField("", "Change to notes control", &C::m_notesControl));
    AddImageFileField(type, CreateClassField("", "Objective accomplished image", &C::m_accomplishedImage), nullptr);
    AddImageFileField(type, CreateClassField("", "Objective not accomplished image", &C::m_notAccomplishedImage),
                      nullptr);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Objective title hint", &C::m_hint)), kFieldDisplayText);
    type->AddField(CreateClassField("", "Objective title hint color", &C::m_hintColor));
    AddImageFileField(type, CreateClassField("", "Objective title hint background texture", &C::m_hintBackground),
                      nullptr);
    ApplyFieldFlags(SetFieldIntOption(type->AddField(CreateClassField("", "Objective title cursor", &C::m_hintCursor)), 0),
                    kFieldEnumerated);
    // These groups use the same constants that OnObjectiveAdded and OnObjectiveCompleted fire, so
    // the names cannot drift apart.
    for (const char* event : {kObjectiveAddedEvent, kObjectiveCompletedEvent})
        AddActionGroupField(type, kEventsPrefix, event);
    // ConnectObjectiveEvents refers to these three functions by name; a changed string here must
    // be changed there as well.
    type->AddFunction(CreateFunctionDef("OnObjectiveClicked", &C::OnObjectiveClicked, 0));
    type->AddFunction(CreateFunctionDef("OnHintShow", &C::OnHintShow, 0));
    type->AddFunction(CreateFunctionDef("OnHintHide", &C::OnHintHide, 0));
    return true;
}

CDiaryPageGenerator::CDiaryPageGenerator() = default;
CDiaryPageGenerator::~CDiaryPageGenerator() = default;

std::shared_ptr<CObjective> CDiaryPageGenerator::FindEntry(const std::shared_ptr<CDiaryObjective>& objective)
{
    for (const std::shared_ptr<CObjective>& entry : m_entries)
        if (entry->Represents(objective))
            return entry;
    return nullptr;
}

// An objective that already has an entry is ignored, so adding it twice neither doubles it nor
// fires the event again.
void CDiaryPageGenerator::OnObjectiveAdded(const std::shared_ptr<CDiaryObjective>& objective)
{
    if (!objective || FindEntry(objective))
        return;
    // Either image is enough to ask for the panel. It is made just once, with the entry, so an
    // objective that shows an image only when completed needs it from the start.
    const bool withIcon = !m_notAccomplishedImage.empty() || !m_accomplishedImage.empty();
    const auto self = std::dynamic_pointer_cast<CDiaryPageGenerator>(GetSelf());
    const auto entry = std::make_shared<CObjective>(objective, self, withIcon);
    // The styles come before the fit test, since font and text decide how high the entry is.
    entry->ApplyTitleStyle(m_activeTitleStyle.lock());
    entry->ApplyDescriptionStyle(m_activeDescStyle.lock());
    bool fits = false;
    // One area that is large enough when empty will do, as a new page can always offer it. The
    // test is stricter than the placing: the entry must be lower than the area, while TryPlace
    // also takes an equal height.
    for (const std::weak_ptr<CDiaryPageGenerationArea>& weak : m_areas)
    {
        const std::shared_ptr<CDiaryPageGenerationArea> area = weak.lock();
        if (!area)
            continue;
        entry->SetWidth(area->GetWidth());
        if (entry->GetHeight() < area->GetHeight())
        {
            fits = true;
            break;
        }
    }
    if (!fits)
    {
        TARVO_LOG_WARNING(3, "Diary objective %s is too big to fit any page area!", objective->GetName().c_str());
        // The labels made for the refused entry would float outside every page.
        for (const std::shared_ptr<CHierarchyObject>& label :
             {std::shared_ptr<CHierarchyObject>(entry->GetTitleLabel()),
              std::shared_ptr<CHierarchyObject>(entry->GetDescriptionLabel())})
            if (label)
                if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
                    hierarchy->DestroyObject(label);
        // The refused entry was never listed, so the objective's state, the notice, the tab and
        // the profile stay as they were.
        return;
    }
    PlaceObjective(entry);
    m_entries.push_back(entry);
    ConnectObjectiveEvents(entry);
    // The entry was placed on the last page, so showing that page brings the new objective into
    // view.
    ShowPage(GetPageCount() - 1);
    NotifyTabContentChanged();
    WriteNotice(m_addedLabel, m_addedPrefix, *entry);
    objective->SetState(kObjectiveActive);
    FireActionsOfProperty(kObjectiveAddedEvent);
}

// For newly added objectives only: besides placing the entry, it sets up the icon and records the
// objective in the profile. RebuildPages calls PlaceEntry directly, so rebuilding after a load
// does not record old objectives again.
void CDiaryPageGenerator::PlaceObjective(const std::shared_ptr<CObjective>& entry)
{
    if (!entry || m_areas.empty())
        return;
    PlaceEntry(entry);
    const std::shared_ptr<CPanel> icon = entry->GetStatePanel();
    const std::shared_ptr<CLabel> title = entry->GetTitleLabel();
    if (icon && title)
    {
        // Done after placing, because the icon's position depends on the title's height at the
        // width of its final area.
        SetUpStateIcon(*icon, *title, m_notAccomplishedImage);
        icon->SetAlphaBlendMode(1);
    }
    if (const std::shared_ptr<IProfile> profile = CurrentDiaryProfile())
        if (const std::shared_ptr<CDiaryObjective> objective = entry->GetObjective())
            profile->AddLastObjective(objective);
}

void CDiaryPageGenerator::PlaceEntry(const std::shared_ptr<CObjective>& entry)
{
    // A page that holds no entry yet offers each of its areas in turn, so
    // that an entry its first area refuses still lands on a page (which
    // the fit test promised).
    const auto fillUp = [&](single_page& page)
    {
        // Each failed try opens one more area, so the loop ends when the entry is placed or every
        // area has been opened. With three areas of which the first is too small, the second try
        // succeeds and the page keeps an empty first fill.
        while (!page.TryPlace(entry, m_areas) && page.fills.size() < m_areas.size())
        {
        }
    };
    const auto holdsEntries = [](const single_page& page)
    {
        for (const area_fill& fill : page.fills)
            if (!fill.objectives.empty())
                return true;
        return false;
    };
    if (!m_pages.empty() && !holdsEntries(*m_pages.back()))
    {
        fillUp(*m_pages.back());
        return;
    }
    // A page that already holds entries gets one try, covering its current area and at most the
    // next one. If both refuse, a new page is started, and later entries go there too, since only
    // the last page is ever offered.
    if (!m_pages.empty() && m_pages.back()->TryPlace(entry, m_areas))
        return;
    m_pages.push_back(std::make_shared<single_page>());
    fillUp(*m_pages.back());
}

// The texture must be set and the size fitted before the size is read. For an icon of 24 by 24 and
// a title 30 high, the pivot becomes (12, 12) and the position (-12, 15), level with the middle of
// the title at its left edge. Halves are rounded down to whole units. It runs again on completion,
// as the other image may differ in size.
void CDiaryPageGenerator::SetUpStateIcon(CPanel& icon, CLabel& title, const std::string& image)
{
    icon.SetTextureName(image);
    icon.FitSizeToTexture();
    icon.SetPivot(vec2(icon.GetWidth() * 0.5f, icon.GetHeight() * 0.5f));
    const int w = static_cast<int>(icon.GetWidth());
    const int h = static_cast<int>(title.GetHeight());
    icon.SetPosition(vec2(static_cast<float>(-(w >> 1)), static_cast<float>(h >> 1)));
}

// Prefix and title are each looked up in the dictionary, and a part that is not found adds
// nothing. Without a label there is no notice.
void CDiaryPageGenerator::WriteNotice(reference_ptr<CLabel>& label, const std::string& prefixKey, CObjective& entry)
{
    const std::shared_ptr<CLabel> notice = label.lock();
    if (!notice)
        return;
    notice->SetTranslatedText(DictionaryText(prefixKey) + DictionaryText(entry.GetTitleText()));
}

// Ignores objectives without an entry. The entry is restyled where it stands and keeps its place
// in the list and on its page.
void CDiaryPageGenerator::OnObjectiveCompleted(const std::shared_ptr<CDiaryObjective>& objective)
{
    const std::shared_ptr<CObjective> entry = FindEntry(objective);
    if (!entry)
        return;
    entry->ApplyTitleStyle(m_inactiveTitleStyle.lock());
    entry->ApplyDescriptionStyle(m_inactiveDescStyle.lock());
    WriteNotice(m_completedLabel, m_completedPrefix, *entry);
    const std::shared_ptr<CPanel> icon = entry->GetStatePanel();
    const std::shared_ptr<CLabel> title = entry->GetTitleLabel();
    if (icon && title)
        SetUpStateIcon(*icon, *title, m_accomplishedImage);
    // The event is fired before the state changes to completed, whereas OnObjectiveAdded sets the
    // state first. Actions that read the state depend on this order.
    FireActionsOfProperty(kObjectiveCompletedEvent);
    objective->SetState(kObjectiveCompleted);
    if (const std::shared_ptr<IProfile> profile = CurrentDiaryProfile())
        profile->RemoveLastObjective(objective);
}

// Shows one page, hides the others and tells the tab about reaching or leaving either end. With
// three pages, going from 2 to 0 fires OnLastPageLeaved, then OnFirstPageReached; a single page
// fires both reached events.
void CDiaryPageGenerator::ShowPage(int index)
{
    // An empty diary counts as being on its first and last page at once. This check comes before
    // the range check because OnLoad then passes -1, which would otherwise return without any
    // event.
    if (m_pages.empty())
    {
        FireTabEvent("OnFirstPageReached");
        FireTabEvent("OnLastPageReached");
        return;
    }
    if (index < 0 || index >= GetPageCount())
        return;
    const int previous = m_currentPage;
    for (int i = 0; i < GetPageCount(); ++i)
        m_pages[static_cast<size_t>(i)]->SetVisible(i == index);
    m_currentPage = index;
    // Keeps the request in step with what is shown, so that the next ApplyRequestedPage does not
    // jump back to an older request.
    m_requestedPage = index;
    // The last page is taken from the present count, also for the page being left. If page 0 was
    // the only one and a second has just been added, showing page 1 fires OnFirstPageLeaved and
    // OnLastPageReached, but not OnLastPageLeaved.
    const int last = GetPageCount() - 1;
    if (previous == last && index != last)
        FireTabEvent("OnLastPageLeaved");
    if (previous == 0 && index != 0)
        FireTabEvent("OnFirstPageLeaved");
    if (index == 0)
        FireTabEvent("OnFirstPageReached");
    if (index == last)
        FireTabEvent("OnLastPageReached");
}

// Clamps the request to the existing pages and shows the result if it is not already shown: with
// three pages, -2 becomes 0 and 7 becomes 2.
void CDiaryPageGenerator::ApplyRequestedPage()
{
    m_requestedPage = m_requestedPage < 0 ? 0 : std::min(m_requestedPage, GetPageCount() - 1);
    if (m_requestedPage != m_currentPage)
        ShowPage(m_requestedPage);
}

void CDiaryPageGenerator::FireTabEvent(const char* name)
{
    if (const std::shared_ptr<CDiaryTab> tab = FindOwnerTab())
        tab->FireActionsOfProperty(name);
}

// Returns the nearest tab above and remembers it, so the parents are walked again only when the
// remembered tab no longer resolves.
std::shared_ptr<CDiaryTab> CDiaryPageGenerator::FindOwnerTab()
{
    if (std::shared_ptr<CDiaryTab> tab = m_ownerTab.lock())
        return tab;
    for (std::shared_ptr<IHierarchyObject> up = GetParent(); up; up = up->GetParent())
        if (std::shared_ptr<CDiaryTab> tab = std::dynamic_pointer_cast<CDiaryTab>(up))
        {
            m_ownerTab = tab;
            return tab;
        }
    return nullptr;
}

void CDiaryPageGenerator::NotifyTabContentChanged()
{
    if (const std::shared_ptr<CDiaryTab> tab = FindOwnerTab())
        tab->NotifyContentChanged(nullptr);
}

// Used for new and for loaded entries alike, so both react to the mouse in the same way. Only the
// title is connected; the description gets no triggers.
void CDiaryPageGenerator::ConnectObjectiveEvents(const std::shared_ptr<CObjective>& entry)
{
    const std::shared_ptr<CLabel> title = entry ? entry->GetTitleLabel() : nullptr;
    if (!title)
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    title->ConnectUniqueTriggerTo("OnClick", self, "OnObjectiveClicked");
    title->ConnectUniqueTriggerTo("OnMouseEnter", self, "OnHintShow");
    title->ConnectUniqueTriggerTo("OnMouseLeave", self, "OnHintHide");
}

void CDiaryPageGenerator::OnObjectiveClicked(const SEventCallInfo& info)
{
    const auto sender = std::dynamic_pointer_cast<CLabel>(info.sender);
    if (!sender)
        return;
    // The event carries just the label that was clicked, so the entry is found through its label
    // identities. The search ends at the first match, whether or not that objective has a page to
    // open.
    for (const std::shared_ptr<CObjective>& entry : m_entries)
    {
        if (!entry->IsLabel(sender->GetGUID()))
            continue;
        // An entry whose objective is gone opens nothing.
        const std::shared_ptr<CDiaryObjective> objective = entry->GetObjective();
        reference_ptr<CDiaryPage> page = objective ? objective->GetAssociatedPage() : reference_ptr<CDiaryPage>();
        if (const std::shared_ptr<CDiaryPage> shown = page.lock())
        {
            // The page is made current in its tab first; firing the notes control's click actions
            // afterwards then leads to the right page.
            shown->ShowInTab();
            if (const std::shared_ptr<CWidget> notes = m_notesControl.lock())
                notes->FireActionsOfProperty("OnClick");
        }
        return;
    }
}

// Hint text and cursor are independent: either can be set up without the other, and a cursor value
// of 0 leaves the cursor alone.
void CDiaryPageGenerator::OnHintShow()
{
    if (!m_hint.empty() && GetHUDService().GetHUD())
        GetHUDService().ShowCursorContextText(m_hint, m_hintColor, m_hintBackground);
    if (m_hintCursor != 0)
        if (IKelm* const kelm = CKelm::GetCurrent())
            if (const std::shared_ptr<ICursor> cursor = kelm->GetCursor())
                cursor->SetLayerCursor(kObjectiveCursorLayer, CursorTypeToString(static_cast<uint32_t>(m_hintCursor)));
}

// Tests the same conditions as OnHintShow, so it takes back only what that call could have set.
// Both must use the same cursor layer.
void CDiaryPageGenerator::OnHintHide()
{
    if (!m_hint.empty() && GetHUDService().GetHUD())
        GetHUDService().HideCursorContextText();
    if (m_hintCursor != 0)
        if (IKelm* const kelm = CKelm::GetCurrent())
            if (const std::shared_ptr<ICursor> cursor = kelm->GetCursor())
                cursor->SetLayerCursor(kObjectiveCursorLayer, "");
}

namespace
{
// Serves style objects and labels alike. When the reference does not resolve, the caller's string
// is left untouched.
template <class T> bool CopyDiaryFontName(reference_ptr<T>& reference, std::string& font)
{
    const std::shared_ptr<T> object = reference.lock();
    if (!object)
        return false;
    font = object->GetFontName();
    return true;
}
} // namespace

bool CDiaryPageGenerator::GetActiveTitleFontName(std::string& font)
{
    return CopyDiaryFontName(m_activeTitleStyle, font);
}
bool CDiaryPageGenerator::GetInactiveTitleFontName(std::string& font)
{
    return CopyDiaryFontName(m_inactiveTitleStyle, font);
}
bool CDiaryPageGenerator::GetActiveDescFontName(std::string& font)
{
    return CopyDiaryFontName(m_activeDescStyle, font);
}
bool CDiaryPageGenerator::GetInactiveDescFontName(std::string& font)
{
    return CopyDiaryFontName(m_inactiveDescStyle, font);
}
bool CDiaryPageGenerator::GetAddedObjectiveLabelFontName(std::string& font)
{
    return CopyDiaryFontName(m_addedLabel, font);
}

bool CDiaryPageGenerator::LabelFont(reference_ptr<CLabel>& label, std::string& font)
{
    return CopyDiaryFontName(label, font);
}

// The two prefixes are shown in labels of their own, so their font is that of the label and not of
// this panel. Other properties go to the base class.
bool CDiaryPageGenerator::GetTextFontName(const std::string& property, int contentType,
                                          std::vector<std::string>& fonts, std::string& characters)
{
    reference_ptr<CLabel>* label = property == "Completed objective label prefix" ? &m_completedLabel
                                   : property == "Added objective label prefix"  ? &m_addedLabel
                                                                                  : nullptr;
    if (label == nullptr)
        return CPanel::GetTextFontName(property, contentType, fonts, characters);
    std::string font;
    if (!LabelFont(*label, font))
    {
        TARVO_LOG_ERROR(1, "[GetFont] Unable to lock label in %s to check font name!", GetFullName().c_str());
        return false;
    }
    fonts.push_back(font);
    return true;
}

// Pairs each text with the font it will be drawn in. A missing label is logged and skipped, and
// the remaining texts are still gathered.
void CDiaryPageGenerator::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CPanel::GatherFontTexts(pairs);
    for (const auto& [label, key] : {std::pair<reference_ptr<CLabel>*, const std::string*>{&m_completedLabel, &m_completedPrefix},
                                     std::pair<reference_ptr<CLabel>*, const std::string*>{&m_addedLabel, &m_addedPrefix}})
    {
        std::string font;
        if (LabelFont(*label, font))
            pairs.emplace_back(font, *key);
        else
            TARVO_LOG_ERROR(1, "[GatherFontTexts] Unable to lock label in %s to check font name!", GetFullName().c_str());
    }
    // The objective hint is shown in the HUD's cursor-context label.
    const std::shared_ptr<IHUDLink> hud = GetHUDLink();
    if (!hud)
        return;
    std::string font;
    if (hud->GetCursorContextFontName(font))
        pairs.emplace_back(font, m_hint);
    else
        TARVO_LOG_ERROR(1, "[GatherFontTexts] Unable to get font name for CursorContext from HUD in %s!",
                        GetFullName().c_str());
}

bool CDiaryPageGenerator::LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value)
{
    if (name == "Objective title hint background object")
        TARVO_LOG_WARNING(1,
                          "\"Objective title hint background object\" in DiaryPageGenerator is deprecated! Use "
                          "\"Objective title hint background texture\" instead! Object %s",
                          GetFullName().c_str());
    // The warning does not replace the normal handling: the old field still goes to the base
    // class, and its value is not carried over to the new texture field.
    return CPanel::LoadMissingField(name, prefix, value);
}

bool CDiaryPageGenerator::SaveCustomData(const std::shared_ptr<IStreamWriter>& writer)
{
    CPanel::SaveCustomData(writer);
    // Without entries no chunk is written at all; LoadCustomData accepts its absence.
    if (m_entries.empty() || !writer)
        return true;
    const uint32_t start = WriteChunkBegin(kObjectivesChunkTag, writer);
    // The size covers the count word and the entries, and loading accepts no other length. Three
    // entries of 80 bytes give 4 + 3 * 80 = 244.
    uint32_t size = static_cast<uint32_t>(writer->WriteU32(static_cast<uint32_t>(m_entries.size())));
    for (const std::shared_ptr<CObjective>& entry : m_entries)
        size += static_cast<uint32_t>(entry->Save(*writer));
    WriteChunkEnd(start, size, writer);
    return true;
}

bool CDiaryPageGenerator::LoadCustomData(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer)
{
    CPanel::LoadCustomData(reader, replacer);
    if (!reader)
        return true;
    const uint32_t begin = reader->GetPosition();
    const uint32_t size = ReadChunkBegin(kObjectivesChunkTag, reader);
    // An unmoved read position means that there was no objectives chunk, which is normal for a
    // diary saved without entries.
    if (reader->GetPosition() == begin)
        return true;
    const uint32_t body = reader->GetPosition();
    // The comparison keeps the unsigned subtraction from wrapping round when the position is at or
    // past the end.
    const uint32_t left = reader->GetSize() > body ? reader->GetSize() - body : 0;
    uint32_t count = 0;
    const bool readCount = size >= 4 && left >= 4 && reader->ReadU32(count) == 4;
    // Only a chunk exactly as long as its entries is taken; anything else is
    // skipped whole.
    const bool sound = readCount && count <= kMaxSavedEntries && size == 4 + CObjective::kSavedSize * count &&
                       size <= left;
    if (!sound)
    {
        TARVO_LOG_ERROR(1, "The saved objectives of %s are damaged (%u bytes for %u entries, %u bytes left); the "
                        "diary keeps none of them",
                        GetFullName().c_str(), size, count, left);
        // Seeks from the start of the body, as the count may already have been read, and lands
        // where the next data begins. With the body at 100 and a size of 244, that is 344 if 300
        // bytes are left; if only 50 are left, it stops at the end, 150. Returning true lets the
        // rest of the load go on.
        reader->Seek(size <= left ? body + size : body + left);
        return true;
    }
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const uint32_t scope = hierarchy ? hierarchy->GetScope() : 0;
    // Entries are collected here first, so that a read that ends early leaves the diary's own list
    // unchanged instead of half filled.
    std::vector<std::shared_ptr<CObjective>> loaded;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t bytes[CObjective::kSavedSize];
        if (reader->Read(bytes, CObjective::kSavedSize) != static_cast<int>(CObjective::kSavedSize))
        {
            TARVO_LOG_ERROR(1, "The saved objectives of %s end early; the diary keeps none of them",
                            GetFullName().c_str());
            return true;
        }
        loaded.push_back(CObjective::Load(bytes, scope, replacer));
    }
    for (const std::shared_ptr<CObjective>& entry : loaded)
    {
        // No page is built yet, because the areas are only collected in OnLoad.
        m_entries.push_back(entry);
        ConnectObjectiveEvents(entry);
    }
    return true;
}

// Places the entries again in list order, the order in which they were added. Without entries or
// areas the present pages are left alone.
void CDiaryPageGenerator::RebuildPages()
{
    if (m_entries.empty() || m_areas.empty())
        return;
    m_pages.clear();
    for (const std::shared_ptr<CObjective>& entry : m_entries)
        PlaceEntry(entry);
}

void CDiaryPageGenerator::OnLoad()
{
    CPanel::OnLoad();
    // Cleared first, so that a repeated load does not list the same area twice and offer it twice
    // on each page.
    m_areas.clear();
    CollectGenerationAreas(std::static_pointer_cast<CHierarchyObject>(GetSelf()), m_areas);
    RebuildPages();
    // Must follow the rebuild, which decides how many pages there are. The diary opens at its
    // newest objectives, and an empty one still reports both ends to its tab.
    ShowPage(GetPageCount() - 1);
}

void CDiaryPageGenerator::Destroy()
{
    CPanel::Destroy();
    m_entries.clear();
    m_pages.clear();
    m_ownerTab.reset();
}
} // namespace Tarvo
