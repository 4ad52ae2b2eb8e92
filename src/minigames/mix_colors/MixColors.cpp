/*
 * Runs a colour-mixing puzzle: pigments go into a bowl, the bowl fills two measures, measures pour
 * into each other or onto four forms, and the game finishes once every form is filled. Content
 * calls the registered On...DroppedOn... handlers; these check the drop, start a pour scenario and
 * only then change the stored contents, because the pour is tinted from the contents before it.
 * Panels change through short delay timers that Update counts down and FastForward completes at
 * once. While a pour plays, widget input is blocked until OnProperScenarioEnd releases it. The
 * draggable bench pieces remember their resting place, return to it after a drop and are saved as
 * if they stood there.
 */
#include "minigames/mix_colors/MixColors.h"

#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "effects/ParticleEffect2D.h"
#include "game/items/Inventory.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "kernel/Log.h"
#include "minigames/core/ArrayFields.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/Hierarchy.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMixColorsMinigame, 0)
TARVO_IMPLEMENT_CLASS(CMixColorsItemObject, 0)

namespace
{
constexpr uint32_t kMixStateFlags = kFieldReadOnly;
// Used twice: as the name under which the function is registered, and as the target the scenario's
// "OnEnd" is connected to. Both must stay the same string, or the end of a pour would not lift the
// input block.
constexpr const char* kMixScenarioEnd = "OnProperScenarioEnd";
// Stands for "no pigment" in GetMixedColor, and is also the proper colour of a form until content
// sets another.
constexpr color kMixWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Each name becomes an action list field in RegisterFields, and Fire looks the actions up by the
// same name. A new event therefore needs its entry here as well as the call that fires it.
constexpr const char* kMixEvents[] = {
    "OnUsedPigmentOnFullBowl",
    "OnOtherColorInSmallOrLargeThanInBowl",
    "OnInsertingNotNeededColorToMeasure",
    "OnCantUseMeasureOnFormBecauseWrongColorOrSteps",
    "OnCantUseMeasureOnFormBecauseFormIsFilled",
    "OnForm1FilledCorrectly",
    "OnForm2FilledCorrectly",
    "OnForm3FilledCorrectly",
    "OnForm4FilledCorrectly",
    "OnLargeMeasureIsEmpty",
    "OnSmallMeasureIsEmpty",
    "OnLargeMeasureHasPigment",
    "OnSmallMeasureHasPigment",
    "OnCantUseMeasureOnFormAreaBecauseFormAlreadyFilled",
    "OnCantUseMeasureOnFormAreaBecauseTooMuchPigment",
    "OnCantUseMeasureOnFormAreaBecauseNotEnoughPigment",
};
// Indexed by the form's number from 0, so form 2 (the third) fires "OnForm3FilledCorrectly". The
// strings repeat entries of kMixEvents and must match them exactly.
constexpr const char* kMixFormEvents[] = {"OnForm1FilledCorrectly", "OnForm2FilledCorrectly", "OnForm3FilledCorrectly",
                                          "OnForm4FilledCorrectly"};
// Shared by the drops on a single form and on the form area, so a wrong amount reports the same
// event on both ways.
constexpr const char* kMixTooMuch = "OnCantUseMeasureOnFormAreaBecauseTooMuchPigment";
constexpr const char* kMixNotEnough = "OnCantUseMeasureOnFormAreaBecauseNotEnoughPigment";

// A dialog is open over the object's scene (the click that ended a grab
// opened the in-game menu, say).
bool MixDialogOpen(const CHierarchyObject& object)
{
    const auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(object.GetHierarchy());
    return hierarchy && hierarchy->GetTopDialog() != nullptr;
}

// Null without a kernel object, so callers test the result before they touch a cursor layer.
std::shared_ptr<ICursor> MixCursor()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetCursor() : nullptr;
}

IActiveWidgetsFilter* MixInputFilter()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

// Turns a piece's input on or off, except for the piece that the inventory reports as picked. The
// skipped change is not stored; it is made good by a later UpdateObjectsInput, such as the one in
// ItemFlightEnd.
void SwitchMixInput(const std::shared_ptr<CWidget>& widget, bool on)
{
    // Unassigned or expired references arrive here as null, so content may leave out a measure or
    // the bowl.
    if (!widget)
        return;
    // A piece in the player's hand keeps the input its pick-up left it
    // (none) until it is back at its place: whether another piece's way
    // back ends while it is carried changes nothing of it.
    const auto piece = std::dynamic_pointer_cast<CItemObject>(widget);
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    if (piece && inventory && piece->GetItem() && inventory->GetPickedItem() == piece->GetItem())
        return;
    // The two switches have opposite senses and are kept in step: on means no-input false and
    // enabled true.
    widget->SetNoInput(!on);
    widget->SetEnabled(on);
}

// The alpha is set before the panel becomes visible, so a panel about to fade in starts unseen at
// 0 instead of flashing at its old alpha. The panel must not be null.
void ShowMixPanel(const std::shared_ptr<CWidget>& panel, float alpha)
{
    panel->SetAlpha(alpha);
    panel->SetVisible(true);
}

// A fade timer counts down; when it runs out its fade starts.
bool CountDownMixFade(float& timer, float dt)
{
    // Zero or less means the timer is idle. That makes the result true just once per run: from 0.5
    // with steps of 0.2 the timer goes 0.3, 0.1, -0.1, the third call returns true and the fourth
    // stops here.
    if (timer <= 0.0f)
        return false;
    timer -= dt;
    return timer <= 0.0f;
}
} // namespace

// ---- CMixColorsMinigame

