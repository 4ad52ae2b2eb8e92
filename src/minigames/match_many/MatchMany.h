#pragma once
// The match-many board: a match-three game on 2D physics bodies, played
// inside a hidden-object scene (CHOMinigame). The hidden-object run hosts it:
// the run's start launches and resumes it, the run's stop pauses it, and when
// the run has all its items the board's win clears it, plays its "Win
// scenario" and then ends the run as skipped.
//
// CMatchManyMinigame holds, as descendants, the tiles (CMMTile, usually under
// "Tiles"), the board objects standing on them (CMMGem, CMMShield,
// CMMObstacle, CMMExplosiveItem, CMMHOPickItem, all CMMObject), an item
// generator (CMMHOItemGenerator) and a "Garbage" object for what leaves the
// board. At the start the tiles are sorted into a grid by their positions
// (rows by ascending y, columns by ascending x, 10 px tolerance; one missing
// column or row between two found ones is filled with an empty one).
//
// Play: a click on a gem whose 4-connected group of gems of one kind (one
// template) holds at least three gems destroys the group in a ripple
// (0.0025 s per pixel from the clicked gem); obstacles, explosive items and
// pick items touching the group are hit with it. A destroyed object is
// thrown off the screen (or plays its scenario or animation), the gems above
// fall (straight, or diagonally when the column is blocked), and drop-target
// tiles at the top make new random gems. An obstacle takes one hit per
// texture stage; an explosive item blasts a rectangle, a cross, a column or a
// row (0.001 s per pixel); a destroyed pick item wins one of the run's items.
// The generator fills with board time and destroyed objects and then places a
// new pick item on a free generation point; a pick item walls itself in with
// copies of the first obstacle under "Obstacles" every 5 to 6 seconds.
//
// Saved games: the tiles and objects are saved as scene objects; on a load
// with the base's "loaded_from_save" the grid, the generation points and the generator
// are rebuilt from them and the board runs on without a new set-up.
//
// Randomness comes from the engine's generator (NextRandom). Main thread only.
#include "minigames/ho_minigame/HOMinigame.h"

#include "scene/ActionLogic.h"

#include "effects/Physics2D.h"
#include "reflection/Reference.h"
#include "widgets/Button.h"
#include "widgets/Panel.h"
#include "widgets/ProgressBar.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CMatchManyMinigame;
class CMMTile;
class CMMGem;
class CMMShield;
class CMMObstacle;
class CMMHOPickItem;
class CMMHOItemGenerator;
class CMMTexture;
class CMMGhost;
class CMMPowerExplosion;
class CDropDownList;
class CParticleEffect2D;
class CScenario;
class IHoRun;

// ---- Board objects

class CMMObject : public CPhysicsObject2D
{
    TARVO_DECLARE_CLASS(CMMObject, CPhysicsObject2D)

public:
    enum EState : int
    {
        kIdle = 0,
        kDestroyPending = 1,
        kDetaching = 2,
        kDying = 3,
        kFalling = 4,
        kTransforming = 5,
    };
    enum EDestruction : int
    {
        kPhysics1 = 0,
        kPhysics2 = 1,
        kCustomScenario = 2,
        kImageAnimation = 3,
    };
    // The thrown object's forces and the screen it must leave.
    static constexpr float kGravity = 2000.0f;
    static constexpr float kThrow = 22000.0f;
    static constexpr float kScreenWidth = 1280.0f;
    static constexpr float kScreenHeight = 768.0f;
    static constexpr float kFallAcceleration = 400.0f;
    static constexpr float kSideSpeed = 200.0f;

    CMMObject();
    ~CMMObject() override;

    void OnCreate(bool loading) override;
    void OnLoad() override;
    void Update(float timeStep) override;
    void FastForward() override;
    bool IsBusy() const override;
    using CPhysicsObject2D::IsBusy;
    void SetVisible(bool visible) override;

