#include "StateActionTestSupport.h"

#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "widgets/Button.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CStateTestEditBox, 0)
TARVO_IMPLEMENT_CLASS(CStateTestPanel, 0)

bool CStateTestEditBox::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

void CStateTestEditBox::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CEditBox::OnPropertyChange(field);
    if (field)
        changes.push_back(field->GetName());
}

bool CStateTestPanel::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

namespace Tarvo::Test
{
void StateActionFixture::SetUp()
{
    static const bool registered = []
    {
        if (!RegisterFlowTestClasses())
            return false;
        CStateTestEditBox::GetStaticTypeInfo();
        CStateTestPanel::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
    ActionFixture::SetUp();
}

std::shared_ptr<CHierarchyObject> StateActionFixture::Put(const std::string& name, const std::string& className,
                                                          const std::shared_ptr<IHierarchyObject>& parent)
{
    auto object = Make(name, className, parent);
    m_objects[name] = object;
    return object;
}

void StateActionFixture::BuildLocation()
{
    Put("Lid", "CGameObject");
    Put("Box", "CLogicObject");
    Put("Panel", "CStateTestPanel");
    Put("Edit", "CStateTestEditBox");

    auto chest = Put("Chest", "CActiveElement");
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(SetPropertyValue(*chest, "Default Texture", std::string("chest.png")));
    EXPECT_TRUE(SetPropertyValue(*chest, "Def Tex Width", 60.0f));
    EXPECT_TRUE(SetPropertyValue(*chest, "Def Tex Height", 40.0f));
    auto states = Make("States", "CHierarchyObject", chest);
    const struct
    {
        const char* name;
        const char* image;
        float width, height;
    } kStates[] = {{"Closed", "chest_closed.png", 100.0f, 50.0f}, {"Open", "chest_open.png", 120.0f, 80.0f}};
    for (const auto& s : kStates)
    {
        auto state = Make(std::string(s.name) + "State", "CActiveElementState", states);
        ASSERT_NE(state, nullptr);
        EXPECT_TRUE(SetPropertyValue(*state, "State Name", std::string(s.name)));
        EXPECT_TRUE(SetPropertyValue(*state, "State Image", std::string(s.image)));
        // No image loads here: the size is given as content stores it.
        EXPECT_TRUE(SetPropertyValue(*state, "m_Width", s.width));
        EXPECT_TRUE(SetPropertyValue(*state, "m_Height", s.height));
        EXPECT_TRUE(SetPropertyValue(*state, "SizeOk", true));
    }

    Put("Toggle", "CToggleButton");
    auto radios = std::dynamic_pointer_cast<CRadioGroup>(Put("Radios", "CRadioGroup"));
    ASSERT_NE(radios, nullptr);
    for (const char* name : {"R1", "R2"})
        Put(name, "CToggleButton", radios);
    for (const char* name : {"C1", "C2"})
        Put(name, "CCheckbox", radios);
    radios->CollectMembers();

    auto row = Put("Row", "CHierarchyObject");
    for (const char* name : {"A", "B", "C", "D"})
        Put(name, "CPanel", row);
    Put("Wide", "CWideScene2D");
    Put("Door", "CLocationSwitcher");
}

std::shared_ptr<CHierarchyObject> StateActionFixture::Find(const std::string& name) const
{
    const auto known = m_objects.find(name);
    if (known != m_objects.end())
        return known->second;
    return std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot()->FindChildByName(name));
}

std::shared_ptr<CActionLogic> StateActionFixture::Action(const std::string& className, const std::string& name,
                                                         const std::shared_ptr<IHierarchyObject>& parent)
{
    return Make<CActionLogic>(name, className, parent);
}

void StateActionFixture::AddTargets(CRttiClass& action, const std::vector<std::shared_ptr<IHierarchyObject>>& targets)
{
    if (targets.empty())
        return;
    const std::shared_ptr<IProperty> list = action.FindProperty("Target", "");
    ASSERT_NE(list, nullptr);
    for (const auto& target : targets)
    {
        const unsigned at = unsigned(list->GetElementCount());
        ASSERT_TRUE(list->InsertElementFromReference(at, target ? target->GetGUID() : KELM_GUID::GetNull()));
    }
}

KELM_GUID StateActionFixture::GoneGuid()
{
    auto gone = Make("Gone", "CGameObject");
    const KELM_GUID guid = gone->GetGUID();
    m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(gone));
    return guid;
}

void StateActionFixture::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
        m_scene->Update(kStep);
}

std::string StateActionFixture::ChildOrder(const IHierarchyObject& parent)
{
    std::string order;
    for (int i = 0; i < parent.GetChildCount(); ++i)
        order += parent.GetChild(i)->GetName();
    return order;
}
} // namespace Tarvo::Test
