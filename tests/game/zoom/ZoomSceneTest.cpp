// The zoom scene and its contents: adopting the contents of a scene and giving
// them back, the content stack (pop-up over zoom, zoom over zoom), closing on
// a location switch, the registry of loaded zoom scenes and the answers it
// gives the layers below, showing a content, expiry and sizing.
#include "core/Kelm.h"
#include "game/zoom/ZoomClasses.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "game/zoom/ZoomSwitcher.h"
#include "io/MemoryStream.h"
#include "objects/Key.h"
#include "objects/Track.h"
#include "objects/GameServices.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyBuild.h"
#include "scene2d/Scene2DGameState.h"
#include "support/LogCapture.h"
#include "support/SceneXml.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
// A fixture that gives a test a fresh engine core and one entered hierarchy to build zoom scenes
// in. Its helpers drive the scene by hand: no scenario plays here, so a test itself calls the
// "After..." methods with which a scenario would end an opening or a closing. Between the two
// calls the scene stays in transition.
class ZoomSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Class registration is done once for the whole test program, because a function-local
        // static runs its initialiser only on the first SetUp. The core, in contrast, is made anew
        // for each test, so its creation stays outside the lambda.
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        // A fatal failure here skips the test body, but gtest still runs TearDown, which therefore
        // can't count on a scene being there.
        ASSERT_TRUE(registered);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_scene = CreateHierarchy(false);
        // The player is in this scene.
        m_scene->EnterLocation();
    }
    void TearDown() override
    {
        // The scene may be null when SetUp stopped early, and it must not be finalized twice,
        // hence both conditions. It goes before the core, since its objects live on the core's
        // services.
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        // The slots outlive the core, so they are put back to their default state; otherwise what
        // one test placed in them would still be there for the next.
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    // Creates an object through the hierarchy by its registered class name and casts it to T. T
    // may be a base of the real class: "CPopUpContent" is mostly held as CZoomContent here. A
    // wrong class or a failed creation records a failure but doesn't stop the test, and the caller
    // gets null, so tests that depend on the object assert it themselves.
    template <class T = CHierarchyObject>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    // Sets a reference field the way a scene file does, by the target's GUID and not by pointer.
    // The prefix names the property group: field "Position First Key" with prefix "MiniZooms" is
    // what the XML calls "MiniZooms.Position First Key". The function returns void because ASSERT
    // macros need that, and a failed one leaves only this function, not the test that called it.
    static void Refer(CRttiClass& object, const std::string& field, const std::shared_ptr<IHierarchyObject>& target,
                      const std::string& prefix = "")
    {
        const std::shared_ptr<IProperty> property = object.FindProperty(field, prefix);
        ASSERT_NE(property, nullptr) << field;
        ASSERT_TRUE(property->SetValue(target->GetGUID())) << field;
    }

    // A zoom scene with its display nodes, each node inside a holder widget:
    // zoom, pop-up and mini-zoom nodes; "Show Next Node" and "Prev Content
    // Node" only when asked for. Loaded (and so registered) like a scene from a file.
    struct SceneNodes
    {
        // The widgets below are the nodes that contents are put under, not their holders; a holder
        // is reached through the node's parent object. "next" and "prev" stay null unless the
        // scene was made with a stack.
        std::shared_ptr<CZoomScene> scene;
        std::shared_ptr<CWidget> content, popUps, minis, next, prev;
    };
    SceneNodes MakeZoomScene(const std::string& name, bool stack = false,
                             const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        SceneNodes nodes;
        nodes.scene = Make<CZoomScene>(name, "CZoomScene", parent);
        if (!nodes.scene)
            return nodes;
        // Makes holder and node as a pair and points the scene's field at the inner node. The
        // scene shows and hides the holder, while contents are moved in and out of the node, so
        // the tests need both levels.
        const auto node = [&](const std::string& field, const std::string& label)
        {
            auto holder = Make<CWidget>(label + "Holder", "CWidget", nodes.scene);
            auto made = Make<CWidget>(label, "CWidget", holder);
            Refer(*nodes.scene, field, made);
            return made;
        };
        nodes.content = node("Content Node", "Content");
        nodes.popUps = node("PopUp Node", "PopUps");
        nodes.minis = node("MiniZoom Node", "Minis");
        if (stack)
        {
            nodes.next = node("Show Next Node", "Next");
            // The holder starts hidden so that a test which later finds it visible knows the scene
            // has shown it.
            nodes.next->GetParentObject()->FindProperty("Visible", "")->SetValue(false);
            nodes.prev = node("Prev Content Node", "Prev");
        }
        // This comes after the fields are set and enters the scene in the registry. The order in
        // which a test calls MakeZoomScene is thus the order in which the active zoom scene is
        // searched for.
        nodes.scene->OnLoad();
        return nodes;
    }

    // Hands the content to the scene and shows it, as a content that opens
    // does, and ends the opening as the content's scenario would.
    static void Open(const SceneNodes& nodes, const std::shared_ptr<CZoomContent>& content)
    {
        nodes.scene->SetZoomContent(content);
        nodes.scene->Show();
        nodes.scene->AfterShow();
    }
    // Closes the current content and ends the closing.
    static void Close(const SceneNodes& nodes)
    {
        nodes.scene->Hide();
        nodes.scene->AfterHide();
    }

    // The hierarchy that holds the objects of a test, not a zoom scene; a test may put several
    // zoom scenes into it.
    std::shared_ptr<CHierarchy> m_scene;
};

// Looks at the holder's own flag, since that is what the scene switches, and not at the node's. A
// node whose parent is not a widget counts as hidden.
bool HolderVisible(const std::shared_ptr<CWidget>& node)
{
    const auto holder = std::dynamic_pointer_cast<CWidget>(node->GetParentObject());
    return holder && holder->GetVisibleFlag();
}

// True for a direct parent only, so a content deeper below the node doesn't count. Null on either
// side gives false.
bool IsUnder(const std::shared_ptr<IHierarchyObject>& object, const std::shared_ptr<IHierarchyObject>& node)
{
    return object && node && object->GetParent() == node;
}

TEST_F(ZoomSceneTest, AddZoomsTakesFreeContentsAndPopUpsOfOtherScenesAndRemoveZoomsGivesThemBack)
{
    const SceneNodes hud = MakeZoomScene("HUDZoomScene");
    const SceneNodes own = MakeZoomScene("OwnZoomScene");
    // The group and the frame inside it are two different starting places: the zoom and the
    // mini-zoom hang on the group itself, the pop-up one level deeper, so the test sees that
    // contents are found at both depths.
    auto group = Make("Group", "CZoomGroup");
    auto frame = Make<CWidget>("Frame", "CWidget", group);
    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", group);
    auto popUp = Make<CZoomContent>("PopUp", "CPopUpContent", frame);
    auto mini = Make<CZoomContent>("Mini", "CMiniZoomContent", group);
    // Already inside the other zoom scene: its zoom stays, its pop-up is taken.
    auto ownZoom = Make<CZoomContent>("OwnZoom", "CZoomContent", own.content);
    auto ownPopUp = Make<CZoomContent>("OwnPopUp", "CPopUpContent", own.popUps);
    ASSERT_TRUE(zoom && popUp && mini && ownZoom && ownPopUp);
    // A position other than zero is needed here, because adoption sets a pop-up's position to 0:0
    // and the check below could not tell that from an untouched default.
    popUp->SetPosition(vec2(30.0f, 40.0f));

    hud.scene->AddZooms();

    EXPECT_TRUE(IsUnder(zoom, hud.content));
    EXPECT_TRUE(IsUnder(popUp, hud.popUps));
    EXPECT_TRUE(IsUnder(mini, hud.minis));
    EXPECT_TRUE(IsUnder(ownPopUp, hud.popUps));
    EXPECT_TRUE(IsUnder(ownZoom, own.content));
    // Adopted contents are left hidden and inactive: taking them in doesn't open them.
    for (const auto& content : {zoom, popUp, mini, ownPopUp})
    {
        EXPECT_FALSE(content->GetVisibleFlag()) << content->GetName();
        EXPECT_FALSE(content->IsActive()) << content->GetName();
    }
    EXPECT_EQ(popUp->GetPosition().x, 0.0f);
    EXPECT_EQ(popUp->GetPosition().y, 0.0f);
    // GetContentNode is the place the content came from, and its direct parent at that: the pop-up
    // remembers the frame, not the group around it. RemoveZooms needs this to put each one back.
    EXPECT_EQ(zoom->GetContentNode(), group);
    EXPECT_EQ(popUp->GetContentNode(), frame);

    // A second call takes nothing more: every content sits in a zoom scene now.
    hud.scene->AddZooms();
    EXPECT_TRUE(IsUnder(zoom, hud.content));
    // Had the second call adopted the zoom again, the remembered place would now be the scene's
    // own node, and the way back to the group would be lost.
    EXPECT_EQ(zoom->GetContentNode(), group);

    hud.scene->RemoveZooms();

    EXPECT_TRUE(IsUnder(zoom, group));
    EXPECT_TRUE(IsUnder(popUp, frame));
    EXPECT_TRUE(IsUnder(mini, group));
    // Giving back follows the remembered place, so the pop-up taken from the other zoom scene
    // returns to that scene's pop-up node.
    EXPECT_TRUE(IsUnder(ownPopUp, own.popUps));
    EXPECT_TRUE(IsUnder(ownZoom, own.content));
    // The place is forgotten once the content is back, so a later adoption can record a new one.
    EXPECT_EQ(zoom->GetContentNode(), nullptr);
    EXPECT_EQ(hud.content->GetChildCount(), 0);
    EXPECT_EQ(hud.popUps->GetChildCount(), 0);
}

