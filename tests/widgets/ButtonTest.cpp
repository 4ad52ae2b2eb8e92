// Push buttons, toggle buttons, radio groups, check boxes and progress bars
// driven through the widget operations the input manager calls: which state
// image shows, where the caption sits, and the ordered log of the events and
// action lists they fire.
#include "widgets/Button.h"
#include "widgets/ProgressBar.h"
#include "widgets/WidgetSupport.h"

#include "core/Gestures.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxText2D.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "io/MemoryStream.h"
#include "kernel/Matrix4.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "support/LogCapture.h"
#include "support/SceneXml.h"
#include "widgets/WidgetsInputManager.h"

#include "WidgetTestClasses.h"
#include "WidgetsTestSupport.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;

namespace
{
// Fixture of the tests in this namespace. They share m_scene, in which the widgets are made, and
// m_recorder, whose log TakeLog hands over and empties, so an expectation on the log covers what
// happened since the previous TakeLog. Adding or removing a TakeLog therefore changes what the
// next expectation sees.
class ButtonTest : public RecordingFixture
{
protected:
    // T is the static type handed back, className the registered class that is made, such as a
    // CButton pointer to a "CLoggedButton". Listening starts after the widget is made, so events
    // fired while it is being made are not in the log. The "actions" entries do not depend on
    // listening: the scene loaded from XML below logs them without it. On a failed make the
    // expectation is recorded and null comes back.
    template <class T> std::shared_ptr<T> MakeLogged(const std::string& className, const std::string& name,
                                                     const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto widget = Make<T>(className, name, parent);
        EXPECT_NE(widget, nullptr) << className;
        if (widget)
            m_recorder->Listen(widget);
        return widget;
    }
    // The widgets input manager over an input of its own, rooted at the test's
    // scene, with window and scene points one to one, as touch gestures reach
    // widgets in the game.
    std::shared_ptr<IWidgetsInputManager> InstallTouchInput()
    {
        // The callable answers 1000 at each call, so whatever the input derives from it stays the
        // same between runs.
        const auto input = CNewInput::Create([] { return uint32_t(1000); });
        const auto manager = InstallWidgetsInputManager(input);
        if (!manager)
            return nullptr;
        // Reached only with a manager in hand; on the early return above, the slot keeps the input
        // it had.
        CKelm::GetServiceSlots().input = input;
        // Touches are looked up from this root, so widgets meant to receive them have to be made
        // in the same m_scene.
        manager->SetRoot(m_scene);
        if (IInputPositionsTransformer* const transformer = input->GetPositionsTransformer())
            transformer->Transform(vec2(1, 1));
        // The caller keeps the returned pointer for the whole test, since it drives the sequences
        // through it.
        return manager;
    }
    // A gesture of the sequence in the given state at a point, as the
    // recognizers report it.
    static void ReportGesture(IWidgetsInputManager& manager, int32_t sequence, SGestureEventInfo& gesture, int state,
                              const vec2& at)
    {
        // State and position are written into the caller's object, which is passed on by
        // reference. One object has to serve a whole press: what the manager fills in at the
        // start, such as the device, is still there at the end.
        gesture.state = state;
        gesture.position = at;
        // Any state other than Began and Ended is reported as a cancel, so a new state needs a
        // branch of its own here.
        if (state == EGestureState::Began)
            manager.OnGestureBegan(sequence, gesture);
        else if (state == EGestureState::Ended)
            manager.OnGestureEnded(sequence, gesture);
        else
            manager.OnGestureCancelled(sequence, gesture);
    }
    // Name of the texture the button shows at this moment, or "-" when it shows no image at all,
    // which keeps that case apart from an image whose name is wrong.
    static std::string TextureShown(const CButton& button)
    {
        const std::shared_ptr<IGfxImage2D> image = button.GetShownImage();
        return image ? image->GetTextureName() : std::string("-");
    }

};

// A toggle button whose "OnPressedOut" actions release every member of its
// group, as a reset-group action under it would.
class CGroupResettingToggleButton : public CLoggedToggleButton
{
    TARVO_DECLARE_CLASS(CGroupResettingToggleButton, CLoggedToggleButton)

public:
    using CLoggedToggleButton::FireActionsOfProperty;
    // The base class runs first, so this button's own "actions OnPressedOut" entry stands in the
    // log before the entries of the members that the reset puts out. The base's result is passed
    // on unchanged by the reset.
    bool FireActionsOfProperty(const std::string& property) override
    {
        const bool fired = CLoggedToggleButton::FireActionsOfProperty(property);
        // The button is already out when these actions run, so the reset does not press it out a
        // second time and the call does not recurse. A button without a group resets nothing.
        if (property == "OnPressedOut")
            if (const std::shared_ptr<CRadioGroup> group = GetRadioGroup())
                group->Reset();
        return fired;
    }
};
TARVO_IMPLEMENT_CLASS(CGroupResettingToggleButton, 0)
bool CGroupResettingToggleButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    // The class adds no properties to those it inherits.
    return true;
}

// Sets the three state textures through their properties, as loaded content would, and returns the
// same button so that the call can wrap its creation. The button must not be null. The result is
// typed CButton, so a caller that made a derived button has to cast it back.
std::shared_ptr<CButton> WithTextures(const std::shared_ptr<CButton>& button, const char* up, const char* down,
                                      const char* over)
{
    SetPropertyValue(*button, "Texture Name (up)", std::string(up));
    SetPropertyValue(*button, "Texture Name (down)", std::string(down));
    SetPropertyValue(*button, "Texture Name (over)", std::string(over));
    return button;
}