bool CMixColorsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMixColorsMinigame;
    for (size_t i = 0; i < kLargeSteps; ++i)
        type->AddField(CreateClassArrayElementField("Large measure", "Large step " + std::to_string(i + 1) + " panel",
                                                    &C::m_largePanels, i));
    for (size_t i = 0; i < kSmallSteps; ++i)
        type->AddField(CreateClassArrayElementField("Small measure", "Small step " + std::to_string(i + 1) + " panel",
                                                    &C::m_smallPanels, i));
    type->AddField(CreateClassField("", "Bowl panel 1", &C::m_bowlPanel1));
    type->AddField(CreateClassField("", "Bowl panel 2", &C::m_bowlPanel2));
    for (size_t i = 0; i < kForms; ++i)
    {
        // Names shown to content count from 1, while the arrays behind them count from 0.
        const std::string form = "Form" + std::to_string(i + 1);
        type->AddField(CreateClassArrayElementField("Forms", form + " proper color", &C::m_formColors, i));
        type->AddField(CreateClassArrayElementField("Forms", form + " proper steps", &C::m_formSteps, i));
    }
    type->AddField(CreateClassField("Colors", "Red", &C::m_red));
    type->AddField(CreateClassField("Colors", "Blue", &C::m_blue));
    type->AddField(CreateClassField("Colors", "Yellow", &C::m_yellow));
    type->AddField(CreateClassField("Colors", "Red and Yellow", &C::m_redYellow));
    type->AddField(CreateClassField("Colors", "Red and Blue", &C::m_redBlue));
    type->AddField(CreateClassField("Colors", "Blue and Yellow", &C::m_blueYellow));
    // The position of a name is the array index that PourFrom later uses with an ESource value.
    // Names here and in the parents list below must keep the order of that enumeration, or a pour
    // would move one vessel and play the scenario of another.
    const char* const scenarios[kSourceCount] = {"Pigment Red Scenario",    "Pigment Blue Scenario",
                                                 "Pigment Yellow Scenario", "Bowl Scenario",
                                                 "Measure7 Scenario",       "Measure5 Scenario"};
    for (size_t i = 0; i < kSourceCount; ++i)
        type->AddField(CreateClassArrayElementField("Scenarios", scenarios[i], &C::m_scenarios, i));
    type->AddField(CreateClassField("Scenarios", "Fade Delay", &C::m_fadeDelay));
    type->AddField(CreateClassField("Scenarios", "Particle effect", &C::m_particle));
    type->AddField(CreateClassField("Scenarios", "Measure7 color panel", &C::m_largeColorPanel));
    type->AddField(CreateClassField("Scenarios", "Measure5 color panel", &C::m_smallColorPanel));
    type->AddField(CreateClassField("Scenarios", "Bowl color panel", &C::m_bowlColorPanel));
    const char* const parents[kSourceCount] = {"Pigment Red Parent", "Pigment Blue Parent", "Pigment Yellow Parent",
                                               "Bowl Parent",        "Measure7 Parent",     "Measure5 Parent"};
    for (size_t i = 0; i < kSourceCount; ++i)
        type->AddField(CreateClassArrayElementField("Parents", parents[i], &C::m_parents, i));
    // Indexed by EDestination. The four candle entries are the targets of the forms: a form's
    // destination is computed as kForm1Dst + form, so they must stay together and in form order.
    const char* const destinations[kDestinationCount] = {"Bowl Dst",    "Outflow Dst", "Measure7 Dst", "Measure5 Dst",
                                                         "Candle1 Dst", "Candle2 Dst", "Candle3 Dst",  "Candle4 Dst"};
    for (size_t i = 0; i < kDestinationCount; ++i)
        type->AddField(CreateClassArrayElementField("Positions", destinations[i], &C::m_destinations, i));
    type->AddField(CreateClassField("Objects", "Measure7", &C::m_largeMeasure));
    type->AddField(CreateClassField("Objects", "Measure5", &C::m_smallMeasure));
    type->AddField(CreateClassField("Objects", "Bowl", &C::m_bowl));

    // Registered so that the scenario trigger can find it by name, unlike the functions after it,
    // which answer drops.
    type->AddFunction(CreateFunctionDef(kMixScenarioEnd, &C::OnProperScenarioEnd, 0));
    type->AddFunction(CreateFunctionDef("OnRedPigmentDroppedOnBowl", &C::OnRedPigmentDroppedOnBowl, 0));
    type->AddFunction(CreateFunctionDef("OnBluePigmentDroppedOnBowl", &C::OnBluePigmentDroppedOnBowl, 0));
    type->AddFunction(CreateFunctionDef("OnYellowPigmentDroppedOnBowl", &C::OnYellowPigmentDroppedOnBowl, 0));
    type->AddFunction(CreateFunctionDef("OnBowlDroppedOnOutflow", &C::OnBowlDroppedOnOutflow, 0));
    type->AddFunction(CreateFunctionDef("OnLargeMeasureDroppedOnOutflow", &C::OnLargeMeasureDroppedOnOutflow, 0));
    type->AddFunction(CreateFunctionDef("OnSmallMeasureDroppedOnOutflow", &C::OnSmallMeasureDroppedOnOutflow, 0));
    type->AddFunction(CreateFunctionDef("OnBowlDroppedOnLargeMeasure", &C::OnBowlDroppedOnLargeMeasure, 0));
    type->AddFunction(CreateFunctionDef("OnBowlDroppedOnSmallMeasure", &C::OnBowlDroppedOnSmallMeasure, 0));
    type->AddFunction(
        CreateFunctionDef("OnLargeMeasureDroppedOnSmallMeasure", &C::OnLargeMeasureDroppedOnSmallMeasure, 0));
    type->AddFunction(
        CreateFunctionDef("OnSmallMeasureDroppedOnLargeMeasure", &C::OnSmallMeasureDroppedOnLargeMeasure, 0));
    type->AddFunction(CreateFunctionDef("OnLargeMeasureDroppedOnForm1", &C::OnLargeMeasureDroppedOnForm1, 0));
    type->AddFunction(CreateFunctionDef("OnLargeMeasureDroppedOnForm2", &C::OnLargeMeasureDroppedOnForm2, 0));
    type->AddFunction(CreateFunctionDef("OnLargeMeasureDroppedOnForm3", &C::OnLargeMeasureDroppedOnForm3, 0));
    type->AddFunction(CreateFunctionDef("OnLargeMeasureDroppedOnForm4", &C::OnLargeMeasureDroppedOnForm4, 0));
    type->AddFunction(CreateFunctionDef("OnSmallMeasureDroppedOnForm1", &C::OnSmallMeasureDroppedOnForm1, 0));
    type->AddFunction(CreateFunctionDef("OnSmallMeasureDroppedOnForm2", &C::OnSmallMeasureDroppedOnForm2, 0));
    type->AddFunction(CreateFunctionDef("OnSmallMeasureDroppedOnForm3", &C::OnSmallMeasureDroppedOnForm3, 0));
    type->AddFunction(CreateFunctionDef("OnSmallMeasureDroppedOnForm4", &C::OnSmallMeasureDroppedOnForm4, 0));
    type->AddFunction(CreateFunctionDef("OnSmallMeasureDroppedOnFormArea", &C::OnSmallMeasureDroppedOnFormArea, 0));
    type->AddFunction(CreateFunctionDef("OnLargeMeasureDroppedOnFormArea", &C::OnLargeMeasureDroppedOnFormArea, 0));
    for (const char* event : kMixEvents)
        AddActionListField(type, event);

    // Adds a field for the puzzle's running state and marks it read-only, which sets it apart from
    // the set-up fields above.
    const auto state = [&type](const std::shared_ptr<CClassField>& field)
    { ApplyFieldFlags(type->AddField(field), kMixStateFlags); };
    state(CreateClassField("", "RedInBowl", &C::m_redInBowl));
    state(CreateClassField("", "BlueInBowl", &C::m_blueInBowl));
    state(CreateClassField("", "YellowInBowl", &C::m_yellowInBowl));
    state(CreateClassField("", "NumberOfColorsInBowl", &C::m_colorsInBowl));
    state(CreateClassField("", "RedInLarge", &C::m_redInLarge));
    state(CreateClassField("", "BlueInLarge", &C::m_blueInLarge));
    state(CreateClassField("", "YellowInLarge", &C::m_yellowInLarge));
    state(CreateClassField("", "StepsInLarge", &C::m_stepsInLarge));
    state(CreateClassField("", "RedInSmall", &C::m_redInSmall));
    state(CreateClassField("", "BlueInSmall", &C::m_blueInSmall));
    state(CreateClassField("", "YellowInSmall", &C::m_yellowInSmall));
    state(CreateClassField("", "StepsInSmall", &C::m_stepsInSmall));
    // These names count from 0, unlike the "Form1" to "Form4" names of the set-up fields.
    for (size_t i = 0; i < kForms; ++i)
        state(CreateClassArrayElementField("", "FormInCorrectState" + std::to_string(i), &C::m_formFilled, i));
    return true;
}