TEST_F(ZoomSceneTest, AContentWhoseNodeIsMissingStaysWhereItIsWithAnError)
{
    // This scene is made without display nodes, so its "Content Node" refers to nothing when the
    // zoom is to be moved there. The content must then keep its parent and not end up with none.
    auto scene = Make<CZoomScene>("Bare", "CZoomScene");
    auto group = Make("Group", "CZoomGroup");
    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", group);
    LogCapture log;
    scene->AddZooms();
    EXPECT_TRUE(IsUnder(zoom, group));
    EXPECT_TRUE(log.Contains("Failed to get ContentNode for class: CZoomContent"));
}

// The close control a hint points at in a close-up without a frame button:
// the content's own button among its children (not a puzzle's button deeper
// in it), and a pop-up without a button that a click on it closes is its own;
// none is empty.
TEST_F(ZoomSceneTest, TheCloseControlOfAContentWithoutAFrameButtonIsItsOwn)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", nodes.content);
    auto puzzle = Make<CWidget>("Puzzle", "CWidget", zoom);
    // The puzzle's button is created before the content's own, so a search that went depth first
    // through all descendants would come to "Lamp" before "Close".
    Make<CWidget>("Lamp", "CButton", puzzle);
    auto close = Make<CWidget>("Close", "CButton", zoom);
    auto bare = Make<CZoomContent>("Bare", "CZoomContent", nodes.content);
    auto letter = Make<CZoomContent>("Letter", "CPopUpContent", nodes.popUps);
    // An action child is tied to an event by its name, the event followed by an underscore and a
    // free suffix. This one makes a click on the letter do something, and that is what lets the
    // letter count as its own close control; "Picture" has no such child and gets null.
    Make<CHierarchyObject>("OnClick_Fold", "CCallFunctionAction", letter);
    auto picture = Make<CZoomContent>("Picture", "CPopUpContent", nodes.popUps);
    // Contents made directly under a display node have not gone through AddZooms, which would have
    // hidden them, so the tests do it themselves before opening them.
    for (const auto& content : {zoom, bare, letter, picture})
        content->SetVisible(false);
    struct SCase
    {
        std::shared_ptr<CZoomContent> content;
        std::shared_ptr<CHierarchyObject> control;
    };
    for (const SCase& row : {SCase{zoom, close}, SCase{bare, nullptr}, SCase{letter, letter}, SCase{picture, nullptr}})
    {
        SCOPED_TRACE(row.content->GetName());
        Open(nodes, row.content);
        ASSERT_EQ(nodes.scene->GetCurrentContent(), row.content);
        EXPECT_EQ(std::static_pointer_cast<CHierarchyObject>(row.content->GetFrameButton()), row.control);
        Close(nodes);
    }
}

// A close-up that holds a hidden-object scene is framed by "MiniHOFrame":
// that is the frame its controls are looked for in; any other by "Frame".
TEST_F(ZoomSceneTest, TheContentFrameOfAMiniHiddenObjectZoomIsTheMiniFrame)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    auto frame = Make<CWidget>("Frame", "CWidget", nodes.scene);
    auto miniFrame = Make<CWidget>("MiniFrame", "CWidget", nodes.scene);
    Refer(*nodes.scene, "Frame", frame);
    Refer(*nodes.scene, "MiniHOFrame", miniFrame);
    auto plain = Make<CZoomContent>("Plain", "CZoomContent", nodes.content);
    auto study = Make<CZoomContent>("Study", "CZoomContent", nodes.content);
    // The "CHOInstance" child is the only thing that sets the study apart from the plain zoom;
    // both have the same class and node. The frame is therefore chosen by what the content holds.
    Make("Find", "CHOInstance", study);
    for (const auto& content : {plain, study})
        content->SetVisible(false);
    // Both frames are set at this point, so null comes from there being no current content.
    EXPECT_EQ(nodes.scene->GetContentFrame(), nullptr) << "nothing shown";
    Open(nodes, plain);
    EXPECT_EQ(nodes.scene->GetContentFrame(), frame);
    Close(nodes);
    Open(nodes, study);
    EXPECT_EQ(nodes.scene->GetContentFrame(), miniFrame);
    Close(nodes);
}

TEST_F(ZoomSceneTest, APopUpOverAZoomBecomesCurrentAndTheZoomComesBackWhenItCloses)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", nodes.content);
    auto popUp = Make<CZoomContent>("PopUp", "CPopUpContent", nodes.popUps);
    zoom->SetVisible(false);
    popUp->SetVisible(false);

    Open(nodes, zoom);
    ASSERT_EQ(nodes.scene->GetCurrentContent(), zoom);
    EXPECT_TRUE(zoom->IsActive());
    EXPECT_TRUE(nodes.scene->WasVisible());

    // The capture starts after the zoom has opened, so "Block input" can only come from the
    // pop-up's opening.
    LogCapture log;
    Open(nodes, popUp);
    EXPECT_TRUE(log.Contains("Block input"));
    EXPECT_EQ(nodes.scene->GetCurrentContent(), popUp);
    EXPECT_TRUE(zoom->IsVisible());
    // The covered zoom takes no input while the pop-up is in front.
    EXPECT_FALSE(nodes.content->IsEnabled());

    Close(nodes);
    EXPECT_FALSE(popUp->GetVisibleFlag());
    EXPECT_EQ(nodes.scene->GetCurrentContent(), zoom);
    EXPECT_TRUE(nodes.content->IsEnabled());
    // The scene must stay visible while a content is left in it. It hides itself only after the
    // last one has closed, as the second Close below shows.
    EXPECT_TRUE(nodes.scene->GetVisibleFlag());

    Close(nodes);
    EXPECT_EQ(nodes.scene->GetCurrentContent(), nullptr);
    EXPECT_FALSE(nodes.scene->GetVisibleFlag());
    EXPECT_FALSE(nodes.scene->WasVisible());
}

TEST_F(ZoomSceneTest, AZoomOverAZoomWaitsUnderShowNextThenMovesToPrevAndComesBackWhenTheFrontOneCloses)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene", true);
    auto first = Make<CZoomContent>("First", "CZoomContent", nodes.content);
    auto second = Make<CZoomContent>("Second", "CZoomContent", nodes.content);
    first->SetVisible(false);
    second->SetVisible(false);
    Open(nodes, first);

    Open(nodes, second);
    EXPECT_EQ(nodes.scene->GetCurrentContent(), second);
    // The covered zoom leaves "Content Node" at once, because the new one takes that place. It
    // waits under "Show Next Node", where it can be animated apart from the zoom in front.
    EXPECT_TRUE(IsUnder(first, nodes.next));
    EXPECT_TRUE(HolderVisible(nodes.next));

    // A step of its own beside AfterShow: it ends the animation of the covered zoom and puts that
    // zoom on the stack of waiting ones.
    nodes.scene->AfterShowNext();
    EXPECT_TRUE(IsUnder(first, nodes.prev));
    // The last child of the "Prev Content Node" is the top of the stack, so the zoom covered most
    // recently has to be appended at the end.
    EXPECT_EQ(nodes.prev->GetChild(nodes.prev->GetChildCount() - 1), first);
    EXPECT_FALSE(HolderVisible(nodes.next));
    EXPECT_TRUE(HolderVisible(nodes.prev));

    Close(nodes);
    EXPECT_EQ(nodes.scene->GetCurrentContent(), first);
    // Coming back means moving to "Content Node" again, and not just becoming current where it
    // lay.
    EXPECT_TRUE(IsUnder(first, nodes.content));
}