TEST_F(ButtonTest, TheStateImageFollowsHoverAndPress)
{
    auto button = WithTextures(MakeLogged<CButton>("CLoggedButton", "ok"), "up.png", "down.png", "over.png");
    const vec2 at(5, 5);
    EXPECT_EQ(TextureShown(*button), "up.png");
    // Without a MouseEnter before it the press is not taken, which is why the tests of plain
    // buttons hover first. Toggle buttons differ: further down they are pressed without a hover.
    button->MouseButtonDown(1, at);
    EXPECT_EQ(TextureShown(*button), "up.png") << "a press that starts outside does not press";
    button->MouseEnter(nullptr, at);
    EXPECT_EQ(TextureShown(*button), "over.png");
    button->MouseButtonDown(2, at);
    EXPECT_EQ(TextureShown(*button), "over.png") << "only the left button presses";
    button->MouseButtonDown(1, at);
    EXPECT_EQ(TextureShown(*button), "down.png");
    EXPECT_TRUE(button->IsPressed());
    // The hover goes together with the press, so the button falls back to the up image and not to
    // the over image.
    button->MouseLeave(nullptr, at);
    EXPECT_FALSE(button->IsPressed()) << "leaving releases without a click";
    EXPECT_EQ(TextureShown(*button), "up.png");
    // The three state images exist side by side and are switched by visibility. Counting the
    // visible ones catches a state change that shows the new image but forgets to hide the old
    // one.
    int shown = 0;
    for (int slot : {CButton::kUpImage, CButton::kDownImage, CButton::kOverImage})
        shown += button->GetStateImage(slot)->IsVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

// Each row names the down and over textures, then the image expected while hovered and the one
// expected while pressed. The up texture is the same in all rows and is the last resort.
TEST_F(ButtonTest, MissingImagesFallBackToOverThenUp)
{
    struct SCase
    {
        const char* down;
        const char* over;
        const char* hovered;
        const char* pressed;
    };
    // In the second row the down texture is named "button_down.png", yet the pressed button is
    // expected to show "over.png". That name is thus passed over, while the "down.png" of the
    // other tests is shown. In the third row it is passed over too, and "up.png" is what remains.
    const std::vector<SCase> cases = {
        {"", "over.png", "over.png", "over.png"},
        {"button_down.png", "over.png", "over.png", "over.png"},
        {"button_down.png", "", "up.png", "up.png"},
        {"", "", "up.png", "up.png"},
    };
    int n = 0;
    for (const SCase& c : cases)
    {
        // The counter gives the buttons the names b0 to b3, so the cases do not share a name in
        // the scene.
        auto button = WithTextures(Make<CButton>("CButton", "b" + std::to_string(n++)), "up.png", c.down, c.over);
        button->MouseEnter(nullptr, vec2());
        EXPECT_EQ(TextureShown(*button), c.hovered) << c.down << "|" << c.over;
        // The press follows the hover of the same button, since a plain button takes no press
        // unless it is hovered.
        button->MouseButtonDown(1, vec2());
        EXPECT_EQ(TextureShown(*button), c.pressed) << c.down << "|" << c.over;
    }
}

// The widget operations are called one by one, because a release does not make a click by itself:
// MouseButtonUp logs its two events and the click comes from the separate Click call.
TEST_F(ButtonTest, ClicksFireTheirEventsInOrder)
{
    auto button = MakeLogged<CButton>("CLoggedButton", "ok");
    button->MouseEnter(nullptr, vec2(1, 2));
    button->MouseButtonDown(1, vec2(1, 2));
    button->MouseButtonUp(1, vec2(1, 2));
    // A left click logs four entries: the general mouse click, the left click, OnClick with the
    // point, and last the OnClick actions.
    button->Click(ClickLeft, vec2(1, 2));
    // Adds no entry to the log: a button takes its touch click from the end of a Press, so
    // answering ClickTouch as well would click twice for one touch.
    button->Click(ClickTouch, vec2(1, 2));
    // A right click fires the two mouse events but neither OnClick nor its actions, so content
    // bound to OnClick does not react to it.
    button->Click(ClickRight, vec2(1, 2));
    button->MouseLeave(nullptr, vec2(1, 2));
    EXPECT_THAT(TakeLog(),
                ElementsAre("ok OnMouseEnter", "ok actions OnMouseEnter", "ok OnMouseButtonDown",
                            "ok OnMouseLeftButtonDown", "ok OnMouseButtonUp", "ok OnMouseLeftButtonUp",
                            "ok OnMouseClick", "ok OnMouseLeftClick", "ok OnClick(1,2)", "ok actions OnClick",
                            "ok OnMouseClick", "ok OnMouseRightClick", "ok OnMouseLeave", "ok actions OnMouseLeave"));
}

// A touch Press reaches the button through the widgets input manager as the
// recognizers report it: its start shows the down image, its end clicks once
// and the down image stays for two updates; a cancel releases without a
// click, and a Press of the mouse's sequence is not a touch press.
TEST_F(ButtonTest, ATouchPressFlashesDownForTwoUpdatesAndItsEndClicks)
{
    // The manager has to be installed before any sequence begins, and the assertion ends the test
    // early since all later steps go through it.
    const std::shared_ptr<IWidgetsInputManager> manager = InstallTouchInput();
    ASSERT_NE(manager, nullptr);

    auto button = WithTextures(MakeLogged<CButton>("CLoggedButton", "ok"), "up.png", "down.png", "over.png");
    // The size gives the touch something to hit: with 100 by 40 the point (30,20) lies inside the
    // button.
    SetPropertyValue(*button, "Width", 100.0f);
    SetPropertyValue(*button, "Height", 40.0f);
    std::set<int> kinds;
    button->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds, (std::set<int>{EGestureType::Tap, EGestureType::Press}));
    TakeLog();

    // The number BeginTouchSequence has to hand out for a touch. It is expected again for the
    // second touch, after the first sequence was released.
    constexpr int32_t kTouch = 123;
    const vec2 at(30, 20);
    const auto report = [&](int32_t sequence, SGestureEventInfo& press, int state)
    { ReportGesture(*manager, sequence, press, state, at); };
    // Counts the clicks since the last look at the log, because TakeLog empties it. Each call
    // therefore belongs to one phase of the press, and an extra call would swallow the clicks of
    // the next check.
    const auto clicks = []
    {
        int n = 0;
        for (const std::string& entry : TakeLog())
            n += entry == "ok OnClick(30,20)" ? 1 : 0;
        return n;
    };

    // The second argument tells touch (false) from mouse (true), as the device checked after each
    // start shows.
    ASSERT_EQ(manager->BeginTouchSequence(at, false), kTouch);
    SGestureEventInfo press(EGestureType::Press);
    report(kTouch, press, EGestureState::Began);
    // The test leaves the device unset; the manager fills it in at the start, going by the
    // sequence.
    EXPECT_EQ(press.device, GestureDeviceTouch);
    EXPECT_TRUE(button->IsPressed());
    // A touch has no MouseEnter before it, so the start of the press has to set the hover along
    // with the press.
    EXPECT_TRUE(button->IsHovered());
    EXPECT_EQ(TextureShown(*button), "down.png");
    EXPECT_EQ(clicks(), 0) << "the start does not click";
    // The end is reported while the sequence is still held, and the release comes after it; the
    // manager needs the sequence to bring the end to the button that got the start.
    report(kTouch, press, EGestureState::Ended);
    manager->ReleaseSequence(kTouch);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsHovered());
    EXPECT_EQ(clicks(), 1) << "the end clicks once";
    EXPECT_EQ(TextureShown(*button), "down.png") << "released in the same frame";
    // Start and end may fall into one frame, in which case the down image would not be seen at
    // all. The hold is counted in updates: after the first one the down image still stands, after
    // the second the up image is back, as the hover is gone too.
    button->Update(1.0f / 64);
    EXPECT_EQ(TextureShown(*button), "down.png");
    button->Update(1.0f / 64);
    EXPECT_EQ(TextureShown(*button), "up.png");

    ASSERT_EQ(manager->BeginTouchSequence(at, false), kTouch);
    // A fresh gesture for the new press, so that no state or device left from the finished one can
    // help the checks pass.
    SGestureEventInfo cancelled(EGestureType::Press);
    report(kTouch, cancelled, EGestureState::Began);
    EXPECT_TRUE(button->IsPressed());
    report(kTouch, cancelled, EGestureState::Cancelled);
    manager->ReleaseSequence(kTouch);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsHovered());
    // The cancel clears press and hover just as the end does; the missing click is what sets the
    // two apart.
    EXPECT_EQ(clicks(), 0) << "a cancelled press does not click";

    // The mouse runs under a sequence number of its own, 999, by which the manager tells its
    // gestures from those of a touch.
    ASSERT_EQ(manager->BeginTouchSequence(at, true), 999);
    SGestureEventInfo mouse(EGestureType::Press);
    report(999, mouse, EGestureState::Began);
    EXPECT_EQ(mouse.device, GestureDeviceMouse);
    EXPECT_FALSE(button->IsPressed()) << "the mouse presses through its buttons, not the Press gesture";
    // The end is reported too, although the start was not taken, to show that it does not click
    // without a press.
    report(999, mouse, EGestureState::Ended);
    manager->ReleaseSequence(999);
    EXPECT_EQ(clicks(), 0);
}