CMixColorsMinigame::CMixColorsMinigame()
{
    // Forms start out white, so a form without a configured colour matches none of the mixed
    // colours unless content makes one of them white.
    m_formColors.fill(kMixWhite);
}

CMixColorsMinigame::~CMixColorsMinigame() = default;

// Runs the action list registered under eventName. The flag only decides whether a log line is
// written; the actions fire either way.
void CMixColorsMinigame::Fire(const char* eventName, bool logged)
{
    if (logged)
        TARVO_LOG_INFO(0, "Fire event %s", eventName);
    FireActionsOfProperty(eventName);
}

color CMixColorsMinigame::GetMixedColor(bool red, bool blue, bool yellow) const
{
    // Red with blue is tested first, so yellow is ignored when both are set. The bowl takes no
    // more than two pigments, so its three flags are not all set by drops. Red and yellow fall to
    // the next test and give "Red and Yellow"; no flag at all gives white.
    if (red && blue)
        return m_redBlue;
    if (red)
        return yellow ? m_redYellow : m_red;
    if (blue)
        return yellow ? m_blueYellow : m_blue;
    return yellow ? m_yellow : kMixWhite;
}

bool CMixColorsMinigame::IsColorNeeded(const color& value) const
{
    // Filled forms no longer count, so a colour stops being accepted by the measures once the last
    // form that wants it is done. Colours are compared for equality, with no tolerance.
    for (size_t i = 0; i < kForms; ++i)
        if (!m_formFilled[i] && m_formColors[i] == value)
            return true;
    return false;
}

bool CMixColorsMinigame::IsLargeMeasureCompatible() const
{
    // A measure agrees with the bowl when it has no steps, when it has no pigment flag, or when
    // its colour equals the bowl's. The step test comes first because emptying a measure into the
    // outflow leaves its colour flags set.
    return m_stepsInLarge == 0 || !(m_redInLarge || m_blueInLarge || m_yellowInLarge) ||
           GetLargeColor() == GetBowlColor();
}

bool CMixColorsMinigame::IsSmallMeasureCompatible() const
{
    return m_stepsInSmall == 0 || !(m_redInSmall || m_blueInSmall || m_yellowInSmall) ||
           GetSmallColor() == GetBowlColor();
}

// Gives both bowl panels or reports false. Callers skip the whole bowl display when either is
// absent, since a colour change needs the pair.
bool CMixColorsMinigame::BowlPanels(std::shared_ptr<CWidget>& first, std::shared_ptr<CWidget>& second)
{
    first = m_bowlPanel1.lock();
    second = m_bowlPanel2.lock();
    return first && second;
}