    // The images a hit advances through: "Texture stage 0" to "3" when the
    // first is set, else the CMMTexture stages registered below the object.
    int GetTextureStageCount();
    const std::string& GetTextureStageName(int index);
    // A CMMTexture below the object registers once (by GUID).
    void AddTextureStage(const std::shared_ptr<CMMTexture>& texture);
    // A stage's "Texture" changed: the object shows its first stage's.
    void OnTextureStageChanged(const std::shared_ptr<CMMTexture>& texture);
    size_t GetTextureStageListSize() const { return m_textureStages.size(); }
    std::shared_ptr<CMMObject> GetTemplateObject();
    void SetTemplateObject(const std::shared_ptr<CMMObject>& object);
    std::shared_ptr<CMMTile> GetTile() const;
    // Starts the destruction after the delay; refused while it waits, detaches
    // or transforms.
    virtual void Destroy(float delay);
    using CPhysicsObject2D::Destroy;
    virtual void SetState(int state);
    virtual void Highlight() {}
    virtual void Unhighlight() {}
    virtual void RefreshHighlight() {}

    bool IsSettled() const;
    int GetState() const { return m_state; }
    int GetDestructionType() const { return m_destructionType; }
    void SetDestructionType(int type) { m_destructionType = type; }
    float GetDestroyDelay() const { return m_destroyDelay; }
    int GetCurrentTextureStage() const { return m_currentStage; }
    const std::string& GetDestroySound() const { return m_destroySound; }
    std::shared_ptr<CMatchManyMinigame> GetMinigame();
    // Destroys without a delay: the effect starts and the object leaves its
    // tile at once.
    void DestroyNow();
    // A body for the thrown destructions (types 0 and 1), made when the throw
    // starts: the first physics body among the children, else a new point
    // body under "bodies_dynamic".
    void EnsurePhysicsBody();

protected:
    // The base destroy step; false when the request is refused.
    bool AcceptDestroy(float delay);
    void StartDestructionEffect();
    // Tells the tile, moves the object under "Garbage"; false when it was
    // destroyed at once.
    bool Detach();
    bool FinishDetach();
    void DestroySelf();
    void CopyLookFrom(CMMObject& source);

    int m_currentStage = 0;
    int m_destructionType = kPhysics1;
    reference_ptr<CScenario> m_destroyScenario;
    reference_ptr<CScenario> m_idleScenario;
    std::string m_destructionTexture;
    reference_ptr<CHierarchyObject2D> m_ghostTarget;
    reference_ptr<CMMObject> m_templateObject;
    std::string m_ghostTexture;
    std::string m_destroySound;
    std::string m_stage0, m_stage1, m_stage2, m_stage3;
    std::string& Stage(int index);
    int m_state = kIdle;
    std::vector<std::weak_ptr<CMMTexture>> m_textureStages;

    vec2 m_fallVelocity{0.0f, 0.0f};
    std::string m_noTexture;
    std::weak_ptr<CMatchManyMinigame> m_minigame;
    float m_destroyDelay = 0.0f;
    float m_idleTimer = 0.0f;
    vec2 m_pointerAtDestruction{0.0f, 0.0f};

    friend class CMatchManyMinigame;
    friend class CMMTile;
};

class CMMShield : public CMMObject
{
    TARVO_DECLARE_CLASS(CMMShield, CMMObject)

public:
    void OnLoad() override;
};

class CMMGem : public CMMObject
{
    TARVO_DECLARE_CLASS(CMMGem, CMMObject)

public:
    static constexpr float kHighlightScale = 1.15f;

    bool IsBusy() const override;
    using CMMObject::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnLoad() override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void Click(int kind, const vec2& position) override;
    void Destroy(float delay) override;
    using CMMObject::Destroy;
    void Highlight() override;
    void Unhighlight() override;
    void RefreshHighlight() override;
    // Starts the spin-and-shrink into the template's kind; false without one.
    virtual bool TransformInto(const std::shared_ptr<CMMObject>& target);