// The end of a touch Press chooses as a left button press does: a toggle
// button alone toggles, a member of a radio group is selected.
TEST_F(ButtonTest, TheEndOfATouchPressTogglesOrSelectsAToggleButton)
{
    const std::shared_ptr<IWidgetsInputManager> manager = InstallTouchInput();
    ASSERT_NE(manager, nullptr);
    auto group = MakeLogged<CRadioGroup>("CLoggedRadioGroup", "group");
    auto alone = MakeLogged<CToggleButton>("CLoggedToggleButton", "alone");
    auto a = MakeLogged<CToggleButton>("CLoggedToggleButton", "a", group);
    auto b = MakeLogged<CToggleButton>("CLoggedToggleButton", "b", group);
    for (const auto& button : {alone, a, b})
    {
        SetPropertyValue(*button, "Width", 50.0f);
        SetPropertyValue(*button, "Height", 40.0f);
    }
    // With widths of 50 the buttons cover 0 to 50, 100 to 150 and 200 to 250 across, without
    // overlap. The touch at x = 20 thus meets "alone", and the one at x = 220 meets "b", 20 from
    // its left edge.
    a->SetPosition(vec2(100, 0));
    b->SetPosition(vec2(200, 0));
    // Toggled before the members are collected, so the group starts with "a" as its selected
    // member and there is something to release when "b" is touched.
    a->SetToggledSilently(true);
    // Members made one by one have to be collected by hand; a group loaded with its scene does
    // this during the load.
    group->CollectMembers();
    // One whole touch at a point: begin, start of the Press, its end, release. The sequence number
    // is taken from the manager instead of being fixed, so the helper can be called repeatedly.
    const auto touch = [&](const vec2& at)
    {
        const int32_t sequence = manager->BeginTouchSequence(at, false);
        SGestureEventInfo press(EGestureType::Press);
        ReportGesture(*manager, sequence, press, EGestureState::Began, at);
        ReportGesture(*manager, sequence, press, EGestureState::Ended, at);
        manager->ReleaseSequence(sequence);
    };
    TakeLog();
    touch(vec2(20, 20));
    EXPECT_TRUE(alone->IsToggled());
    touch(vec2(20, 20));
    EXPECT_FALSE(alone->IsToggled()) << "a second touch toggles it back";
    touch(vec2(220, 20));
    EXPECT_TRUE(b->IsToggled());
    EXPECT_FALSE(a->IsToggled()) << "selecting b releases a";
    // Drops the entries of the touch that selected "b", so that the click found below must come
    // from the second touch.
    TakeLog();
    touch(vec2(220, 20));
    EXPECT_TRUE(b->IsToggled()) << "touching the selected member changes nothing";
    EXPECT_THAT(TakeLog(), testing::Contains("b OnClick(220,20)")) << "but it still clicks";
}

// The odd width of 101 makes half pixels likely when the caption is centred, which is where
// missing rounding would show.
TEST_F(ButtonTest, TheCaptionSitsOnWholePixelsByItsAlignment)
{
    auto button = Make<CButton>("CButton", "captioned");
    button->SetWidth(101.0f);
    button->SetHeight(40.0f);
    SetPropertyValue(*button, "Font Name", std::string("Text24"));
    button->SetCaption("Play");
    // Lets the button lay its caption out before the drawable is asked for.
    button->Update(0.0f);
    const std::shared_ptr<IGfxText2D> caption = button->GetCaptionDrawable();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetText(), "Play");
    const float w = caption->GetTextWidth();
    const float h = caption->GetTextHeight();
    // Adding 0.5 and cutting to int rounds a positive place to the nearest pixel. A caption 40
    // wide leaves 61 pixels, half of that is 30.5, and with 0.5 added it stands at 31; one 41 wide
    // stands at 30.
    EXPECT_EQ(caption->GetTransform().m[3][0], float(int(0.5f * (101 - w) + 0.5f)));
    EXPECT_EQ(caption->GetTransform().m[3][1], float(int(0.5f * (40 - h) + 0.5f)));
    // The value 1 puts the caption at the right edge, its place again rounded: a width of 40.25
    // leaves 60.75, which becomes 61. No Update follows, so the property itself has to move the
    // caption.
    SetPropertyValue(*button, "Horizontal Align", 1);
    EXPECT_EQ(caption->GetTransform().m[3][0], float(int(101 - w + 0.5f)));
    // Down the button, 1 stands for the top edge, unlike across, where it is the far edge.
    SetPropertyValue(*button, "Vertical Align", 1);
    EXPECT_EQ(caption->GetTransform().m[3][1], 0.0f);
}

