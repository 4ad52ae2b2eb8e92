// Picking: the topmost widget under a point, hidden, disabled and "No Input"
// widgets, plain objects that never answer, and tree queries.
#include "Scene2DTestSupport.h"

#include <functional>

namespace Tarvo::Test
{
namespace
{
// A stage with a panel widget (400 x 400) holding, from bottom to top, the
// widget Back (0..200), a plain image (50..150) and the widget Front (100..300).
class Picking : public Scene2DTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first: it registers the test classes and creates the core, which
        // the hierarchy and widgets made by Build rely on.
        Scene2DTest::SetUp();
        Build();
    }

    // A second call replaces the members with a new hierarchy and untouched widgets; the earlier
    // hierarchy stays in the fixture's list until TearDown finalizes it. The table test calls this
    // for each case so that a hidden or turned widget does not carry over into the next one.
    void Build()
    {
        hierarchy = NewHierarchy();
        stage = Create<CBaseScene2D>(hierarchy, "Stage", nullptr);
        panel = Place<CTestWidget>("Panel", stage, vec2(0, 0), 400);
        back = Place<CTestWidget>("Back", panel, vec2(0, 0), 200);
        image = Place<CHierarchyObject2D>("Image", panel, vec2(50, 50), 100);
        front = Place<CTestWidget>("Front", panel, vec2(100, 100), 200);
    }

    template <class T>
    std::shared_ptr<T> Place(const std::string& name, const std::shared_ptr<CHierarchyObject>& parent,
                             const vec2& position, float size)
    {
        const std::shared_ptr<T> object = Create<T>(hierarchy, name, parent);
        object->SetPosition(position);
        object->SetWidth(size);
        object->SetHeight(size);
        return object;
    }

public:
    // Public because the case lambdas receive the fixture as a Picking&, and a derived test class
    // may not reach protected members through a reference to its base.
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CBaseScene2D> stage;
    std::shared_ptr<CTestWidget> panel;
    std::shared_ptr<CTestWidget> back;
    std::shared_ptr<CHierarchyObject2D> image;
    std::shared_ptr<CTestWidget> front;
};

// Two cases rest on geometry. The point (100, 250) lies exactly on Front's left edge, which does
// not count as inside, so with Back hidden the Panel answers. Half a turn about its position (100,
// 100) swings Front away from (150, 150), so Back answers there.
TEST_F(Picking, TopmostWidgetAndTheHiddenDisabledAndNoInputRules)
{
    const struct
    {
        const char* what;
        std::function<void(Picking&)> setUp;
        vec2 point;
        bool all;
        const char* picked; // empty: nothing
        // Kept apart from the picked name: a disabled Front yields no object yet still reports a
        // hit, while a hidden panel yields neither.
        bool found;
    } cases[] = {
        {"overlap: the last child is on top", [](Picking&) {}, vec2(150, 150), false, "Front", true},
        {"hidden is skipped", [](Picking& t) { t.front->Hide(); }, vec2(150, 150), false, "Back", true},
        {"hidden is found with all", [](Picking& t) { t.front->Hide(); }, vec2(150, 150), true, "Front", true},
        {"disabled blocks what lies below", [](Picking& t) { t.front->enabled = false; }, vec2(150, 150), false, "",
         true},
        {"disabled without input lets through", [](Picking& t) { t.front->enabled = false, t.front->noInput = true; },
         vec2(150, 150), false, "Back", true},
        {"no input is never picked", [](Picking& t) { t.front->noInput = true; }, vec2(150, 150), false, "Back", true},
        {"plain image is passed over", [](Picking&) {}, vec2(60, 60), false, "Back", true},
        {"only the panel", [](Picking&) {}, vec2(350, 50), false, "Panel", true},
        {"left edge is outside", [](Picking& t) { t.back->Hide(); }, vec2(100, 250), false, "Panel", true},
        {"hidden parent hides its children", [](Picking& t) { t.panel->Hide(); }, vec2(150, 150), false, "", false},
        {"outside everything", [](Picking&) {}, vec2(500, 500), false, "", false},
        {"turned widget", [](Picking& t) { t.front->SetRotation(3.14159265f); }, vec2(150, 150), false, "Back", true},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        Build();
        entry.setUp(*this);
        // Starts as the opposite of the expected answer, so a call that left it unwritten would
        // fail the check below.
        bool found = !entry.found;
        const std::shared_ptr<CHierarchyObject> picked = stage->PickObjectAtPoint(entry.point, entry.all, found);
        EXPECT_EQ(picked ? picked->GetName() : std::string(), entry.picked);
        EXPECT_EQ(found, entry.found);
    }
}

TEST_F(Picking, SubtreeQueries)
{
    // A plain object between 2D objects is passed through.
    const auto group = Create<CHierarchyObject>(hierarchy, "Group", front);
    const auto inner = Place<CHierarchyObject2D>("Inner", group, vec2(0, 0), 10);
    std::vector<std::shared_ptr<CHierarchyObject2D>> found2D;
    CHierarchyObject2D::CollectSubtree2D(group, found2D);
    // An assertion, because the next line indexes the first element. Group is where the walk
    // starts, but as a plain object it is not collected.
    ASSERT_EQ(found2D.size(), 1u);
    EXPECT_EQ(found2D[0], inner);

    std::vector<std::shared_ptr<CHierarchyObject>> all;
    panel->CollectSubtree(all);
    std::vector<std::string> names;
    for (const auto& object : all)
        names.push_back(object->GetName());
    // The order matters as well as the content: a parent comes before its children, and siblings
    // follow in the order they were created.
    EXPECT_EQ(names, (std::vector<std::string>{"Panel", "Back", "Image", "Front", "Group", "Inner"}));

    std::vector<std::shared_ptr<CVisibleObject>> visible;
    front->CollectVisibleSubtree(visible);
    // The two are Front and Inner; the plain Group between them is passed through without being
    // counted.
    EXPECT_EQ(visible.size(), 2u);

    EXPECT_EQ(inner->GetParentScene(), stage);
    // The search starts above the object, so a scene is not its own parent scene.
    EXPECT_EQ(CHierarchyObject2D::FindParentScene(*stage), nullptr);
    // No class of that name is registered here.
    EXPECT_EQ(inner->GetZoomContent(), nullptr);
}
} // namespace
} // namespace Tarvo::Test