    void StartIdleAnimation();
    void ApplyTemplate(const std::shared_ptr<CMMObject>& source);
    float GetTransformProgress() const { return m_progress; }
    bool IsHighlighted() const { return m_highlighted; }

protected:
    void OnAnimationLoop() override;

private:
    void SwitchIdleAnimation(const std::string& texture);

    float m_idleInterval = -1.0f;
    std::string m_idleAnimation;
    std::string m_idleSpecialAnimation;

    float m_gemIdleTimer = 0.0f;
    std::vector<std::weak_ptr<CMMGem>> m_highlightList;
    bool m_highlighted = false;
    std::weak_ptr<CMMObject> m_transformTarget;
    float m_progress = 0.0f;
    bool m_applied = false;
};

class CMMObstacle : public CMMObject
{
    TARVO_DECLARE_CLASS(CMMObstacle, CMMObject)

public:
    void Destroy(float delay) override;
    using CMMObject::Destroy;
};

class CMMExplosiveItem : public CMMObject
{
    TARVO_DECLARE_CLASS(CMMExplosiveItem, CMMObject)

public:
    void Destroy(float delay) override;
    using CMMObject::Destroy;
    bool HasExploded() const { return m_exploded; }

private:
    int m_explosionType = 1;
    int m_explosionSize = 1;
    reference_ptr<CParticleEffect2D> m_effect;
    bool m_exploded = false;
};

// A board object that stands in for a hidden-object item: destroyed, it wins
// one of the run's items; standing, it raises barricades.
class CMMHOPickItem : public CMMObject
{
    TARVO_DECLARE_CLASS(CMMHOPickItem, CMMObject)

public:
    void Update(float timeStep) override;
    void Destroy(float delay) override;
    using CMMObject::Destroy;
    void PlaceBarricadesNow();
    float GetBarricadeTimer() const { return m_barricadeTimer; }

private:
    float NextBarricadeTime() const;
    void RetargetPickUp(const vec2& start, const vec2& end);

    float m_barricadeTime = 5.0f;
    reference_ptr<CParticleEffect2D> m_barricadeEffect;
    reference_ptr<CScenario> m_pickUpScenario;
    float m_barricadeTimer = 0.0f;

    friend class CMMTile;
};

// A progress bar that fills with board time ("Autofill scale" a second) and
// with destroyed objects (one each); full, it asks for a new pick item.
class CMMHOItemGenerator : public CProgressBar
{
    TARVO_DECLARE_CLASS(CMMHOItemGenerator, CProgressBar)

public:
    void Update(float timeStep) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void CountDestroyedObject(const std::shared_ptr<CMMObject>& object);
    // Fill and bar value 0.
    void Empty();
    float GetFill() const { return m_fill; }
    int GetNumberToGenerate() const { return m_numberToGenerate; }

private:
    std::shared_ptr<CMatchManyMinigame> GetMinigame();
    void GenerationStep();
    void ShowProgress();

    int m_numberToGenerate = 500;
    float m_autofillScale = 2.0f;
    reference_ptr<CScenario> m_onFullScenario;
    reference_ptr<CScenario> m_progressScenario;
    reference_ptr<CScenario> m_emptyingScenario;
    float m_fill = 0.0f;
    std::weak_ptr<CMatchManyMinigame> m_minigame;
};

// ---- Texture stages and ghosts

// One image of a board object's list of texture stages, placed under the
// object or one level deeper. It registers with the object when it gets a
// parent and tells it when its "Texture" changes.
class CMMTexture : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CMMTexture, CHierarchyObject)

public:
    CMMTexture();
    ~CMMTexture() override;

    void SetParent(const std::shared_ptr<CHierarchyObject>& parent) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // The grandparent when it is a board object, else the parent when it is
    // one; empty when the parent stands at the top of its scene.
    std::shared_ptr<CMMObject> FindOwnerObject() const;
    const std::string& GetTexture() const { return m_texture; }

