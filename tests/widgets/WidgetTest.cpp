// The widget base: the hit test with its strict bounds, active-area offset
// and hit map, the events of clicks and buttons, fades, the tag and the
// widescreen factor.
#include "widgets/Widget.h"

#include "WidgetTestSupport.h"
#include "core/DeviceTypes.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Function.h"
#include "reflection/TriggerImpl.h"
#include "support/ClientSizeSource.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;

namespace
{
class WidgetTest : public WidgetFixture
{
};
} // namespace

// What content files and an editor see of every widget: the fields in their
// order with their editor settings, the events with their arguments, the
// functions connections call, and the defaults of a new widget.
TEST_F(WidgetTest, TheWidgetVocabularyIsWhatContentAndTheEditorMeet)
{
    const struct
    {
        const char* name;
        const char* prefix;
        const char* group;
        uint32_t flags;    // descriptor flags the field must carry
        uint32_t flagMask; // the bit of the object flags; 0: not a bit field
        int decimals;      // -1: not checked
        float step;        // 0: not checked
        const char* description;
    } rows[] = {
        {"No Input", "", "", kFieldFlagBit, CWidget::kNoInputFlag, -1, 0,
         "When true, the object is transparent to input, regardless of other properties. Read the "
         "documentation for more information."},
        {"Enabled", "", "", kFieldFlagBit, CWidget::kEnabledFlag, -1, 0,
         "When true, the object will receive input events. Read the documentation for more information."},
        {"FitWidescreen", "", "", kFieldFlagBit, CWidget::kFitWidescreenFlag, -1, 0, ""},
        {"Tag", "", "", 0, 0, -1, 0, "Tag"},
        {"Active Area Offset", "", "", 0, 0, 1, 0.5f, ""},
        {"Hitmap file", "", "", kFieldFileName, 0, -1, 0, "Provide a filename of a hitmap file."},
        {"WidgetComponents", "", "", kFieldDropDown, 0, -1, 0, ""},
        {"OnClick", "Events", "Events", kFieldDropDown, 0, -1, 0, ""},
    };
    const std::shared_ptr<CClassTypeInfo> type = CWidget::GetStaticTypeInfo();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetName(), "CWidget");
    EXPECT_EQ(type->GetBaseClass()->GetName(), "CHierarchyObject2D");
    const std::vector<std::shared_ptr<CClassField>>& own = type->GetOwnFields();
    ASSERT_EQ(own.size(), std::size(rows));
    for (size_t i = 0; i < own.size(); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE(row.name);
        const CClassField& field = *own[i];
        EXPECT_EQ(field.GetName(), row.name);
        EXPECT_EQ(field.GetPrefix(), row.prefix);
        EXPECT_EQ(field.GetGroup(), row.group);
        EXPECT_EQ(field.GetFlags() & row.flags, row.flags);
        EXPECT_EQ(field.GetFileFilter(), "");
        EXPECT_EQ(field.GetDescription(), row.description);
        if (row.flagMask != 0)
        {
            EXPECT_EQ(field.GetFlagMask(), row.flagMask);
        }
        if (row.decimals >= 0)
        {
            EXPECT_EQ(int(field.GetPrecision()), row.decimals);
        }
        if (row.step != 0)
        {
            EXPECT_FLOAT_EQ(field.GetStep(), row.step);
        }
        if ((row.flags & kFieldDropDown) != 0)
        {
            ASSERT_TRUE(field.GetListProvider());
            const std::shared_ptr<CDropDownList> list = field.GetListProvider()();
            ASSERT_NE(list, nullptr);
            ASSERT_GT(list->GetItemCount(), 0);
            EXPECT_EQ(list->GetItemName(0), "...") << "the choice of none comes first";
        }
    }

    // The events, in registration order, after those of the bases.
    const Strings plain = {
        "OnMouseEnter",          "OnMouseLeave",           "OnMouseMoveOver",         "OnMouseButtonDown",
        "OnMouseLeftButtonDown", "OnMouseRightButtonDown", "OnMouseMiddleButtonDown", "OnMouseButtonUp",
        "OnMouseLeftButtonUp",   "OnMouseRightButtonUp",   "OnMouseMiddleButtonUp"};
    const Strings afterClick = {"OnTouchClick",       "OnMouseClick",     "OnMouseLeftClick", "OnMouseRightClick",
                                "OnMouseMiddleClick", "OnRotateStart",    "OnRotateUpdate",   "OnRotateEnd",
                                "OnRotateCancel",     "OnZoomStart",      "OnZoomUpdate",     "OnZoomEnd",
                                "OnZoomCancel",       "OnFadeInFinished", "OnFadeOutFinished"};
    const Strings drags = {"OnDragStart", "OnDragUpdate", "OnDragEnd", "OnDragCancel"};
    const Strings grabs = {"OnGrabStart", "OnGrabUpdate", "OnGrabEnd", "OnGrabCancel"};
    std::vector<std::pair<std::string, std::shared_ptr<CFunctionType>>> events;
    for (const std::string& name : plain)
        events.emplace_back(name, GetSignatureFunctionType<void()>());
    events.emplace_back("OnClick", GetSignatureFunctionType<void(vec2)>());
    for (const std::string& name : afterClick)
        events.emplace_back(name, GetSignatureFunctionType<void()>());
    for (const std::string& name : drags)
        events.emplace_back(name, GetSignatureFunctionType<void(SDragGestureEventInfo*)>());
    for (const std::string& name : grabs)
        events.emplace_back(name, GetSignatureFunctionType<void(SGrabGestureEventInfo*)>());
    const size_t baseTriggers = type->GetBaseClass()->GetTriggerCount();
    ASSERT_EQ(type->GetTriggerCount(), baseTriggers + events.size());
    for (size_t i = 0; i < events.size(); ++i)
    {
        const std::shared_ptr<CTriggerDef> trigger = type->GetTrigger(baseTriggers + i);
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(trigger->GetName(), events[i].first);
        EXPECT_TRUE(trigger->GetSignatureType()->IsSame(events[i].second.get())) << events[i].first;
    }

    // Connections show and hide a widget (the event's information that Show
    // takes is not counted as an argument).
    const std::shared_ptr<CFunctionDef> show = type->FindFunction("Show", nullptr);
    const std::shared_ptr<CFunctionDef> hide = type->FindFunction("Hide", nullptr);
    ASSERT_NE(show, nullptr);
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(show->GetFunctionType()->GetArgumentCount(), 0);
    EXPECT_EQ(hide->GetFunctionType()->GetArgumentCount(), 0);

    // A new widget: enabled, taking input, not fitted to wide screens, no tag, offset or hit map.
    auto widget = MakeWidget("w", 0, 0, 10, 10);
    EXPECT_TRUE(widget->IsEnabled());
    EXPECT_TRUE(widget->AcceptsInput());
    EXPECT_EQ(widget->GetObjectFlags() & CWidget::kFitWidescreenFlag, 0u);
    EXPECT_TRUE(widget->IsTagEmpty());
    EXPECT_EQ(widget->GetActiveAreaOffset(), vec2(0, 0));
    EXPECT_EQ(widget->GetHitmapFile(), "");
    EXPECT_FALSE(widget->IsFading());
}