TEST_F(ZoomSceneTest, AfterShowNextMovesNothingWhenShowNextHoldsTwoContents)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene", true);
    auto a = Make<CZoomContent>("A", "CZoomContent", nodes.next);
    auto b = Make<CZoomContent>("B", "CZoomContent", nodes.next);
    // The move is meant for exactly one waiting content. With two there is no telling which one it
    // concerns, so both stay and no transition begins.
    nodes.scene->AfterShowNext();
    EXPECT_TRUE(IsUnder(a, nodes.next));
    EXPECT_TRUE(IsUnder(b, nodes.next));
    EXPECT_FALSE(nodes.scene->IsInTransition());
}

TEST_F(ZoomSceneTest, AZoomGivenWhileAnotherIsOpenAndNoShowNextNodeIsSetIsNotTaken)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    auto first = Make<CZoomContent>("First", "CZoomContent", nodes.content);
    auto second = Make<CZoomContent>("Second", "CZoomContent", nodes.content);
    Open(nodes, first);
    // Without a "Show Next Node" there is nowhere to put the open zoom, so the second is refused
    // already when handed over and the first stays current.
    nodes.scene->SetZoomContent(second);
    EXPECT_EQ(nodes.scene->GetCurrentContent(), first);
}

TEST_F(ZoomSceneTest, HideOnSwitchClosesWhatItIsToldTo)
{
    struct Case
    {
        const char* kind; // class of the open content, or "" for none
        bool popUpsOnly;
        bool closes;
    };
    // With "pop-ups only" a mini-zoom is treated like a zoom and stays open. An empty scene has
    // nothing to close and answers false in both modes.
    const Case cases[] = {
        {"", false, false},
        {"", true, false},
        {"CZoomContent", false, true},
        {"CZoomContent", true, false},
        {"CPopUpContent", false, true},
        {"CPopUpContent", true, true},
        {"CMiniZoomContent", false, true},
        {"CMiniZoomContent", true, false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string label = std::string(c.kind) + (c.popUpsOnly ? " pop-ups only" : " all");
        // A scene for each row, numbered by the index: some rows leave their content open, and it
        // would lie under the content of the next row if they shared a scene.
        const SceneNodes nodes = MakeZoomScene("ZoomScene" + std::to_string(index++));
        std::shared_ptr<CZoomContent> content;
        if (*c.kind)
        {
            const std::string kind = c.kind;
            const auto& node = kind == "CZoomContent" ? nodes.content
                             : kind == "CPopUpContent" ? nodes.popUps
                                                       : nodes.minis;
            content = Make<CZoomContent>("Content", kind, node);
            content->SetVisible(false);
            Open(nodes, content);
            ASSERT_TRUE(content->IsActive()) << label;
        }
        // The answer says whether a closing has begun, not whether it is over; that is why
        // AfterHide follows only in the rows that close.
        EXPECT_EQ(nodes.scene->HideOnSwitch(c.popUpsOnly), c.closes) << label;
        if (c.closes)
            nodes.scene->AfterHide();
        if (content)
        {
            EXPECT_EQ(content->GetVisibleFlag(), !c.closes) << label;
            EXPECT_EQ(nodes.scene->GetCurrentContent() == nullptr, c.closes) << label;
        }
    }
}

TEST_F(ZoomSceneTest, TheActiveZoomSceneIsTheFirstLoadedOneThatIsAliveAndVisible)
{
    // Needed for the answers read through GetGameObjectServices and GetScene2DGameState further
    // down; the static methods of CZoomScene answer from the registry.
    InstallZoomServices();
    // The scene to be passed over is loaded first, so load order alone would pick it. Only its
    // visibility can make the search go on to the next one.
    const SceneNodes hidden = MakeZoomScene("Hidden");
    const SceneNodes first = MakeZoomScene("First");
    const SceneNodes second = MakeZoomScene("Second");
    hidden.scene->SetVisible(false);

    EXPECT_EQ(CZoomScene::GetActiveZoomScene(), first.scene);
    // An active zoom scene is not yet a shown zoom: a scene without a content is active all the
    // same.
    EXPECT_FALSE(CZoomScene::IsZoomShown());

    // A scene that is not visible is passed over; so is a destroyed one.
    first.scene->SetVisible(false);
    EXPECT_EQ(CZoomScene::GetActiveZoomScene(), second.scene);
    // Made visible again before it is destroyed, so that only its destruction can be the reason it
    // is passed over.
    first.scene->SetVisible(true);
    m_scene->DestroyObject(first.scene);
    EXPECT_EQ(CZoomScene::GetActiveZoomScene(), second.scene);

    // A zoom scene of a scene the player is not in is passed over, even
    // when it was loaded first.
    const std::shared_ptr<CHierarchy> elsewhere = CreateHierarchy(false);
    const auto away = std::dynamic_pointer_cast<CZoomScene>(elsewhere->CreateObject("Away", "CZoomScene", nullptr));
    ASSERT_NE(away, nullptr);
    // OnLoad puts the scene in the same registry although its hierarchy has not been entered, so
    // the search must ask for the location as well.
    away->OnLoad();
    EXPECT_EQ(CZoomScene::GetActiveZoomScene(), second.scene);
    // One location is left before the other is entered. Now the scenes of the first hierarchy are
    // the ones passed over, even the visible one that was loaded earlier.
    m_scene->LeaveLocation();
    elsewhere->EnterLocation();
    EXPECT_EQ(CZoomScene::GetActiveZoomScene(), away);
    elsewhere->LeaveLocation();
    elsewhere->Finalize();
    // The player goes back to the fixture's hierarchy; without this the second scene would not be
    // found in the rest of the test.
    m_scene->EnterLocation();

    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", second.content);
    zoom->SetVisible(false);
    Open(second, zoom);
    EXPECT_TRUE(CZoomScene::IsZoomShown());
    EXPECT_EQ(CZoomScene::GetShownZoomContent(), zoom);
    // The layers below get the same answers through their service interfaces.
    EXPECT_EQ(GetGameObjectServices().GetShownZoomContent(), zoom);
    EXPECT_TRUE(GetScene2DGameState().IsZoomShown());

    Close(second);
    EXPECT_FALSE(CZoomScene::IsZoomShown());
    EXPECT_EQ(GetGameObjectServices().GetShownZoomContent(), nullptr);
    EXPECT_FALSE(GetScene2DGameState().IsZoomShown());
}

// The back key's question to the zooms: a shown content closes through its
// scene (and is gone once the closing ends); with none shown nothing happens.
TEST_F(ZoomSceneTest, TheBackKeyClosesTheShownContent)
{
    InstallZoomServices();
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    IGameObjectServices& services = GetGameObjectServices();
    EXPECT_FALSE(services.CloseShownZoomContent());
    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", nodes.content);
    zoom->SetVisible(false);
    Open(nodes, zoom);
    ASSERT_EQ(services.GetShownZoomContent(), zoom);
    // True means that a closing was started. The content is still current until AfterHide ends it,
    // which the test has to call in place of the scenario.
    EXPECT_TRUE(services.CloseShownZoomContent());
    nodes.scene->AfterHide();
    EXPECT_FALSE(zoom->IsVisible());
    EXPECT_EQ(nodes.scene->GetCurrentContent(), nullptr);
    EXPECT_EQ(services.GetShownZoomContent(), nullptr);
    EXPECT_FALSE(services.CloseShownZoomContent());
}

TEST_F(ZoomSceneTest, ShowingAContentHandsItToItsSceneOnceAndASecondPopUpClosesTheFirst)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    auto group = Make("Group", "CZoomGroup");
    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", group);
    auto popUpA = Make<CZoomContent>("PopUpA", "CPopUpContent", group);
    auto popUpB = Make<CZoomContent>("PopUpB", "CPopUpContent", group);
    // Adoption gives the contents their scene: Show on a content looks for the zoom scene it sits
    // in, and directly under the group it would find none.
    nodes.scene->AddZooms();
    // The scene starts out hidden, so the content's Show has to bring up the scene as well as
    // itself.
    nodes.scene->SetVisible(false);

    LogCapture log;
    zoom->Show(nullptr);
    nodes.scene->AfterShow();
    EXPECT_EQ(nodes.scene->GetCurrentContent(), zoom);
    EXPECT_TRUE(zoom->IsActive());
    EXPECT_TRUE(zoom->WasShown());
    EXPECT_TRUE(log.Contains("Show Position 512:384"));
    // Shown already: nothing more happens.
    const size_t attempts = log.Count("Attempt to show zoom");
    zoom->Show(nullptr);
    EXPECT_EQ(log.Count("Attempt to show zoom"), attempts);

    popUpA->Show(nullptr);
    nodes.scene->AfterShow();
    EXPECT_EQ(nodes.scene->GetCurrentContent(), popUpA);
    // While one pop-up is open a second is not stacked on it. The request closes the first and is
    // itself dropped, so after AfterHide neither is visible and the zoom below is current again.
    popUpB->Show(nullptr);
    EXPECT_TRUE(log.Contains("Can not show two same zoom windows"));
    nodes.scene->AfterHide();
    EXPECT_FALSE(popUpA->IsVisible());
    EXPECT_FALSE(popUpB->IsVisible());
    EXPECT_EQ(nodes.scene->GetCurrentContent(), zoom);

    // Hiding asks the scene; a content that is not in front is left alone.
    popUpB->Hide();
    EXPECT_EQ(nodes.scene->GetCurrentContent(), zoom);
    zoom->Hide();
    nodes.scene->AfterHide();
    EXPECT_TRUE(log.Contains("Exe HideZoomScene!"));
    EXPECT_EQ(nodes.scene->GetCurrentContent(), nullptr);
    EXPECT_FALSE(zoom->IsVisible());
}