// A size or caption offset set by content may be any float: the caption of
// one far past any screen stands far along it, of one not a number at a
// defined place.
TEST_F(ButtonTest, ACaptionFarPastAnyScreenOrNotANumberStandsAtADefinedPlace)
{
    const float huge = 1e30f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // farRight and farDown tell whether the caption is expected beyond 1e5 in that direction. The
    // third and fourth cases keep an ordinary width, so only their offset is out of range.
    const struct
    {
        const char* what;
        float width;
        const char* offset;
        bool farRight, farDown;
    } cases[] = {
        {"a width of 1e30", huge, "0:0", true, false},
        {"a width that is not a number", nan, "0:0", false, false},
        {"an offset of 1e30 down", 101.0f, "0:1e30", false, true},
        {"an offset of -1e30 across", 101.0f, "-1e30:0", false, false},
    };
    int made = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto button = Make<CButton>("CButton", "captioned" + std::to_string(++made));
        button->SetWidth(c.width);
        button->SetHeight(40.0f);
        SetPropertyValue(*button, "Font Name", std::string("Text24"));
        // The offset is given as text, across and down parted by a colon. Without the assertion a
        // refused text would leave the old offset and the case would test nothing.
        ASSERT_TRUE(SetPropertyValue(*button, "Caption offset", std::string(c.offset)));
        button->SetCaption("Play");
        button->Update(0.0f);
        const std::shared_ptr<IGfxText2D> caption = button->GetCaptionDrawable();
        ASSERT_NE(caption, nullptr);
        const float x = caption->GetTransform().m[3][0];
        const float y = caption->GetTransform().m[3][1];
        // Whole-pixel rounding passes through int, which cannot hold 1e30 or a value that is not a
        // number; converting such a float is undefined in C++. The caption's place therefore has
        // to be brought into range before the conversion.
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
        // Compared for equality, so the check works both ways: a far caption must lie beyond 1e5,
        // and the others must not. The exact place is left open, since it depends on the limit the
        // button applies.
        EXPECT_EQ(x > 1e5f, c.farRight);
        EXPECT_EQ(y > 1e5f, c.farDown);
    }
}

TEST_F(ButtonTest, ARadioGroupKeepsExactlyOneToggleButtonPressedIn)
{
    auto group = MakeLogged<CRadioGroup>("CLoggedRadioGroup", "group");
    auto a = MakeLogged<CToggleButton>("CLoggedToggleButton", "a", group);
    auto b = MakeLogged<CToggleButton>("CLoggedToggleButton", "b", group);
    auto c = MakeLogged<CToggleButton>("CLoggedToggleButton", "c", group);
    a->SetToggledSilently(true);
    b->SetToggledSilently(true);
    TakeLog();
    // The first member in order, "a", stays in without an event, "b" goes out with its events, and
    // "c" was not toggled and stays silent. The group's OnSelectionChanged does not fire, because
    // sorting out the members is not a selection.
    group->CollectMembers();
    EXPECT_THAT(TakeLog(), ElementsAre("b OnButtonToggled", "b OnCheckboxToggled(false)", "b actions OnPressedOut"))
        << "of several toggled members only the first stays";

    c->MouseEnter(nullptr, vec2());
    TakeLog();
    c->MouseButtonDown(1, vec2());
    // The old member goes out before the new one goes in, and the group's actions come last.
    // Actions on OnSelectionChanged thus find exactly one member pressed in; in any other order
    // they could see two.
    EXPECT_THAT(TakeLog(), ElementsAre("c OnMouseButtonDown", "c OnMouseLeftButtonDown", "a OnButtonToggled",
                                       "a OnCheckboxToggled(false)", "a actions OnPressedOut", "c OnButtonToggled",
                                       "c OnCheckboxToggled(true)", "c actions OnPressedIn",
                                       "group actions OnSelectionChanged"));
    c->MouseButtonDown(1, vec2());
    EXPECT_THAT(TakeLog(), ElementsAre("c OnMouseButtonDown", "c OnMouseLeftButtonDown"))
        << "pressing the selected member changes nothing";
    EXPECT_EQ(int(a->IsToggled()) + int(b->IsToggled()) + int(c->IsToggled()), 1);
    EXPECT_TRUE(c->IsToggled());

    // SetToggled goes past the group, so for the moment both "a" and "c" are in. The group's rule
    // of one member holds for presses and Select, not for this call.
    a->SetToggled(true);
    EXPECT_TRUE(c->IsToggled()) << "a script's SetToggled does not release the others";
    // Reset is the way to have no member pressed in; a press on the selected member does not get
    // there.
    group->Reset();
    EXPECT_FALSE(a->IsToggled() || b->IsToggled() || c->IsToggled());

    auto outsider = MakeLogged<CToggleButton>("CLoggedToggleButton", "outsider");
    a->SetToggled(true);
    TakeLog();
    // Select releases the members that are in and reports the change without first asking whether
    // the button belongs to the group. The outsider itself is left alone.
    group->Select(outsider);
    EXPECT_THAT(TakeLog(), ElementsAre("a OnButtonToggled", "a OnCheckboxToggled(false)", "a actions OnPressedOut",
                                       "group actions OnSelectionChanged"))
        << "a button that is not a member: every member goes out and the selection still changes";
    EXPECT_FALSE(outsider->IsToggled());
}