void CMixColorsMinigame::PlayPourScenario(const std::shared_ptr<CWidget>& object,
                                          const std::shared_ptr<CParticleEffect2D>& effect,
                                          const std::shared_ptr<CWidget>& destination,
                                          const std::shared_ptr<CScenario>& scenario, const color& value)
{
    // All four parts are needed; if one is missing nothing is tinted, moved or locked. The callers
    // get no result and go on to change the contents, so the puzzle stays playable without the
    // show.
    if (!object || !effect || !destination || !scenario)
        return;
    // Tints the vessels with what they hold now. Callers must start the pour before they change
    // flags or steps, otherwise the bowl or measure would already show its new contents while
    // pouring.
    const std::pair<reference_ptr<CWidget>*, color> tints[] = {{&m_bowlColorPanel, GetBowlColor()},
                                                               {&m_largeColorPanel, GetLargeColor()},
                                                               {&m_smallColorPanel, GetSmallColor()}};
    for (const auto& [panel, tint] : tints)
        if (const std::shared_ptr<CWidget> widget = panel->lock())
            widget->SetColor(tint);
    if (const std::shared_ptr<ICursor> cursor = MixCursor())
        cursor->SetLayerVisible(kPourCursorLayer, false);
    // Connected before Play, so the end of the scenario finds its handler, which undoes the
    // cursor, filter and lock changes made here.
    scenario->ConnectUniqueTriggerTo("OnEnd", GetSharedSelf(), kMixScenarioEnd);
    // Blocks the widget class at a level of its own, so that OnProperScenarioEnd can clear this
    // block by the same level.
    if (IActiveWidgetsFilter* const filter = MixInputFilter())
        filter->AddBlockedClass("CWidget", kPourFilterLevel);
    // Records that a release is owed. LeaveLocation and Destroy read it to release the input when
    // the scenario's end has not come.
    m_pourLocked = true;
    // The vessel and the effect are placed by global position, so their parents in the scene may
    // differ from the destination's.
    object->SetGlobalPosition(destination->GetGlobalPosition());
    effect->SetGlobalPosition(destination->GetGlobalPosition());
    effect->SetColor(value);
    scenario->Play();
}

void CMixColorsMinigame::PourFrom(ESource source, EDestination destination, const color& value)
{
    PlayPourScenario(m_parents[source].lock(), m_particle.lock(), m_destinations[destination].lock(),
                     m_scenarios[source].lock(), value);
}

// Releases what PlayPourScenario took. It is reached by the scenario's "OnEnd" trigger and also
// directly from LeaveLocation and Destroy, so it relies on nothing about the scenario itself.
void CMixColorsMinigame::OnProperScenarioEnd()
{
    if (const std::shared_ptr<ICursor> cursor = MixCursor())
        cursor->RemoveLayer(kPourCursorLayer);
    if (IActiveWidgetsFilter* const filter = MixInputFilter())
        filter->ClearBlockedClasses(kPourFilterLevel);
    m_pourLocked = false;
}

void CMixColorsMinigame::DropPigmentOnBowl(bool& flag, const color& pigment)
{
    // Tested before the duplicate check: a third drop on a bowl with two pigments fires the event
    // even if that pigment is already in it.
    if (m_colorsInBowl >= 2)
    {
        Fire("OnUsedPigmentOnFullBowl", true);
        return;
    }
    // A pigment already in the bowl is ignored silently: no pour, no event and no change of the
    // count.
    if (flag)
        return;
    // The jar's pour is found by its colour, as content may give two
    // pigments one colour.
    if (pigment == m_red)
        PourFrom(kRedJar, kBowlDst, pigment);
    else if (pigment == m_blue)
        PourFrom(kBlueJar, kBowlDst, pigment);
    else if (pigment == m_yellow)
        PourFrom(kYellowJar, kBowlDst, pigment);
    // Taken before the flag is set, because the first panel must show the old colour while the
    // second brings in the new one.
    const color before = GetBowlColor();
    const bool heldSomething = m_colorsInBowl >= 1;
    ++m_colorsInBowl;
    flag = true;
    std::shared_ptr<CWidget> first;
    std::shared_ptr<CWidget> second;
    // The pigment already counts at this point; without the panels only the display is skipped.
    if (!BowlPanels(first, second))
        return;
    const color after = GetBowlColor();
    // Content may give a mixture the colour of its first pigment. Then there is nothing to fade,
    // though the flag and count have changed.
    if (heldSomething && after == before)
        return;
    // Cross-fade of the two panels. With red in the bowl and yellow dropped, the first panel takes
    // over "Red" at full alpha and is due to fade out, while the second turns to "Red and Yellow"
    // at alpha 0 and is due to fade in.
    first->SetColor(before);
    second->SetColor(after);
    // An empty bowl has no old colour to fade out, so its first pigment uses only the second
    // panel.
    if (heldSomething)
    {
        ShowMixPanel(first, 1.0f);
        m_bowlFade.out = m_fadeDelay;
    }
    ShowMixPanel(second, 0.0f);
    m_bowlFade.in = m_fadeDelay;
}

void CMixColorsMinigame::OnRedPigmentDroppedOnBowl()
{
    TARVO_LOG_INFO(0, "OnRedPigmentDroppedOnBowl");
    DropPigmentOnBowl(m_redInBowl, m_red);
    UpdateObjectsInput();
}

void CMixColorsMinigame::OnBluePigmentDroppedOnBowl()
{
    TARVO_LOG_INFO(0, "OnBluePigmentDroppedOnBowl");
    DropPigmentOnBowl(m_blueInBowl, m_blue);
    UpdateObjectsInput();
}