TEST_F(ZoomSceneTest, AContentOutsideAnyZoomSceneFailsToShow)
{
    auto group = Make("Group", "CZoomGroup");
    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", group);
    zoom->SetVisible(false);
    LogCapture log;
    zoom->Show(nullptr);
    zoom->Hide();
    // Show and Hide each look for the scene and each log the error, which makes two lines. The
    // failed Show must not mark the content as shown either, or its first-show event would be
    // lost.
    EXPECT_EQ(log.Count("Failed to find CZoomScene for object: " + zoom->GetFullName()), 2u);
    EXPECT_FALSE(zoom->WasShown());
}

TEST_F(ZoomSceneTest, TheExpiryCounterClosesTheContentForGood)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", nodes.content);
    zoom->SetVisible(false);
    ASSERT_TRUE(zoom->FindProperty("Expired Counter", "")->SetValue(2));
    Open(nodes, zoom);

    LogCapture log;
    // The fake count leaves the 2 as it is; the two real counts below then go 2 to 1, with the
    // content still open, and 1 to 0, which starts the closing.
    zoom->FakeDecExpiredCounter();
    EXPECT_EQ(zoom->GetExpiredCounter(), 2);
    zoom->DecExpiredCounter();
    EXPECT_TRUE(log.Contains("DecExpiredCounter: 1"));
    EXPECT_TRUE(zoom->IsActive());
    zoom->DecExpiredCounter();
    EXPECT_TRUE(log.Contains("DecExpiredCounter: 0"));
    EXPECT_TRUE(log.Contains("Try to hide zoom"));
    nodes.scene->AfterHide();
    EXPECT_TRUE(zoom->IsExpired());
    EXPECT_FALSE(zoom->IsVisible());
    EXPECT_EQ(nodes.scene->GetCurrentContent(), nullptr);

    // An expired content refuses to open from then on, so reaching 0 is final.
    zoom->Show(nullptr);
    EXPECT_FALSE(zoom->IsVisible());
    // The number of log lines is kept to show that two later calls do nothing at all: counting an
    // expired content, and counting one without a limit.
    const size_t lines = log.Lines().size();
    zoom->DecExpiredCounter();
    EXPECT_EQ(log.Lines().size(), lines);

    // The counter is not set here, and its default of -1 means no limit: counting leaves it at -1
    // instead of taking it further down.
    auto endless = Make<CZoomContent>("Endless", "CZoomContent", nodes.content);
    endless->DecExpiredCounter();
    EXPECT_EQ(endless->GetExpiredCounter(), -1);
    EXPECT_EQ(log.Lines().size(), lines);
}

// "OnShow" fires on every opening and "OnFirstShow" on the first only: not
// for a content whose "Shown" flag was set when it was loaded; a content that
// reports itself visible (the force-visible flag) does nothing at all.
TEST_F(ZoomSceneTest, TheFirstShowEventFiresOnlyForAContentNeverShown)
{
    struct SCase
    {
        // The name begins the log text of the row's events, and the two counts are totals over two
        // openings. "Fresh" gives one first show and two shows.
        const char* name;
        bool shownLoaded;
        bool forceVisible;
        size_t firstShows;
        size_t shows;
    };
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    for (const SCase& c : {SCase{"Fresh", false, false, 1, 2}, SCase{"ShownAtLoad", true, false, 0, 2},
                           SCase{"ForcedVisible", false, true, 0, 0}})
    {
        SCOPED_TRACE(c.name);
        auto zoom = Make<CZoomContent>(c.name, "CZoomContent", nodes.content);
        for (const char* event : {"OnShow", "OnFirstShow"})
        {
            // The action is tied to the event by the part of its name before the underscore, so it
            // logs its text each time the event fires. As the row's name stands right before the
            // event's name in the text, counting "Fresh OnShow" doesn't also count "Fresh
            // OnFirstShow".
            auto note = Make(std::string(event) + "_Note", "CLogDebugInfoAction", zoom);
            ASSERT_TRUE(note->FindProperty("Log text", "")->SetValue(std::string(c.name) + " " + event));
        }
        zoom->SetVisible(false);
        ASSERT_TRUE(zoom->FindProperty("Shown", "")->SetValue(c.shownLoaded));
        zoom->SetForceVisible(c.forceVisible);
        LogCapture log;
        for (int i = 0; i < 2; ++i)
        {
            // The opening goes through the content and not through Open, since the events and the
            // visibility check belong to its own Show. Close follows without AfterShow: a closing
            // is accepted while the opening still runs.
            zoom->Show(nullptr);
            if (!c.forceVisible)
                Close(nodes);
        }
        EXPECT_EQ(log.Count(std::string(c.name) + " OnFirstShow"), c.firstShows);
        EXPECT_EQ(log.Count(std::string(c.name) + " OnShow"), c.shows);
        if (c.forceVisible)
        {
            EXPECT_FALSE(log.Contains("Attempt to show zoom")) << "not even the first log line";
            EXPECT_EQ(nodes.scene->GetCurrentContent(), nullptr);
            zoom->SetForceVisible(false);
        }
    }
}

// The expiry event in fast forward: a fake count fires "OnExpired" only when
// one count is left, and changes nothing (the counter stays, nothing closes).
TEST_F(ZoomSceneTest, AFakeCountFiresTheExpiryEventOnlyWithOneCountLeft)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    // Only 1 fires the event, because the next real count would reach 0. With 2 there is still one
    // to go, 0 has expired already and -1 has no limit.
    for (const int counter : {1, 2, 0, -1})
    {
        SCOPED_TRACE(counter);
        // Adding one keeps the minus sign out of the names: the counters 1, 2, 0 and -1 give
        // Zoom2, Zoom3, Zoom1 and Zoom0.
        auto zoom = Make<CZoomContent>("Zoom" + std::to_string(counter + 1), "CZoomContent", nodes.content);
        auto note = Make("OnExpired_Note", "CLogDebugInfoAction", zoom);
        ASSERT_TRUE(note->FindProperty("Log text", "")->SetValue(std::string("expired event")));
        zoom->SetVisible(false);
        ASSERT_TRUE(zoom->FindProperty("Expired Counter", "")->SetValue(counter));
        // Even the content with counter 0 opens here, since Open hands it to the scene directly
        // and the refusal of expired contents sits in the content's Show.
        Open(nodes, zoom);
        LogCapture log;
        zoom->FakeDecExpiredCounter();
        EXPECT_EQ(log.Count("expired event"), counter == 1 ? 1u : 0u);
        EXPECT_EQ(zoom->GetExpiredCounter(), counter);
        EXPECT_EQ(nodes.scene->GetCurrentContent(), zoom) << "nothing closes";
        EXPECT_FALSE(log.Contains("Try to hide zoom"));
        Close(nodes);
    }
}

// Opened without a source, a content starts at the screen's middle whatever
// its "Position Offset"; with a source, the offset is added to the source's
// place.
TEST_F(ZoomSceneTest, WithoutASourceTheOpeningStartsAtTheMiddleWhateverTheOffset)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", nodes.content);
    zoom->SetVisible(false);
    ASSERT_TRUE(zoom->FindProperty("Position Offset", "")->SetValue(vec2(30.0f, 40.0f)));
    LogCapture log;
    zoom->Show(nullptr);
    EXPECT_TRUE(log.Contains("Show Position 512:384"));
    Close(nodes);

    auto source = Make<CWidget>("Source", "CWidget");
    source->SetGlobalPosition(vec2(100.0f, 200.0f));
    zoom->Show(source);
    // The scene is neither moved nor scaled, so the offset is added as it stands: 100 + 30 = 130
    // and 200 + 40 = 240.
    EXPECT_TRUE(log.Contains("Show Position 130:240"));
    Close(nodes);
}