TEST_F(WidgetTest, TheHitTestIsStrictWidenedByTheOffsetAndNarrowedByTheHitMap)
{
    int loads = 0;
    SetWidgetHitmapLoader([&](const std::string& name) -> std::shared_ptr<IWidgetHitmap> {
        ++loads;
        if (name != "left.hit")
            return nullptr;
        return std::make_shared<FunctionHitmap>([](float u, float) { return u < 0.5f; });
    });
    auto widget = MakeWidget("w", 100, 100, 100, 50);
    const struct
    {
        vec2 offset;
        const char* hitmap;
        vec2 point;
        bool inside;
        const char* what;
    } cases[] = {
        {{0, 0}, "", {150, 125}, true, "inside"},
        {{0, 0}, "", {200, 125}, false, "on the right edge"},
        {{0, 0}, "", {100, 125}, false, "on the left edge"},
        {{0, 0}, "", {150, 150}, false, "on the bottom edge"},
        {{10, 0}, "", {95, 125}, true, "in the widened area"},
        {{0, 0}, "left.hit", {120, 125}, true, "solid half of the hit map"},
        {{0, 0}, "left.hit", {180, 125}, false, "empty half of the hit map"},
        {{0.05f, 0.05f}, "left.hit", {180, 125}, false, "a small offset still asks the hit map"},
        {{0.2f, 0}, "left.hit", {180, 125}, true, "a larger offset ignores the hit map"},
        {{0, 0}, "missing.hit", {180, 125}, true, "a missing hit map leaves the rectangle"},
    };
    for (const auto& c : cases)
    {
        widget->SetActiveAreaOffset(c.offset);
        widget->SetHitmapFile(c.hitmap);
        widget->LoadHitmap();
        EXPECT_EQ(widget->HitTest(c.point.x, c.point.y), c.inside) << c.what;
    }
    // A hit map with an offset of its own: u runs over the widened width.
    widget->SetHitmapFile("left.hit");
    widget->LoadHitmap();
    EXPECT_TRUE(widget->HitTestWithOffset(vec2(95, 125), vec2(10, 0), true));
    EXPECT_FALSE(widget->HitTestWithOffset(vec2(205, 125), vec2(10, 0), true));

    // The rectangle is the widget's, wherever its pivot: a pivot at the centre
    // with the position moved along leaves the same area, hit map included.
    widget->SetPivot(vec2(50, 25));
    widget->SetPosition(vec2(150, 125));
    EXPECT_EQ(widget->GetGlobalPosition(), vec2(150, 125));
    EXPECT_TRUE(widget->HitTest(120, 110));
    EXPECT_FALSE(widget->HitTest(180, 110)) << "the empty half of the hit map";
    EXPECT_FALSE(widget->HitTest(205, 125));
    widget->SetHitmapFile("");
    widget->LoadHitmap();
    EXPECT_TRUE(widget->HitTest(190, 140));
    EXPECT_FALSE(widget->HitTest(140, 95));

    // "No Input" makes the point inside without a test, so picking passes over it.
    widget->SetNoInput(true);
    EXPECT_TRUE(widget->IsPointInside(vec2(0, 0)));
    EXPECT_FALSE(widget->AcceptsInput());

    // In a hierarchy made only to inspect content the offset counts as (0, 0),
    // so the hit map decides, and "No Input" leaves the point to the hit test.
    const std::shared_ptr<CHierarchy> editor = CreateHierarchy(true);
    auto inspected = std::dynamic_pointer_cast<CWidget>(editor->CreateObject("e", "CTestWidget", nullptr));
    ASSERT_NE(inspected, nullptr);
    inspected->SetPosition(vec2(100, 100));
    inspected->SetWidth(100);
    inspected->SetHeight(50);
    inspected->SetActiveAreaOffset(vec2(10, 10));
    EXPECT_FALSE(inspected->HitTest(95, 125)) << "outside the rectangle";
    EXPECT_TRUE(inspected->HitTest(180, 125));
    inspected->SetHitmapFile("left.hit");
    inspected->LoadHitmap();
    EXPECT_TRUE(inspected->HitTest(120, 125));
    EXPECT_FALSE(inspected->HitTest(180, 125)) << "the hit map is asked";
    inspected->SetNoInput(true);
    EXPECT_FALSE(inspected->IsPointInside(vec2(0, 0)));
    EXPECT_TRUE(inspected->IsPointInside(vec2(120, 125)));
    editor->Finalize();
}

