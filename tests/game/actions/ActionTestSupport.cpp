/*
 * Runs small scenes against a real engine core and records what the action logic does to them.
 * Test doubles count their calls, and conditions and actions also write to one shared journal, so
 * a test can compare the order of evaluations and firings across objects. The fixture registers
 * the classes, then creates the core and a scene, and takes them down in the opposite order. Its
 * helpers reach fields through reflection by name, and can save and reload the scene to show what
 * survives.
 */
#include "ActionTestSupport.h"

#include "gfx/GfxImage2D.h"
#include "io/MemoryStream.h"
#include "kernel/Random.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CFlowTestCondition, 0)
TARVO_IMPLEMENT_CLASS(CFlowRecordingAction, 0)
TARVO_IMPLEMENT_CLASS(CFlowValueReceiver, 0)
TARVO_IMPLEMENT_CLASS(CFlowTestPanel, 0)
TARVO_IMPLEMENT_CLASS(CFlowProbeNode, 0)

bool CFlowTestCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// Each call is counted and journaled, so a test sees when a condition was asked and not just its
// answer. When undecided, it answers with IsReversed(): a caller that flips the result of a
// reversed condition then gets false either way.
bool CFlowTestCondition::CheckCondition()
{
    ++evaluations;
    Test::FlowJournal().push_back("eval " + GetName());
    return undecided ? IsReversed() : answer;
}

bool CFlowRecordingAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// The flag can only turn the answer to true. With gamePlay false the base class decides, so the
// result may still be true.
bool CFlowRecordingAction::IsGamePlayAction()
{
    ++gamePlayQuestions;
    return gamePlay || CActionLogic::IsGamePlayAction();
}

// A firing is recorded before the result is given, so an action set to fail still shows up in the
// counter and the journal.
bool CFlowRecordingAction::DoFireAction()
{
    ++firings;
    Test::FlowJournal().push_back("fire " + GetName());
    return result;
}

// Has its own counter, journal word and result, which lets a test tell a dry run from a real
// firing of the same action.
bool CFlowRecordingAction::DoFakeFireAction()
{
    ++fakeFirings;
    Test::FlowJournal().push_back("fake " + GetName());
    return fakeResult;
}

// The functions are found by these texts at run time, so renaming a method here does not change
// what callers must ask for.
bool CFlowValueReceiver::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("Ping", &CFlowValueReceiver::Ping, 0));
    type->AddFunction(CreateFunctionDef("Take", &CFlowValueReceiver::Take, 0));
    type->AddFunction(CreateFunctionDef("ReceiveCustomValue", &CFlowValueReceiver::ReceiveCustomValue, 0));
    return true;
}

void CFlowValueReceiver::Ping(const SEventCallInfo& info)
{
    ++pings;
    lastSender = info.sender;
}

// Only the call is counted; the number passed is dropped.
void CFlowValueReceiver::Take(int)
{
    ++takes;
}

// Values are kept in order of arrival with repeats, while the sender is that of the latest call
// only and is shared with Ping.
void CFlowValueReceiver::ReceiveCustomValue(const SEventCallInfo& info, const std::string& value)
{
    values.push_back(value);
    lastSender = info.sender;
}

bool CFlowTestPanel::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

namespace
{
// An animation of the panel's frame count that plays (and stays playing)
// without a renderer.
class CFlowStandInAnimation final : public CGfxImage2D
{
public:
    explicit CFlowStandInAnimation(int frames) : m_frames(frames) {}
    // The argument is ignored, and playing does not move the frame: it stays where SetFrame last
    // put it, so tests do not depend on time.
    bool Play(bool) override
    {
        m_playing = true;
        return true;
    }
    bool Stop() override
    {
        m_playing = false;
        return true;
    }
    bool IsPlaying() override { return m_playing; }
    int GetFrameCount() override { return m_frames; }
    int GetFrame() override { return m_frame; }
    bool SetFrame(int frame) override
    {
        m_frame = frame;
        return true;
    }

private:
    int m_frames;
    bool m_playing = false;
    int m_frame = 0;
};
} // namespace

std::shared_ptr<IGfxImage2D> CFlowTestPanel::CreatePanelImage()
{
    return Test::MakeStandInAnimation(frames);
}

std::shared_ptr<IGfxImage2D> Test::MakeStandInAnimation(int frames)
{
    return std::make_shared<CFlowStandInAnimation>(frames);
}

bool CFlowProbeNode::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// Counts the visit and then lets the base class do its work, so the probe does not cut the update
// off.
void CFlowProbeNode::UpdateDrawOrder()
{
    ++drawOrderVisits;
    CHierarchyObject::UpdateDrawOrder();
}
} // namespace Tarvo