// A group finds all its toggle buttons before it puts them in order: a member
// pressed out at load whose actions release the whole group finds every
// member already in it, and the first toggled member is then pressed in again.
TEST_F(ButtonTest, ALoadedGroupPressesItsFirstToggledMemberInAgainAfterTheOthersWentOut)
{
    // The static type info has to be asked for before the registration, so that the class is among
    // those registered. The static local makes this happen once per process, even when the test is
    // run repeatedly.
    static const bool registered = []
    {
        CGroupResettingToggleButton::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
    auto group = MakeLogged<CRadioGroup>("CLoggedRadioGroup", "group");
    auto a = MakeLogged<CToggleButton>("CLoggedToggleButton", "a", group);
    // Made by its class name, which works only after the registration above; the assertion on "b"
    // guards that.
    auto b = MakeLogged<CToggleButton>("CGroupResettingToggleButton", "b", group);
    auto c = MakeLogged<CToggleButton>("CLoggedToggleButton", "c", group);
    ASSERT_NE(b, nullptr);
    a->SetToggledSilently(true);
    b->SetToggledSilently(true);
    c->SetToggledSilently(true);
    TakeLog();
    group->CollectMembers();
    // The group settles on "a" and presses "b" out. The actions of "b" reset the group, which puts
    // out "a" and then "c", both already known as members. When the group comes to "c" itself, it
    // is out and logs nothing more. Last, "a" is pressed in again, so the group still ends with
    // its first toggled member in.
    EXPECT_THAT(TakeLog(),
                ElementsAre("b OnButtonToggled", "b OnCheckboxToggled(false)", "b actions OnPressedOut",
                            "a OnButtonToggled", "a OnCheckboxToggled(false)", "a actions OnPressedOut",
                            "c OnButtonToggled", "c OnCheckboxToggled(false)", "c actions OnPressedOut",
                            "a OnButtonToggled", "a OnCheckboxToggled(true)", "a actions OnPressedIn"));
    EXPECT_TRUE(a->IsToggled());
    EXPECT_FALSE(b->IsToggled() || c->IsToggled());
    // The reset in the middle empties the selection, not the list of members.
    EXPECT_EQ(group->GetButtons().size(), 3u);
}

// A group is made when its scene loads: of the toggled buttons below it (also
// below a plain object) only the first stays pressed in, the others going out
// with their actions, while every checked box stays checked; all are members
// from then on.
TEST_F(ButtonTest, ALoadedGroupKeepsItsFirstToggledButtonAndEveryCheckedBox)
{
    // Builds a distinct id for each object of the scene by changing one number of it; two objects
    // with the same id could not be told apart.
    const auto guid = [](int n) { return "3300:1:1:1:1:1:1:1:1:" + std::to_string(n) + ":1"; };
    const std::string on = XmlProperty("Toggled", "1");
    const std::string checked = XmlProperty("Checked", "1");
    // In tree order "b" is the first toggled button and "c", one level deeper below the shelf, the
    // second. "x" and "y" are both checked, at different depths, while "a" and "z" start off.
    // Reordering the objects would change which button survives the load.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n" +
        XmlObject("Root", "CHierarchyRoot", guid(1), "",
                  XmlObject("Group", "CLoggedRadioGroup", guid(2), "",
                            XmlObject("a", "CLoggedToggleButton", guid(3), "") +
                                XmlObject("b", "CLoggedToggleButton", guid(4), on) +
                                XmlObject("Shelf", "CHierarchyObject", guid(5), "",
                                          XmlObject("c", "CLoggedToggleButton", guid(6), on) +
                                              XmlObject("x", "CLoggedCheckbox", guid(7), checked)) +
                                XmlObject("y", "CLoggedCheckbox", guid(8), checked) +
                                XmlObject("z", "CLoggedCheckbox", guid(9), ""))) +
        "</HIERARCHY>\n";
    // The reader is given the address of this vector, so the bytes have to stay alive and
    // unchanged until the load is done.
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::shared_ptr<CHierarchy> scene = MakeHierarchy();
    TakeLog();
    ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "radios"), true));
    // Nothing listens to the loaded widgets, so their events are missing here and just the action
    // lists are logged. One entry means that "b" stayed in silently and that no check box fired.
    EXPECT_THAT(TakeLog(), ElementsAre("c actions OnPressedOut"));
    const std::shared_ptr<IHierarchyObject> root = scene->GetRoot();
    ASSERT_NE(root, nullptr);
    const auto group = std::dynamic_pointer_cast<CRadioGroup>(root->FindChildByName("Group"));
    ASSERT_NE(group, nullptr);
    const std::shared_ptr<IHierarchyObject> shelf = group->FindChildByName("Shelf");
    ASSERT_NE(shelf, nullptr);
    const auto a = std::dynamic_pointer_cast<CToggleButton>(group->FindChildByName("a"));
    const auto b = std::dynamic_pointer_cast<CToggleButton>(group->FindChildByName("b"));
    const auto c = std::dynamic_pointer_cast<CToggleButton>(shelf->FindChildByName("c"));
    const auto x = std::dynamic_pointer_cast<CCheckbox>(shelf->FindChildByName("x"));
    const auto y = std::dynamic_pointer_cast<CCheckbox>(group->FindChildByName("y"));
    const auto z = std::dynamic_pointer_cast<CCheckbox>(group->FindChildByName("z"));
    ASSERT_TRUE(a && b && c && x && y && z);
    EXPECT_FALSE(a->IsToggled());
    EXPECT_TRUE(b->IsToggled());
    EXPECT_FALSE(c->IsToggled());
    // The buttons are kept in tree order, with "c" from below the shelf after the group's direct
    // children. Check boxes are counted separately and are not in this list.
    EXPECT_THAT(group->GetButtons(), ElementsAre(a, b, c));
    EXPECT_EQ(group->GetCheckboxCount(), 3u);
    EXPECT_TRUE(x->IsChecked() && y->IsChecked()) << "check boxes are left as they were loaded";
    EXPECT_FALSE(z->IsChecked());

    // No MouseEnter comes first: a toggle button acts on the press alone, hovered or not.
    c->MouseButtonDown(1, vec2());
    EXPECT_TRUE(c->IsToggled());
    EXPECT_FALSE(b->IsToggled()) << "the loaded buttons are members";
    z->Click(ClickLeft, vec2());
    EXPECT_TRUE(z->IsChecked());
    EXPECT_FALSE(x->IsChecked() || y->IsChecked()) << "the loaded boxes are members";
    // The button press ends with the group's OnSelectionChanged, but checking "z" does not fire
    // it. The boxes "x" and "y" are unchecked in tree order before "z" reports its check.
    EXPECT_THAT(TakeLog(), ElementsAre("b actions OnPressedOut", "c actions OnPressedIn", "Group actions OnSelectionChanged",
                                       "z actions OnClick", "x actions OnUncheck", "y actions OnUncheck",
                                       "z actions OnCheck"));
}

TEST_F(ButtonTest, AToggleButtonShowsDownWhileToggled)
{
    // WithTextures hands back a CButton; the static cast is valid because the object was made as a
    // CToggleButton in the same expression.
    auto toggle = std::static_pointer_cast<CToggleButton>(
        WithTextures(Make<CToggleButton>("CToggleButton", "t"), "up.png", "down.png", "over.png"));
    EXPECT_EQ(TextureShown(*toggle), "up.png");
    toggle->MouseEnter(nullptr, vec2());
    EXPECT_EQ(TextureShown(*toggle), "over.png");
    toggle->MouseButtonDown(1, vec2());
    EXPECT_TRUE(toggle->IsToggled()) << "without a group a press toggles";
    // After the release and the leave a plain button would show its up image. Here the toggled
    // state alone holds the down image.
    toggle->MouseButtonUp(1, vec2());
    toggle->MouseLeave(nullptr, vec2());
    EXPECT_EQ(TextureShown(*toggle), "down.png");
    toggle->PressOut();
    EXPECT_EQ(TextureShown(*toggle), "up.png");
}