TEST_F(WidgetTest, ClickKindsFireTheirEventsInOrder)
{
    auto widget = MakeWidget("w", 0, 0, 10, 10);
    const struct
    {
        int kind;
        Strings events;
    } cases[] = {
        {ClickLeft, {"OnMouseClick", "OnMouseLeftClick", "OnClick(3,4)", "actions OnClick"}},
        {ClickRight, {"OnMouseClick", "OnMouseRightClick"}},
        {ClickMiddle, {"OnMouseClick", "OnMouseMiddleClick"}},
        {ClickTouch, {"OnTouchClick", "OnClick(3,4)", "actions OnClick"}},
        {4, {}},
    };
    for (const auto& c : cases)
    {
        CTestWidget::journal.clear();
        widget->Click(c.kind, vec2(3, 4));
        EXPECT_EQ(Of("w"), c.events) << c.kind;
    }
    CTestWidget::journal.clear();
    widget->MouseButtonDown(2, vec2());
    widget->MouseButtonDown(4, vec2());
    widget->MouseButtonUp(3, vec2());
    EXPECT_EQ(Of("w"), (Strings{"OnMouseButtonDown", "OnMouseRightButtonDown", "OnMouseButtonDown",
                                "OnMouseButtonUp", "OnMouseMiddleButtonUp"}));
}

