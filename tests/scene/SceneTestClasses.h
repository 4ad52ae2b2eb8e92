#pragma once
// Scene classes for the scene tests, declared and registered as engine classes
// are, and a fixture that runs the registration once and gives each test an
// engine core with a recording editor listener.
#include "core/Kelm.h"
#include "reflection/Reference.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyRoot.h"
#include "scene/VisibleObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo::Test
{
// Records its lifecycle calls into a shared journal.
class CTestNode : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestNode, CHierarchyObject)

public:
    void OnCreate(bool loading) override;
    void LoadResources() override;
    void OnLoadResources() override;
    void OnLoad() override;
    void Update(float timeStep) override;

    // Called from Update when set (once per update).
    std::function<void(CTestNode&)> onUpdate;
    // Called from LoadResources when set.
    std::function<void(CTestNode&)> onLoadResources;
    int updates = 0;
    bool hadParentAtResources = true;
    // The name of the parent the object had in its last on-load hook ("-": none).
    std::string parentAtLoad;
    static std::vector<std::string> journal;
};

// An object that the frame pass drives: a rectangle for picking, visibility,
// enabling and widget flags, a busy state that ends after a number of
// fast-forwards, and a journal entry for each update, draw-order pass and
// fast-forward (into CTestNode::journal).
class CTestPassNode : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestPassNode, CHierarchyObject)

public:
    static constexpr int kForever = -1;

    bool IsVisible() const override { return visible; }
    bool IsEnabled() const override { return enabled; }
    bool IsWidget() const override { return widget; }
    bool AcceptsInput() const override { return widget && acceptsInput; }
    bool IsPointInside(float x, float y) const override
    {
        return x >= left && x < right && y >= top && y < bottom;
    }
    using CHierarchyObject::IsPointInside;
    bool IsBusy(float* time) const override;
    using CHierarchyObject::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void UpdateDrawOrder() override;

    // Sets the picking rectangle.
    void Place(float l, float t, float r, float b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }

    bool visible = true;
    bool enabled = true;
    bool widget = true;
    bool acceptsInput = true;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    // Fast-forwards until the object is no longer busy (kForever: never).
    int busySteps = 0;
    // The time the object reports while busy; below 0 it reports none.
    float busyTime = 0.0f;
    // Called from FastForward when set.
    std::function<void(CTestPassNode&)> onFastForward;
    // What the hierarchy answered during the last fast-forward: the flag and the reason.
    bool sawFastForwarding = false;
    int sawReason = 0;
};

class CTestVisible : public CVisibleObject
{
    TARVO_DECLARE_CLASS(CTestVisible, CVisibleObject)

public:
    using CVisibleObject::FireTrigger;
    int FireTrigger(const std::shared_ptr<CTriggerDef>& definition) override;
    // Counts the call and notes what IsVisible answers in it; then calls
    // onUpdate once when set (it is cleared first).
    void UpdateVisibility() override
    {
        ++visibilityUpdates;
        seenVisible.push_back(IsVisible());
        if (const std::function<void(CTestVisible&)> hook = std::exchange(onUpdate, nullptr))
            hook(*this);
    }

    std::vector<std::string> fired;
    int visibilityUpdates = 0;
    std::vector<bool> seenVisible;
    std::function<void(CTestVisible&)> onUpdate;
};

// A visible object with plain fields and a reference to another object; its
// events ("OnShow", "OnHide") and functions ("Show", "Hide") come from
// CVisibleObject.
class CTestLink : public CVisibleObject
{
    TARVO_DECLARE_CLASS(CTestLink, CVisibleObject)

public:
    int count = 0;
    std::string label;
    reference_ptr<CRttiClass> target;
};

// An object that draws texts in a font: "Font Name", two display texts
// ("Caption", "Tooltip", both text-key fields) and a plain string ("Note").
class CTestLabel : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestLabel, CHierarchyObject)

public:
    std::string font;
    std::string caption;
    std::string note;
    std::string tooltip;
};

// A display text without a font.
class CTestCaption : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestCaption, CHierarchyObject)

public:
    std::string caption;
};

class CTestRoot : public CHierarchyRoot
{
    TARVO_DECLARE_CLASS(CTestRoot, CHierarchyRoot)

public:
    using CHierarchyRoot::FireTrigger;
    int FireTrigger(const std::shared_ptr<CTriggerDef>& definition) override;

    std::vector<std::string> fired;
};

// Records the editor notifications by kind and object name.
class RecordingListener : public IEditorModeListner
{
public:
    void OnEditorEvent1(const std::shared_ptr<CRttiClass>& o) override { Add("destroyed", o); }
    void OnEditorEvent2(const std::shared_ptr<CRttiClass>& o) override { Add("created", o); }
    void OnEditorEvent3(const std::shared_ptr<CRttiClass>&, const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent4(const std::shared_ptr<CRttiClass>& o, const std::shared_ptr<CRttiClass>& parent,
                        const std::shared_ptr<IHierarchy>& hierarchy) override
    {
        Add("parent", o);
        parentsSet.push_back((o ? o->GetName() : std::string("-")) + " > " +
                             (parent ? parent->GetName() : std::string("-")) + " @ " +
                             (hierarchy ? hierarchy->GetName() : std::string("-")));
    }
    void OnEditorEvent5(const std::shared_ptr<CRttiClass>& o) override { Add("up", o); }
    void OnEditorEvent6(const std::shared_ptr<CRttiClass>& o) override { Add("down", o); }
    void OnEditorEvent7(const std::shared_ptr<CRttiClass>& o) override { Add("renamed", o); }
    void OnEditorEvent8(int32_t kind, const std::string& title, const std::string& text) override
    {
        events.push_back("message " + std::to_string(kind) + " " + title + "|" + text);
    }
    // The entries of one kind, as object names.
    std::vector<std::string> Of(const std::string& kind) const;

    std::vector<std::string> events;
    // Each parent set as "object > new parent @ the new parent's hierarchy"
    // ("-" for an empty one).
    std::vector<std::string> parentsSet;

private:
    void Add(const std::string& kind, const std::shared_ptr<CRttiClass>& object)
    {
        events.push_back(kind + " " + (object ? object->GetName() : std::string("-")));
    }
};

void StartScene();

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new hierarchy, finalized at the end of the test.
    std::shared_ptr<CHierarchy> MakeHierarchy(const std::string& name, unsigned char scope = 0);
    // Creates an object of the class under the parent (the root when empty).
    std::shared_ptr<CHierarchyObject> Make(const std::shared_ptr<CHierarchy>& hierarchy, const std::string& name,
                                           const std::shared_ptr<IHierarchyObject>& parent = nullptr,
                                           const std::string& className = "CTestNode");

    CKelm* core = nullptr;
    std::shared_ptr<RecordingListener> listener;
    std::vector<std::shared_ptr<CHierarchy>> hierarchies;
};

// The names of the children of an object, in child order.
std::vector<std::string> ChildNames(const IHierarchyObject& object);
} // namespace Tarvo::Test
