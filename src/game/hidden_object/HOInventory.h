#pragma once
// CHOInventory: runs the hidden-object game of one scene. It holds the
// current instance and the items dealt to it, takes every click and tap of
// the scene through its global input hooks, tells finds from miss-taps,
// punishes a run of miss-taps by blocking the items for a while, counts the
// finds and ends the run with the last one.
//
// Miss-taps: a tap in the running instance's scene root on anything but an
// item or an active element, or any tap there while punished. At difficulty
// 0 nothing is punished. Otherwise the limit and the window are the
// "Advanced mode" pair ("Click count to punish", "Click time to punish"), or
// the "Expert mode" pair at difficulty 2 and 3; a miss-tap
// within the window of the previous one counts on, and reaching the limit
// punishes for "Punishment Time" seconds from the last miss-tap: cursor layer
// 2 shows kind 22, "OnHoPunish" runs, an item carried on the pointer goes
// back to the main inventory, "CGameObject" and "CHOItemBase" get no input
// (filter layer 2) until "OnHoPunishEnd", and a copy of "Punishment FX"
// plays at the tap and is destroyed when it stops.
//
// Opening and closing: the open progress (0 closed, 1 open, a new
// inventory is open) moves at the open speed while a movement runs and is
// handed to the active open behaviours of the "Open Behavior" group
// (game/services/OpenBehavior.h) with the inventory as their target. At load
// the behaviours are applied once fully open and the open speed is one over
// the longest duration among them. Open and Close start nothing while the
// hierarchy fast-forwards (and stop a running movement), at their end, while
// the in-game menu is open or while the same movement runs. The boards played
// in a hidden-object scene close the list while they are in front and open it
// again when they go back.
//
// Fast forward in the Extras content: from each location entry until its
// first fast-forward the inventory is busy while the hierarchy fast-forwards
// the Extras content (type 2); that fast-forward leaves the scene through the
// first back switcher below the inventory.
//
// Inventories add themselves weakly to one process-wide list in creation
// order; GetActiveInventory is the first of them that is active (its size
// mechanics says so), and the items and conditions reach the running game
// through it.
//
// Main thread only.
#include "effects/ParticleEffect2D.h"
#include "game/hidden_object/HOMechanics.h"
#include "game/services/OpenBehavior.h"
#include "objects/Scenario.h"
#include "widgets/Panel.h"
#include "objects/LogicObject.h"
#include "reflection/Reference.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CHOInstance;
class CHOItemBase;
class CHOItemFindLogic;
class CPanel;
class CParticleEffect2D;
class CScenario;
struct SEventCallInfo;

class CHOInventory : public CLogicObject
{
    TARVO_DECLARE_CLASS(CHOInventory, CLogicObject)

public:
    static constexpr int kPunishCursorLayer = 2;
    static constexpr int kPunishCursorKind = 22;
    static constexpr int kPunishFilterLevel = 2;

    CHOInventory();
    ~CHOInventory() override;

    static std::shared_ptr<CHOInventory> GetActiveInventory();
    // The first inventory of the kind, one of the preferred hierarchy (a
    // run's own scene) before the others.
    static std::shared_ptr<CHOInventory> FindInventory(bool mini, bool frog,
                                                       const std::shared_ptr<IHierarchy>& preferred = nullptr);

    // ---- The game
    bool StartHoGame(const std::shared_ptr<CHOInstance>& instance);
    void FinishHoInstance(bool skipped);
    void SkipHoInstance() { FinishHoInstance(true); }
    // Prepares every item to find, in list order, for the current run (the
    // start actions only on the run's first start).
    void StartItemsForScene();
    void LeaveHoInstance();
    void CreateMechanics();
    // The mechanics' share of a run's start, a find, a pause (size, then
    // type) and a finish (type, then size).
    void NotifyHoGameStarted();
    void NotifyItemFound();
    void NotifyHoGamePaused();
    void NotifyHoGameFinished();
    std::shared_ptr<CHOInstance> GetCurrentHoInstance() { return m_current.lock(); }
    // "ShowVisualsOnHoItemFound".
    bool GetShowVisualsOnItemFound() const { return m_showVisuals; }
    void SetShowVisualsOnHoItemFound(bool show) { m_showVisuals = show; }
    // True when the object is the running instance's scene root or lies below it.
    bool IsInCurrentHoScene(const std::shared_ptr<IHierarchyObject>& object);