void CMixColorsMinigame::OnYellowPigmentDroppedOnBowl()
{
    TARVO_LOG_INFO(0, "OnYellowPigmentDroppedOnBowl");
    DropPigmentOnBowl(m_yellowInBowl, m_yellow);
    UpdateObjectsInput();
}

void CMixColorsMinigame::OnBowlDroppedOnOutflow()
{
    TARVO_LOG_INFO(0, "OnBowlDroppedOnOutflow");
    if (m_colorsInBowl == 0)
        return;
    // Must come before the flags are cleared, as the poured colour is worked out from them.
    PourFrom(kBowlSource, kOutflowDst, GetBowlColor());
    m_redInBowl = m_blueInBowl = m_yellowInBowl = false;
    m_colorsInBowl = 0;
    std::shared_ptr<CWidget> first;
    std::shared_ptr<CWidget> second;
    if (BowlPanels(first, second))
    {
        first->SetVisible(false);
        second->SetVisible(false);
    }
    UpdateObjectsInput();
}

void CMixColorsMinigame::MeasureIntoOutflow(bool large)
{
    if (Steps(large) == 0)
        return;
    PourFrom(large ? kLargeSource : kSmallSource, kOutflowDst, MeasureColor(large));
    // Hides every step panel of the measure at once, without the delayed fade that SetNewSteps
    // would start. This way also fires no "is empty" event.
    for (int steps = 1; steps <= Capacity(large); ++steps)
        if (const std::shared_ptr<CWidget> panel = StepPanel(large, steps))
            panel->SetVisible(false);
    Steps(large) = 0;
    UpdateObjectsInput();
}

void CMixColorsMinigame::OnLargeMeasureDroppedOnOutflow()
{
    TARVO_LOG_INFO(0, "OnLargeMeasureDroppedOnOutflow");
    MeasureIntoOutflow(true);
}

void CMixColorsMinigame::OnSmallMeasureDroppedOnOutflow()
{
    TARVO_LOG_INFO(0, "OnSmallMeasureDroppedOnOutflow");
    MeasureIntoOutflow(false);
}

void CMixColorsMinigame::BowlIntoMeasure(bool large)
{
    if (m_colorsInBowl == 0)
        return;
    // Both measures are checked, whichever one is being filled: a different colour in either
    // refuses the drop. The checks run in order, so a drop that fails this one and the next fires
    // only this event.
    if (!IsLargeMeasureCompatible() || !IsSmallMeasureCompatible())
    {
        Fire("OnOtherColorInSmallOrLargeThanInBowl", true);
        return;
    }
    if (!IsColorNeeded(GetBowlColor()))
    {
        Fire("OnInsertingNotNeededColorToMeasure", true);
        return;
    }
    const int capacity = Capacity(large);
    // A full measure takes nothing, silently; by now its colour is known to agree with the bowl's.
    if (Steps(large) == capacity)
        return;
    PourFrom(kBowlSource, large ? kLargeDst : kSmallDst, GetBowlColor());
    // The bowl always fills a measure to the brim and keeps its own contents: a measure at 2 steps
    // of 5 goes to 5, and the bowl can be poured again.
    SetNewSteps(large, capacity, m_redInBowl, m_blueInBowl, m_yellowInBowl);
    LogMeasures();
}

void CMixColorsMinigame::OnBowlDroppedOnLargeMeasure()
{
    TARVO_LOG_INFO(0, "OnBowlDroppedOnLargeMeasure");
    BowlIntoMeasure(true);
}

void CMixColorsMinigame::OnBowlDroppedOnSmallMeasure()
{
    TARVO_LOG_INFO(0, "OnBowlDroppedOnSmallMeasure");
    BowlIntoMeasure(false);
}

void CMixColorsMinigame::MeasureIntoMeasure(bool fromLarge)
{
    if (Steps(fromLarge) == 0)
        return;
    // Summed in 64 bits: stored steps at the ends of the int range overflowed.
    const long long total = static_cast<long long>(m_stepsInLarge) + m_stepsInSmall;
    const int capacity = Capacity(!fromLarge);
    // Example with a receiving capacity of 5: pouring 7 steps onto 2 gives a total of 9, so 5 are
    // received and 4 stay behind. Pouring 1 onto 2 gives 3 received and 0 left.
    const int received = int(std::clamp<long long>(total, std::numeric_limits<int>::min(), capacity));
    // No change means that the receiving measure was already full, so no pour is shown.
    if (received == Steps(!fromLarge))
        return;
    PourFrom(fromLarge ? kLargeSource : kSmallSource, fromLarge ? kSmallDst : kLargeDst, MeasureColor(fromLarge));
    // The receiving measure takes the poured one's colour.
    const bool red = fromLarge ? m_redInLarge : m_redInSmall;
    // The flags are copied before either measure is set, since the first of the two calls below
    // overwrites one measure's flags.
    const bool blue = fromLarge ? m_blueInLarge : m_blueInSmall;
    const bool yellow = fromLarge ? m_yellowInLarge : m_yellowInSmall;
    const int left = total > capacity ? int(std::min<long long>(total - capacity, std::numeric_limits<int>::max())) : 0;
    SetNewStepsInLarge(fromLarge ? left : received, red, blue, yellow);
    SetNewStepsInSmall(fromLarge ? received : left, red, blue, yellow);
    LogMeasures();
}

void CMixColorsMinigame::OnLargeMeasureDroppedOnSmallMeasure()
{
    TARVO_LOG_INFO(0, "OnLargeMeasureDroppedOnSmallMeasure");
    MeasureIntoMeasure(true);
}

void CMixColorsMinigame::OnSmallMeasureDroppedOnLargeMeasure()
{
    TARVO_LOG_INFO(0, "OnSmallMeasureDroppedOnLargeMeasure");
    MeasureIntoMeasure(false);
}

