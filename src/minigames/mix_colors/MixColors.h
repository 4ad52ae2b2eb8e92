#pragma once
// The mix-colours puzzle: pigments are poured into a bowl (at most two kinds,
// which mix), the bowl fills a large measure of 7 steps or a small one of 5,
// the measures are poured into each other as in the two-jug puzzle, bowl and
// measures can be emptied into an outflow, and a measure is poured onto one
// of four forms. Each form wants one exact colour and number of steps; when
// all four are filled the minigame finishes.
//
// The content wires every drop of a piece on a target to one of the script
// functions ("OnRedPigmentDroppedOnBowl", "OnBowlDroppedOnLargeMeasure",
// "OnLargeMeasureDroppedOnForm1", ...; a drop target is an active element
// whose "OnUseItem" calls the function). The minigame keeps the state in its
// saved fields ("RedInBowl", "StepsInLarge", "FormInCorrectState0", ...),
// shows it through step panels that cross-fade "Fade Delay" seconds after a
// change, plays the pour scenario of the source for every pour that happens
// (input locked until its "OnEnd"), and reports each refusal through its
// event ("OnUsedPigmentOnFullBowl", "OnCantUseMeasureOnFormAreaBecauseToo-
// MuchPigment", ...). A refusal changes nothing. Colours compare exactly.
//
// CMixColorsItemObject: a pigment jar, the bowl or a measure, an item object
// whose item the player drags or grabs; it moves fully opaque with the
// pointer and always returns to where it was picked up, whatever the drop
// did (the inventory does not keep its item in hand after a use).
//
// A skip finishes at once; the forms and panels stay as they are. Leaving
// the location during a pour ends its input lock.
//
// Main thread only.
#include "game/items/ItemObject.h"
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace Tarvo
{
class CWidget;
class CScenario;
class CParticleEffect2D;

class CMixColorsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CMixColorsMinigame, CBaseMinigame)

public:
    static constexpr int kLargeSteps = 7;
    static constexpr int kSmallSteps = 5;
    static constexpr int kForms = 4;
    static constexpr float kFadeSeconds = 0.3f;
    // The cursor layer hidden during a pour and the active-widgets filter
    // level that holds every widget back meanwhile.
    static constexpr int kPourCursorLayer = 13;
    static constexpr int kPourFilterLevel = 7;

    CMixColorsMinigame();
    ~CMixColorsMinigame() override;

    // ---- Script functions
    void OnProperScenarioEnd();
    void OnRedPigmentDroppedOnBowl();
    void OnBluePigmentDroppedOnBowl();
    void OnYellowPigmentDroppedOnBowl();
    void OnBowlDroppedOnOutflow();
    void OnLargeMeasureDroppedOnOutflow();
    void OnSmallMeasureDroppedOnOutflow();
    void OnBowlDroppedOnLargeMeasure();
    void OnBowlDroppedOnSmallMeasure();
    void OnLargeMeasureDroppedOnSmallMeasure();
    void OnSmallMeasureDroppedOnLargeMeasure();
    void OnLargeMeasureDroppedOnForm1() { MeasureOnForm(true, 0); }
    void OnLargeMeasureDroppedOnForm2() { MeasureOnForm(true, 1); }
    void OnLargeMeasureDroppedOnForm3() { MeasureOnForm(true, 2); }
    void OnLargeMeasureDroppedOnForm4() { MeasureOnForm(true, 3); }
    void OnSmallMeasureDroppedOnForm1() { MeasureOnForm(false, 0); }
    void OnSmallMeasureDroppedOnForm2() { MeasureOnForm(false, 1); }
    void OnSmallMeasureDroppedOnForm3() { MeasureOnForm(false, 2); }
    void OnSmallMeasureDroppedOnForm4() { MeasureOnForm(false, 3); }
    void OnSmallMeasureDroppedOnFormArea();
    void OnLargeMeasureDroppedOnFormArea();

    // ---- Rules
    color GetMixedColor(bool red, bool blue, bool yellow) const;
    color GetBowlColor() const { return GetMixedColor(m_redInBowl, m_blueInBowl, m_yellowInBowl); }
    color GetLargeColor() const { return GetMixedColor(m_redInLarge, m_blueInLarge, m_yellowInLarge); }
    color GetSmallColor() const { return GetMixedColor(m_redInSmall, m_blueInSmall, m_yellowInSmall); }
    bool IsColorNeeded(const color& value) const;
    bool IsLargeMeasureCompatible() const;
    bool IsSmallMeasureCompatible() const;
    void SetNewStepsInLarge(int steps, bool red, bool blue, bool yellow);
    void SetNewStepsInSmall(int steps, bool red, bool blue, bool yellow);
    bool DropMeasureOnForm(int form, int steps, const color& value, const std::string& eventName);
    bool DropMeasureOnFormArea(int steps, const color& value, bool large);
    void UpdateObjectsInput();
    void CheckSolved();
    bool HasPendingFades() const;

    int GetStepsInLarge() const { return m_stepsInLarge; }
    int GetStepsInSmall() const { return m_stepsInSmall; }
    int GetColorsInBowl() const { return m_colorsInBowl; }
    bool IsFormFilled(int form) const { return form >= 0 && form < kForms && m_formFilled[size_t(form)]; }
    bool IsPourLocked() const { return m_pourLocked; }

    void Update(float timeStep) override;
    void FastForward() override;
    using CBaseMinigame::IsBusy;
    bool IsBusy(float* time) const override;
    bool IsMinigameBusy() const override { return HasPendingFades(); }
    void LeaveLocation() override;
    void Destroy() override;