    // ---- Finds
    // Whether a find of the item would be taken now: not punished, and the
    // item belongs to the running, active instance.
    bool AcceptsFind(const std::shared_ptr<CHOItemBase>& item);
    void OnItemFound(const std::shared_ptr<CHOItemBase>& item);
    void OnItemArrived(const std::shared_ptr<CHOItemBase>& item);
    void OnItemActivated(const std::shared_ptr<CHOItemBase>& item);
    void OnItemDeactivated(const std::shared_ptr<CHOItemBase>& item) { OnItemActivated(item); }
    // The win test after an item has arrived.
    void InventoryEffectsOnItemFoundFinished();
    std::shared_ptr<CHOItemBase> PickRandomItemToFind();
    void CheatFindAllItems();
    void RefreshInventoryElements();

    // ---- Punishment
    bool IsPunishLimitReached();
    void UpdatePunishment(float timeStep, bool miss);
    void Punish();
    void EndPunishment();
    int GetSuccessiveMissTaps() const { return m_missTaps; }
    float GetPunishmentLeft() const { return m_punishmentLeft; }

    // ---- Opening and closing
    virtual void OpenInventory();
    virtual void CloseInventory();
    // Every open behaviour's ApplyProgress with the progress and the inventory.
    void ApplyOpenProgress(float progress);
    float GetOpenProgress() const { return m_openProgress; }
    float GetOpenSpeed() const { return m_openSpeed; }
    // A movement runs, and its signed speed (0 before the first).
    bool IsOpening() const { return m_progressing; }
    float GetProgressSpeed() const { return m_progressSpeed; }
    const std::vector<std::shared_ptr<CInvOpenBehavior>>& GetOpenBehaviors() const
    {
        return m_openBehaviors.GetBehaviors();
    }

    // ---- Fast forward in the Extras content
    // Just entered, the hierarchy fast-forwards and the content is the Extras.
    bool IsFastForwardingInExtras() const;
    bool IsJustEntered() const { return m_justEntered; }