// In a moved, scaled scene with a pivot the offset is turned into a global
// one by the scene's frame, and the scene is given the opening's points in
// its own rectangle frame (from its corner, not from its pivot).
TEST_F(ZoomSceneTest, TheOpeningPointsReachAScaledSceneInItsRectangleFrame)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    nodes.scene->SetPivot(vec2(20.0f, 10.0f));
    nodes.scene->SetScale(vec2(2.0f, 2.0f));
    nodes.scene->SetPosition(vec2(100.0f, 50.0f));
    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", nodes.content);
    zoom->SetVisible(false);
    ASSERT_TRUE(zoom->FindProperty("Position Offset", "")->SetValue(vec2(10.0f, 5.0f)));
    auto source = Make<CWidget>("Source", "CWidget");
    source->SetGlobalPosition(vec2(300.0f, 200.0f));
    LogCapture log;
    zoom->Show(source);
    // The offset 10:5 becomes 20:10 at scale 2, and with the source at 300:200 this gives 320:210.
    // The scene's position and pivot don't enter, because an offset is a distance and not a point.
    EXPECT_TRUE(log.Contains("Show Position 320:210")) << "the offset doubled by the scene's scale";
    const SZoomShowParams& params = zoom->GetShowParams();
    // From global to the rectangle frame: subtract the scene's position, divide by the scale, add
    // the pivot. For x (320 - 100) / 2 + 20 = 130, for y (210 - 50) / 2 + 10 = 90. Without the
    // pivot it would be 110 and 80.
    EXPECT_FLOAT_EQ(params.startPosition.x, 130.0f);
    EXPECT_FLOAT_EQ(params.startPosition.y, 90.0f);
    // The same conversion applied to the global point 0:0: (0 - 100) / 2 + 20 = -30 and (0 - 50) /
    // 2 + 10 = -15.
    EXPECT_FLOAT_EQ(params.targetPosition.x, -30.0f);
    EXPECT_FLOAT_EQ(params.targetPosition.y, -15.0f);
    EXPECT_TRUE(log.Contains("ZoomScenePosAbs "));
    Close(nodes);
}

TEST_F(ZoomSceneTest, ForceVisibleMakesAHiddenContentReportVisibleUntilRestored)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", nodes.content);
    zoom->SetVisible(false);
    // The flag overrides what the content reports, both as visible and as active, without opening
    // it or handing it to the scene. Taking the flag off brings the real state back.
    zoom->SetForceVisible(true);
    EXPECT_TRUE(zoom->IsVisible());
    EXPECT_TRUE(zoom->IsActive());
    zoom->SetForceVisible(false);
    EXPECT_FALSE(zoom->IsVisible());
}

TEST_F(ZoomSceneTest, ACustomSizeSceneCentresAZoomOfAnotherSize)
{
    for (const bool allow : {true, false})
    {
        const SceneNodes nodes = MakeZoomScene(allow ? "Sized" : "Plain");
        ASSERT_TRUE(nodes.scene->FindProperty("Allow Custom Size Zooms", "")->SetValue(allow));
        ASSERT_TRUE(nodes.scene->FindProperty("Default Zoom Size", "")->SetValue(vec2(800.0f, 600.0f)));
        auto group = Make(allow ? "SizedGroup" : "PlainGroup", "CZoomGroup");
        auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", group);
        zoom->SetPosition(vec2(10.0f, 20.0f));
        zoom->SetWidth(640.0f);
        zoom->SetHeight(480.0f);
        zoom->AddToZoomScene(nodes.scene);
        // Centring adds half the difference in size to the position the content has: 10 + (800 -
        // 640) / 2 = 90 and 20 + (600 - 480) / 2 = 80. When custom sizes are not allowed the
        // position is left at 10:20, although the size differs there too.
        EXPECT_EQ(zoom->GetPosition().x, allow ? 90.0f : 10.0f) << allow;
        EXPECT_EQ(zoom->GetPosition().y, allow ? 80.0f : 20.0f) << allow;
    }
}

TEST_F(ZoomSceneTest, AFastForwardClosesAnOpenContentForOddModesOrWhenTheSceneHidesAllOnLeave)
{
    struct Case
    {
        int mode;
        bool hideAllOnLeave;
        bool closes;
    };
    // The modes 3 and 5 have the lowest bit set and close the content by themselves; 2 and 8
    // don't. With "HideAllOnLeave" the mode no longer matters.
    const Case cases[] = {
        {2, false, false}, {3, false, true}, {5, false, true}, {8, false, false},
        {2, true, true},   {3, true, true},  {5, true, true},  {8, true, true},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string label = "mode " + std::to_string(c.mode) + (c.hideAllOnLeave ? " hide all" : "");
        const SceneNodes nodes = MakeZoomScene("ZoomScene" + std::to_string(index++));
        ASSERT_TRUE(nodes.scene->FindProperty("HideAllOnLeave", "")->SetValue(c.hideAllOnLeave));
        auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", nodes.content);
        zoom->SetVisible(false);
        Open(nodes, zoom);
        // Outside a fast forward only "HideAllOnLeave" makes the scene busy.
        EXPECT_EQ(nodes.scene->IsBusy(), c.hideAllOnLeave) << label;
        // The fast forward goes to the whole hierarchy and reaches the zoom scene through it. The
        // zoom scenes of earlier rows are in it too, which is why each row closes its content
        // before it ends.
        m_scene->FastForward(c.mode);
        // The closing started; a transition is never busy.
        EXPECT_EQ(nodes.scene->IsInTransition(), c.closes) << label;
        EXPECT_FALSE(nodes.scene->IsBusy()) << label;
        if (c.closes)
            nodes.scene->AfterHide();
        EXPECT_EQ(nodes.scene->GetCurrentContent() == nullptr, c.closes) << label;
        EXPECT_EQ(zoom->IsVisible(), !c.closes) << label;
        if (!c.closes)
            Close(nodes);
        EXPECT_FALSE(nodes.scene->IsBusy()) << label;
    }
}

// An opening that no scenario ends logs one warning naming the content once
// 10 s of frame time have passed, and no second one.
TEST_F(ZoomSceneTest, ATransitionNobodyEndsWarnsOnceAfterTenSecondsOfFrames)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", nodes.content);
    zoom->SetVisible(false);
    // AfterShow is left out on purpose, so the scene stays in transition while the frames are
    // counted.
    nodes.scene->SetZoomContent(zoom);
    nodes.scene->Show();
    LogCapture log;
    const std::string line = "the transition of " + zoom->GetFullName() + " has not ended";
    // 639 frames of 1/64 s are 9.984 s, just under the limit, and the next one makes exactly 10 s.
    // A power of two keeps the sum free of rounding, so the warning is due on precisely that
    // frame.
    for (int frame = 0; frame < 639; ++frame)
        nodes.scene->Update(1.0f / 64.0f);
    EXPECT_FALSE(log.Contains(line));
    nodes.scene->Update(1.0f / 64.0f);
    EXPECT_EQ(log.Count(line), 1u);
    // Another 10.9 s, long enough for a second warning if the count merely started over after the
    // first.
    for (int frame = 0; frame < 700; ++frame)
        nodes.scene->Update(1.0f / 64.0f);
    EXPECT_EQ(log.Count(line), 1u);
    // Ended, and a new transition counts afresh.
    nodes.scene->AfterShow();
    nodes.scene->Hide();
    // The closing has run for 5 s only. Had the roughly 20.9 s of the opening been carried over,
    // the limit would be passed at once and a second line logged.
    nodes.scene->Update(5.0f);
    EXPECT_EQ(log.Count("has not ended"), 1u);
}

// A content whose "Content Node" no longer resolves stays where it is when
// the scene gives its contents back, and forgets the node.
TEST_F(ZoomSceneTest, AContentWhosePlaceIsGoneStaysInTheSceneWhenGivenBack)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    auto group = Make("Group", "CZoomGroup");
    auto zoom = Make<CZoomContent>("Zoom", "CZoomContent", group);
    nodes.scene->AddZooms();
    ASSERT_TRUE(IsUnder(zoom, nodes.content));
    ASSERT_EQ(zoom->GetContentNode(), group);
    // The zoom outlives its group because adoption has moved it under the scene's node; only the
    // place it remembers is destroyed.
    m_scene->DestroyObject(group);
    nodes.scene->RemoveZooms();
    EXPECT_TRUE(IsUnder(zoom, nodes.content));
    EXPECT_EQ(zoom->GetContentNode(), nullptr);
}