private:
    std::string m_texture;
};

// The picture of a destroyed board object flying in a straight line to the
// object's "Ghost target", fading in over the first tenth of a second; when
// the flight ends it hides and goes back to the board's pool.
class CMMGhost : public CPanel
{
    TARVO_DECLARE_CLASS(CMMGhost, CPanel)

public:
    static constexpr float kFadeIn = 0.1f;

    CMMGhost();
    ~CMMGhost() override;

    void OnLoad() override;
    void Update(float timeStep) override;
    void SetFlightPath(const vec2& start, const vec2& target, float duration);
    void SetFlying(int flying) { m_flying = flying; }
    bool IsFlying() const { return m_flying != 0; }
    std::shared_ptr<CMatchManyMinigame> GetMinigame();

private:
    vec2 m_start{0.0f, 0.0f};
    vec2 m_target{0.0f, 0.0f};
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    int m_flying = 0;
    std::weak_ptr<CMatchManyMinigame> m_minigame;
};

// ---- Power-up bars

// A progress bar that fills as board objects made from "Object template" are
// destroyed (one each, up to "Activation object count"). Full, it is picked
// up (a grab on desktops, a drag on touch devices), carried over the board
// and let go within 50 units of a board object: it springs home, empties,
// plays its effect and "OnUse scenario", and after "Delay to explosion" the
// board blasts the objects round the release point ("Explosion type" and
// "Explosion size") and its physics body gets one push of "Shake power". A
// release farther away is refused. While it is carried only board objects
// and power-up bars take input and the pointer is hidden; a dialog opening,
// a paused frame or a board that stops sends it home with its charge.
class CMMPowerExplosion : public CProgressBar
{
    TARVO_DECLARE_CLASS(CMMPowerExplosion, CProgressBar)

public:
    static constexpr float kDropDistance = 50.0f;
    static constexpr int kHeldDrawOrder = 60000;
    static constexpr int kCursorLayer = 8;

    CMMPowerExplosion();
    ~CMMPowerExplosion() override;