TEST_F(ButtonTest, CheckBoxesShowTheirImagesAndExcludeEachOtherInAGroup)
{
    auto group = MakeLogged<CRadioGroup>("CLoggedRadioGroup", "group");
    auto one = MakeLogged<CCheckbox>("CLoggedCheckbox", "one", group);
    auto two = MakeLogged<CCheckbox>("CLoggedCheckbox", "two", group);
    // Each image is named after the field it belongs to. The order of this list is also the order
    // of the image slots that the strings of bits below follow.
    for (const char* field : {"Bkg Disabled Texture", "Bkg Enabled Texture", "Over Or Press Texture",
                              "Mark Disabled Texture", "Mark Enabled Texture"})
        SetPropertyValue(*one, field, std::string(field) + ".png");
    // The images are made from the names, so those have to be set first.
    one->CreateImages();
    group->CollectMembers();
    // One digit per slot, "1" for visible: disabled background, enabled background, highlight,
    // disabled mark, enabled mark. "01101" is thus an enabled box, highlighted and checked.
    const auto visible = [&]
    {
        std::string bits;
        for (int slot = 0; slot < CCheckbox::kImageCount; ++slot)
            bits += one->GetImage(slot)->IsVisible() ? '1' : '0';
        return bits;
    };
    one->UpdateImages();
    EXPECT_EQ(visible(), "01000");
    one->MouseEnter(nullptr, vec2());
    EXPECT_EQ(visible(), "01100");
    TakeLog();
    one->Click(ClickLeft, vec2(3, 4));
    EXPECT_EQ(visible(), "01101");
    one->SetEnabled(false);
    EXPECT_EQ(visible(), "10010") << "disabled: no highlight, the disabled mark";
    one->SetEnabled(true);
    // A check box runs its actions before it sends its events, the reverse of a toggle button,
    // which sends its events first. Disabling and enabling the box in between left nothing in the
    // log.
    EXPECT_THAT(TakeLog(), ElementsAre("one OnMouseClick", "one OnMouseLeftClick", "one OnClick(3,4)",
                                       "one actions OnClick", "one actions OnCheck", "one OnCheck",
                                       "one OnCheckboxToggled(true)"));
    two->Check();
    // The other box is unchecked, with all its entries, before the new one reports its check, so
    // listeners do not find two boxes checked by a selection.
    EXPECT_THAT(TakeLog(), ElementsAre("one actions OnUncheck", "one OnUncheck", "one OnCheckboxToggled(false)",
                                       "two actions OnCheck", "two OnCheck", "two OnCheckboxToggled(true)"));
    two->Toggle();
    EXPECT_TRUE(two->IsChecked()) << "a checked member of a group stays checked";
    EXPECT_TRUE(TakeLog().empty());
    two->Click(ClickLeft, vec2(5, 6));
    EXPECT_TRUE(two->IsChecked());
    EXPECT_THAT(TakeLog(), ElementsAre("two OnMouseClick", "two OnMouseLeftClick", "two OnClick(5,6)",
                                       "two actions OnClick"))
        << "a click on the checked member fires only the click's events";
    // The two clicks differ: the right one sends mouse events without OnClick, the touch one sends
    // OnTouchClick and then OnClick with its actions. Neither reaches the toggle.
    one->Click(ClickRight, vec2(5, 6));
    one->Click(ClickTouch, vec2(5, 6));
    EXPECT_FALSE(one->IsChecked()) << "only a left click toggles";
    EXPECT_THAT(TakeLog(), ElementsAre("one OnMouseClick", "one OnMouseRightClick", "one OnTouchClick",
                                       "one OnClick(5,6)", "one actions OnClick"))
        << "the widget's click events, no check";
    one->SetChecked(true);
    EXPECT_TRUE(TakeLog().empty()) << "SetChecked fires nothing";
    SetPropertyValue(*one, "Checked", false);
    EXPECT_FALSE(one->IsChecked());
    // The highlight is off although no MouseLeave was sent, since disabling the box earlier had
    // dropped its hover.
    EXPECT_EQ(visible(), "01000") << "the property refreshes the mark";
    EXPECT_TRUE(TakeLog().empty()) << "nor does the property";
}

// Disabling or hiding a check box lets go of its hover and press; a change of
// its checked state keeps them, also on a disabled box, whose highlight then
// shows again once it is enabled.
TEST_F(ButtonTest, DisablingOrHidingACheckBoxLetsGoOfItsHoverAndACheckedChangeDoesNot)
{
    // Each case sets one property on a box that is hovered and pressed; "kept" tells whether both
    // states survive it, and "disabledFirst" whether the box is disabled before the pointer comes.
    struct Case
    {
        const char* field;
        bool value;
        bool disabledFirst;
        bool kept;
    };
    for (const Case& c : {Case{"Enabled", false, false, false}, Case{"Visible", false, false, false},
                          Case{"Checked", true, true, true}, Case{"Checked", true, false, true}})
    {
        SCOPED_TRACE(std::string(c.field) + (c.disabledFirst ? " of a disabled box" : ""));
        auto box = Make<CCheckbox>("CCheckbox", "box");
        ASSERT_NE(box, nullptr);
        SetPropertyValue(*box, "Over Or Press Texture", std::string("over.png"));
        box->CreateImages();
        // Has to come before the hover, since disabling afterwards would drop the very states the
        // case is about.
        if (c.disabledFirst)
            box->SetEnabled(false);
        box->MouseEnter(nullptr, vec2());
        box->MouseButtonDown(1, vec2());
        // A disabled box still keeps track of hover and press, even though it does not show them.
        // Without this check, the cases expecting false below could pass with states that were
        // never set.
        ASSERT_TRUE(box->IsHovered() && box->IsPressedDown());
        ASSERT_TRUE(SetPropertyValue(*box, c.field, c.value));
        EXPECT_EQ(box->IsHovered(), c.kept);
        EXPECT_EQ(box->IsPressedDown(), c.kept);
        // A disabled or hidden box would not show its highlight in any case, so both are put back
        // before looking. Enabling does not bring a dropped hover back: the highlight shows just
        // where the states were kept.
        box->SetEnabled(true);
        SetPropertyValue(*box, "Visible", true);
        ASSERT_NE(box->GetImage(CCheckbox::kOverOrPress), nullptr);
        EXPECT_EQ(box->GetImage(CCheckbox::kOverOrPress)->IsVisible(), c.kept);
    }
}

// Any mouse button pressed on an enabled check box lights its highlight and
// its release puts it out; a disabled box never shows it, hovered or pressed.
TEST_F(ButtonTest, ACheckBoxHighlightsForAnyButtonOnlyWhileEnabled)
{
    for (const int key : {1, 2, 3})
    {
        SCOPED_TRACE("button " + std::to_string(key));
        auto box = Make<CCheckbox>("CCheckbox", "box");
        ASSERT_NE(box, nullptr);
        SetPropertyValue(*box, "Over Or Press Texture", std::string("over.png"));
        box->CreateImages();
        const std::shared_ptr<IGfxImage2D> over = box->GetImage(CCheckbox::kOverOrPress);
        ASSERT_NE(over, nullptr);
        box->UpdateImages();
        EXPECT_FALSE(over->IsVisible());
        // No hover comes first, so the highlight seen here is due to the press alone.
        box->MouseButtonDown(key, vec2());
        EXPECT_TRUE(box->IsPressedDown());
        EXPECT_TRUE(over->IsVisible());
        box->MouseButtonUp(key, vec2());
        EXPECT_FALSE(box->IsPressedDown());
        EXPECT_FALSE(over->IsVisible());
        box->SetEnabled(false);
        box->MouseEnter(nullptr, vec2());
        box->MouseButtonDown(key, vec2());
        // Makes sure that the hidden highlight below comes from the box being disabled and not
        // from a hover or press that was not taken.
        ASSERT_TRUE(box->IsHovered() && box->IsPressedDown());
        EXPECT_FALSE(over->IsVisible()) << "disabled";
    }
}