TEST_F(WidgetTest, FadesEndWithTheirEventsAndRestoreTheEnabledState)
{
    auto widget = MakeWidget("w", 0, 0, 10, 10);
    // A zero-length fade-out ends on the first update: hidden, enabled again, event fired.
    widget->FadeOut(0.0f);
    EXPECT_TRUE(widget->IsFading());
    EXPECT_TRUE(widget->IsBusy());
    EXPECT_FALSE(widget->IsEnabled());
    widget->Update(0.016f);
    EXPECT_FALSE(widget->IsFading());
    EXPECT_FALSE(widget->GetVisibleFlag());
    EXPECT_TRUE(widget->IsEnabled());
    EXPECT_EQ(widget->GetColor().a, 0.0f);
    EXPECT_EQ(Of("w").back(), "OnFadeOutFinished");

    // A fade-in over one second: half way after half a second; a disabled widget stays disabled.
    widget->SetEnabled(false);
    widget->FadeIn(1.0f);
    EXPECT_TRUE(widget->GetVisibleFlag());
    widget->Update(0.5f);
    EXPECT_NEAR(widget->GetColor().a, 0.5f, 1e-5f);
    widget->FastForward();
    EXPECT_FALSE(widget->IsFading());
    EXPECT_EQ(widget->GetColor().a, 1.0f);
    EXPECT_FALSE(widget->IsEnabled());
    EXPECT_EQ(Of("w").back(), "OnFadeInFinished");

    // Fading in an opaque widget ends at its first update.
    CTestWidget::journal.clear();
    widget->FadeIn(5.0f);
    widget->Update(0.001f);
    EXPECT_EQ(Of("w"), (Strings{"OnFadeInFinished"}));
}

// The end of a fade fires its event first, then calls the hook of the same
// name; both ends are reachable as operations of their own.
TEST_F(WidgetTest, AFadeEndFiresItsEventBeforeItsHook)
{
    auto widget = MakeWidget("w", 0, 0, 10, 10);
    widget->onFadeHook = [](bool fadeIn) { CTestWidget::journal.push_back(fadeIn ? "w:hook in" : "w:hook out"); };
    widget->NotifyFadeInFinished();
    widget->NotifyFadeOutFinished();
    EXPECT_EQ(Of("w"), (Strings{"OnFadeInFinished", "hook in", "OnFadeOutFinished", "hook out"}));

    CTestWidget::journal.clear();
    widget->FadeOut(0.5f);
    widget->Update(1.0f);
    EXPECT_EQ(Of("w"), (Strings{"OnFadeOutFinished", "hook out"}));
}

// A change of the enabled state during a fade wins over the state saved at
// the fade's start, whichever way the fade goes and however it ends (by its
// updates, stopped, or cut short by a fast forward).
TEST_F(WidgetTest, AnEnabledStateChangedDuringAFadeIsTheOneItsEndLeaves)
{
    enum class EEnd
    {
        Updates,
        Stop,
        FastForward
    };
    const struct
    {
        const char* name;
        bool fadeIn;
        bool enabledBefore;
        int changeTo; // -1: no change during the fade
        EEnd end;
        bool enabledAfter;
    } cases[] = {
        {"out, disabled meanwhile", false, true, 0, EEnd::Updates, false},
        {"out, disabled meanwhile, stopped", false, true, 0, EEnd::Stop, false},
        {"in, disabled meanwhile", true, true, 0, EEnd::FastForward, false},
        {"in, enabled meanwhile", true, false, 1, EEnd::Updates, true},
        {"out, enabled meanwhile", false, false, 1, EEnd::Stop, true},
        {"out, untouched", false, true, -1, EEnd::Updates, true},
        {"in, untouched while disabled", true, false, -1, EEnd::Updates, false},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto widget = MakeWidget("fading" + std::to_string(n++), 0, 0, 10, 10);
        widget->SetColor(color{1.0f, 1.0f, 1.0f, c.fadeIn ? 0.0f : 1.0f});
        widget->SetEnabled(c.enabledBefore);
        if (c.fadeIn)
            widget->FadeIn(0.5f);
        else
            widget->FadeOut(0.5f);
        widget->Update(0.25f);
        EXPECT_FALSE(widget->IsEnabled()) << "held disabled while fading";
        if (c.changeTo >= 0)
            widget->SetEnabled(c.changeTo == 1);
        widget->Update(0.125f);
        ASSERT_TRUE(widget->IsFading());
        switch (c.end)
        {
        case EEnd::Updates: widget->Update(0.25f); break;
        case EEnd::Stop: widget->StopFade(); break;
        case EEnd::FastForward: widget->FastForward(); break;
        }
        EXPECT_FALSE(widget->IsFading());
        EXPECT_EQ(widget->IsEnabled(), c.enabledAfter);
    }
}