    // ---- Settings and state
    // The screen the clicks are reported on: the project's base size, else
    // the settings' default screen (1280 or 1024 x 768), else 1024 x 768.
    vec2 GetLogicalScreenSize() const;
    bool IsMiniInventory() const { return m_mini; }
    bool IsFrogInventory() const { return m_frog; }
    bool UsesOldLogic() const { return m_useOldLogic; }
    const std::string& GetFont() const { return m_font; }
    const std::vector<std::weak_ptr<CHOItemBase>>& GetInventoryItems() const { return m_itemsToFind; }
    const std::shared_ptr<CHOEffects>& GetEffects() const { return m_effects; }
    const std::shared_ptr<CHOItemFindLogic>& GetItemFindLogic() const { return m_findLogic; }
    bool ChangesFoundLabelColour() const { return m_changeFoundColour; }
    const color& GetFoundColour() const { return m_foundColour; }
    const color& GetNotFoundColour() const { return m_notFoundColour; }
    float GetLabelHeight() const { return m_labelHeight; }
    // The 2D object the labels go under: "Labels area" (any 2D object), or
    // the inventory.
    std::shared_ptr<CHierarchyObject2D> GetLabelsArea();
    float GetLabelsAreaWidth();
    float GetLabelsAreaHeight();
    unsigned GetMaxLabelColumns() const { return m_maxLabelColumns; }
    float GetItemNameSpacing() const { return m_itemNameSpacing; }
    float GetMinLineSpacing() const { return m_minLineSpacing; }
    float GetMaxLineSpacing() const { return m_maxLineSpacing; }
    bool AreLabelsCentered() const { return m_centreLabels; }
    std::shared_ptr<CScenario> GetInvItemFoundScenario() { return m_itemFoundLabelScenario.lock(); }
    std::shared_ptr<CScenario> GetItemDeactivatedLabelScenario() { return m_deactivatedLabelScenario.lock(); }
    // ---- Find visuals
    std::shared_ptr<CParticleEffect2D> GetItemFoundFX() { return m_itemFoundFX.lock(); }
    std::shared_ptr<CParticleEffect2D> GetFlyingItemParticle() { return m_flyingParticle.lock(); }
    std::shared_ptr<CParticleEffect2D> GetPunishmentFX() { return m_punishmentFX.lock(); }
    // "Speed of Ho Item": the speed of a found item's flight, in points per second.
    float GetItemSpeed() const { return m_itemSpeed; }
    std::shared_ptr<CScenario> GetItemFoundScenario() { return m_itemFoundScenario.lock(); }
    std::shared_ptr<CScenario> GetItemFlightScenario() { return m_itemFlightScenario.lock(); }
    bool IsItemFlyToInventory() const { return m_flyToInventory; }
    bool UsesCurvedItemFlight() const { return m_curvedFlight; }
    // A close-up of a running mini search closes: its running find
    // animations end at once, so the finds count.
    void CompleteInventoryEffects();

    // ---- The image hint
    // "Image Hint Panel" is set and a run plays without its minigame running.
    bool IsImageHintAvailable();
    // The label's pointer enter and leave reach the inventory (and nothing else).
    void ConnectLabelHintEvents(const std::shared_ptr<CWidget>& label);
    void OnHoItemLabelMouseEnter(const SEventCallInfo& info);
    void OnHoItemLabelMouseLeave(const SEventCallInfo& info);
    std::shared_ptr<CPanel> GetImageHintPanel() { return m_imageHintPanel.lock(); }
    std::shared_ptr<CPanel> GetImageHintLabelBackground() { return m_imageHintBackground.lock(); }
    float GetImageHintShowTime() const { return m_imageHintShowTime; }
    const vec2& GetImageHintPanelSize() const { return m_imageHintPanelSize; }
    const color& GetImageHintPanelColor() const { return m_imageHintPanelColour; }
    std::shared_ptr<CScenario> GetFrogElementCompletedScenario() { return m_frogCompletedScenario.lock(); }
    std::shared_ptr<CScenario> GetFrogItemFlyScenario() { return m_frogFlyScenario.lock(); }

    // ---- Overrides
    bool IsActive() override;
    bool IsBusy() const override;
    using CLogicObject::IsBusy;
    void FastForward() override;
    // The editor's clamps: the spacings to [0, 1], the minimum line spacing
    // never above the maximum (an edit of either moves the other).
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // A stored punishment count or time without a prefix is the expert pair's.
    std::shared_ptr<CClassField> FindDynamicField(const std::string& name, const std::string& prefix,
                                                  bool& wholeValue) override;
    void Update(float timeStep) override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void EnterLocation() override;
    void LeaveLocation() override;
    // A run of this visit finished and its finish took the scene's way back:
    // the scene's next run waits for the next entry.
    bool IsLeadingBack() const { return m_ledBack; }
    void NoteLeadingBack() { m_ledBack = true; }
    void Destroy() override;
    // Besides the base's pairs, the "Font" with the digits and signs of the
    // item counters.
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    // A left click (button value 1) or a tap, evaluated by the next update. A
    // click outside the logical screen (GetLogicalScreenSize) keeps the object
    // touched before; its position still counts.
    void GlobalInputOnObjectClick(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position, int button,
                                  int modifiers) override;
    void GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position) override;