void CMixColorsMinigame::LogMeasures() const
{
    TARVO_LOG_INFO(0, "Large: %d Small: %d", m_stepsInLarge, m_stepsInSmall);
}

std::shared_ptr<CWidget> CMixColorsMinigame::StepPanel(bool large, int steps)
{
    // Steps count from 1 and the panels from 0; step 0 is the empty measure and has no panel. Null
    // is thus the normal answer for an empty measure as well as for an unassigned panel.
    if (steps < 1 || steps > Capacity(large))
        return nullptr;
    return large ? m_largePanels[size_t(steps - 1)].lock() : m_smallPanels[size_t(steps - 1)].lock();
}

CMixColorsMinigame::SFade* CMixColorsMinigame::StepFade(bool large, int steps)
{
    if (steps < 1 || steps > Capacity(large))
        return nullptr;
    return large ? &m_largeFades[size_t(steps - 1)] : &m_smallFades[size_t(steps - 1)];
}

// Sets a measure's amount and colour and starts the matching display. Going from 2 to 5 steps
// fades out panel 2 and fades in panel 5, as each panel shows a whole amount, not a single step.
// An amount outside 0 to capacity changes nothing at all.
void CMixColorsMinigame::SetNewSteps(bool large, int steps, bool red, bool blue, bool yellow)
{
    int& current = Steps(large);
    if (steps < 0 || steps > Capacity(large))
        return;
    // With an unchanged amount there is no fade and no event, but the colour flags and the input
    // state are still refreshed below.
    if (steps != current)
    {
        // Looked up with the old amount, so it must run before current is overwritten. A panel is
        // returned only for a step in range, so StepFade is not null in this block.
        if (const std::shared_ptr<CWidget> old = StepPanel(large, current))
        {
            ShowMixPanel(old, 1.0f);
            StepFade(large, current)->out = m_fadeDelay;
        }
        current = steps;
        if (const std::shared_ptr<CWidget> panel = StepPanel(large, steps))
        {
            panel->SetColor(GetMixedColor(red, blue, yellow));
            ShowMixPanel(panel, 0.0f);
            StepFade(large, steps)->in = m_fadeDelay;
        }
        // The event goes out after the amount has changed but before the new colour flags are
        // stored.
        if (current != 0)
            Fire(large ? "OnLargeMeasureHasPigment" : "OnSmallMeasureHasPigment", true);
        else
            Fire(large ? "OnLargeMeasureIsEmpty" : "OnSmallMeasureIsEmpty", true);
    }
    (large ? m_redInLarge : m_redInSmall) = red;
    (large ? m_blueInLarge : m_blueInSmall) = blue;
    (large ? m_yellowInLarge : m_yellowInSmall) = yellow;
    // A measure takes input only while it holds something, so each change of amount has to pass
    // through here.
    UpdateObjectsInput();
}

void CMixColorsMinigame::SetNewStepsInLarge(int steps, bool red, bool blue, bool yellow)
{
    SetNewSteps(true, steps, red, blue, yellow);
}

void CMixColorsMinigame::SetNewStepsInSmall(int steps, bool red, bool blue, bool yellow)
{
    SetNewSteps(false, steps, red, blue, yellow);
}

bool CMixColorsMinigame::DropMeasureOnForm(int form, int steps, const color& value, const std::string& eventName)
{
    // An empty measure is refused without any event.
    if (form < 0 || form >= kForms || steps == 0)
        return false;
    if (m_formFilled[size_t(form)])
    {
        Fire("OnCantUseMeasureOnFormBecauseFormIsFilled", true);
        return false;
    }
    if (!(value == m_formColors[size_t(form)]))
    {
        Fire("OnCantUseMeasureOnFormBecauseWrongColorOrSteps", true);
        return false;
    }
    const int wanted = m_formSteps[size_t(form)];
    // The colour fits, so only the amount is wrong. For a form that wants 3 steps, 5 fire the "too
    // much" event and 2 the "not enough" one; the measure keeps its contents in both cases.
    if (wanted != steps)
    {
        Fire(wanted < steps ? kMixTooMuch : kMixNotEnough, false);
        return false;
    }
    Fire(eventName.c_str(), true);
    m_formFilled[size_t(form)] = true;
    // Has to follow the line that marks the form, or the last form would not be counted.
    CheckSolved();
    return true;
}

void CMixColorsMinigame::MeasureOnForm(bool large, int form)
{
    TARVO_LOG_INFO(0, "On%sMeasureDroppedOnForm%d", large ? "Large" : "Small", form + 1);
    const color value = MeasureColor(large);
    if (!DropMeasureOnForm(form, Steps(large), value, kMixFormEvents[form]))
        return;
    // The pour starts before the measure is emptied, because it tints the measure's panel from the
    // current contents.
    PourFrom(large ? kLargeSource : kSmallSource, EDestination(kForm1Dst + form), value);
    SetNewSteps(large, 0, false, false, false);
}

bool CMixColorsMinigame::DropMeasureOnFormArea(int steps, const color& value, bool large)
{
    int form = -1;
    // On the area the player names no form, so the colour picks it: the first form in order with
    // this colour, whether or not it is filled.
    for (int i = 0; i < kForms && form < 0; ++i)
        if (m_formColors[size_t(i)] == value)
            form = i;
    // A colour that no form wants is ignored here without an event, whereas a drop on one form
    // reports the wrong colour.
    if (form < 0)
        return false;
    if (m_formFilled[size_t(form)])
    {
        Fire("OnCantUseMeasureOnFormAreaBecauseFormAlreadyFilled", false);
        return false;
    }
    const int wanted = m_formSteps[size_t(form)];
    if (wanted != steps)
    {
        Fire(wanted < steps ? kMixTooMuch : kMixNotEnough, false);
        return false;
    }
    // Here the pour starts before the form is marked and the game may finish. The measure itself
    // is emptied by MeasureOnFormArea after the true result.
    PourFrom(large ? kLargeSource : kSmallSource, EDestination(kForm1Dst + form), value);
    Fire(kMixFormEvents[form], false);
    m_formFilled[size_t(form)] = true;
    CheckSolved();
    return true;
}