    void Update(float timeStep) override;
    void UpdateDrawOrder() override;
    // Held: the background, the fill and the foreground keep their order
    // above everything (the bar's own numbering would put the fill and the
    // foreground under the raised background).
    void ApplyDrawOrder(bool changed) override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabUpdate(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    void KeyboardKeyDown(int /*key*/) override {}
    // A bar saved while it is carried is saved at home.
    bool SaveToNode(const std::shared_ptr<IXMLNode>& node) override;
    bool SaveToStream(const std::shared_ptr<IStreamWriter>& writer, uint32_t& bytes) override;
    bool SaveToChunks(CGameSaver& saver) override;

    // A board object was destroyed: counted when it was made from "Object
    // template".
    void CountDestroyedObject(const std::shared_ptr<CMMObject>& object);
    // The object was made from "Object template" (same GUID).
    bool IsChargedBy(const std::shared_ptr<CMMObject>& object);
    // Count and bar 0, "Progress scenario" at its start.
    void ResetCharge();
    // The content function "OnOpenDialog": a carried bar goes home.
    void OnOpenDialog();
    // Back at home, no longer carried, the pointer and the input restored.
    void ReturnHome();
    // Sent home while the pointer still carries it (a dialog, a paused
    // frame, a board that stops): the pointer's grab is called off too, so
    // that the player's next click starts afresh instead of ending it.
    void SendHome();

    int GetCount() const { return m_count; }
    int GetActivationCount() const { return m_activationCount; }
    bool IsFull() const { return m_count >= m_activationCount; }
    bool IsHeld() const { return m_held; }
    bool IsExplosionPending() const { return m_explosionTimer >= 0.0f; }
    const vec2& GetHomePosition() const { return m_homePosition; }
    const vec2& GetDropPoint() const { return m_dropPoint; }
    std::shared_ptr<CMatchManyMinigame> GetMinigame();

private:
    void BeginHold();
    void ClearInputFilter();
    void PickUp();
    // False when the point is too far from every board object.
    bool Drop(const vec2& point);
    // Line the animated objects and the 2D keys of "OnUse scenario" up with
    // the board object nearest to the release point: its y, or its x.
    void AlignUseScenarioHeight();
    void AlignUseScenarioX();
    // The step both share: along y (height) or along x.
    void AlignUseScenarioAlong(bool height);
    void FireExplosion();
    void ShowCharge();
    void ConnectDialogHook();
    template <class F> bool SaveAtHome(F save);

    int m_activationCount = 50;
    int m_count = 0;
    reference_ptr<CMMObject> m_objectTemplate;
    float m_shakePower = 15000.0f;
    int m_shakeCount = 1;
    float m_shakeInterval = 0.1f;
    int m_explosionType = 0;
    int m_explosionSize = 3;
    int m_explosionMaxOffset = 3;
    reference_ptr<CParticleEffect2D> m_effect;
    bool m_centerEffect = true;
    reference_ptr<CScenario> m_onFullScenario;
    reference_ptr<CScenario> m_onUseScenario;
    reference_ptr<CScenario> m_progressScenario;
    bool m_toPointerHeight = false;
    bool m_toPointerX = false;
    float m_explosionDelay = 0.0f;

    bool m_held = false;
    vec2 m_homePosition{0.0f, 0.0f};
    vec2 m_dropPoint{0.0f, 0.0f};
    float m_explosionTimer = -1.0f;
    bool m_dialogHookConnected = false;
    bool m_dialogHookPending = true;
    std::weak_ptr<CMatchManyMinigame> m_minigame;
};

// ---- Tiles

class CMMTile : public CPanel
{
    TARVO_DECLARE_CLASS(CMMTile, CPanel)

public:
    CMMTile();
    ~CMMTile() override;

    void Update(float timeStep) override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    bool HasClickDelegate() const override;
    std::shared_ptr<IHierarchyObject> GetClickDelegate() const override;

    std::shared_ptr<CMMObject> GetCurrentGem() const;
    std::shared_ptr<CMMShield> GetCurrentShield() const;
    void DestroyShield(float delay);
    void OnObjectRemoved(const std::shared_ptr<CMMObject>& object);
    bool IsGemDropTarget() const { return m_dropTarget; }
    bool IsHoGenerationPoint() const { return m_hoGenerationPoint; }
    bool IsHoPickItemGeneratedAtStart() const { return m_hoAtStart; }
    std::shared_ptr<CMMGem> GiveGemTo(const std::shared_ptr<CMMTile>& receiver);
    void ClearTile();
    void ClearObjects();
    std::shared_ptr<CMatchManyMinigame> GetMinigame() const;
    void SetCurrentGem(const std::shared_ptr<CMMObject>& object);
    std::shared_ptr<CMMObject> GetDesignGem() const;
    // Puts a copy of the pick item template on the tile (at start: its
    // barricades at once).
    void CreateObject(const std::shared_ptr<CMMHOPickItem>& source, bool atStart);
    void CreateObstacle(const std::shared_ptr<CMMObstacle>& source);

    // Once per tile object: copies "Gem" and "Shield" onto the tile unless
    // "current gem" and "current shield" hold objects already. The board runs
    // it when it starts, so that loading a scene makes no objects.
    void SetUpContents();
    // A copy's "Destroy scenario" (custom destruction only) and "Idle
    // scenario" become its own child scenarios of those names, aimed at it.
    static void BindScenarios(CMMObject& copy, CMMObject& source);
    // A copy of a template made for this tile: the template's first picture,
    // the tile's size, centred on the tile, the template as its kind, visible.
    void PrepareCopy(CMMObject& copy, CMMObject& source) const;

private:
    void ShowPreview();
    std::shared_ptr<CMMObject> CopyDesign(const std::shared_ptr<CMMObject>& design, bool shield);
    std::shared_ptr<CMMObject> CloneOnto(const std::shared_ptr<CMMObject>& source);
    // Fresh copies of the template's scenarios under the copy, aimed at it.
    static void CloneScenarios(CMMObject& copy, CMMObject& source);

