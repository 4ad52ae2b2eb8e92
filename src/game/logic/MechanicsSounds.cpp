/*
 * Takes sound names from scene objects and turns them into table entries or into plays. Initialize
 * must have installed the table before either request can reach it through IGameSoundTable. A
 * declaration goes to _RegisterGameSound, which adds the entry to the tree; a play goes to
 * _PlayGameSound, which looks the entry up by name and lets it play through the sound manager.
 * Nothing but the tree holds the names, so there is no second index to keep in step.
 */
#include "game/logic/MechanicsSounds.h"

#include "audio/SoundComponents.h"
#include "audio/SoundManager.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
namespace
{
// Serves as the prefix and the name of the trigger property and as the name of the child group, so
// registering, declaring and playing all depend on the same text.
constexpr const char* kGroupName = "Mechanics Sounds";
constexpr const char* kMechanicsSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";

std::shared_ptr<CDropDownList> ListMechanicsSoundClasses()
{
    // A list that could not be created is handed back empty instead of being filled.
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(11);
    if (list)
        FillClassDropDownList(list, "CMechanicsSound");
    return list;
}

// The project's table: the first one initialised, held weakly.
std::weak_ptr<CProject_MechanicsSounds>& Registered()
{
    static std::weak_ptr<CProject_MechanicsSounds> table;
    return table;
}
} // namespace

// ---- CMechanicsSound

TARVO_IMPLEMENT_CLASS(CMechanicsSound, 0)

bool CMechanicsSound::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Sound File", &CMechanicsSound::m_soundFile)),
                                       kFieldFileName),
                       kMechanicsSoundFilter);
    return true;
}

CMechanicsSound::CMechanicsSound() = default;
CMechanicsSound::~CMechanicsSound() = default;

bool CMechanicsSound::Play()
{
    const std::shared_ptr<CSoundManager> sounds = CSoundManager::GetInstance();
    if (!sounds)
        return false;
    // Each play replaces the kept instance with the one just obtained. When a replay yields
    // nothing, the member becomes empty and the next play starts from the file again.
    m_instance = m_instance ? sounds->PlaySoundResource(m_instance).lock() : sounds->Play(m_soundFile).lock();
    return m_instance != nullptr;
}

// ---- CProject_MechanicsSounds

TARVO_IMPLEMENT_CLASS(CProject_MechanicsSounds, 0)

bool CProject_MechanicsSounds::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField(kGroupName, kGroupName)), kFieldDropDown),
                         &ListMechanicsSoundClasses);
    return true;
}

CProject_MechanicsSounds::CProject_MechanicsSounds() = default;
CProject_MechanicsSounds::~CProject_MechanicsSounds() = default;

std::shared_ptr<CProject_MechanicsSounds> CProject_MechanicsSounds::GetInstance()
{
    return Registered().lock();
}

void CProject_MechanicsSounds::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    // The base form runs for a further table as well: it remains an ordinary object of the tree
    // and just misses the registration below.
    CHierarchyObject::Initialize(hierarchy);
    // A destroyed table no longer locks, so the next one to be initialised can take its place.
    if (Registered().lock())
    {
        TARVO_LOG_ERROR(0, "Second instance of singleton MechanicsSounds");
        return;
    }
    const std::shared_ptr<CProject_MechanicsSounds> self =
        std::dynamic_pointer_cast<CProject_MechanicsSounds>(GetSharedSelf());
    if (!self)
        return;
    Registered() = self;
    GameSoundTable::Install(std::static_pointer_cast<IGameSoundTable>(self));
}

void CProject_MechanicsSounds::_RegisterGameSound(const std::string& name)
{
    // The group is made only for a table that has the matching property, since playing finds the
    // entries through it.
    if (!FindProperty(kGroupName, kGroupName))
        return;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    std::shared_ptr<IHierarchyObject> group = FindChildByName(kGroupName);
    if (!group && hierarchy)
        group = hierarchy->CreateObject(kGroupName, "CGroup", GetSharedSelf());
    if (!group)
        return;
    // A group that was already there is marked too, at every declaration.
    group->SetMarked(true);
    // Declaring a name twice is harmless: if two buttons both declare "Button_Click", the second
    // finds the child and creates nothing. A child of any class counts, so the name alone decides.
    if (!group->FindChildByName(name) && hierarchy)
        hierarchy->CreateObject(name, "CMechanicsSound", group);
}

bool CProject_MechanicsSounds::_PlayGameSound(const std::string& name)
{
    const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField(kGroupName, kGroupName);
    if (!field)
        return false;
    // The members are collected afresh for each play, so entries added or renamed since the last
    // one are found without any refresh.
    const std::shared_ptr<IHierarchyObjectCollection> members =
        CollectGroupChildrenOfType(GetSharedSelf(), field, CMechanicsSound::GetStaticTypeInfo());
    for (int i = 0; i < members->GetCount(); ++i)
    {
        const std::shared_ptr<IHierarchyObject> member = members->GetObject(i);
        // The comparison is exact, including case: "close_up" does not find "Close_up".
        if (!member || member->GetName() != name)
            continue;
        if (const auto entry = std::dynamic_pointer_cast<CMechanicsSound>(member))
            entry->Play();
        TARVO_LOG_INFO(2, "Playing mechanics sound %s", name.c_str());
        return true;
    }
    return false;
}
} // namespace Tarvo
