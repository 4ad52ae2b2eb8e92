/*
 * Implements recording scene objects and the fixture that runs them in a live core. The node
 * classes append lines to one static journal, so the order of calls across objects can be read
 * back, while the trigger classes keep a list per object. The Update and FireTrigger overrides
 * also call the base class, so engine behaviour stays in place. SetUp registers the classes before
 * it creates the core and clears the journal; TearDown finalizes the hierarchies while the core
 * still exists, then destroys it.
 */
#include "SceneTestClasses.h"

#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "scene/SceneClasses.h"

namespace Tarvo::Test
{
std::vector<std::string> CTestNode::journal;

TARVO_IMPLEMENT_CLASS(CTestNode, 0)
TARVO_IMPLEMENT_CLASS(CTestVisible, 0)
TARVO_IMPLEMENT_CLASS(CTestRoot, 0)
TARVO_IMPLEMENT_CLASS(CTestLink, 0)
TARVO_IMPLEMENT_CLASS(CTestLabel, 0)
TARVO_IMPLEMENT_CLASS(CTestCaption, 0)
TARVO_IMPLEMENT_CLASS(CTestPassNode, 0)

bool CTestLabel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Font Name", &CTestLabel::font)), kFieldFontName);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Caption", &CTestLabel::caption)), kFieldDisplayText);
    // Note gets no flag, unlike the two display texts around it, so code that selects fields by
    // flag can be checked against a plain string.
    type->AddField(CreateClassField("", "Note", &CTestLabel::note));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Tooltip", &CTestLabel::tooltip)), kFieldDisplayText);
    return true;
}

bool CTestCaption::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Caption", &CTestCaption::caption)), kFieldDisplayText);
    return true;
}

bool CTestLink::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Count", &CTestLink::count));
    type->AddField(CreateClassField("Text", "Label", &CTestLink::label));
    type->AddField(CreateClassField("", "Target", &CTestLink::target));
    return true;
}

bool CTestNode::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
bool CTestVisible::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
bool CTestRoot::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
bool CTestPassNode::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CTestPassNode::IsBusy(float* time) const
{
    // Only 0 means idle. A count of 2 stays busy for two FastForward calls; kForever (-1) passes
    // this test too and is not counted down, since FastForward lowers positive counts only.
    if (busySteps == 0)
        return false;
    // With a negative busyTime the caller's variable is left untouched, which is how the object
    // reports being busy without a time.
    if (time != nullptr && busyTime >= 0.0f)
        *time = busyTime;
    return true;
}

void CTestPassNode::FastForward()
{
    CTestNode::journal.push_back("ff " + GetName());
    // The answers are taken during the call because they describe the running fast-forward.
    // Without a hierarchy the earlier values stay.
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
    {
        sawFastForwarding = hierarchy->IsFastForwarding();
        sawReason = hierarchy->GetFastForwardReason();
    }
    if (busySteps > 0)
        --busySteps;
    // Runs last, so the hook sees the lowered busySteps and the noted answers, and can set a new
    // count.
    if (onFastForward)
        onFastForward(*this);
}

void CTestPassNode::Update(float timeStep)
{
    // std::to_string writes six decimals, so a step of 0.5 is journaled as "0.500000".
    CTestNode::journal.push_back("update " + GetName() + " " + std::to_string(timeStep));
    CHierarchyObject::Update(timeStep);
}

void CTestPassNode::UpdateDrawOrder()
{
    CTestNode::journal.push_back("order " + GetName());
    CHierarchyObject::UpdateDrawOrder();
}

void CTestNode::OnCreate(bool loading)
{
    journal.push_back("create " + GetName() + (loading ? " loading" : ""));
}

void CTestNode::LoadResources()
{
    hadParentAtResources = GetParent() != nullptr;
    journal.push_back("load " + GetName());
    if (onLoadResources)
        onLoadResources(*this);
}

void CTestNode::OnLoadResources()
{
    journal.push_back("onload " + GetName());
}

void CTestNode::OnLoad()
{
    const std::shared_ptr<CHierarchyObject> parent = GetParentObject();
    // "-" marks a load without a parent; an empty string means this hook has not run.
    parentAtLoad = parent ? parent->GetName() : "-";
}

void CTestNode::Update(float timeStep)
{
    // Counted before the hook, which therefore reads 1 during the first update.
    ++updates;
    if (onUpdate)
        onUpdate(*this);
    CHierarchyObject::Update(timeStep);
}

int CTestVisible::FireTrigger(const std::shared_ptr<CTriggerDef>& definition)
{
    fired.push_back(definition ? definition->GetName() : std::string());
    return CVisibleObject::FireTrigger(definition);
}

int CTestRoot::FireTrigger(const std::shared_ptr<CTriggerDef>& definition)
{
    fired.push_back(definition ? definition->GetName() : std::string());
    return CHierarchyRoot::FireTrigger(definition);
}

std::vector<std::string> RecordingListener::Of(const std::string& kind) const
{
    std::vector<std::string> names;
    // The space keeps one kind from matching a longer one: "up" takes "up Door" and returns
    // "Door", but skips an entry that starts with "update".
    const std::string prefix = kind + " ";
    for (const std::string& event : events)
        if (event.compare(0, prefix.size(), prefix) == 0)
            names.push_back(event.substr(prefix.size()));
    return names;
}

void StartScene()
{
    // The static local runs the registration once per process and keeps its result, so after a
    // failure each later call fails as well.
    static const bool started = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        CTestNode::GetStaticTypeInfo();
        CTestVisible::GetStaticTypeInfo();
        CTestRoot::GetStaticTypeInfo();
        CTestLink::GetStaticTypeInfo();
        CTestLabel::GetStaticTypeInfo();
        CTestCaption::GetStaticTypeInfo();
        CTestPassNode::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(started);
}

void SceneTest::SetUp()
{
    StartScene();
    core = CKelm::CreateCore();
    ASSERT_NE(core, nullptr);
    listener = std::make_shared<RecordingListener>();
    core->AddEditorModeListener(listener);
    CTestNode::journal.clear();
}

void SceneTest::TearDown()
{
    // A test may have finalized a hierarchy itself, hence the IsAlive check.
    for (const std::shared_ptr<CHierarchy>& hierarchy : hierarchies)
        if (hierarchy->IsAlive())
            hierarchy->Finalize();
    hierarchies.clear();
    if (core)
        core->RemoveEditorModeListener(listener);
    CKelm::DestroyCore();
    // The slots are static state, so services set by one test would otherwise reach the next.
    CKelm::GetServiceSlots() = SKelmServiceSlots();
}

std::shared_ptr<CHierarchy> SceneTest::MakeHierarchy(const std::string& name, unsigned char scope)
{
    std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(false);
    hierarchy->SetName(name);
    hierarchy->SetGuidScope(scope);
    hierarchies.push_back(hierarchy);
    return hierarchy;
}

std::shared_ptr<CHierarchyObject> SceneTest::Make(const std::shared_ptr<CHierarchy>& hierarchy,
                                                  const std::string& name,
                                                  const std::shared_ptr<IHierarchyObject>& parent,
                                                  const std::string& className)
{
    return std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->CreateObject(name, className, parent));
}

std::vector<std::string> ChildNames(const IHierarchyObject& object)
{
    std::vector<std::string> names;
    for (int i = 0; i < object.GetChildCount(); ++i)
        names.push_back(object.GetChild(i)->GetName());
    return names;
}
} // namespace Tarvo::Test
