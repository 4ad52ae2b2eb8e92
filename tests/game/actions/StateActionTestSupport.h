#pragma once
// The location the object-state action tests share, on the action fixture's
// scene: a game object "Lid", a logic object "Box", a plain panel "Panel", an
// edit box "Edit", an active element "Chest" (states "Closed" 100 x 50 and
// "Open" 120 x 80, default look 60 x 40 "chest.png"), a toggle button
// "Toggle", a radio group "Radios" holding the toggle buttons "R1", "R2" and
// the check boxes "C1", "C2", a parent "Row" of the four panels "A" to "D",
// a wide scene "Wide", and a switcher "Door".
//
//  - CStateTestEditBox: notes the names of the property changes reported to it.
//  - CStateTestPanel: counts the ends of its fades.
#include "ActionTestSupport.h"

#include "widgets/EditBox.h"
#include "widgets/Panel.h"

#include <map>

namespace Tarvo
{
class CStateTestEditBox : public CEditBox
{
    TARVO_DECLARE_CLASS(CStateTestEditBox, CEditBox)

public:
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    std::vector<std::string> changes;
};

class CStateTestPanel : public CPanel
{
    TARVO_DECLARE_CLASS(CStateTestPanel, CPanel)

public:
    void OnFadeInFinished() override { ++fadeInsFinished; }
    void OnFadeOutFinished() override { ++fadeOutsFinished; }
    int fadeInsFinished = 0;
    int fadeOutsFinished = 0;
};
} // namespace Tarvo

namespace Tarvo::Test
{
class StateActionFixture : public ActionFixture
{
protected:
    static constexpr float kStep = 1.0f / 64.0f;

    void SetUp() override;
    // Builds the location described above.
    void BuildLocation();
    // Makes an object and knows it by its name.
    std::shared_ptr<CHierarchyObject> Put(const std::string& name, const std::string& className,
                                          const std::shared_ptr<IHierarchyObject>& parent = nullptr);
    // The object of that name made by Put, else the root's child of that name.
    std::shared_ptr<CHierarchyObject> Find(const std::string& name) const;
    template <class T> std::shared_ptr<T> FindAs(const std::string& name) const
    {
        return std::dynamic_pointer_cast<T>(Find(name));
    }
    // An action of the class under the parent (the root when empty).
    std::shared_ptr<CActionLogic> Action(const std::string& className, const std::string& name,
                                         const std::shared_ptr<IHierarchyObject>& parent = nullptr);
    // Appends entries to the action's "Target" list (an empty object: a null entry); no
    // entries: nothing asked of the action.
    static void AddTargets(CRttiClass& action, const std::vector<std::shared_ptr<IHierarchyObject>>& targets);
    // Makes an object and destroys it: its GUID no longer resolves.
    KELM_GUID GoneGuid();
    void Step(int frames);
    // The names of the children of the object, in order.
    static std::string ChildOrder(const IHierarchyObject& parent);

    std::map<std::string, std::shared_ptr<CHierarchyObject>> m_objects;
};
} // namespace Tarvo::Test