    mutable reference_ptr<CMMObject> m_gem;
    mutable reference_ptr<CMMShield> m_shield;
    mutable reference_ptr<CMMObject> m_currentGem;
    mutable reference_ptr<CMMShield> m_currentShield;
    mutable std::weak_ptr<CMatchManyMinigame> m_minigame;
    bool m_hoGenerationPoint = false;
    bool m_hoAtStart = false;
    bool m_setUpDone = false;
    bool m_dropTarget = true;
};

// ---- The minigame

class CMatchManyMinigame : public CHOMinigame
{
    TARVO_DECLARE_CLASS(CMatchManyMinigame, CHOMinigame)

public:
    using TileGrid = std::vector<std::vector<std::shared_ptr<CMMTile>>>;
    using Group = std::vector<std::shared_ptr<CMMObject>>;
    static constexpr float kGridTolerance = 10.0f;
    static constexpr float kClickRipple = 0.0025f;
    static constexpr float kBlastRipple = 0.001f;

    CMatchManyMinigame();
    ~CMatchManyMinigame() override;

    // ---- Framework
    void Update(float timeStep) override;
    void Destroy() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    bool IsActive() override { return m_boardRunning; }
    void ShowHint() override;
    void SetPaused(bool paused) override;
    bool IsMinigameBusy() const override;
    bool IsPlayable() override { return false; }
    void FinishGame() override;
    bool CanFinishHoInstance() const override { return m_isPaused || m_winDone; }
    bool IsPausedOrWon() const override { return m_isPaused || m_winDone; }
    // All the run's items are found.
    void OnHoItemsFound() override { WinGame(); }
    void StartGame() override { SetupBoard(); }
    // A framework skip leaves the board as it is.
    void AutoSolve() override {}
    bool IsHintScreenVisible() override;

    // ---- Board set-up
    void SetupBoard();
    void ClearBoard();
    bool IsBoardRunning() const { return m_boardRunning; }
    void GenerateTiles();
    static void BuildTileGrid(TileGrid& grid, const std::shared_ptr<CHierarchyObject2D>& root,
                              const std::string& className, float tolerance);
    static int FindCoordinateIndex(const std::vector<float>& list, float value, float tolerance);
    std::shared_ptr<IHierarchyObject> GetGarbage() { return m_garbage.lock(); }

    // ---- Ghosts: one hidden ghost under "Garbage" per tile holding an object
    // at the start, handed out last returned first.
    static constexpr float kGhostFlight = 0.65f;
    void FillGhostPool();
    // Rebuilds the pool from the ghosts at or under "Garbage" (after a load).
    void CollectGhosts();
    std::shared_ptr<CMMGhost> LaunchGhost(const std::shared_ptr<CMMObject>& object);
    void ReturnGhost(const std::shared_ptr<CMMGhost>& ghost);
    size_t GetGhostPoolSize() const { return m_ghostPool.size(); }

    // ---- Power-up bars at or under the board
    void CollectPowerExplosions();
    const std::vector<std::weak_ptr<CMMPowerExplosion>>& GetPowerExplosions() const { return m_powerExplosions; }
    // The global position of the object on the tile nearest to the point,
    // among the tiles holding one; false when no tile holds an object.
    bool FindNearestObjectPosition(const vec2& point, vec2& position) const;
    // The object on the tile nearest to the point among the tiles holding
    // one (the first of equals in row order); empty when none holds one.
    std::shared_ptr<CMMObject> FindNearestObject(const vec2& point) const;
    // One push of the power in a random direction on the board's physics body
    // (the last child of class "CPhysicsObject2D"); nothing without one.
    void ShakeBoard(float power);
    void FindBoardBody();