void CMixColorsMinigame::MeasureOnFormArea(bool large)
{
    if (DropMeasureOnFormArea(Steps(large), MeasureColor(large), large))
        SetNewSteps(large, 0, false, false, false);
}

void CMixColorsMinigame::OnSmallMeasureDroppedOnFormArea()
{
    TARVO_LOG_INFO(0, "OnSmallMeasureDroppedOnFormArea");
    MeasureOnFormArea(false);
}

void CMixColorsMinigame::OnLargeMeasureDroppedOnFormArea()
{
    TARVO_LOG_INFO(0, "OnLargeMeasureDroppedOnFormArea");
    MeasureOnFormArea(true);
}

void CMixColorsMinigame::UpdateObjectsInput()
{
    // An empty vessel cannot be picked up, and after the game has finished none of the three can.
    // Called after every change of contents and at the end of an item's flight.
    const bool playing = !IsFinished();
    SwitchMixInput(m_largeMeasure.lock(), playing && m_stepsInLarge != 0);
    SwitchMixInput(m_smallMeasure.lock(), playing && m_stepsInSmall != 0);
    SwitchMixInput(m_bowl.lock(), playing && m_colorsInBowl != 0);
}

void CMixColorsMinigame::CheckSolved()
{
    if (std::all_of(m_formFilled.begin(), m_formFilled.end(), [](bool filled) { return filled; }))
        FinishGame();
}

bool CMixColorsMinigame::HasPendingFades() const
{
    // A fade is pending while its delay runs. Once the delay is over and the panel itself is
    // fading, it no longer counts here.
    const auto pending = [](const SFade& fade) { return fade.in > 0.0f || fade.out > 0.0f; };
    return pending(m_bowlFade) || std::any_of(m_largeFades.begin(), m_largeFades.end(), pending) ||
           std::any_of(m_smallFades.begin(), m_smallFades.end(), pending);
}

void CMixColorsMinigame::ForEachStepPanel(const std::function<void(const std::shared_ptr<CWidget>&, SFade&)>& visit)
{
    // Visits only steps whose panel exists, small measure first. StepFade has the same range as
    // StepPanel, so it can be dereferenced.
    for (const bool large : {false, true})
        for (int steps = 1; steps <= Capacity(large); ++steps)
            if (const std::shared_ptr<CWidget> panel = StepPanel(large, steps))
                visit(panel, *StepFade(large, steps));
}

void CMixColorsMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // Both timers of a panel run independently, since a panel may be due to appear and to go
    // within the same delay.
    const auto run = [timeStep](const std::shared_ptr<CWidget>& panel, SFade& fade)
    {
        if (CountDownMixFade(fade.in, timeStep))
            panel->FadeIn(kFadeSeconds);
        if (CountDownMixFade(fade.out, timeStep))
            panel->FadeOut(kFadeSeconds);
    };
    ForEachStepPanel(run);
    std::shared_ptr<CWidget> first;
    std::shared_ptr<CWidget> second;
    // Bowl timers are set only when both panels exist, and they are counted down under the same
    // condition.
    if (BowlPanels(first, second))
    {
        if (CountDownMixFade(m_bowlFade.out, timeStep))
            first->FadeOut(kFadeSeconds);
        if (CountDownMixFade(m_bowlFade.in, timeStep))
            second->FadeIn(kFadeSeconds);
    }
}

void CMixColorsMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    // Puts each pending fade straight into its final state. Fading out is handled last, so a panel
    // with both timers running ends hidden. Clearing the timers keeps Update from starting those
    // fades afterwards.
    const auto complete = [](const std::shared_ptr<CWidget>& panel, SFade& fade)
    {
        if (fade.in > 0.0f)
            ShowMixPanel(panel, 1.0f);
        if (fade.out > 0.0f)
        {
            panel->SetAlpha(0.0f);
            panel->SetVisible(false);
        }
        fade = SFade{};
    };
    ForEachStepPanel(complete);
    std::shared_ptr<CWidget> first;
    std::shared_ptr<CWidget> second;
    if (BowlPanels(first, second))
    {
        if (m_bowlFade.out > 0.0f)
        {
            first->SetAlpha(0.0f);
            first->SetVisible(false);
        }
        // The first bowl panel only ever fades out and the second only fades in, so each has just
        // one end state.
        if (m_bowlFade.in > 0.0f)
            ShowMixPanel(second, 1.0f);
        m_bowlFade = SFade{};
    }
}