// A fade time that is not a number counts as the shortest fade: the fade ends
// at its first update instead of leaving the widget disabled for good.
TEST_F(WidgetTest, AFadeTimeThatIsNotANumberEndsAtTheFirstUpdate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto widget = MakeWidget("w", 0, 0, 10, 10);
    color colour = widget->GetColor();
    colour.a = 0.0f;
    widget->SetColor(colour);
    widget->FadeIn(nan);
    EXPECT_FALSE(widget->IsEnabled());
    widget->Update(1.0f / 64.0f);
    EXPECT_FALSE(widget->IsFading());
    EXPECT_EQ(widget->GetColor().a, 1.0f);
    EXPECT_TRUE(widget->IsEnabled());
    EXPECT_EQ(Of("w"), (Strings{"OnFadeInFinished"}));

    CTestWidget::journal.clear();
    widget->FadeOut(nan);
    widget->Update(1.0f / 64.0f);
    EXPECT_FALSE(widget->IsFading());
    EXPECT_EQ(widget->GetColor().a, 0.0f);
    EXPECT_FALSE(widget->GetVisibleFlag());
    EXPECT_EQ(Of("w"), (Strings{"OnFadeOutFinished"}));
}

// Stopping a fade ends it however long it was to last: the target alpha,
// the enabled state back, the end event. A new fade stops the old one the
// same way, so the widget is enabled again when the new fade ends.
TEST_F(WidgetTest, StoppingAFadeEndsItWhateverItsLength)
{
    auto widget = MakeWidget("w", 0, 0, 10, 10);
    color colour = widget->GetColor();
    colour.a = 0.0f;
    widget->SetColor(colour);
    widget->FadeIn(20000.0f);
    widget->Update(1.0f / 64.0f);
    widget->StopFade();
    EXPECT_FALSE(widget->IsFading());
    EXPECT_EQ(widget->GetColor().a, 1.0f);
    EXPECT_TRUE(widget->IsEnabled());
    EXPECT_EQ(Of("w"), (Strings{"OnFadeInFinished"}));

    CTestWidget::journal.clear();
    widget->FadeOut(1.0e6f);
    widget->FadeIn(0.5f);
    EXPECT_EQ(Of("w"), (Strings{"OnFadeOutFinished"}));
    EXPECT_EQ(widget->GetColor().a, 0.0f) << "the fade-in starts where the fade-out ended";
    for (int i = 0; i < 32; ++i)
        widget->Update(1.0f / 64.0f);
    EXPECT_FALSE(widget->IsFading());
    EXPECT_EQ(widget->GetColor().a, 1.0f);
    EXPECT_TRUE(widget->IsEnabled());
}

// A new fade first completes the running one; a fade that the end event of
// that one starts is ended where it stands, so that the new fade still
// leaves the widget enabled and at its own target.
TEST_F(WidgetTest, AFadeStartedByTheEndOfTheFadeANewFadeCompletesLeavesTheWidgetEnabled)
{
    auto widget = MakeWidget("w", 0, 0, 10, 10);
    CTestWidget* const raw = widget.get();
    int chained = 0;
    widget->onTrigger = [raw, &chained](const std::string& name)
    {
        if (name == "OnFadeOutFinished" && chained++ == 0)
            raw->FadeIn(1.0f);
    };
    widget->FadeOut(1.0f);
    widget->Update(0.25f);
    CTestWidget::journal.clear();
    widget->FadeOut(0.5f);
    EXPECT_EQ(Of("w"), (Strings{"OnFadeOutFinished"}));
    EXPECT_EQ(chained, 1);
    EXPECT_TRUE(widget->IsFading());
    EXPECT_FALSE(widget->IsEnabled()) << "held disabled while the new fade runs";
    widget->Update(1.0f / 64.0f);
    EXPECT_FALSE(widget->IsFading());
    EXPECT_EQ(widget->GetColor().a, 0.0f);
    EXPECT_FALSE(widget->GetVisibleFlag());
    EXPECT_TRUE(widget->IsEnabled());
    EXPECT_EQ(Of("w"), (Strings{"OnFadeOutFinished", "OnFadeOutFinished"}));
}