    // ---- Play
    bool IsWinScenarioPlaying() const;
    bool IsBoardPaused() const { return m_isPaused; }
    // (column, row); (-1, -1) outside the grid.
    void FindTileCell(const std::shared_ptr<CMMTile>& tile, int& column, int& row) const;
    void FindGroup(const std::shared_ptr<CMMObject>& object, Group& group) const;
    void CollectGroup(Group& group, const std::shared_ptr<CMMObject>& object, int column, int row,
                      const KELM_GUID& kind) const;
    void OnGemClicked(const std::shared_ptr<CMMGem>& gem);
    void Explode(int type, const std::shared_ptr<CMMObject>& source, int size, bool skipSource);
    void ExplodeAt(int type, const vec2& point, int size);
    std::shared_ptr<CMMGem> FillTile(const std::shared_ptr<CMMTile>& tile);
    void HandleObjectRemoved(const std::shared_ptr<CMMObject>& object);
    void PlaceStartHoItems();
    void SpawnHoPickItem();
    void CreateHoItemOnTarget();
    void PlaceBarricades(const std::shared_ptr<CMMTile>& tile);
    int CountFreeHoPoints() const;
    bool CanAddHoPickItem() const;
    int GetHoItemsLeftToFind() const;
    void PerformTransformation();
    void RefreshAllHighlights();
    void WinGame();
    void PlayWinScenario();
    void DestroyAllObjects(float duration);
    void SetPickedHoItem(bool picked) { m_pickedHoItem = picked; }
    bool HasPickedHoItem() const { return m_pickedHoItem; }
    void SetLastPickedHoTile(const std::shared_ptr<CMMTile>& tile) { m_lastPickedHoTile = tile; }

    // ---- State (tests and tools)
    const TileGrid& GetTileGrid() const { return m_tileGrid; }
    const std::vector<std::shared_ptr<CMMTile>>& GetHoGenerationPoints() const { return m_hoGenerationPoints; }
    std::shared_ptr<CMMHOItemGenerator> GetHoItemGenerator() const { return m_hoItemGenerator; }
    size_t GetGemTemplateCount() const { return m_gemTemplateList.size(); }
    bool IsWinDone() const { return m_winDone; }
    bool IsWinPending() const { return m_winPending; }
    float GetDestroySoundTimer() const { return m_destroySoundTimer; }

private:
    std::shared_ptr<CMMTile> CellTile(int column, int row) const;
    std::shared_ptr<CMMObject> CellObject(int column, int row) const;
    // Each tile of the grid copies its design objects (once per tile object).
    void SetUpTiles();
    void CollectGenerationPoints();
    void CollectGenerator();
    static bool Playing(const reference_ptr<CScenario>& scenario);

    // ---- Reflected
    int m_columnsCount = 30;
    int m_rowsCount = 15;
    float m_tileSize = 25.0f;
    bool m_generateTiles = false;
    std::string m_generationTexture = "tile_template.png";
    reference_ptr<IHierarchyObject> m_gemTemplates;
    reference_ptr<IHierarchyObject> m_garbage;
    reference_ptr<IHierarchyObject> m_obstacles;
    reference_ptr<CMMHOPickItem> m_hoItemTemplate;
    reference_ptr<CScenario> m_hoCreateScenario;
    mutable reference_ptr<CScenario> m_activateScenario;
    mutable reference_ptr<CScenario> m_deactivateScenario;
    mutable reference_ptr<CScenario> m_winScenario;
    bool m_disableBarricades = false;
    std::string m_ghostTexture;
    bool m_isPaused = false;
    float m_destroySoundInterval = 0.1f;
    float m_destroyTime = 3.0f;
    bool m_destroyGemsAtEnd = false;
    reference_ptr<CWidget> m_hintScreen;
    int m_maxHoPickItems = 0;