namespace Tarvo::Test
{
// A static inside the function is built on first use, so it is ready whichever caller comes first.
std::vector<std::string>& FlowJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

// Swapping hands over the entries and leaves the journal empty, so the next call returns only what
// was added since.
std::vector<std::string> TakeFlowJournal()
{
    std::vector<std::string> taken;
    taken.swap(FlowJournal());
    return taken;
}

// The lambda runs once per process and its result is kept, so a failed registration stays failed
// for later tests. A new test class needs its GetStaticTypeInfo call here, ahead of
// _RegisterStaticTypes.
bool RegisterFlowTestClasses()
{
    static const bool registered = []
    {
        CKelm::RegisterEngineClasses();
        CFlowTestCondition::GetStaticTypeInfo();
        CFlowRecordingAction::GetStaticTypeInfo();
        CFlowValueReceiver::GetStaticTypeInfo();
        CFlowTestPanel::GetStaticTypeInfo();
        CFlowProbeNode::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    return registered;
}

void ActionFixture::SetUp()
{
    ASSERT_TRUE(RegisterFlowTestClasses());
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    m_scene = CreateHierarchy(false);
    ASSERT_NE(m_scene, nullptr);
    // Dry-run mode, the random seed and the journal are shared by the whole process. They are set
    // to known values so that a test does not depend on which one ran before it.
    CActionLogic::SetDryRunMode(false);
    CActionLogic::ResetDryRun();
    SeedRandom(1);
    FlowJournal().clear();
}

void ActionFixture::TearDown()
{
    CActionLogic::SetDryRunMode(false);
    CActionLogic::ResetDryRun();
    // GoogleTest calls TearDown even after a failed assertion in SetUp, so the scene may be null
    // here. It is finalized while the core still exists.
    if (m_scene && m_scene->IsAlive())
        m_scene->Finalize();
    m_scene.reset();
    CKelm::ReleaseServiceSlots();
    CKelm::DestroyCore();
    CKelm::GetServiceSlots() = SKelmServiceSlots();
    FlowJournal().clear();
}

std::shared_ptr<CFlowTestCondition> ActionFixture::Condition(const std::string& name,
                                                             const std::shared_ptr<IHierarchyObject>& parent,
                                                             bool answer)
{
    auto condition = Make<CFlowTestCondition>(name, "CFlowTestCondition", parent);
    if (condition)
        condition->answer = answer;
    return condition;
}

std::shared_ptr<CFlowRecordingAction> ActionFixture::Recorder(const std::string& name,
                                                              const std::shared_ptr<IHierarchyObject>& parent)
{
    return Make<CFlowRecordingAction>(name, "CFlowRecordingAction", parent);
}

// References are stored as ids. A null target writes the null id, which clears the reference.
void ActionFixture::Refer(CRttiClass& object, const std::string& field,
                          const std::shared_ptr<IHierarchyObject>& target)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
    ASSERT_NE(property, nullptr) << field;
    ASSERT_TRUE(property->SetValue(target ? target->GetGUID() : KELM_GUID::GetNull())) << field;
}

void ActionFixture::SetText(CRttiClass& object, const std::string& field, const std::string& text)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
    ASSERT_NE(property, nullptr) << field;
    ASSERT_TRUE(property->SetFromString(text)) << field << " = " << text;
}

// An unknown field and one that cannot be turned into text both give "<missing>", which keeps them
// apart from a field whose text is empty.
std::string ActionFixture::Text(const CRttiClass& object, const std::string& field)
{
    const std::shared_ptr<CClassField> found = object.GetClassTypeInfo()->FindField(field, "");
    std::string text;
    if (!found || !found->ToString(&object, text))
        return "<missing>";
    return text;
}

// Uses EXPECT because the ASSERT macros need a function returning void; after a failed save it
// returns whatever was written.
std::string ActionFixture::SceneXml() const
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(m_scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
    return std::string(bytes.begin(), bytes.end());
}

std::string FieldTypeText(const CClassField& field)
{
    const std::shared_ptr<CTypeInfo> type = field.GetTypeRef().Get();
    if (!type)
        return "";
    return (field.GetTypeRef().kind & kTypeRefObject ? "-> " : "") + type->GetName();
}

// Gives null both when no child has the name and when the child is not a CHierarchyObject.
std::shared_ptr<CHierarchyObject> ActionFixture::FindInScene(const std::string& name) const
{
    return std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot()->FindChildByName(name));
}

// Builds lines that can be compared before and after a reload. A reference is shown by its
// target's name, such as "door.Target = -> Key", or as "-> nothing" when the id leads to no object
// in the scene. Fields that have no text form are left out.
std::vector<std::string> ActionFixture::FieldTexts(CRttiClass& object, const std::string& label,
                                                   bool withPrefix) const
{
    std::vector<std::string> lines;
    for (const auto& field : object.GetClassTypeInfo()->GetFields())
    {
        std::string text;
        if (!field->ToString(&object, text))
            continue;
        if (field->GetTypeRef().kind & kTypeRefObject)
        {
            KELM_GUID guid;
            const auto property = object.FindProperty(field->GetName(), field->GetPrefix());
            const auto target = property && property->GetValue(guid) ? m_scene->FindObjectById(guid) : nullptr;
            text = target ? "-> " + target->GetName() : "-> nothing";
        }
        const std::string key = withPrefix ? MakeFieldKey(field->GetPrefix(), field->GetName()) : field->GetName();
        lines.push_back(label + "." + key + " = " + text);
    }
    return lines;
}

// Replaces the scene with one read back from its own bytes. Objects held from before belong to the
// finalized scene, so tests must look them up again, for example with FindInScene.
void ActionFixture::ReloadScene(bool binary)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(binary ? m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes))
                       : m_scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
    m_scene->Finalize();
    m_scene = CreateHierarchy(false);
    ASSERT_NE(m_scene, nullptr);
    // The reader is given the address of bytes, so the buffer has to outlive the load below.
    const auto reader = std::make_shared<CMemoryStreamReader>(&bytes, "reloaded");
    ASSERT_TRUE(binary ? m_scene->LoadBinary(reader, true) : m_scene->LoadFromXml(reader, true));
}
} // namespace Tarvo::Test