// SetChecked stays quiet, SetCheckedNotify goes through the toggle and
// fires; a group loaded with two checked boxes leaves both checked, and its
// UncheckOthers unchecks every member but the one named, firing no actions of
// the group.
TEST_F(ButtonTest, CheckedWithEventsFiresAndAGroupUnchecksOnlyOnSelection)
{
    auto group = MakeLogged<CRadioGroup>("CLoggedRadioGroup", "group");
    auto one = MakeLogged<CCheckbox>("CLoggedCheckbox", "one", group);
    auto two = MakeLogged<CCheckbox>("CLoggedCheckbox", "two", group);
    auto three = MakeLogged<CCheckbox>("CLoggedCheckbox", "three", group);
    one->SetChecked(true);
    two->SetChecked(true);
    TakeLog();
    group->CollectMembers();
    EXPECT_EQ(group->GetCheckboxCount(), 3u);
    EXPECT_TRUE(one->IsChecked() && two->IsChecked()) << "check boxes are not normalised at load";
    EXPECT_TRUE(TakeLog().empty());

    group->UncheckOthers(two);
    // Box "three" was not checked and logs nothing, so unchecking touches just the boxes that are
    // checked.
    EXPECT_THAT(TakeLog(), ElementsAre("one actions OnUncheck", "one OnUncheck", "one OnCheckboxToggled(false)"));
    EXPECT_TRUE(two->IsChecked());

    three->SetCheckedNotify(false);
    EXPECT_TRUE(TakeLog().empty()) << "the same value changes nothing";
    three->SetCheckedNotify(true);
    // Unlike SetChecked, this takes the path of a selection: the group unchecks "two" before
    // "three" reports its check.
    EXPECT_THAT(TakeLog(), ElementsAre("two actions OnUncheck", "two OnUncheck", "two OnCheckboxToggled(false)",
                                       "three actions OnCheck", "three OnCheck", "three OnCheckboxToggled(true)"));
    // The request passes through the toggle, which refuses to uncheck a checked member. A caller
    // that needs a member unchecked has to use SetChecked or the group.
    three->SetCheckedNotify(false);
    EXPECT_TRUE(three->IsChecked()) << "a checked member of a group stays checked";
    EXPECT_TRUE(TakeLog().empty());
}

// Members that outlive their group (moved out of it before it went) find no
// group: the checked box unchecks on a toggle and the toggled button goes out
// on a press, neither touching the other.
TEST_F(ButtonTest, MembersWhoseGroupIsGoneToggleFreely)
{
    auto group = MakeLogged<CRadioGroup>("CLoggedRadioGroup", "group");
    auto box = MakeLogged<CCheckbox>("CLoggedCheckbox", "box", group);
    auto other = MakeLogged<CCheckbox>("CLoggedCheckbox", "other", group);
    auto button = MakeLogged<CToggleButton>("CLoggedToggleButton", "button", group);
    group->CollectMembers();
    box->Check();
    // SetChecked goes past the group and leaves "box" checked as well. Two checked boxes are
    // needed, so that a leftover link to the group would show up as one unchecking the other.
    other->SetChecked(true);
    button->SetToggledSilently(true);
    // The members leave the group before it is destroyed, so that they are no longer its children
    // and live on under the scene's root.
    for (const std::shared_ptr<CWidget>& member : {std::shared_ptr<CWidget>(box), std::shared_ptr<CWidget>(other),
                                                  std::shared_ptr<CWidget>(button)})
        ASSERT_TRUE(member->MoveTo(m_scene->GetRoot(), false));
    // The weak pointer outlasts the local reference dropped below. That it has expired proves that
    // neither the members nor the recorder keep the group alive, which is the state under test.
    const std::weak_ptr<CRadioGroup> gone = group;
    m_scene->DestroyObject(group);
    group.reset();
    ASSERT_TRUE(gone.expired());
    TakeLog();
    // In a group this toggle would be refused, as the box is checked; here it unchecks, which
    // shows that the box no longer finds a group.
    box->Toggle();
    EXPECT_FALSE(box->IsChecked());
    EXPECT_TRUE(other->IsChecked());
    box->Toggle();
    EXPECT_TRUE(box->IsChecked());
    EXPECT_TRUE(other->IsChecked()) << "no group unchecks it";
    // The toggled button goes out on the press, whereas the selected member of a group would stay
    // in. The group logs no actions either.
    button->MouseButtonDown(1, vec2());
    EXPECT_FALSE(button->IsToggled());
    EXPECT_THAT(TakeLog(), ElementsAre("box actions OnUncheck", "box OnUncheck", "box OnCheckboxToggled(false)",
                                       "box actions OnCheck", "box OnCheck", "box OnCheckboxToggled(true)",
                                       "button OnMouseButtonDown",
                                       "button OnMouseLeftButtonDown", "button OnButtonToggled",
                                       "button OnCheckboxToggled(false)", "button actions OnPressedOut"));
}

// A check box takes a touch Press, not a tap: the Press's start lights its
// highlight, its end toggles it once, a cancel only puts the highlight out.
TEST_F(ButtonTest, ACheckBoxTogglesAtTheEndOfATouchPressAndNotAtACancel)
{
    const std::shared_ptr<IWidgetsInputManager> manager = InstallTouchInput();
    ASSERT_NE(manager, nullptr);

    auto box = MakeLogged<CCheckbox>("CLoggedCheckbox", "box");
    SetPropertyValue(*box, "Width", 40.0f);
    SetPropertyValue(*box, "Height", 40.0f);
    for (const char* field : {"Bkg Disabled Texture", "Bkg Enabled Texture", "Over Or Press Texture",
                              "Mark Disabled Texture", "Mark Enabled Texture"})
        SetPropertyValue(*box, field, std::string(field) + ".png");
    box->CreateImages();
    box->UpdateImages();
    std::set<int> kinds;
    box->GetExpectedGestures(kinds);
    // A button also expects a tap; the check box names just the Press, so one touch cannot reach
    // it in two ways.
    EXPECT_EQ(kinds, (std::set<int>{EGestureType::Press}));
    // Slot 2 is the highlight, third in the order of the texture fields above.
    const auto highlighted = [&] { return box->GetImage(2)->IsVisible(); };

    constexpr int32_t kTouch = 123;
    const vec2 at(20, 20);
    const auto report = [&](SGestureEventInfo& press, int state) { ReportGesture(*manager, kTouch, press, state, at); };

    ASSERT_EQ(manager->BeginTouchSequence(at, false), kTouch);
    SGestureEventInfo press(EGestureType::Press);
    report(press, EGestureState::Began);
    EXPECT_TRUE(box->IsPressedDown());
    EXPECT_TRUE(highlighted());
    EXPECT_FALSE(box->IsChecked()) << "the start does not toggle";
    report(press, EGestureState::Ended);
    manager->ReleaseSequence(kTouch);
    EXPECT_FALSE(box->IsPressedDown());
    EXPECT_TRUE(box->IsChecked()) << "the end toggles";

    // The box is checked by now, so a cancel that toggled by mistake would uncheck it and fail the
    // last check.
    ASSERT_EQ(manager->BeginTouchSequence(at, false), kTouch);
    SGestureEventInfo cancelled(EGestureType::Press);
    report(cancelled, EGestureState::Began);
    EXPECT_TRUE(highlighted());
    report(cancelled, EGestureState::Cancelled);
    manager->ReleaseSequence(kTouch);
    EXPECT_FALSE(box->IsPressedDown());
    EXPECT_FALSE(highlighted());
    EXPECT_TRUE(box->IsChecked()) << "a cancel does not toggle";
}

