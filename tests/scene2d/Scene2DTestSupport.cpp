/*
 * Sets up and takes down the engine on the null device that the 2D scene tests run on, and
 * recomputes from plain members what scene objects keep cached. SetUp builds in the order core,
 * renderer, graphics scene; TearDown finalizes the recorded hierarchies first, while the renderer
 * still exists, and then undoes the rest. Hierarchies have to come from NewHierarchy to be part of
 * that cleanup. The Fresh helpers recurse up the parents without reading a cached value, and
 * ExpectFresh compares their results with what the object reports.
 */
#include "Scene2DTestSupport.h"

#include "gfx/GfxImage2D.h"
#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "scene/SceneClasses.h"
#include "scene2d/Scene2DClasses.h"

#include <fstream>
#include <sstream>

namespace Tarvo::Test
{
TARVO_IMPLEMENT_CLASS(CTestSprite, 0)
TARVO_IMPLEMENT_CLASS(CTestWidget, 0)

bool CTestSprite::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// The field is bound by member pointer, so a value set through the field named here lands in
// activeArea.
bool CTestWidget::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Active Area Offset", &CTestWidget::activeArea));
    return true;
}

void CTestSprite::OnCreate(bool loading)
{
    // The base creation runs before the image is added. The loading flag makes no difference here:
    // a loaded sprite gets its image just like a created one.
    CHierarchyObject2D::OnCreate(loading);
    AddImage2D();
}

int CTestSprite::FireTrigger(const std::shared_ptr<CTriggerDef>& definition)
{
    // Recorded before the base runs, so the list keeps the order of firing even if the base call
    // fires further triggers. A null definition is kept as an empty name, and the base's result is
    // returned unchanged.
    fired.push_back(definition ? definition->GetName() : std::string());
    return CHierarchyObject2D::FireTrigger(definition);
}

void CTestSprite::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    changed.push_back(field ? field->GetName() : std::string());
    CHierarchyObject2D::OnPropertyChange(field);
}

