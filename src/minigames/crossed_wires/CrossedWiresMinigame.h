#pragma once
// The crossed-wires switch puzzle.
//
// CCrossedWiresMGButton: a switch (a check box) wired to wire elements
// ("ConnectedElements"). A left click while its minigame plays and nothing
// animates toggles it; turning it on adds one active connection to every
// element it is wired to, turning it off removes one. Other clicks and
// buttons change nothing.
//
// CCrossedWiresMGElement: a panel that shows the picture of its count of
// active connections ("State Textures" entry n at n connections), changing
// it with a cross-fade over "Fade Time": the picture being left fades out on
// a child panel "FadeTexture" above the new one fading in. It is satisfied
// at "Max Active Connections" and overloaded above it. A count without a
// picture changes the count only; a change whose leaving picture is not in
// the list sets the new picture without a fade.
//
// CCrossedWiresMinigame: collects the switches and elements of its subtree
// (weak references) and counts the running fades and overload scenarios;
// switches take no input while any runs. When the last fade ends on a board
// where every element is satisfied, the minigame finishes. When a fade ends
// on an overloaded element, that element plays its "Max Exceeded Scenario"
// and the board is reset (every switch off, every element at count 0 with
// its first picture) once the fades and the scenarios are over, or at the
// last fade's end without a scenario. A skip shows every element's picture
// of its maximum and every switch at "Required for solution", and finishes.
//
// A fade is counted only when the fade panel's fade-out starts, so every
// counted fade is ended by that panel's "OnFadeOutFinished".
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Button.h"
#include "widgets/Panel.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CCrossedWiresMinigame;
class CScenario;

class CCrossedWiresMGElement : public CPanel
{
    TARVO_DECLARE_CLASS(CCrossedWiresMGElement, CPanel)

public:
    static constexpr const char* kFadePanelName = "FadeTexture";

    CCrossedWiresMGElement();
    ~CCrossedWiresMGElement() override;

    void SetOwner(const std::weak_ptr<CCrossedWiresMinigame>& owner) { m_owner = owner; }
    // Makes (or finds again) the child panel the leaving picture fades out on.
    void CreateFadePanel();
    const std::shared_ptr<CPanel>& GetFadePanel() const { return m_fadePanel; }
    void AddConnection();
    void RemoveConnection();
    // The count becomes the maximum, with the cross-fade to its picture.
    void FillConnections();
    // The first picture and count 0, without a fade.
    void ResetState();
    bool IsSatisfied() const { return m_activeConnections == m_maxConnections; }
    bool IsMaxExceeded() const { return m_maxConnections < m_activeConnections; }
    uint32_t GetActiveConnections() const { return m_activeConnections; }
    // The fade panel's fade-out has ended.
    void FadeEnd();

    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    // Shows the new count's picture, cross-fading from the leaving one.
    void ChangeConnections(uint32_t count, int64_t leaving);
    const std::string* TextureAt(int64_t index) const;

    std::vector<std::string> m_stateTextures;
    reference_ptr<CScenario> m_maxExceededScenario;
    float m_fadeTime = 1.0f;
    uint32_t m_maxConnections = 0;
    uint32_t m_activeConnections = 0;

    std::shared_ptr<CPanel> m_fadePanel;
    std::weak_ptr<CCrossedWiresMinigame> m_owner;
};

class CCrossedWiresMGButton : public CCheckbox
{
    TARVO_DECLARE_CLASS(CCrossedWiresMGButton, CCheckbox)

public:
    static constexpr int kPressGesture = 8;
    static constexpr int kTapGesture = 0;

    CCrossedWiresMGButton();
    ~CCrossedWiresMGButton() override;

    void SetOwner(const std::weak_ptr<CCrossedWiresMinigame>& owner) { m_owner = owner; }
    bool IsRequiredForSolution() const { return m_requiredForSolution; }
    // Checked exactly when the solution needs the switch on; no events.
    void SetToSolution() { SetChecked(m_requiredForSolution); }
    // The owner lives, plays and animates nothing.
    bool IsInputOpen() const;
    // Adds to (checked) or removes from every connected element, then the
    // owner's solution test.
    virtual void UpdateConnections();

    void GetExpectedGestures(std::set<int>& kinds) override;
    void MouseButtonDown(int key, const vec2& position) override;
    void Click(int kind, const vec2& position) override;

private:
    bool m_requiredForSolution = false;
    std::vector<reference_ptr<CCrossedWiresMGElement>> m_connected;
    std::weak_ptr<CCrossedWiresMinigame> m_owner;
};

class CCrossedWiresMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CCrossedWiresMinigame, CBaseMinigame)

public:
    CCrossedWiresMinigame();
    ~CCrossedWiresMinigame() override;

    void BeginFade() { ++m_runningFades; }
    void EndFade();
    void BeginScenario() { ++m_runningScenarios; }
    void ScenarioFinished();
    bool IsAnimating() const { return m_runningFades != 0 || m_runningScenarios != 0; }
    void RequestReset() { m_resetPending = true; }
    void CheckSolved();
    void ApplySolution();
    int GetRunningFades() const { return m_runningFades; }
    int GetRunningScenarios() const { return m_runningScenarios; }
    bool IsResetPending() const { return m_resetPending; }

    void InitializeGame() override;
    void StartGame() override {}
    void AutoSolve() override;
    void ResetGame() override;
    void Destroy() override;

private:
    std::vector<std::weak_ptr<CCrossedWiresMGButton>> m_switches;
    std::vector<std::weak_ptr<CCrossedWiresMGElement>> m_elements;
    int32_t m_runningFades = 0;
    int32_t m_runningScenarios = 0;
    bool m_resetPending = false;
    bool m_finishPending = false;
};

void RegisterCrossedWiresClasses();
} // namespace Tarvo