TEST_F(WidgetTest, TagsReadTheirDecimalPrefixAndWideScreensScaleAtMostByAQuarter)
{
    auto widget = MakeWidget("w", 0, 0, 10, 10);
    const struct
    {
        const char* tag;
        int value;
    } tags[] = {{"12ab", 12}, {"abc", 0}, {"  -7", -7}, {"+3x", 3}, {"", 0}, {"99999999999", 2147483647}};
    for (const auto& t : tags)
    {
        widget->SetTag(t.tag);
        EXPECT_EQ(widget->GetTagAsInt(), t.value) << t.tag;
    }
    widget->SetTag("");
    EXPECT_TRUE(widget->IsTagEmpty());
    EXPECT_FLOAT_EQ(CWidget::WidescreenScale(1024, 768), 1.0f);
    EXPECT_EQ(CWidget::WidescreenScale(1920, 1080), 1.2499999f);
}

TEST_F(WidgetTest, LoadingFitsWidescreenOnHandheldsButNotOnDesktopsOrMetro)
{
    const auto source = std::make_shared<ClientSizeSource>(vec2(1280.0f, 720.0f)); // the input holds it weakly
    m_input->SetLowLevelInputSource(source);
    const struct
    {
        int deviceType; // -1: no device description
        bool fitted;
    } cases[] = {{-1, false}, {0, false}, {1, false}, {2, true}, {3, true}, {4, false}, {5, true}};
    for (const auto& c : cases)
    {
        m_core->SetDeviceTypeInfo(c.deviceType < 0 ? nullptr
                                                   : CreateDeviceTypeInfo(1, "dev", "Device", {}, c.deviceType));
        auto widget = MakeWidget("w" + std::to_string(c.deviceType + 1), 0, 0, 10, 10);
        widget->SetScale(vec2(1.0f, 2.0f));
        ASSERT_TRUE(widget->FindProperty("FitWidescreen", "")->SetValue(true));
        widget->OnLoad();
        const float s = c.fitted ? 1.2499999f : 1.0f;
        EXPECT_FLOAT_EQ(widget->GetScale().x, s) << "device type " << c.deviceType;
        EXPECT_FLOAT_EQ(widget->GetScale().y, 2.0f * s) << "device type " << c.deviceType;
    }

    // A handheld, but a hierarchy made only to inspect content: the authored scale stays.
    m_core->SetDeviceTypeInfo(CreateDeviceTypeInfo(1, "dev", "Device", {}, 3));
    const std::shared_ptr<CHierarchy> editor = CreateHierarchy(true);
    auto inspected = std::dynamic_pointer_cast<CWidget>(editor->CreateObject("e", "CTestWidget", nullptr));
    ASSERT_NE(inspected, nullptr);
    inspected->SetScale(vec2(1.0f, 2.0f));
    ASSERT_TRUE(inspected->FindProperty("FitWidescreen", "")->SetValue(true));
    inspected->OnLoad();
    EXPECT_EQ(inspected->GetScale(), vec2(1.0f, 2.0f));
    editor->Finalize();

    // Without an input source the screen counts as 1024 x 768: x becomes 1, y keeps its proportion.
    m_input->SetLowLevelInputSource(nullptr);
    auto unsourced = MakeWidget("unsourced", 0, 0, 10, 10);
    unsourced->SetScale(vec2(2.0f, 4.0f));
    ASSERT_TRUE(unsourced->FindProperty("FitWidescreen", "")->SetValue(true));
    unsourced->OnLoad();
    EXPECT_FLOAT_EQ(unsourced->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(unsourced->GetScale().y, 2.0f);
    m_core->SetDeviceTypeInfo(nullptr);
}

TEST_F(WidgetTest, TheObjectDumpOfAWidgetTellsItsInputStateAndScreenPosition)
{
    auto parent = MakeWidget("Panel", 100, 100, 300, 300);
    auto widget = MakeWidget("Knob", 30, 40, 10, 10, parent);
    widget->SetEnabled(false);
    widget->SetNoInput(true);
    LogCapture log;
    widget->OnCheat("print knob");
    EXPECT_TRUE(InOrder(log, {"I:1: --Globals:--", "I:1: Visible: 1", "I:1: Enabled: 0", "I:1: No input: 1",
                              "I:1: Absolute position: 130.000000, 140.000000", "I:1: --Locals:--"}));
    EXPECT_EQ(log.Count("Enabled: "), 1u);

    log.Clear();
    parent->OnCheat("print Panel");
    EXPECT_TRUE(InOrder(log, {"I:1: Enabled: 1", "I:1: No input: 0", "I:1: Absolute position: 100.000000, 100.000000"}));
}