TEST_F(ButtonTest, AProgressBarClampsItsValueFiresDoneAndCutsItsBar)
{
    auto bar = MakeLogged<CProgressBar>("CLoggedProgressBar", "bar");
    // The size comes from the bar itself, as nothing has set one. The inner area is 3 smaller on
    // each side and 2 smaller at top and bottom: 212 - 6 = 206 wide and 33 - 4 = 29 high.
    EXPECT_EQ(bar->GetWidth(), 212.0f);
    EXPECT_EQ(bar->GetHeight(), 33.0f);
    EXPECT_EQ(bar->GetBackgroundImage()->GetTextureName(), "progress_background.png");
    EXPECT_EQ(bar->GetBarImage()->GetTextureName(), "progress_bar.png");
    EXPECT_EQ(bar->GetForegroundImage()->GetTextureName(), "progress_foreground.png");
    // The full value fires OnDone. The update after it lays out the bar image and does not fire it
    // again, as the single entry in the log shows.
    bar->SetValue(1.0f);
    bar->Update(0.0f);
    EXPECT_EQ(bar->GetBarImage()->GetWidth(), 206.0f);
    EXPECT_EQ(bar->GetBarImage()->GetHeight(), 29.0f);
    EXPECT_EQ(bar->GetBarImage()->GetTransform().m[3][1], 2.0f);
    EXPECT_THAT(TakeLog(), ElementsAre("bar actions OnDone"));
    bar->SetWidth(206.0f); // inner width 200
    // A quarter of the inner width of 200 gives a bar 50 wide; the height does not depend on the
    // value.
    bar->SetValue(0.25f);
    bar->Update(0.0f);
    EXPECT_EQ(bar->GetBarImage()->GetWidth(), 50.0f);
    EXPECT_EQ(bar->GetBarImage()->GetHeight(), 29.0f);
    EXPECT_EQ(bar->GetBarImage()->GetTransform().m[3][0], 3.0f);
    // Narrower and lower than its margins (3 + 3 across, 2 + 2 down): the bar
    // image gets size 0, not a negative one.
    bar->SetWidth(4.0f);
    // Without a lower limit the sizes would be 4 - 6 = -2 across and 3 - 4 = -1 down.
    bar->SetHeight(3.0f);
    bar->Update(0.0f);
    EXPECT_EQ(bar->GetBarImage()->GetWidth(), 0.0f);
    EXPECT_EQ(bar->GetBarImage()->GetHeight(), 0.0f);
    // Shrinking the widget did not touch the value: back at the old size, 0.25 gives 50 again, and
    // no resize fires OnDone.
    bar->SetWidth(206.0f);
    bar->SetHeight(33.0f);
    bar->Update(0.0f);
    EXPECT_EQ(bar->GetBarImage()->GetWidth(), 50.0f);
    EXPECT_TRUE(TakeLog().empty());
    // Clamped to 1 before it is stored, and counted as done. No Update follows, so OnDone comes
    // from SetValue itself.
    bar->SetValue(1.7f);
    EXPECT_EQ(bar->GetValue(), 1.0f);
    // The bar is full already, yet this fires the second OnDone: each set that reaches 1 counts,
    // not just the change to it. The two sets after it stay below 1 and fire nothing.
    bar->SetValue(1.0f);
    bar->SetValue(0.999f);
    bar->SetValue(-0.2f);
    EXPECT_EQ(bar->GetValue(), 0.0f);
    EXPECT_THAT(TakeLog(), ElementsAre("bar actions OnDone", "bar actions OnDone"));
    // A value that is not a number compares false with both limits, so a clamp made of comparisons
    // alone can let it through. The bar has to read 0 afterwards, or its width would no longer be
    // a number.
    bar->SetValue(std::nanf(""));
    EXPECT_EQ(bar->GetValue(), 0.0f);
    SetPropertyValue(*bar, "Bar Source", std::string());
    EXPECT_FALSE(bar->GetBarImage()->IsVisible());
    SetPropertyValue(*bar, "Bar Source", std::string("other_bar.png"));
    EXPECT_TRUE(bar->GetBarImage()->IsVisible());
    EXPECT_EQ(bar->GetBarImage()->GetTextureName(), "other_bar.png");

    // Background first, then the bar, the foreground on top.
    bar->ApplyDrawOrder(true);
    // Read after the draw order was applied, since that is what hands out the numbers. A lower
    // number is drawn earlier; just the order among the three matters here, not the numbers
    // themselves.
    const uint32_t background = bar->GetBackgroundImage()->GetDrawOrder();
    const uint32_t cut = bar->GetBarImage()->GetDrawOrder();
    const uint32_t foreground = bar->GetForegroundImage()->GetDrawOrder();
    EXPECT_LT(background, cut);
    EXPECT_LT(cut, foreground);
}
} // namespace

namespace
{
TEST_F(ButtonTest, StatesChangedByInputGoThroughTheirProperties)
{
    // In a hierarchy loaded for editing, the "Toggled" reaction makes the
    // button show its state: it only runs when the change is reported.
    m_scene = MakeHierarchy(true);
    // Made after m_scene was replaced, so that the button belongs to the hierarchy loaded for
    // editing and its properties react.
    auto toggle = Make<CToggleButton>("CToggleButton", "t");
    ASSERT_NE(toggle, nullptr);
    // No MouseEnter is sent in this test, so the hover seen below can only come from the reaction
    // to "Toggled" and not from the pointer.
    toggle->MouseButtonDown(1, vec2());
    EXPECT_TRUE(toggle->IsToggled());
    EXPECT_TRUE(toggle->IsHovered()) << "the property's reaction ran";
    EXPECT_TRUE(toggle->IsPressed());
    // Going out has to be reported through the property as well: the reaction takes the hover away
    // again, though no MouseLeave was sent.
    toggle->PressOut();
    EXPECT_FALSE(toggle->IsHovered());
}
} // namespace