private:
    // The current profile's level as stored; none without a profile.
    static std::optional<int> CurrentDifficulty();
    // Levels 2 (legacy expert) and 3 take the "Expert mode" pair; every other
    // level, and no profile, the "Advanced mode" pair.
    static bool IsExpertDifficulty(std::optional<int> difficulty);
    int PunishLimit(std::optional<int> difficulty) const;
    float PunishWindow(std::optional<int> difficulty) const;
    void UpdateTapFeedback(bool miss);
    // "Punishment FX" cloned into the inventory's scene at the last tap, played and
    // destroyed when it stops; the punishment is logged only when it shows.
    void ShowPunishmentEffect();

    // ---- Reflected fields
    bool m_mini = false;
    bool m_frog = false;
    std::string m_font = "Default";
    bool m_changeFoundColour = true;
    color m_notFoundColour{1.0f, 1.0f, 1.0f, 1.0f};
    color m_foundColour{1.0f, 0.0f, 0.0f, 1.0f};
    reference_ptr<CHierarchyObject2D> m_labelsArea;
    float m_labelHeight = 30.0f;
    int m_advancedCount = 20;
    float m_advancedTime = 0.0f;
    int m_expertCount = 10;
    float m_expertTime = 0.0f;
    float m_punishmentTime = 0.0f;
    bool m_showVisuals = true;
    bool m_useOldLogic = true;
    // A run finished in this visit and its finish leads back.
    bool m_ledBack = false;
    unsigned m_maxLabelColumns = 100;
    float m_itemNameSpacing = 0.5f;
    float m_minLineSpacing = 0.2f;
    float m_maxLineSpacing = 0.3f;
    bool m_centreLabels = false;
    reference_ptr<CScenario> m_itemFoundLabelScenario;
    reference_ptr<CScenario> m_deactivatedLabelScenario;
    reference_ptr<CScenario> m_frogCompletedScenario;
    bool m_particlesOnHitmap = false;
    reference_ptr<CScenario> m_itemFoundScenario;
    reference_ptr<CParticleEffect2D> m_flyingParticle;
    reference_ptr<CParticleEffect2D> m_itemFoundFX;
    reference_ptr<CParticleEffect2D> m_punishmentFX;
    float m_itemSpeed = 500.0f;
    bool m_flyToInventory = false;
    reference_ptr<CScenario> m_itemFlightScenario;
    bool m_curvedFlight = false;
    reference_ptr<CPanel> m_imageHintPanel;
    float m_imageHintShowTime = 1.0f;
    vec2 m_imageHintPanelSize{0.0f, 0.0f};
    color m_imageHintPanelColour{0.0f, 0.0f, 0.0f, 0.0f};
    reference_ptr<CPanel> m_imageHintBackground;
    reference_ptr<CScenario> m_frogFlyScenario;

    // ---- Run-time state
    std::shared_ptr<CHOSizeMechanics> m_sizeMechanics;
    std::shared_ptr<CHOTypeMechanics> m_typeMechanics;
    std::shared_ptr<CHOEffects> m_effects;
    std::shared_ptr<CHOItemFindLogic> m_findLogic;
    int m_missTaps = 0;
    float m_missWindowLeft = 0.0f;
    float m_punishmentLeft = 0.0f;
    std::vector<std::weak_ptr<CHOItemBase>> m_itemsToFind;
    COpenBehaviorList m_openBehaviors;
    float m_openProgress = 1.0f;
    float m_openSpeed = 1.0f;
    float m_progressSpeed = 0.0f;
    bool m_progressing = false;
    bool m_justEntered = true;
    std::weak_ptr<CHOInstance> m_current;
    std::weak_ptr<CHierarchyObject> m_tapped;
    bool m_tapPending = false;
    bool m_touchTap = false;
    vec2 m_tapPosition{0.0f, 0.0f};
};

void RegisterHOInventoryClasses();
} // namespace Tarvo