// The opening's keys: a mini-zoom's start clamped into the scene's bounds,
// rotation keys 0 without a start rotation; a second Hide before "AfterHide"
// is refused and changes nothing.
TEST_F(ZoomSceneTest, TheOpeningKeysAndARefusedSecondHide)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene");
    // Index 0 is the key where the opening starts, 1 the one where it ends and 2 the one where the
    // closing starts. The checks below rely on this order.
    std::vector<std::shared_ptr<CKeyVec2>> keys;
    for (const char* field : {"Position First Key", "Position Last Key Show", "Position First Key Hide"})
    {
        keys.push_back(Make<CKeyVec2>(std::string("Mini ") + field, "CKeyVec2", nodes.scene));
        Refer(*nodes.scene, field, keys.back(), "MiniZooms");
    }
    auto source = Make<CWidget>("Source", "CWidget");
    // The position is chosen so that both coordinates have to be corrected when the mini-zoom is
    // brought into the scene's bounds: x is too small and y too large.
    source->SetPosition(vec2(100.0f, 900.0f));
    auto mini = Make<CZoomContent>("Mini", "CMiniZoomContent", nodes.minis);
    mini->SetVisible(false);
    mini->Show(source);
    ASSERT_EQ(nodes.scene->GetCurrentContent(), mini);
    // The first key keeps the source's position as it is, so the opening starts at its opener. The
    // other two get the same corrected point, 100 raised to 250 and 900 lowered to 518, so the
    // closing starts where the opening stopped.
    EXPECT_EQ(keys[0]->GetPosition(), vec2(100.0f, 900.0f));
    EXPECT_EQ(keys[1]->GetPosition(), vec2(250.0f, 518.0f));
    EXPECT_EQ(keys[2]->GetPosition(), vec2(250.0f, 518.0f));
    nodes.scene->AfterShow();

    LogCapture log;
    nodes.scene->Hide();
    // The scene is still closing from the call before. The refusal is logged once, and
    // "ZoomSceneHide" also stands in the log once, so no second closing was started.
    nodes.scene->Hide();
    EXPECT_EQ(log.Count("Try to close zoom during closing zoom"), 1u);
    EXPECT_EQ(log.Count("ZoomSceneHide"), 1u);
    nodes.scene->AfterHide();
    EXPECT_EQ(nodes.scene->GetCurrentContent(), nullptr);
    EXPECT_FALSE(mini->GetVisibleFlag());
}

// Every event of the scene's sequences hides a marker of its own: the events
// fired since the last call, in this list's order, and the markers shown again.
class SceneEvents
{
public:
    // Connects each event of the list to the "Hide" of a marker made for it. The scene must exist
    // already, and events fired before this point are not recorded.
    SceneEvents(CHierarchy& hierarchy, const std::shared_ptr<CZoomScene>& scene)
    {
        for (const char* event :
             {"OnShowFirst", "OnShowNext", "OnShow", "OnShowPopUp", "OnShowNextPopUp", "OnShowPopUpOverMiniZoom",
              "OnShowPopUpOnlyOverMiniZoom", "OnShowMiniZoom", "OnShowMiniZoomOver", "OnShowPrev", "OnHideLast",
              "OnHide", "OnHidePopUp", "OnHideNextPopUp", "OnHidePopUpOverMiniZoom", "OnHidePopUpOnlyOverMiniZoom",
              "OnHideMiniZoom", "OnHideMiniZoomOver"})
        {
            // The scene's name goes into the marker's name to keep several zoom scenes in one
            // hierarchy apart. Markers have no parent given, so they are not among the zoom
            // scene's children.
            auto marker = std::dynamic_pointer_cast<CWidget>(
                hierarchy.CreateObject(scene->GetName() + " " + event, "CWidget", nullptr));
            EXPECT_TRUE(marker && scene->ConnectTriggerTo(event, marker, "Hide")) << event;
            m_markers.emplace_back(event, marker);
        }
    }
    // Names come in the order of the list above and not in the order of firing, so expected
    // results must be written in list order. An event that fired twice since the last call is
    // reported once.
    std::vector<std::string> Take()
    {
        std::vector<std::string> fired;
        for (const auto& [event, marker] : m_markers)
            if (marker && !marker->GetVisibleFlag())
            {
                fired.push_back(event);
                // Showing the marker again arms it for the next call; otherwise the event would be
                // reported in all later ones too.
                marker->SetVisible(true);
            }
        return fired;
    }

private:
    std::vector<std::pair<std::string, std::shared_ptr<CWidget>>> m_markers;
};

// Collects the logged calls in their order, cut to begin at "Call: ", so whatever a log line
// carries before that doesn't enter the comparison.
std::vector<std::string> CallLines(const LogCapture& log)
{
    std::vector<std::string> calls;
    for (const std::string& line : log.Lines())
        if (const size_t at = line.find("Call: "); at != std::string::npos)
            calls.push_back(line.substr(at));
    return calls;
}

// A pop-up's opening and closing tell what lies underneath: nothing (first,
// and the closing leaves an empty "Prev Content Node": last), a zoom, a
// mini-zoom alone or a mini-zoom over a zoom; each event's log line comes
// with it.
TEST_F(ZoomSceneTest, APopUpsEventsTellWhatLiesUnderneath)
{
    using Names = std::vector<std::string>;
    // Unlike the event names, the call lines are compared in the order they were logged. The
    // events "OnShowFirst" and "OnHideLast" have no call line of their own, so the row without
    // anything underneath expects two events but one line each way.
    const struct
    {
        const char* label;
        bool zoom, mini;
        Names shown, showCalls, hidden, hideCalls;
    } cases[] = {
        {"nothing", false, false, {"OnShowFirst", "OnShowPopUp"}, {"Call: OnShowPopUp"},
         {"OnHideLast", "OnHidePopUp"}, {"Call: OnHidePopUp"}},
        {"a zoom", true, false, {"OnShowPopUp", "OnShowNextPopUp"}, {"Call: OnShowPopUp", "Call: OnShowNextPopUp"},
         {"OnHidePopUp", "OnHideNextPopUp"}, {"Call: OnHidePopUp", "Call: OnHideNextPopUp"}},
        {"a mini-zoom", false, true, {"OnShowPopUp", "OnShowPopUpOnlyOverMiniZoom"},
         {"Call: OnShowPopUp", "Call: OnShowPopUpOnlyOverMiniZoom"}, {"OnHidePopUp", "OnHidePopUpOnlyOverMiniZoom"},
         {"Call: OnHidePopUp", "Call: OnHidePopUpOnlyOverMiniZoom"}},
        {"a mini-zoom over a zoom", true, true, {"OnShowPopUp", "OnShowPopUpOverMiniZoom"},
         {"Call: OnShowPopUp", "Call: OnShowPopUpOverMiniZoom"}, {"OnHidePopUp", "OnHidePopUpOverMiniZoom"},
         {"Call: OnHidePopUp", "Call: OnHidePopUpOverMiniZoom"}},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string name = "ZoomScene" + std::to_string(++n);
        // Made with the stack nodes, because the event for the last closing depends on an empty
        // "Prev Content Node".
        const SceneNodes nodes = MakeZoomScene(name, true);
        SceneEvents events(*m_scene, nodes.scene);
        auto zoom = Make<CZoomContent>(name + "Zoom", "CZoomContent", nodes.content);
        auto mini = Make<CZoomContent>(name + "Mini", "CMiniZoomContent", nodes.minis);
        auto popUp = Make<CZoomContent>(name + "PopUp", "CPopUpContent", nodes.popUps);
        for (const auto& content : {zoom, mini, popUp})
            content->SetVisible(false);
        // The zoom opens before the mini-zoom, so with both the mini-zoom lies on top of it and is
        // the one that comes back when the pop-up closes.
        if (c.zoom)
            Open(nodes, zoom);
        if (c.mini)
            Open(nodes, mini);
        // The zoom is named as the content underneath before a mini-zoom; the
        // mini-zoom comes back to the front before the zoom.
        const std::shared_ptr<CZoomContent> named = c.zoom ? zoom : c.mini ? mini : nullptr;
        const std::shared_ptr<CZoomContent> under = c.mini ? mini : named;
        // Throws away the events of the openings that only prepare the row; from here on the
        // markers tell about the pop-up alone.
        events.Take();

        LogCapture log;
        nodes.scene->SetZoomContent(popUp);
        nodes.scene->Show();
        EXPECT_EQ(events.Take(), c.shown);
        EXPECT_EQ(CallLines(log), c.showCalls);
        if (named)
            EXPECT_EQ(log.Count("Old " + named->GetFullName()), 1u);
        else
            EXPECT_EQ(log.Count("ShowFirstZoom!"), 1u);
        EXPECT_TRUE(HolderVisible(nodes.popUps));
        nodes.scene->AfterShow();

        // A capture of its own for the closing, so the call lines of the opening are not among
        // those compared.
        LogCapture hiding;
        nodes.scene->Hide();
        EXPECT_EQ(events.Take(), c.hidden);
        EXPECT_EQ(CallLines(hiding), c.hideCalls);
        nodes.scene->AfterHide();
        EXPECT_EQ(nodes.scene->GetCurrentContent(), under);
    }
}