    // ---- Run-time
    TileGrid m_tileGrid;
    std::vector<std::shared_ptr<CMMTile>> m_hoGenerationPoints;
    std::shared_ptr<CMMHOItemGenerator> m_hoItemGenerator;
    std::vector<std::weak_ptr<CMMGem>> m_gemTemplateList;
    std::vector<std::weak_ptr<CMMGhost>> m_ghostPool;
    std::vector<std::weak_ptr<CMMPowerExplosion>> m_powerExplosions;
    reference_ptr<CPhysicsObject2D> m_boardBody;
    bool m_boardRunning = false;
    bool m_winDone = false;
    bool m_winPending = false;
    bool m_pickedHoItem = false;
    float m_destroySoundTimer = 0.0f;
    bool m_hoItemPending = false;
    std::weak_ptr<CMMTile> m_hoItemTargetTile;
    std::weak_ptr<CMMTile> m_lastCreatedHoTile;
    std::weak_ptr<CMMTile> m_lastPickedHoTile;
};

// ---- Content around the board

// Holds when the gem on "Target tile" belongs to a group of at least three
// gems of its kind (special objects in the group do not count). Without a
// tile or a board it does not hold (so its reversed form does).
class CMMIsTileInGroupCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CMMIsTileInGroupCondition, CCondition)

public:
    bool CheckCondition() override;

private:
    reference_ptr<CMMTile> m_targetTile;
};

// Turns a third of the board's settled gems into one kind (the board's
// "PerformTransformation") on a left click or a touch; with no board or
// several in its scene it does nothing. While a hidden-object scene is played
// it shows exactly while the minigame of the current hidden-object run is not
// busy; it takes the run and its minigame when first needed and forgets both
// on every location change.
class CMMShuffleButton : public CButton
{
    TARVO_DECLARE_CLASS(CMMShuffleButton, CButton)

public:
    void Update(float timeStep) override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void Click(int kind, const vec2& position) override;
    // The scene's only match-many board, or empty.
    std::shared_ptr<CMatchManyMinigame> FindBoard() const;
    bool IsShuffleEnabled() const { return m_shuffleEnabled; }

private:
    bool m_shuffleEnabled = false;
    std::weak_ptr<IHoRun> m_run;
    std::weak_ptr<IMinigame> m_runMinigame;
};

// Starts, pauses and resumes the minigame of the current hidden-object run
// on a left click: its linked hidden-object minigame when it has one (shown:
// paused; started: resumed; else started), otherwise the minigame it hosts.
// It fires "OnMinigameDeactivated" after a pause and "OnMinigameActivated"
// after a start or resume. It shows while the run has a minigame to offer:
// a hosted one, or a linked one that is shown or started.
class CMMLaunchButton : public CButton
{
    TARVO_DECLARE_CLASS(CMMLaunchButton, CButton)

public:
    void Update(float timeStep) override;
    void Click(int kind, const vec2& position) override;
};

// The only match-many board in the object's hierarchy, or empty (none or
// several).
std::shared_ptr<CMatchManyMinigame> FindOnlyMatchMany(const CHierarchyObject& from);

// The editor's names of the enumerations: "Destruction type" "PHYSICS1",
// "PHYSICS2", "CUSTOM_SCENARIO", "IMAGE_ANIMATION"; "Explosion type"
// "RECTANGLE", "CROSS", "HORIZONTAL", "VERTICAL"; "Unknown" for any other
// value. The lists offer the four values with those names, in value order
// (null when no list can be made).
std::string GetMMDestructionTypeText(int type);
std::string GetMMExplosionTypeText(int type);
std::shared_ptr<CDropDownList> CreateMMDestructionTypeList();
std::shared_ptr<CDropDownList> CreateMMExplosionTypeList();

// The minigame, and (at their own place in the library's table) the tiles,
// board objects and generator.
void RegisterMatchManyClasses();
void RegisterMatchManyBoardClasses();
} // namespace Tarvo
