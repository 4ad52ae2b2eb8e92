/*
 * Links an achievement to the platforms' services on one side and to its container on the other.
 * CAchievement collects one platform achievement from each service that knows its identifier, and
 * UnifiedAchievement makes the list look like a single one; with an empty list there is none, and
 * m_progress alone counts. Creation or loading runs InitializePlatformAchievement, which builds
 * this binding and then registers; from then on SetParent moves the registration along. Destroy
 * leaves the container first and then drops the binding.
 */
#include "game/achievements/Achievement.h"

#include "core/AchievementEvents.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "game/achievements/AchievementContainer.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
// The editor's choices of "Primary Type".
std::shared_ptr<CDropDownList> PlatformTypeList()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(7);
    if (list)
    {
        // The numbers are the values stored in m_primaryType; AddPlatformAchievement and the loop
        // in BuildPlatformAchievement test for the same 0, 1 and 2, so they have to change
        // together.
        list->AddItem(0, "None");
        list->AddItem(1, "GameCenter");
        list->AddItem(2, "Facebook");
    }
    return list;
}

std::shared_ptr<IPlatformServices> PlatformServices()
{
    CKelm* const core = CKelm::GetCurrent(); // none (no error) before the core starts
    return core ? core->GetPlatformServices() : nullptr;
}
} // namespace

// ---- UnifiedAchievement

UnifiedAchievement::~UnifiedAchievement()
{
    // The entries may come from different services, so each is handed back to the one it names
    // itself; GetService of this class would answer for the first entry alone. An entry without a
    // service is merely dropped.
    for (const std::shared_ptr<IAchievement>& achievement : m_achievements)
        if (const std::shared_ptr<IAchievementService> service = achievement->GetService())
            service->ReleaseAchievement(achievement);
    m_achievements.clear();
}

std::shared_ptr<UnifiedAchievement> UnifiedAchievement::Create(std::vector<std::shared_ptr<IAchievement>> achievements)
{
    auto unified = std::make_shared<UnifiedAchievement>();
    // An empty list yields a null pointer rather than an object with nothing behind it.
    // CAchievement relies on this: its null tests on m_platformAchievement decide whether the
    // platform or m_progress answers.
    if (!unified->Initialize(achievements))
        return nullptr;
    return unified;
}

bool UnifiedAchievement::Initialize(const std::vector<std::shared_ptr<IAchievement>>& achievements)
{
    if (achievements.empty())
        return false;
    m_achievements = achievements;
    return true;
}

std::shared_ptr<IAchievementService> UnifiedAchievement::GetService()
{
    // The front entry belongs to the primary type when that platform delivered one, since
    // BuildPlatformAchievement adds it first. Without entries the queries here fall back to null,
    // an empty string, false or 0.
    return m_achievements.empty() ? nullptr : m_achievements.front()->GetService();
}

std::string UnifiedAchievement::GetPlatformIdentifier()
{
    return m_achievements.empty() ? std::string() : m_achievements.front()->GetPlatformIdentifier();
}

bool UnifiedAchievement::IsPlatformHidden()
{
    return !m_achievements.empty() && m_achievements.front()->IsPlatformHidden();
}

bool UnifiedAchievement::IsCompleted()
{
    return !m_achievements.empty() && m_achievements.front()->IsCompleted();
}

void UnifiedAchievement::ResetPlatformProgress()
{
    for (const std::shared_ptr<IAchievement>& achievement : m_achievements)
        achievement->ResetPlatformProgress();
}

void UnifiedAchievement::SetProgress(float progress)
{
    for (const std::shared_ptr<IAchievement>& achievement : m_achievements)
        achievement->SetProgress(progress);
}

float UnifiedAchievement::GetProgress()
{
    return m_achievements.empty() ? 0.0f : m_achievements.front()->GetProgress();
}

// ---- CAchievement

TARVO_IMPLEMENT_CLASS(CAchievement, 0)