// Closing a zoom that covers another brings the covered one back through
// "Show Next Node" ("OnShowPrev" with "OnHide"); "AfterHide" puts it under
// "Content Node", whose holder takes the scale and position of the node it
// came through, hides that node's holder and gives "Anim Group" its scale
// back.
TEST_F(ZoomSceneTest, AZoomBroughtBackTakesTheTransformationOfTheNodeItCameThrough)
{
    const SceneNodes nodes = MakeZoomScene("ZoomScene", true);
    SceneEvents events(*m_scene, nodes.scene);
    auto group = Make<CWidget>("Group", "CWidget", nodes.scene);
    // Any scale other than 1 will do; it stands for what an animation left behind and lets the
    // check at the end see the reset.
    group->SetScale(vec2(0.25f, 0.25f));
    Refer(*nodes.scene, "Anim Group", group);
    auto first = Make<CZoomContent>("First", "CZoomContent", nodes.content);
    auto second = Make<CZoomContent>("Second", "CZoomContent", nodes.content);
    first->SetVisible(false);
    second->SetVisible(false);
    Open(nodes, first);
    Open(nodes, second);
    // Puts the first zoom under "Prev Content Node", the place from which the closing fetches a
    // covered zoom.
    nodes.scene->AfterShowNext();
    const auto nextHolder = std::dynamic_pointer_cast<CWidget>(nodes.next->GetParentObject());
    const auto contentHolder = std::dynamic_pointer_cast<CWidget>(nodes.content->GetParentObject());
    ASSERT_TRUE(nextHolder && contentHolder);
    // Values unlike the defaults, set before the closing, so they can be recognised on the
    // content's holder afterwards. Taking them over keeps the returning zoom from jumping when it
    // changes nodes.
    nextHolder->SetPosition(vec2(30.0f, 40.0f));
    nextHolder->SetScale(vec2(0.5f, 0.75f));
    events.Take();

    nodes.scene->Hide();
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"OnShowPrev", "OnHide"}));
    // Hide already moves the covered zoom from the stack to "Show Next Node", where its return is
    // animated. It becomes current only in AfterHide.
    EXPECT_TRUE(IsUnder(first, nodes.next));
    EXPECT_TRUE(HolderVisible(nodes.next));
    EXPECT_FALSE(HolderVisible(nodes.prev)) << "nothing is left under it";
    nodes.scene->AfterHide();
    EXPECT_EQ(nodes.scene->GetCurrentContent(), first);
    EXPECT_TRUE(IsUnder(first, nodes.content));
    EXPECT_EQ(contentHolder->GetPosition(), vec2(30.0f, 40.0f));
    EXPECT_EQ(contentHolder->GetScale(), vec2(0.5f, 0.75f));
    EXPECT_FALSE(HolderVisible(nodes.next));
    EXPECT_EQ(group->GetScale(), vec2(1.0f, 1.0f));
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_TRUE(nodes.scene->IsEnabled());
}

// A zoom that expired under a pop-up closes as soon as the pop-up's closing
// ends, unless that closing was a location switch's closing of pop-ups only.
TEST_F(ZoomSceneTest, AnExpiredZoomUnderAPopUpClosesWithItUnlessOnlyPopUpsClose)
{
    for (const bool popUpsOnly : {false, true})
    {
        SCOPED_TRACE(popUpsOnly ? "pop-ups only" : "a plain closing");
        const std::string name = popUpsOnly ? "SwitchScene" : "PlainScene";
        const SceneNodes nodes = MakeZoomScene(name);
        auto zoom = Make<CZoomContent>(name + "Zoom", "CZoomContent", nodes.content);
        auto popUp = Make<CZoomContent>(name + "PopUp", "CPopUpContent", nodes.popUps);
        zoom->SetVisible(false);
        popUp->SetVisible(false);
        Open(nodes, zoom);
        Open(nodes, popUp);
        // The counter is set directly and not counted down, because counting to 0 would itself try
        // to hide the zoom. This way it is expired but still lies open under the pop-up.
        ASSERT_TRUE(zoom->FindProperty("Expired Counter", "")->SetValue(0));
        ASSERT_TRUE(zoom->IsExpired());

        if (popUpsOnly)
            ASSERT_TRUE(nodes.scene->HideOnSwitch(true));
        else
            nodes.scene->Hide();
        // The capture begins after the pop-up's own closing has started, so a "ZoomSceneHide" in
        // it belongs to the zoom's closing.
        LogCapture log;
        nodes.scene->AfterHide();
        ASSERT_EQ(nodes.scene->GetCurrentContent(), zoom);
        // In a plain closing AfterHide ends one transition and starts the next in the same call.
        // The zoom is still current at this point, and a second AfterHide is needed to end its
        // closing.
        EXPECT_EQ(nodes.scene->IsInTransition(), !popUpsOnly);
        EXPECT_EQ(log.Count("ZoomSceneHide"), popUpsOnly ? 0u : 1u);
        if (popUpsOnly)
            continue;
        nodes.scene->AfterHide();
        EXPECT_EQ(nodes.scene->GetCurrentContent(), nullptr);
        EXPECT_FALSE(nodes.scene->GetVisibleFlag());
    }
}

// A mini-zoom on an empty scene opens first and its closing is the last; over
// a zoom it opens and closes "over".
TEST_F(ZoomSceneTest, AMiniZoomsEventsTellWhetherAZoomLiesUnderneath)
{
    using Names = std::vector<std::string>;
    const struct
    {
        bool zoom;
        Names shown, hidden;
    } cases[] = {
        {false, {"OnShowFirst", "OnShowMiniZoom"}, {"OnHideLast", "OnHideMiniZoom"}},
        {true, {"OnShowMiniZoom", "OnShowMiniZoomOver"}, {"OnHideMiniZoom", "OnHideMiniZoomOver"}},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.zoom ? "over a zoom" : "on its own");
        const std::string name = "ZoomScene" + std::to_string(++n);
        const SceneNodes nodes = MakeZoomScene(name);
        SceneEvents events(*m_scene, nodes.scene);
        auto zoom = Make<CZoomContent>(name + "Zoom", "CZoomContent", nodes.content);
        auto mini = Make<CZoomContent>(name + "Mini", "CMiniZoomContent", nodes.minis);
        zoom->SetVisible(false);
        mini->SetVisible(false);
        if (c.zoom)
            Open(nodes, zoom);
        events.Take();
        nodes.scene->SetZoomContent(mini);
        nodes.scene->Show();
        EXPECT_EQ(events.Take(), c.shown);
        EXPECT_TRUE(HolderVisible(nodes.minis));
        nodes.scene->AfterShow();
        nodes.scene->Hide();
        EXPECT_EQ(events.Take(), c.hidden);
        nodes.scene->AfterHide();
        EXPECT_EQ(nodes.scene->GetCurrentContent(), c.zoom ? zoom : nullptr);
        // The scene stays visible with the zoom that comes back, and hides when the mini-zoom was
        // alone.
        EXPECT_EQ(nodes.scene->GetVisibleFlag(), c.zoom);
    }
}

