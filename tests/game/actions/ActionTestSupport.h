#pragma once
// Test stand-ins for scripted actions and conditions, and a fixture with the
// engine classes, a core and one scene.
//
//  - CFlowTestCondition: holds as told ("answer"), may call itself a
//    game-play condition, may answer undecided (the reversed flag, as a
//    condition that cannot answer does), and counts its evaluations.
//  - CFlowRecordingAction: notes its firings and fake firings in the journal
//    ("fire A", "fake A"), counts every base operation asked of it and
//    answers as told.
//  - CFlowValueReceiver: offers reflected functions to be called by name:
//    "Ping" (no arguments), "Take" (one number) and "ReceiveCustomValue" (one
//    text); notes what it got and who called.
//  - CFlowTestPanel: a panel whose image is a stand-in animation of 10
//    frames (or as many as set before its image is made) that plays
//    without a renderer.
//  - CFlowProbeNode: notes when the draw-order walk reaches it.
#include "core/Kelm.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "widgets/Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// What the stand-ins did, in order; the fixture empties it.
std::vector<std::string>& FlowJournal();
// The journal so far (emptied).
std::vector<std::string> TakeFlowJournal();
// Registers the engine classes and the stand-ins (once).
bool RegisterFlowTestClasses();
// The stand-in animation of CFlowTestPanel: frames frames, plays until stopped.
std::shared_ptr<IGfxImage2D> MakeStandInAnimation(int frames);
} // namespace Tarvo::Test

namespace Tarvo
{
class CFlowTestCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CFlowTestCondition, CCondition)

public:
    bool CheckCondition() override;
    bool IsGamePlayCondition() override { return gamePlay; }

    bool answer = true;
    bool gamePlay = false;
    // Answers like a condition whose target cannot be found.
    bool undecided = false;
    int evaluations = 0;
};

class CFlowRecordingAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CFlowRecordingAction, CActionLogic)

public:
    bool IsGamePlayAction() override;
    bool DoFireAction() override;
    bool DoFakeFireAction() override;

    bool gamePlay = false;
    bool result = true;
    bool fakeResult = true;
    int gamePlayQuestions = 0;
    int firings = 0;
    int fakeFirings = 0;
};

class CFlowValueReceiver : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CFlowValueReceiver, CHierarchyObject)

public:
    void Ping(const SEventCallInfo& info);
    void Take(int value);
    void ReceiveCustomValue(const SEventCallInfo& info, const std::string& value);

    int pings = 0;
    int takes = 0;
    std::vector<std::string> values;
    // The calling object of the last call.
    std::shared_ptr<CRttiClass> lastSender;
};

class CFlowTestPanel : public CPanel
{
    TARVO_DECLARE_CLASS(CFlowTestPanel, CPanel)

public:
    int frames = 10;

protected:
    std::shared_ptr<IGfxImage2D> CreatePanelImage() override;
};

class CFlowProbeNode : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CFlowProbeNode, CHierarchyObject)

public:
    void UpdateDrawOrder() override;
    int drawOrderVisits = 0;
};
} // namespace Tarvo

namespace Tarvo
{
class CClassField;
}

namespace Tarvo::Test
{
// A field's type as the class-family tables write it: "bool", "-> CClass"
// for a reference, "" for a member list.
std::string FieldTypeText(const CClassField& field);

class ActionFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T = CHierarchyObject>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << name << " (" << className << ")";
        return object;
    }
    std::shared_ptr<CFlowTestCondition> Condition(const std::string& name,
                                                  const std::shared_ptr<IHierarchyObject>& parent, bool answer);
    std::shared_ptr<CFlowRecordingAction> Recorder(const std::string& name,
                                                   const std::shared_ptr<IHierarchyObject>& parent);
    // Points the reference field (no prefix) at the target; an empty target sets the null GUID.
    static void Refer(CRttiClass& object, const std::string& field, const std::shared_ptr<IHierarchyObject>& target);
    // Sets a field from its text form.
    static void SetText(CRttiClass& object, const std::string& field, const std::string& text);
    // The field's text form ("<missing>" when the class has no such field).
    static std::string Text(const CRttiClass& object, const std::string& field);
    // The scene as XML text.
    std::string SceneXml() const;

    // For the class-family tables:
    // "<label>.<field> = <text>" for every field of the object that has a
    // text form (keyed by prefix and name when asked), a reference as
    // "-> <name of the object it resolves to>" or "-> nothing";
    std::vector<std::string> FieldTexts(CRttiClass& object, const std::string& label,
                                        bool withPrefix = false) const;
    // writes the scene in its binary or XML form, replaces it with an empty
    // scene and reads it back.
    void ReloadScene(bool binary);
    // The object of that name directly under the scene's root, or null.
    std::shared_ptr<CHierarchyObject> FindInScene(const std::string& name) const;
    // The field texts of the objects "Set<class>" of the table's rows (each with a
    // className), in row order; a row whose object is gone gives "missing <class>".
    template <class Row>
    std::vector<std::string> RowSnapshot(const std::vector<Row>& rows, bool withPrefix = false) const
    {
        std::vector<std::string> lines;
        for (const Row& row : rows)
        {
            const std::shared_ptr<CHierarchyObject> object = FindInScene(std::string("Set") + row.className);
            if (!object)
            {
                lines.push_back(std::string("missing ") + row.className);
                continue;
            }
            const std::vector<std::string> texts = FieldTexts(*object, row.className, withPrefix);
            lines.insert(lines.end(), texts.begin(), texts.end());
        }
        return lines;
    }

    std::shared_ptr<CHierarchy> m_scene;
};
} // namespace Tarvo::Test