bool CMixColorsMinigame::IsBusy(float* time) const
{
    if (HasPendingFades())
    {
        // The time is optional for the caller; pending fades report 0 instead of a remaining
        // duration.
        if (time)
            *time = 0.0f;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

void CMixColorsMinigame::LeaveLocation()
{
    // A pour whose scenario cannot end any more must not hold the game's
    // input back.
    if (m_pourLocked)
        OnProperScenarioEnd();
    CBaseMinigame::LeaveLocation();
}

void CMixColorsMinigame::Destroy()
{
    // Does the same release as leaving the location. The release clears m_pourLocked, so it is not
    // repeated when both are called.
    if (m_pourLocked)
        OnProperScenarioEnd();
    CBaseMinigame::Destroy();
}

// ---- CMixColorsItemObject

bool CMixColorsItemObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Minigame", &CMixColorsItemObject::m_minigame));
    return true;
}

CMixColorsItemObject::CMixColorsItemObject() = default;
CMixColorsItemObject::~CMixColorsItemObject() = default;

// Makes the piece fully visible in the hand. The fade is stopped before the alpha is set, so that
// a running fade does not go on changing it.
void CMixColorsItemObject::PickUpAt(int drawPriority)
{
    SetDrawPriorityRecursive(drawPriority);
    StopFade();
    SetAlpha(1.0f);
    SetVisible(true);
}

// Returns the piece to the remembered place and to the resting draw priority. It depends on
// DragStart or GrabStart having stored that place.
void CMixColorsItemObject::PutBack()
{
    m_carried = false;
    SetDrawPriorityRecursive(kRestingDrawPriority);
    SetPosition(m_remembered);
}

void CMixColorsItemObject::DragStart(SDragGestureEventInfo* info)
{
    // Stored before the base handler and any movement, as this is the place PutBack returns to and
    // SaveAtPlace writes.
    m_remembered = GetPosition();
    m_carried = true;
    CItemObject::DragStart(info);
    // Without gesture data the piece is still shown, at its resting draw priority.
    PickUpAt(info ? info->drawPriority : kRestingDrawPriority);
}

void CMixColorsItemObject::DragUpdate(SDragGestureEventInfo* info)
{
    CItemObject::DragUpdate(info);
    if (!info)
        return;
    // Stays zero when there is no porting manager, so the piece then sits exactly at the gesture's
    // position.
    vec2 offset(0.0f, 0.0f);
    if (IKelm* const kelm = CKelm::Kelm())
        if (const std::shared_ptr<IPortingManager> porting = kelm->GetPortingManager())
            offset = porting->GetDragOffset();
    SetGlobalPosition(info->position + offset);
}

void CMixColorsItemObject::DragEnd(SDragGestureEventInfo* info)
{
    CItemObject::DragEnd(info);
    PutBack();
}

void CMixColorsItemObject::DragCancel(SDragGestureEventInfo* info)
{
    CItemObject::DragCancel(info);
    PutBack();
}

void CMixColorsItemObject::GrabStart(SGrabGestureEventInfo* info)
{
    m_remembered = GetPosition();
    m_carried = true;
    CItemObject::GrabStart(info);
    PickUpAt(info ? info->drawPriority : kRestingDrawPriority);
    // Hidden for the length of the grab; GrabEnd and GrabCancel both remove the layer, so each way
    // out of a grab is covered.
    if (const std::shared_ptr<ICursor> cursor = MixCursor())
        cursor->SetLayerVisible(kGrabCursorLayer, false);
}

void CMixColorsItemObject::GrabUpdate(SGrabGestureEventInfo* info)
{
    CItemObject::GrabUpdate(info);
    CWidget::GrabUpdate(info);
}

void CMixColorsItemObject::GrabEnd(SGrabGestureEventInfo* info)
{
    CItemObject::GrabEnd(info);
    // The inventory keeps an item in hand after a use; a piece of the bench
    // goes back to its place after every drop, used or not. (The end of the
    // press part of a grab is no drop: the piece stays in hand then; nor is a
    // click that opened a dialog, the HUD's menu button's: the dialog calls
    // the grab off, and the inventory gives the piece back into the player's
    // hand once the game goes on, after a save and a Continue too.)
    if (info && info->keepGrabbed && info->grabPhase != kGrabPressEnded && !MixDialogOpen(*this))
        if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
            inventory && GetItem() && inventory->GetPickedItem() == GetItem())
        {
            info->keepGrabbed = false;
            inventory->DropSelected(false);
        }
    PutBack();
    if (const std::shared_ptr<ICursor> cursor = MixCursor())
        cursor->RemoveLayer(kGrabCursorLayer);
}

void CMixColorsItemObject::GrabCancel(SGrabGestureEventInfo* info)
{
    CItemObject::GrabCancel(info);
    PutBack();
    if (const std::shared_ptr<ICursor> cursor = MixCursor())
        cursor->RemoveLayer(kGrabCursorLayer);
}

void CMixColorsItemObject::ItemFlightEnd()
{
    CItemObject::ItemFlightEnd();
    // UpdateObjectsInput leaves a picked piece alone, so its input is set anew once it has flown
    // back, according to what the vessel holds now.
    if (const std::shared_ptr<CMixColorsMinigame> minigame = m_minigame.lock())
        minigame->UpdateObjectsInput();
}

// Runs a save with the piece at its remembered place, then moves it back into the hand and passes
// on the save's result. A saved game therefore holds the resting position, not a point in
// mid-carry. The three save overrides all go through here; another save route would need to do the
// same.
template <class F> bool CMixColorsItemObject::SaveAtPlace(F save)
{
    if (!m_carried)
        return save();
    // Kept so that saving in the middle of a carry does not visibly move the piece.
    const vec2 carried = GetPosition();
    SetPosition(m_remembered);
    const bool saved = save();
    SetPosition(carried);
    return saved;
}

bool CMixColorsItemObject::SaveToNode(const std::shared_ptr<IXMLNode>& node)
{
    return SaveAtPlace([&] { return CItemObject::SaveToNode(node); });
}

bool CMixColorsItemObject::SaveToStream(const std::shared_ptr<IStreamWriter>& writer, uint32_t& bytes)
{
    return SaveAtPlace([&] { return CItemObject::SaveToStream(writer, bytes); });
}

bool CMixColorsItemObject::SaveToChunks(CGameSaver& saver)
{
    return SaveAtPlace([&] { return CItemObject::SaveToChunks(saver); });
}

void RegisterMixColorsClasses()
{
    CMixColorsMinigame::GetStaticTypeInfo();
    CMixColorsItemObject::GetStaticTypeInfo();
}
} // namespace Tarvo