bool CAchievement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // OnPropertyChange compares against the field names "Primary Type", "GameCenter ID" and
    // "Facebook ID" as written here; a renamed field would no longer rebuild the platform
    // achievement when it is edited.
    SetFieldListProvider(
        SetFieldGroup(SetFieldIntOption(ApplyFieldFlags(type->AddField(CreateClassField("", "Primary Type",
                                                                                         &CAchievement::m_primaryType)),
                                                        0x40),
                                        0),
                      "Identifiers"),
        &PlatformTypeList);
    SetFieldGroup(type->AddField(CreateClassField("", "GameCenter ID", &CAchievement::m_gameCenterId)), "Identifiers");
    SetFieldGroup(type->AddField(CreateClassField("", "Facebook ID", &CAchievement::m_facebookId)), "Identifiers");
    SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", "Title", &CAchievement::m_title)), 8),
                  "Description");
    SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", "Description", &CAchievement::m_description)), 8),
                  "Description");
    SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", "Completed Description",
                                                                  &CAchievement::m_completedDescription)),
                                  8),
                  "Description");
    SetFieldFileFilter(
        SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", "Icon Name", &CAchievement::m_iconName)), 4),
                      "Description"),
        kImageFileFilter);
    SetFieldFileFilter(SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", "Completed Icon Name",
                                                                                     &CAchievement::m_completedIconName)),
                                                     4),
                                     "Description"),
                       kImageFileFilter);
    SetFieldGroup(type->AddField(CreateClassField("", "Score", &CAchievement::m_score)), "Description");
    SetFieldGroup(type->AddField(CreateClassField("", "Hidden", &CAchievement::m_hidden)), "Description");
    SetFieldGroup(type->AddField(CreateClassField("", "Present On Next Enter Event",
                                                  &CAchievement::m_presentOnNextEnterEvent)),
                  "Description");
    SetFieldDescription(
        SetFieldGroup(type->AddField(CreateClassField("", "Persistent", &CAchievement::m_persistent)), "Description"),
        "If checked, progress is not reset before starting a new game.");
    SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", "Progress", &CAchievement::m_progress)), 1),
                  "Description");
    SetFieldDescription(ApplyFieldFlags(type->AddField(CreateClassField("", "WasPosted", &CAchievement::m_wasPosted)), 1),
                        "To which social networks was this achievement posted.");
    return true;
}

CAchievement::CAchievement() = default;

CAchievement::~CAchievement() = default;

int CAchievement::Notify(const std::shared_ptr<CAchievementContainer>& /*container*/,
                         const SAchievementEvent& /*event*/)
{
    return EAchievementState::Pending;
}

void CAchievement::PushProgress()
{
    if (m_platformAchievement)
        m_platformAchievement->SetProgress(m_progress);
}

// The platform's value replaces m_progress even when it is lower, unlike SetProgress, which only
// raises. The hook runs without a platform achievement as well.
void CAchievement::PullProgress()
{
    if (m_platformAchievement)
        m_progress = m_platformAchievement->GetProgress();
    OnProgressChanged();
}

// Writes both places directly, because SetProgress ignores a value below the current one and could
// never bring it back to 0.
void CAchievement::ResetProgress()
{
    if (m_persistent)
        return;
    if (m_platformAchievement)
        m_platformAchievement->SetProgress(0.0f);
    m_progress = 0.0f;
    OnProgressChanged();
}

bool CAchievement::IsCompleted() const
{
    if (m_platformAchievement)
        return m_platformAchievement->IsCompleted();
    // The exact comparison works because SetProgress clamps: 1.2 is stored as exactly 1.0. A value
    // such as 0.999 is not complete.
    return m_progress == 1.0f;
}

void CAchievement::SetProgress(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    // Progress never falls here: at 0.4, a call with 0.3 changes nothing and a call with 1.5
    // stores 1.0. An equal value is not pushed again.
    if (value > m_progress)
    {
        m_progress = value;
        PushProgress();
    }
}

void CAchievement::Complete()
{
    // The test comes before the progress is raised; afterwards the achievement could already count
    // as completed and the Collect event would never be sent.
    if (IsCompleted())
        return;
    SetProgress(1.0f);
    NotifyAchievementEvent(EAchievementEvent::Collect, EAchievementCategory::Achievement,
                           std::dynamic_pointer_cast<CHierarchyObject>(GetSelf()), -1.0f);
}

void CAchievement::MarkPosted(int bits)
{
    // Bits accumulate, so marking 1 and later 2 leaves 3; a mark is never taken back here.
    m_wasPosted |= bits;
    PushProgress();
}

void CAchievement::InitializePlatformAchievement()
{
    // The flag lets SetParent handle the registration from now on. Registering comes last, so the
    // container receives the achievement with its identifier and platform binding already in
    // place.
    m_registered = true;
    BuildPlatformAchievement();
    RegisterWithContainer();
}

void CAchievement::ReleasePlatformAchievement()
{
    // AddPlatformAchievement fills m_identifier only while it is empty, so without clearing it a
    // rebuild after an edit would keep the old one.
    m_identifier.clear();
    m_platformAchievement.reset();
}

void CAchievement::BuildPlatformAchievement()
{
    ReleasePlatformAchievement();
    std::vector<std::shared_ptr<IAchievement>> list;
    // The primary type goes first because the front entry answers the queries. The rest follow in
    // the order 1, 2, 0 with the primary left out: primary 2 gives 2, 1, 0 and primary 0 gives 0,
    // 1, 2.
    AddPlatformAchievement(m_primaryType, list);
    for (const int type : {1, 2, 0})
        if (type != m_primaryType)
            AddPlatformAchievement(type, list);
    m_platformAchievement = UnifiedAchievement::Create(std::move(list));
}