// A pop-up's rotation keys and particle node follow its opener: a plain
// widget gives no rotation and no particles; a pop-up switcher its "Start
// Rotation" first and the default rotation (0.5) last, or its own rotation
// last again when the scene does not use the default.
TEST_F(ZoomSceneTest, APopUpsRotationKeysAndParticleNodeFollowItsOpener)
{
    const struct
    {
        const char* label;
        bool switcher, useDefault;
        float first, last;
        bool particles;
    } cases[] = {
        {"a plain widget", false, true, 0.0f, 0.0f, false},
        {"a pop-up switcher", true, true, 0.25f, 0.5f, true},
        {"a pop-up switcher, no default", true, false, 0.25f, 0.25f, true},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string name = "ZoomScene" + std::to_string(++n);
        const SceneNodes nodes = MakeZoomScene(name);
        auto particles = Make<CWidget>(name + "Particles", "CWidget", nodes.scene);
        // The node starts in the opposite state to the expected one, so the opening has to switch
        // it in each row, on or off.
        particles->SetVisible(!c.particles);
        Refer(*nodes.scene, "PopUp Particle Node", particles);
        ASSERT_TRUE(nodes.scene->FindProperty("Use Default PopUp Rotation", "")->SetValue(c.useDefault));
        std::vector<std::shared_ptr<CKeyFloat>> keys;
        for (const char* field : {"Rotation First Key", "Rotation Last Key"})
        {
            keys.push_back(Make<CKeyFloat>(name + field, "CKeyFloat", nodes.scene));
            // None of the expected rotations is 7, so a key that the opening failed to write would
            // show, including in the row where 0 is expected.
            keys.back()->SetValue(7.0f);
            Refer(*nodes.scene, field, keys.back(), "PopUp");
        }
        std::shared_ptr<CWidget> source;
        if (c.switcher)
        {
            source = Make<CWidget>(name + "Switcher", "CPopupSwitcher");
            ASSERT_TRUE(source->FindProperty("Start Rotation", "")->SetValue(0.25f));
        }
        else
            source = Make<CWidget>(name + "Source", "CWidget");
        auto popUp = Make<CZoomContent>(name + "PopUp", "CPopUpContent", nodes.popUps);
        popUp->SetVisible(false);
        // The opener is passed to the content's own Show, the only way the scene learns about it;
        // Open would leave it out.
        popUp->Show(source);
        ASSERT_EQ(nodes.scene->GetCurrentContent(), popUp);
        EXPECT_FLOAT_EQ(keys[0]->Value(), c.first);
        // For the switcher the last key is 0.5 with the default rotation in use and 0.25, the same
        // as the first key, without it. A plain widget gets 0 in both keys although the default is
        // switched on.
        EXPECT_FLOAT_EQ(keys[1]->Value(), c.last);
        EXPECT_EQ(particles->GetVisibleFlag(), c.particles);
        Close(nodes);
    }
}

// A scene whose zoom scene holds the keys of a plain scenario (one that keeps
// its keys as track data in binary form) opens its mini-zoom the same way
// from its XML and from its compiled twin: the opening writes the source's
// position into the same keys, which the scenario then plays.
std::string MiniZoomKeysScene()
{
    // Makes an identifier that differs only in the number before the last part: guid(5) is
    // "4400:1:0:0:0:0:0:0:0:5:0". The numbers below link the document together, so a field written
    // with guid(21) means the key created with 21.
    const auto guid = [](int n) { return "4400:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0"; };
    const auto key = [&](const char* name, int n, const char* time, const char* position)
    {
        return XmlObject(name, "CKeyVec2", guid(n),
                         XmlProperty("Time Offset", time) + XmlProperty("Blend Mode", "1") +
                             XmlProperty("Position", position));
    };
    // The three key fields refer to keys that stand further down in the document, inside the
    // tracks of the two scenarios. The mini-zoom is written as not visible, since one that reports
    // itself visible would not open.
    const std::string zoomScene = XmlObject(
        "ZoomScene", "CZoomScene", guid(3),
        XmlProperty("MiniZoom Node", guid(5)) + XmlProperty("MiniZooms.Position First Key", guid(21)) +
            XmlProperty("MiniZooms.Position Last Key Show", guid(22)) +
            XmlProperty("MiniZooms.Position First Key Hide", guid(31)),
        XmlObject("MinisHolder", "CWidget", guid(4), "",
                  XmlObject("Minis", "CWidget", guid(5), "",
                            XmlObject("Mini", "CMiniZoomContent", guid(6), XmlProperty("Visible", "0")))));
    // The same position as in the test of the opening keys, so the same results are expected:
    // 100:900 and the corrected 250:518.
    const std::string source =
        XmlObject("Source", "CWidget", guid(7), XmlProperty("Transformation.Position", "100:900"));
    // The keys start with 0:0 and 512:384, values that differ from the expected ones, so a key
    // left unwritten is noticed.
    const std::string in = XmlObject(
        "Mini In", "CScenario", guid(10), "",
        XmlObject("Fly", "CTrack", guid(20),
                  XmlProperty("Object", guid(6)) + XmlProperty("Property", "Transformation.Position"),
                  key("From", 21, "0", "0:0") + key("To", 22, "0.4", "512:384")));
    // Key 31 is named by the zoom scene as the start of the closing. Key 32 is named by no field
    // and serves as the control value that has to stay 0:0.
    const std::string out =
        XmlObject("Mini Out", "CScenario", guid(11), "",
                  XmlObject("Back", "CTrack", guid(30),
                            XmlProperty("Object", guid(6)) + XmlProperty("Property", "Transformation.Position"),
                            key("From", 31, "0", "512:384") + key("Away", 32, "0.4", "0:0")));
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n" +
           XmlObject("Room", "CHierarchyRoot", guid(1), "",
                     XmlObject("Scene", "CNonWideScene2D", guid(2), "", zoomScene + source + in + out)) +
           "</HIERARCHY>\n";
}

TEST_F(ZoomSceneTest, TheOpeningWritesTheSameKeysFromTheXmlAndFromTheCompiledTwin)
{
    const std::string text = MiniZoomKeysScene();
    std::vector<uint8_t> xml(text.begin(), text.end());
    for (const bool twin : {false, true})
    {
        SCOPED_TRACE(twin ? "compiled twin" : "XML");
        // A fresh copy for each turn, since the second replaces the text by its compiled form. The
        // streams work on this vector through a pointer or reference, so it has to live as long as
        // the loading does.
        std::vector<uint8_t> bytes = xml;
        if (twin)
        {
            // As the scene compiler writes it.
            const std::shared_ptr<CHierarchy> document = CreateHierarchy(false);
            ASSERT_TRUE(document->LoadFromXml(std::make_shared<CMemoryStreamReader>(&xml, "room"), true));
            // The tracks have to be built after loading and before saving, as it is the built
            // form, with the keys as track data, that the binary is to contain.
            BuildHierarchyKeepingTracks(*document, nullptr);
            bytes.clear();
            ASSERT_TRUE(document->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
            document->Finalize();
        }
        const std::shared_ptr<CHierarchy> scene = CreateHierarchy(false);
        const auto reader = std::make_shared<CMemoryStreamReader>(&bytes, "room");
        // From here on both turns run the same code, so a difference in the results can only come
        // from the form the scene was loaded from.
        ASSERT_TRUE(twin ? scene->LoadBinary(reader, true) : scene->LoadFromXml(reader, true));
        scene->EnterLocation();
        // Returns the first object of that name in the walk from the root, or null, which the
        // assertion after the four lookups catches. The names looked up occur once in the
        // document.
        const auto find = [&](const std::string& name) -> std::shared_ptr<CHierarchyObject>
        {
            for (CHierarchyIterator walk(scene->GetRootObject()); walk.Current(); walk.Advance())
                if (walk.Current()->GetName() == name)
                    return walk.Current();
            return nullptr;
        };
        const auto mini = std::dynamic_pointer_cast<CZoomContent>(find("Mini"));
        const auto source = std::dynamic_pointer_cast<CWidget>(find("Source"));
        const auto fly = std::dynamic_pointer_cast<CTrack>(find("Fly"));
        const auto back = std::dynamic_pointer_cast<CTrack>(find("Back"));
        ASSERT_TRUE(mini && source && fly && back);

        mini->Show(source);
        ASSERT_NE(std::dynamic_pointer_cast<CZoomScene>(find("ZoomScene"))->GetCurrentContent(), nullptr);
        vec2 from, to, hideFrom, away;
        // The values are read through the track and not from key objects, because that works for
        // both forms and is what the scenario plays.
        ASSERT_TRUE(fly->GetKeyValue(0, from) && fly->GetKeyValue(1, to));
        ASSERT_TRUE(back->GetKeyValue(0, hideFrom) && back->GetKeyValue(1, away));
        EXPECT_EQ(from, vec2(100.0f, 900.0f));
        EXPECT_EQ(to, vec2(250.0f, 518.0f));
        EXPECT_EQ(hideFrom, vec2(250.0f, 518.0f));
        // A key no field names keeps its value.
        EXPECT_EQ(away, vec2(0.0f, 0.0f));
        // The fixture cleans up only its own hierarchy, so this one is left and finalized here,
        // before the next turn loads objects with the same identifiers.
        scene->LeaveLocation();
        scene->Finalize();
    }
}

} // namespace
} // namespace Tarvo::Test