namespace
{
void RegisterOnce()
{
    // A static local runs its initializer once per process, so later fixtures only read the stored
    // result. The check sits outside the lambda because ASSERT macros need a function returning
    // void.
    static const bool registered = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        // Asking for the type infos comes before the registration pass below, which is to take in
        // these two classes together with the engine's.
        CTestSprite::GetStaticTypeInfo();
        CTestWidget::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
}

std::string ReadFixture(const std::string& name)
{
    // Binary mode keeps the bytes as they are on disk, without line-end translation on Windows.
    std::ifstream file(std::string(TARVO_TEST_FIXTURES).append("/scene2d/").append(name), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

void Scene2DTest::SetUp()
{
    RegisterOnce();
    // Counted before the core, the renderer and any hierarchy of this test exist, as the baseline
    // for a later comparison.
    liveObjectsBefore = CHierarchyObject::GetLiveObjectCount();
    core = CKelm::CreateCore();
    ASSERT_NE(core, nullptr);
    renderer = CreateGfxRenderer(nullptr, core, RendererType::Null);
    ASSERT_NE(renderer, nullptr);
    CKelm::GetServiceSlots().renderer = renderer;
    gfxScene = renderer->CreateScene2D();
    // The renderer's own drawables (its debug meshes) are not the scene's.
    liveDrawablesBefore = CGfxObject::GetRegistrySize();
}

void Scene2DTest::TearDown()
{
    for (const std::shared_ptr<CHierarchy>& hierarchy : hierarchies)
        if (hierarchy->IsAlive())
            hierarchy->Finalize();
    hierarchies.clear();
    gfxScene.reset();
    // Null when SetUp stopped at one of its assertions; googletest calls TearDown even then.
    if (renderer)
        renderer->Finalize();
    renderer.reset();
    CKelm::ReleaseServiceSlots();
    CKelm::DestroyCore();
    // Empties the slots, including services a test put there itself such as an input, so the next
    // test does not start with them.
    CKelm::GetServiceSlots() = SKelmServiceSlots();
}

std::shared_ptr<CHierarchy> Scene2DTest::NewHierarchy(bool editor)
{
    std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(editor);
    hierarchies.push_back(hierarchy);
    return hierarchy;
}

std::shared_ptr<CHierarchy> Scene2DTest::LoadYard()
{
    std::shared_ptr<CHierarchy> hierarchy = NewHierarchy();
    const std::string text = ReadFixture("yard.kelmmap");
    // The reader gets a pointer to this vector, so it has to outlive the load.
    std::vector<uint8_t> bytes(text.begin(), text.end());
    EXPECT_TRUE(hierarchy->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "yard"), true));
    // DrawnInOrder collects from this graphics scene, so the stage has to be attached to it for
    // its drawables to show up there.
    if (const auto stage = Find<CBaseScene2D>(hierarchy, "Stage"))
        stage->SetGfxScene(gfxScene);
    else
        ADD_FAILURE() << "the yard has no stage";
    return hierarchy;
}

void Scene2DTest::Frame(const std::shared_ptr<CHierarchy>& hierarchy, float dt)
{
    const std::shared_ptr<IHierarchyObject> root = hierarchy->GetRoot();
    ASSERT_NE(root, nullptr);
    root->Update(dt);
    renderer->SetNextId(1);
    std::static_pointer_cast<CHierarchyObject>(root)->UpdateDrawOrder();
}

std::vector<std::shared_ptr<CGfxObject>> Scene2DTest::DrawnInOrder() const
{
    CGfxRenderQueue queue;
    // Collect is reached through the concrete scene class. The queue is filled first and sorted
    // afterwards; the sort is what gives the drawing order.
    std::dynamic_pointer_cast<CGfxScene2D>(gfxScene)->Collect(queue);
    queue.Sort();
    return queue.GetObjects();
}

namespace
{
matrix4 Translation(const vec2& v)
{
    matrix4 m;
    m.SetTranslation(vec3(v.x, v.y, 0.0f));
    return m;
}

// The nearest 2D ancestor, walking up through plain objects.
const CHierarchyObject2D* Parent2D(const CHierarchyObject& object)
{
    for (auto parent = object.GetParentObject(); parent; parent = parent->GetParentObject())
        if (const auto* found = dynamic_cast<const CHierarchyObject2D*>(parent.get()))
            return found;
    return nullptr;
}

const CBaseScene2D* SceneAbove(const CHierarchyObject& object)
{
    for (auto parent = object.GetParentObject(); parent; parent = parent->GetParentObject())
        if (const auto* scene = dynamic_cast<const CBaseScene2D*>(parent.get()))
            return scene;
    return nullptr;
}

// The left factor applies first: a point is moved by the view position and then scaled. With the
// view at (256, 192) and scale 2, the point (300, 200) lands at (88, 16).
matrix4 SceneMatrix(const CBaseScene2D& scene)
{
    matrix4 scale;
    scale.SetScale(vec3(scene.GetViewScale().x, scene.GetViewScale().y, 1.0f));
    return Translation(-scene.GetViewPosition()) * scale;
}

// The world matrix from the members, nothing cached.
matrix4 FreshWorld(const CHierarchyObject2D& object)
{
    // Recurses to the topmost 2D object, and there alone the scene's matrix enters, so the view is
    // applied once per chain. A child's position counts from its parent's pivot: with the parent
    // pivot at (10, 10), a child at (5, 0) has its own pivot at (15, 10) in the parent's space.
    const CHierarchyObject2D* parent = Parent2D(object);
    matrix4 parentWorld;
    vec2 parentPivot;
    if (parent)
    {
        parentWorld = FreshWorld(*parent);
        parentPivot = parent->GetPivot();
    }
    else if (const CBaseScene2D* scene = SceneAbove(object))
        parentWorld = SceneMatrix(*scene);
    matrix4 scale;
    scale.SetScale(vec3(object.GetScale().x, object.GetScale().y, 1.0f));
    matrix4 rotation;
    rotation.SetRotationZ(object.GetRotation());
    return Translation(-object.GetPivot()) * scale * rotation * Translation(object.GetPosition() + parentPivot) *
           parentWorld;
}

float FreshRotation(const CHierarchyObject2D& object)
{
    const CHierarchyObject2D* parent = Parent2D(object);
    // Angles simply add up along the 2D ancestors; the scene contributes none.
    return (parent ? FreshRotation(*parent) : 0.0f) + object.GetRotation();
}

// What the object passes down: forced colours multiply along the chain.
color FreshInherited(const CHierarchyObject2D* object)
{
    if (!object)
        return color(1, 1, 1, 1);
    const color above = FreshInherited(Parent2D(*object));
    // An object that does not enforce its colour adds nothing but still lets the colours from
    // above through. The recursion ends above the topmost object with white, the neutral factor.
    return object->IsEnforceColor() ? above * object->GetColor() : above;
}

void ExpectNear(const color& actual, const color& expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}
} // namespace

void ExpectFresh(const CHierarchyObject2D& object, float tolerance)
{
    const std::string name = object.GetFullName();
    // The object's own colour counts whether or not it is enforced; enforcement matters only for
    // what its ancestors pass down.
    const color global = FreshInherited(Parent2D(object)) * object.GetColor();
    // The drawables first: reading the global colour would push it to them.
    for (size_t i = 0; i < object.GetGfxCount(); ++i)
        ExpectNear(object.GetGfx(i)->GetColor(), global, tolerance, name + " drawable colour");
    const matrix4 world = FreshWorld(object);
    const matrix4& cached = object.GetGlobalTransform();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(cached.m[r][c], world.m[r][c], tolerance) << name << " world [" << r << "][" << c << "]";
    // The pivot's global place: the pivot through the world matrix.
    vec3 pivot;
    TransformPoint(pivot, vec3(object.GetPivot().x, object.GetPivot().y, 0.0f), world);
    EXPECT_NEAR(object.GetGlobalPosition().x, pivot.x, tolerance) << name << " global position";
    EXPECT_NEAR(object.GetGlobalPosition().y, pivot.y, tolerance) << name << " global position";
    EXPECT_NEAR(object.GetGlobalRotation(), FreshRotation(object), tolerance) << name << " global rotation";
    ExpectNear(object.GetGlobalColor(), global, tolerance, name + " global colour");
}

void ExpectFreshTree(const std::shared_ptr<CHierarchyObject>& top, float tolerance)
{
    std::vector<std::shared_ptr<CHierarchyObject2D>> objects;
    CHierarchyObject2D::CollectSubtree2D(top, objects);
    // Without this, a top with no 2D object below it would pass with nothing compared.
    ASSERT_FALSE(objects.empty());
    for (const std::shared_ptr<CHierarchyObject2D>& object : objects)
        ExpectFresh(*object, tolerance);
}
} // namespace Tarvo::Test

namespace Tarvo::Test
{
void SetStageView(CBaseScene2D& scene, const vec2& position, const vec2& scale)
{
    scene.SetViewPosition(position);
    scene.SetViewScale(scale);
}
} // namespace Tarvo::Test