bool CAchievement::AddPlatformAchievement(int type, std::vector<std::shared_ptr<IAchievement>>& list)
{
    std::string chosen;
    if (m_primaryType == 1)
        chosen = m_gameCenterId;
    else if (m_primaryType == 2)
        chosen = m_facebookId;
    else
        chosen = m_gameCenterId.empty() ? m_facebookId : m_gameCenterId;
    // Set before the service is looked up, so the achievement has an identifier even where no
    // platform services exist. The first call after a release decides it.
    if (m_identifier.empty())
        m_identifier = chosen;
    const std::shared_ptr<IAchievementService> service = GetAchievementService(type);
    // A missing service, an empty identifier or an achievement the service does not return leaves
    // the list as it is; the other platforms are still tried.
    if (!service || chosen.empty())
        return false;
    std::shared_ptr<IAchievement> achievement = service->GetAchievement(chosen);
    if (!achievement)
        return false;
    list.push_back(std::move(achievement));
    return true;
}

std::shared_ptr<IAchievementService> CAchievement::GetAchievementService(int type)
{
    const std::shared_ptr<IPlatformServices> services = PlatformServices();
    // Without a core or platform services the result is null, which AddPlatformAchievement takes
    // as "not on this platform".
    return services ? services->GetAchievementService(services->GetPlatform(type)) : nullptr;
}

std::shared_ptr<CAchievementContainer> CAchievement::FindContainer() const
{
    // The walk begins at the parent and stops at the nearest container, so with nested containers
    // the inner one wins.
    for (std::shared_ptr<CHierarchyObject> parent = GetParentObject(); parent; parent = parent->GetParentObject())
        if (auto container = std::dynamic_pointer_cast<CAchievementContainer>(parent))
            return container;
    return nullptr;
}

void CAchievement::RegisterWithContainer()
{
    const std::shared_ptr<CAchievementContainer> container = FindContainer();
    const std::shared_ptr<CAchievementContainer> joined = m_container.lock();
    // A changed or vanished container above means leaving the one joined earlier first. Finding
    // the same one again falls through to a repeated registration, which the container lists once
    // but uses to activate an achievement that has been initialised since.
    if (joined && joined != container)
        UnregisterFromContainer();
    const auto self = std::dynamic_pointer_cast<CAchievement>(GetSelf());
    if (!container || !self)
        return;
    container->RegisterAchievement(self);
    m_container = container;
}

void CAchievement::UnregisterFromContainer()
{
    // Uses the remembered container, not FindContainer, as the parents may already have changed.
    // The weak pointer is empty when that container is gone, and then there is nothing to leave.
    const std::shared_ptr<CAchievementContainer> joined = m_container.lock();
    m_container.reset();
    const auto self = std::dynamic_pointer_cast<CAchievement>(GetSelf());
    if (joined && self)
        joined->UnregisterAchievement(self);
}

void CAchievement::OnCreate(bool loading)
{
    CHierarchyObject::OnCreate(loading);
    // While loading, the binding waits for OnLoad, so one of the two paths does the
    // initialisation.
    if (!loading)
        InitializePlatformAchievement();
}

void CAchievement::OnLoad()
{
    CHierarchyObject::OnLoad();
    InitializePlatformAchievement();
}

void CAchievement::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    // Leaves before the base changes the parent and joins after it, when FindContainer sees the
    // new ancestors. Before initialisation neither step runs. Rejoining, even the same container,
    // places an active achievement at the end of its delivery order.
    if (m_registered)
        UnregisterFromContainer();
    CHierarchyObject::SetParent(parent);
    if (m_registered)
        RegisterWithContainer();
}

void CAchievement::OnParentMoved()
{
    UnregisterFromContainer();
    CHierarchyObject::OnParentMoved();
    RegisterWithContainer();
}

void CAchievement::Destroy()
{
    // The container and the platform services are left before the base class tears the object
    // down.
    UnregisterFromContainer();
    ReleasePlatformAchievement();
    CHierarchyObject::Destroy();
}

void CAchievement::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    if (field)
    {
        // These three fields decide the identifier and the order of the platforms, so a change to
        // one of them rebuilds the binding; the registration stays untouched.
        const std::string& name = field->GetName();
        if (name == "Primary Type" || name == "GameCenter ID" || name == "Facebook ID")
            BuildPlatformAchievement();
    }
    // A waiting achievement whose pattern or run state changed moves to its
    // new group of the container's index.
    if (m_waitingIn)
        m_waitingIn->OnAchievementChanged(*this);
    CHierarchyObject::OnPropertyChange(field);
}
} // namespace Tarvo