private:
    // One source of a pour: its parent moved onto the destination and its scenario.
    enum ESource
    {
        kRedJar,
        kBlueJar,
        kYellowJar,
        kBowlSource,
        kLargeSource,
        kSmallSource,
        kSourceCount
    };
    // The pour destinations.
    enum EDestination
    {
        kBowlDst,
        kOutflowDst,
        kLargeDst,
        kSmallDst,
        kForm1Dst,
        kDestinationCount = kForm1Dst + kForms
    };
    struct SFade
    {
        float in = 0.0f;
        float out = 0.0f;
    };

    void DropPigmentOnBowl(bool& flag, const color& pigment);
    void PourFrom(ESource source, EDestination destination, const color& value);
    void PlayPourScenario(const std::shared_ptr<CWidget>& object, const std::shared_ptr<CParticleEffect2D>& effect,
                          const std::shared_ptr<CWidget>& destination, const std::shared_ptr<CScenario>& scenario,
                          const color& value);
    // The large (true) or the small measure's steps, capacity and colour.
    int& Steps(bool large) { return large ? m_stepsInLarge : m_stepsInSmall; }
    static int Capacity(bool large) { return large ? kLargeSteps : kSmallSteps; }
    color MeasureColor(bool large) const { return large ? GetLargeColor() : GetSmallColor(); }
    void BowlIntoMeasure(bool large);
    void MeasureIntoOutflow(bool large);
    void MeasureIntoMeasure(bool fromLarge);
    void MeasureOnForm(bool large, int form);
    void MeasureOnFormArea(bool large);
    void ForEachStepPanel(const std::function<void(const std::shared_ptr<CWidget>&, SFade&)>& visit);
    void Fire(const char* eventName, bool logged);
    // The panel of a step count (1 based), or null.
    std::shared_ptr<CWidget> StepPanel(bool large, int steps);
    SFade* StepFade(bool large, int steps);
    void SetNewSteps(bool large, int steps, bool red, bool blue, bool yellow);
    void LogMeasures() const;
    bool BowlPanels(std::shared_ptr<CWidget>& first, std::shared_ptr<CWidget>& second);

    std::array<reference_ptr<CWidget>, kLargeSteps> m_largePanels;
    std::array<reference_ptr<CWidget>, kSmallSteps> m_smallPanels;
    reference_ptr<CWidget> m_bowlPanel1;
    reference_ptr<CWidget> m_bowlPanel2;
    std::array<color, kForms> m_formColors;
    std::array<int, kForms> m_formSteps{};
    color m_red{1.0f, 1.0f, 1.0f, 1.0f};
    color m_blue{1.0f, 1.0f, 1.0f, 1.0f};
    color m_yellow{1.0f, 1.0f, 1.0f, 1.0f};
    color m_redYellow{1.0f, 1.0f, 1.0f, 1.0f};
    color m_redBlue{1.0f, 1.0f, 1.0f, 1.0f};
    color m_blueYellow{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<reference_ptr<CScenario>, kSourceCount> m_scenarios;
    float m_fadeDelay = 1.0f;
    reference_ptr<CParticleEffect2D> m_particle;
    reference_ptr<CWidget> m_largeColorPanel;
    reference_ptr<CWidget> m_smallColorPanel;
    reference_ptr<CWidget> m_bowlColorPanel;
    std::array<reference_ptr<CWidget>, kSourceCount> m_parents;
    std::array<reference_ptr<CWidget>, kDestinationCount> m_destinations;
    reference_ptr<CWidget> m_largeMeasure;
    reference_ptr<CWidget> m_smallMeasure;
    reference_ptr<CWidget> m_bowl;

    bool m_redInBowl = false;
    bool m_blueInBowl = false;
    bool m_yellowInBowl = false;
    int m_colorsInBowl = 0;
    bool m_redInLarge = false;
    bool m_blueInLarge = false;
    bool m_yellowInLarge = false;
    int m_stepsInLarge = 0;
    bool m_redInSmall = false;
    bool m_blueInSmall = false;
    bool m_yellowInSmall = false;
    int m_stepsInSmall = 0;
    std::array<bool, kForms> m_formFilled{};

    std::array<SFade, kLargeSteps> m_largeFades;
    std::array<SFade, kSmallSteps> m_smallFades;
    SFade m_bowlFade; // out: panel 1, in: panel 2
    bool m_pourLocked = false;
};

class CMixColorsItemObject : public CItemObject
{
    TARVO_DECLARE_CLASS(CMixColorsItemObject, CItemObject)

public:
    // The cursor layer hidden while a piece is grabbed.
    static constexpr int kGrabCursorLayer = 12;
    static constexpr int kRestingDrawPriority = 7;
    // The grab phase that ends the press part of a click-and-carry grab.
    static constexpr int kGrabPressEnded = 5;

    CMixColorsItemObject();
    ~CMixColorsItemObject() override;

    vec2 GetRememberedPosition() const { return m_remembered; }

    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabUpdate(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void ItemFlightEnd() override;
    // A piece carried when the game is saved is saved at its place: saved where
    // the pointer held it, a Continue would find it away from its place with
    // no drag left to bring it back.
    bool SaveToNode(const std::shared_ptr<IXMLNode>& node) override;
    bool SaveToStream(const std::shared_ptr<IStreamWriter>& writer, uint32_t& bytes) override;
    bool SaveToChunks(CGameSaver& saver) override;

private:
    void PickUpAt(int drawPriority);
    void PutBack();

    reference_ptr<CMixColorsMinigame> m_minigame;
    template <class F> bool SaveAtPlace(F save);
    bool m_carried = false;
    vec2 m_remembered{0.0f, 0.0f};
};

void RegisterMixColorsClasses();
} // namespace Tarvo
