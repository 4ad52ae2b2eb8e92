#include "game/hints/HintSystem.h"

#include "game/hints/HintLogic.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "objects/GameServices.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CHintSystem, 0)

namespace
{
std::weak_ptr<CHintSystem> g_instance;

std::shared_ptr<CHierarchyObject> RootOf(const std::shared_ptr<IHierarchy>& hierarchy)
{
    return hierarchy ? std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot()) : nullptr;
}
} // namespace

bool CHintSystem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHintSystem;
    ApplyFieldFlags(type->AddField(CreateClassField("", "HintSystemEnabled", &C::m_hintSystemEnabled)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "GlimmeringEnabled", &C::m_glimmeringEnabled)),
                    kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("Enable", &C::Enable, 0));
    type->AddFunction(CreateFunctionDef("Disable", &C::Disable, 0));
    return true;
}

CHintSystem::CHintSystem() : m_logic(std::make_shared<CPAHintLogic>()) {}

CHintSystem::~CHintSystem() = default;

std::shared_ptr<CHintSystem> CHintSystem::GetInstance()
{
    return g_instance.lock();
}

void CHintSystem::OnLoad()
{
    CHierarchyObject::OnLoad();
    const auto self = std::dynamic_pointer_cast<CHintSystem>(GetSelf());
    g_instance = self;
    SetHintSearch(std::static_pointer_cast<IHintSearch>(self));
}

void CHintSystem::Destroy()
{
    m_logic.reset();
    if (GetInstance().get() == this)
        g_instance.reset();
    const std::shared_ptr<IHintSearch> installed = GetHintSearch();
    if (installed && installed.get() == static_cast<IHintSearch*>(this))
        SetHintSearch({});
    CHierarchyObject::Destroy();
}

std::shared_ptr<CHierarchyObject> CHintSystem::GetHintRoot()
{
    if (std::shared_ptr<CHierarchyObject> content = GetGameObjectServices().GetShownZoomContent())
        return content;
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
        if (std::shared_ptr<CHierarchyObject> root = RootOf(project->GetActiveSceneHierarchy()))
            return root;
    return RootOf(GetHierarchy());
}

bool CHintSystem::SearchHint(const std::shared_ptr<CHierarchyObject>& root, HintList& results,
                             bool allowLocationChange, bool randomise)
{
    results.clear();
    if (!m_logic)
        return false;
    // Held for the call: a rule may destroy this object's scene.
    const std::shared_ptr<CPAHintLogic> logic = m_logic;
    return logic->SearchHint(root, allowLocationChange, results, randomise);
}

bool CHintSystem::SearchHintForFastForward(HintList& results)
{
    return SearchHint(GetHintRoot(), results, true, false);
}

bool CHintSystem::SearchHintWithCustomSeed(HintList& results)
{
    results.clear();
    const int32_t seed = GetHintSeed();
    TARVO_LOG_INFO(1, "Searching for hint with %ld seed", long(seed));
    SetHintCustomSeedMode(true);
    SeedRandom(uint32_t(seed));
    const bool found = SearchHint(GetHintRoot(), results, true, true);
    SetHintCustomSeedMode(false);
    return found;
}

void CHintSystem::SetSearchSeed(int32_t seed)
{
    SetHintSeed(seed);
}

void RegisterHintSystemClasses()
{
    CHintSystem::GetStaticTypeInfo();
}
} // namespace Tarvo
