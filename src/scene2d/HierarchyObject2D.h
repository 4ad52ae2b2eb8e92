#pragma once
// CHierarchyObject2D: the base of every scene object that has a place on the
// screen (widgets, panels, game objects, minigame pieces).
//
// Transform. Each object has a rectangle frame (origin at the upper left
// corner, x right up to the width, y down up to the height) and a pivot frame
// (the same axes, origin at the pivot). The position is where the pivot lies in
// the pivot frame of the nearest 2D ancestor. Points are row vectors (p x M);
// the world matrix maps the rectangle frame to global coordinates:
//     World = T(-pivot) x S(scale) x R(rotation) x T(position + parent pivot) x ParentTransform
// ParentTransform is the nearest 2D ancestor's world matrix, or, without one,
// the world matrix of the nearest CBaseScene2D above, or the identity.
//
// Caches. The world matrix, global rotation, global position and global colour
// are cached, each with a stale flag. Whenever a flag is clear its cache equals
// a fresh computation: every change of an own member, of a 2D ancestor, of the
// nearest 2D ancestor itself or of a scene's transform marks every cache it
// reaches stale (a walk that only sets flags), and each cache is rebuilt on its
// next use or in the per-frame Update / UpdateDrawOrder. Conversions from
// global coordinates invert a matrix on every call; a singular matrix (a zero
// scale anywhere up the chain) inverts to the zero matrix, so such points
// convert to (0, 0) and IsPointInside answers false.
//
// Colour. The own colour always tints the object; it reaches 2D descendants
// only through ancestors with "Force Color" set. Global colour = inherited
// colour x own colour, pushed to the drawables when rebuilt.
//
// Drawables. The object owns its drawables (AddImage2D and the other creators,
// made by the core's renderer) and registers them with the graphics scene of
// its parent scene (CBaseScene2D). A graphics scene holds its drawables weakly,
// and the object also takes a removed drawable out of its graphics scene, so a
// drawable lives exactly as long as the object (or a caller) keeps it: after a
// hierarchy is finalized no drawable it made is left. Draw order: the
// hierarchy's render pass sets the renderer's counter to 1 and calls
// UpdateDrawOrder on the root; each 2D object takes a number, then its
// drawables each take one, then its children follow (pre-order).
//
// Missing services: without an engine core or renderer the creators return
// empty and the draw-order pass leaves the numbers alone; without a hierarchy
// the object behaves as in a hierarchy that is not finalizing and has not
// loaded its resources.
//
// Main thread only, except the locale-refresh registry, which is locked.
#include "scene/VisibleObject.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Tarvo
{
class CBaseScene2D;
class CClassField;
class CObject2DFlight;
class CTriggerDef;
class IGfxAnimatedCustom2D;
class IGfxCustom2D;
class IGfxImage2D;
class IGfxObject;
class IGfxObject2D;
class IGfxParticleEmitter2D;
class IGfxScene2D;
class IGfxText2D;
class IGfxWideImage2D;
class IHelper2D;

class CHierarchyObject2D : public CVisibleObject
{
    TARVO_DECLARE_CLASS(CHierarchyObject2D, CVisibleObject)

public:
    // Bits of the object-flags word.
    static constexpr uint32_t kPivotInCenterFlag = 2; // "Pivot In Center"
    static constexpr uint32_t kForceColorFlag = 4;    // "Force Color"

    // Hit codes of HitTestHelpers (a helper answers 0..9 or 12).
    static constexpr int kHitInside = 10;
    static constexpr int kHitNothing = 12;

    // Helper types that AddHelper makes.
    enum HelperType : unsigned
    {
        kBoundingRectangle = 4,
        kGizmo = 5,
        kIcon = 6,
        kPivot = 7,
        kCross = 8,
        kCustomLine = 9,
    };
    // Helper kinds (map keys) the object itself gives a meaning.
    static constexpr int kBoundsHelperKind = 1; // bounding rectangles sized to the object / active area
    static constexpr int kGizmoHelperKind = 3;  // gizmos sized to the object; asked second by HitTestHelpers
    static constexpr int kFirstHitHelperKind = 4; // asked first by HitTestHelpers
    // True when the hierarchy is an editing one and the current core's
    // configuration has editor helpers on ("Helpers.Enabled", cached).
    static bool ShowsEditorHelpers(const std::shared_ptr<IHierarchy>& hierarchy);

    CHierarchyObject2D();
    ~CHierarchyObject2D() override;

    // The shared pointer to this object (empty before the creator made it shared).
    std::shared_ptr<CHierarchyObject2D> GetSelf() const;
    CHierarchyObject2D* AsObject2D() override { return this; }
    const CHierarchyObject2D* AsObject2D() const override { return this; }

    // ---- Transform members (stores raise the field's property change when the value differs)
    virtual const vec2& GetPosition() const { return m_position; }
    virtual const vec2& GetPivot() const { return m_pivot; }
    virtual float GetRotation() const { return m_rotation; }
    virtual const vec2& GetScale() const { return m_scale; }
    // Labels override the size getters; the corner and inside tests read the members.
    virtual float GetWidth() const { return m_width; }
    virtual float GetHeight() const { return m_height; }
    // Store; the world matrix and global position go stale (here and below).
    virtual void SetPosition(const vec2& position);
    // Store only: the "Pivot" reaction moves the object so that its content
    // keeps its place (with "Pivot In Center", the object moves by the
    // requested offset and the pivot returns to the middle).
    virtual void SetPivot(const vec2& pivot);
    // Store; the world matrix and global rotation go stale (and below).
    virtual void SetRotation(float rotation);
    // Store; the world matrix goes stale (and below).
    virtual void SetScale(const vec2& scale);
    // Store only (the world matrix does not depend on the size); with "Pivot
    // In Center" the pivot follows the middle, keeping the upper left corner.
    virtual void SetHeight(float height);
    virtual void SetWidth(float width);
    // Sets or clears "Pivot In Center" (notified when it changes); once set,
    // the pivot moves to the middle while the rectangle keeps its place.
    virtual void SetCenterPivot(bool on);
    bool IsCenterPivot() const { return (m_objectFlags & kPivotInCenterFlag) != 0; }

    // ---- Parent values: from the nearest 2D ancestor, else the defaults
    // (identity or the CBaseScene2D's matrix, (0, 0), 0, (1, 1), white).
    virtual float GetParentGlobalRotation() const;
    virtual const vec2& GetParentGlobalPosition() const;
    // The ancestor's inherited colour (what its 2D children receive).
    virtual color& GetParentGlobalColor(color& out) const;
    virtual float GetParentRotation() const;
    virtual const vec2& GetParentPosition() const;
    virtual vec2& GetParentScale(vec2& out) const;
    virtual const matrix4& GetParentTransform() const;
    const vec2& GetParentPivot() const;
    // The nearest 2D ancestor (cached; empty when none or gone).
    std::shared_ptr<CHierarchyObject2D> GetParent2D() const { return m_parent2D.lock(); }

    // ---- Global values (rebuilt when stale)
    // The world matrix: rectangle frame to global coordinates.
    const matrix4& GetGlobalTransform() const override;
    // Where the pivot lies on the screen.
    virtual const vec2& GetGlobalPosition() const;
    // The sum of the rotations up the 2D chain (a mirroring scale is ignored).
    virtual float GetGlobalRotation() const;
    virtual const color& GetGlobalColor() const;
    // What this object passes to its 2D children: with "Force Color" the
    // ancestor's inherited colour times the own colour, else the ancestor's.
    color GetInheritedColor() const;

    // ---- Moves in global terms
    // Moves so that the pivot lands on the global point.
    virtual void SetGlobalPosition(const vec2& position);
    virtual void SetGlobalRotation(float rotation);
    // A move that keeps the global position reads and restores the pivot's place.
    bool QueryGlobalPosition(vec2& out) const override
    {
        out = GetGlobalPosition();
        return true;
    }
    void PlaceAtGlobalPosition(const vec2& position) override { SetGlobalPosition(position); }
    virtual void MoveBy(const vec2& offset);    // SetPosition(position + offset)
    virtual void RotateBy(float angle);         // SetRotation(rotation + angle)
    virtual void MovePivotBy(const vec2& offset); // SetPivot(pivot + offset)
    // A global offset, converted into the parent frame.
    virtual void MoveByGlobalOffset(const vec2& offset);
    virtual void RotateByGlobalAngle(float angle);
    // "Pivot In Center": moves the object; else moves the pivot by the offset in local terms.
    virtual void MovePivotByGlobalOffset(const vec2& offset);

    // ---- Conversions (each returns out). fromCorner: the rectangle frame,
    // else the pivot frame. Local: this object's frames; Parent: the frame
    // of the nearest 2D ancestor (its pivot frame when fromCorner is false).
    virtual vec2& GlobalToLocal(vec2& out, const vec2& in, bool fromCorner) const;
    virtual vec2& GlobalToLocalVector(vec2& out, const vec2& in) const;
    virtual vec2& LocalToGlobal(vec2& out, const vec2& in, bool fromCorner) const;
    virtual vec2& LocalToGlobalVector(vec2& out, const vec2& in) const;
    virtual vec2& ParentToLocal(vec2& out, const vec2& in, bool fromCorner) const;
    virtual vec2& ParentToLocalVector(vec2& out, const vec2& in) const;
    virtual vec2& LocalToParent(vec2& out, const vec2& in, bool fromCorner) const;
    virtual vec2& LocalToParentVector(vec2& out, const vec2& in) const;

    // Resizes as if the handle (0 upper left, then anticlockwise round the
    // rectangle: 1 left edge, 2 lower left, 3 lower edge, 4 lower right, 5
    // right edge, 6 upper right, 7 upper edge) were dragged by the global
    // delta, keeping the opposite side in place. Sizes below the float epsilon
    // become 0. Other handles do nothing.
    virtual void ResizeWithAnchor(vec2 globalDelta, int handle);

    // ---- Corners and hit tests (the width and height members)
    // Upper left, upper right, lower left, lower right in global coordinates; returns out.
    virtual vec2* GetGlobalCorners(vec2 out[4]) const;
    // The same corners in the pivot frame (corner + pivot); returns out.
    virtual vec2* GetLocalCorners(vec2 out[4]) const;
    // Strictly inside the rectangle (every edge is outside).
    bool IsPointInside(const vec2& point) const override;
    bool IsPointInside(float x, float y) const override;
    // Corner test: allCorners, every corner of other lies inside this object
    // (left and upper edges inside); else any corner of other inside this
    // object, or any corner of this one strictly inside other (through its
    // size getters). Crossing bars without a corner inside do not overlap.
    // False for an empty other.
    virtual bool OverlapsObject(const std::shared_ptr<CHierarchyObject2D>& other, bool allCorners) const;

    // ---- Nearest 2D ancestor and invalidation
    // Finds the nearest 2D ancestor again; when it changed, every cache of this
    // subtree goes stale.
    virtual void UpdateParent2D();
    std::shared_ptr<CHierarchyObject2D> FindParent2D() const;
    // World matrix, rotation and position flags of this object and every 2D
    // object below it (the walk passes through plain objects).
    void InvalidateGlobalTransform();
    void InvalidateGlobalPosition();
    void InvalidateGlobalRotation();
    void InvalidateGlobalColor();
    // Finds the nearest 2D ancestor again and marks every cache stale here,
    // then InvalidateTransform on each child (a moved object and a scene whose
    // mapping changed call it, so the whole subtree follows).
    void InvalidateTransform() override;
    void OnParentMoved() override;
    // Appends the 2D objects of the subtree below from (not from itself) in
    // pre-order, passing through plain objects.
    static void CollectChildren2D(const CHierarchyObject& from, std::vector<std::shared_ptr<CHierarchyObject2D>>& out);
    // Appends from itself when it is 2D, then the 2D objects below it, in pre-order.
    static void CollectSubtree2D(const std::shared_ptr<CHierarchyObject>& from,
                                 std::vector<std::shared_ptr<CHierarchyObject2D>>& out);
    // The nearest CBaseScene2D above the object (not the object itself).
    static std::shared_ptr<CBaseScene2D> FindParentScene(const CHierarchyObject& object);
    std::shared_ptr<CBaseScene2D> GetParentScene() const { return FindParentScene(*this); }

    // ---- Colour
    virtual const color& GetColor() const { return m_color; }
    // Stores the own colour (notified when it differs); the global colour of
    // this object and every 2D object below goes stale in any case.
    virtual void SetColor(const color& value);
    // The own colour with another alpha.
    virtual void SetAlpha(float alpha);
    // Sets or clears "Force Color" (notified when it changes).
    virtual void SetEnforceColor(bool on);
    bool IsEnforceColor() const { return (m_objectFlags & kForceColorFlag) != 0; }
    // Every drawable takes the global colour.
    virtual void ApplyColorToGfx();

    // ---- Drawables. Each creator: empty without core or renderer; otherwise
    // the renderer's new drawable with this object as parent and the draw
    // priority, appended, added to the parent scene's graphics scene, and
    // loaded at once when the hierarchy has loaded its resources.
    std::shared_ptr<IGfxImage2D> AddImage2D();
    std::shared_ptr<IGfxText2D> AddText2D();
    std::shared_ptr<IGfxCustom2D> AddCustom2D();
    std::shared_ptr<IGfxParticleEmitter2D> AddParticleEmitter2D();
    std::shared_ptr<IGfxAnimatedCustom2D> AddAnimatedCustom2D();
    std::shared_ptr<IGfxWideImage2D> AddWideImage2D();
    // 0 image, 1 text, 2 custom, 3 particle emitter; other types: the base refusal.
    std::shared_ptr<IGfxObject> AddGfx(unsigned type) override;
    // RemoveImage2D of the drawable when it is a 2D drawable.
    void RemoveGfx(const std::shared_ptr<IGfxObject>& gfx) override;
    // Takes the first entry of the drawable out of the list and out of the
    // graphics scene; nothing while the hierarchy is finalizing.
    void RemoveImage2D(const std::shared_ptr<IGfxObject2D>& gfx);
    // Takes the drawables out of the list and out of the graphics scene in one
    // pass over each (RemoveImage2D of each walks both: a board of 16,384
    // fields took a quarter of a second), and empties the given list; the
    // scene drops the entries of those no one holds any longer in one purge.
    // Nothing but the emptying while the hierarchy is finalizing.
    void RemoveImages2D(std::vector<std::shared_ptr<IGfxImage2D>>& images);
    // Moves the drawable to the front of the list, so that it takes the first
    // draw-order number after the object's and draws beneath the others;
    // nothing for one the object does not hold.
    void MoveGfxToFront(const std::shared_ptr<IGfxObject2D>& gfx);
    // Detaches every drawable and helper (unless finalizing) and empties the list.
    void RemoveAllGfx() override;
    // Moves drawables and helpers from the current graphics scene to this
    // one (nothing at all when it is the same, empty counting as the same),
    // then the children when recursive.
    void AttachGfxTo(const std::shared_ptr<IGfxScene2D>& scene, bool recursive) override;
    std::shared_ptr<IGfxScene2D> GetGfxScene() const { return m_gfxScene.lock(); }
    size_t GetGfxCount() const { return m_gfx.size(); }
    // Empty for an index out of range.
    std::shared_ptr<IGfxObject2D> GetGfx(size_t index) const;
    // Every drawable shows exactly when the object is effectively visible.
    void UpdateVisibility() override;

    // ---- Draw order and priority
    // The draw-order pass: a number for the object, then for each drawable,
    // caches rebuilt when stale, then the children. Without a core or
    // renderer the numbers are left alone (the children still run).
    void UpdateDrawOrder() override;
    // Stores the number and renumbers the drawables when it differs.
    virtual void SetDrawOrder(int order);
    virtual int GetDrawOrder() const { return m_drawOrder; }
    // Each drawable takes a fresh number from the renderer's counter.
    virtual void ApplyDrawOrder(bool changed);
    // Stores the priority (7 for a new object) and gives it to every drawable
    // (which keeps the low 4 bits).
    virtual void SetDrawPriority(int priority);
    int GetDrawPriority() const { return m_drawPriority; }
    // SetDrawPriority on this object and every 2D object below it, pre-order.
    virtual void SetDrawPriorityRecursive(int priority);

    // ---- Lifecycle
    // The base form, then every drawable takes this object as parent.
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // The visible object's form, then the subtree's drawables and helpers join
    // the parent scene's graphics scene (when there is a parent scene), then
    // the nearest 2D ancestor is found again.
    void SetParent(const std::shared_ptr<CHierarchyObject>& parent) override;
    // Flight, stale world matrix and colour, every drawable's Update, then the children.
    void Update(float timeStep) override;
    // Loads every drawable and sizes the helpers (the hierarchy visits every
    // object itself, so children are not called).
    void LoadResources() override;
    void UnloadResources() override;
    // Drops drawables and helpers (detaching them from the graphics scene
    // unless the hierarchy is finalizing), then the base form.
    void Destroy() override;
    // Pushes the visibility to the drawables, records the loaded pivot and
    // marks the caches stale (loading writes the members directly).
    void OnLoad() override;
    // Reactions to the 2D fields; other fields go to the visible object's form.
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    // ---- Editor helpers, filed by kind (ascending), each kind in order of addition.
    // Types 4..9 (HelperType) make the helper, give it this object as owner and
    // state 0, file it under kind and register it with the object's graphics
    // scene; other types: the base refusal.
    std::shared_ptr<IHelper2D> AddHelper(int kind, unsigned type) override;
    using CHierarchyObject::GetHelper;
    using CHierarchyObject::GetHelperCount;
    // Asking for a kind files an empty entry for it.
    unsigned GetHelperCount(int kind) override;
    // Empty for an index at or above the count.
    std::shared_ptr<IHelper2D> GetHelper(int kind, unsigned index) override;
    // Files the helper under toKind when fromKind holds it; nothing otherwise.
    void MoveHelperToKind(const std::shared_ptr<IHelper2D>& helper, int fromKind, int toKind);
    // The first helper of kind 4, then of kind 3 (an answer other than 12 is
    // returned); then 10 strictly inside the rectangle, else 12.
    virtual int HitTestHelpers(const vec2& point);
    // SetState(value) on every helper of the kind.
    virtual void SetHelpersState(int kind, int value);
    // Every helper follows the object's global rotation, transform and pivot.
    virtual void UpdateHelpers();
    // Sizes the gizmos and bounding rectangles to the object (a widget's
    // bounding rectangles to its active area outside editor hierarchies).
    void InitializeHelpers();

    // ---- Flights
    // Starts a flight (a plain CObject2DFlight when flight is empty) from start
    // to end: mode 0 lasts value seconds, mode 1 moves at value pixels per
    // second; global: positions are global. A flight already running is
    // dropped without finishing. A flight that cannot start leaves none.
    void StartFlight(const vec2& start, const vec2& end, float value, bool global, int mode,
                     std::shared_ptr<CObject2DFlight> flight = nullptr);
    bool IsFlying() const;
    std::shared_ptr<CObject2DFlight> GetFlight() const { return m_flight; }
    // True while flying (then the base answer).
    bool IsBusy() const override;
    using CHierarchyObject::IsBusy;
    // Finishes a running flight at once (lands on the end, announces it).
    void FastForward() override;
    // Called by the flight when it ends: fires "OnFlightFinished", then OnFlightFinished.
    void FlightFinished();
    // Hook for subclasses; empty here.
    virtual void OnFlightFinished() {}
    // A flying object is saved where its flight ends: a flight cut by a save
    // has landed at the load.
    bool SaveToNode(const std::shared_ptr<IXMLNode>& node) override;
    bool SaveToStream(const std::shared_ptr<IStreamWriter>& writer, uint32_t& bytes) override;
    bool SaveToChunks(CGameSaver& saver) override;

    // ---- Widgets and picking
    // True: plain 2D objects are not widgets (CWidget asks the input service's
    // active-widgets filter).
    bool IsAllowedByWidgetsFilter() override;

    // ---- Localised texts
    // Enters the object in the process-wide locale-refresh registry (once);
    // its entry goes when the object does.
    void RegisterForLocaleRefresh();
    // RefreshLocalizedTexts on every live registered object.
    static void RefreshLocalizedObjects();
    // Hook for classes that show localised texts; empty here.
    virtual void RefreshLocalizedTexts() {}
    // Registered entries: one for each registered object that still exists.
    static size_t GetLocaleRefreshCount();

    // ---- Reflected fields and the event (set when the class registers)
    static CStaticFieldRef s_positionField;
    static CStaticFieldRef s_pivotField;
    static CStaticFieldRef s_scaleField;
    static CStaticFieldRef s_rotationField;
    static CStaticFieldRef s_widthField;
    static CStaticFieldRef s_heightField;
    static CStaticFieldRef s_colorField;
    static CStaticFieldRef s_forceColorField;
    static CStaticFieldRef s_pivotInCenterField;
    static std::weak_ptr<CTriggerDef> s_onFlightFinished;

protected:
    // Stores: write and notify only when a component differs (exact comparison).
    void _SetPosition(const vec2& value);
    void _SetPivot(const vec2& value);
    void _SetRotation(float value);
    void _SetScale(const vec2& value);
    void _SetWidth(float value);
    void _SetHeight(float value);
    void _SetColor(const color& value);

    // Rebuilds (each clears its flag).
    void RebuildGlobalTransform() const;
    void RebuildGlobalPosition() const;
    void RebuildGlobalRotation() const;
    void RebuildGlobalColor() const;

    bool IsWorldStale() const { return m_staleWorld; }
    bool IsColorStale() const { return m_staleColor; }

private:
    template <class F> bool SaveLanded(F save);
    enum StaleFlag : uint8_t
    {
        kStaleWorld = 1,
        kStaleRotation = 2,
        kStalePosition = 4,
        kStaleColor = 8,
    };
    // The nearest 2D ancestor while it lives, without a lock (main thread:
    // nothing between the test and the use can let it go).
    const CHierarchyObject2D* LiveParent2D() const { return m_parent2D.expired() ? nullptr : m_parent2DObject; }
    void SetParent2D(const std::shared_ptr<CHierarchyObject2D>& parent);
    // Sets the flags here and on every 2D object below.
    void MarkStale(uint8_t flags);
    void SetStale(uint8_t flags);
    // Every one of the flags is set.
    bool HasStale(uint8_t flags) const;
    // Puts the pivot in the middle with the rectangle in place.
    void CenterPivotKeepingPlace();
    // Sizes the helpers of the bounds and gizmo kinds after a size change.
    void ResizeHelpers();
    // The bounding rectangle's position and size for this object.
    void GetBoundsHelperRect(vec2& position, vec2& size);
    // The common steps of the creators.
    void AdoptGfx(const std::shared_ptr<IGfxObject2D>& gfx, bool checkParent);
    // The owning hierarchy is finalizing (false without a hierarchy).
    bool IsHierarchyFinalizing() const;
    std::vector<std::shared_ptr<IHelper2D>>& HelpersOfKind(int kind);

    // What every frame reads of every object (the update and the draw-order
    // pass) comes first, next to the children the base class ends with, so
    // that a frame touches few cache lines of each object.
    mutable bool m_staleWorld = true;
    mutable bool m_staleRotation = true;
    mutable bool m_stalePosition = true;
    mutable bool m_staleColor = true;
    int m_drawOrder = 0;
    std::vector<std::shared_ptr<IGfxObject2D>> m_gfx;
    std::shared_ptr<CObject2DFlight> m_flight;

    vec2 m_position{0.0f, 0.0f};
    float m_rotation = 0.0f;
    vec2 m_pivot{0.0f, 0.0f};
    vec2 m_scale{1.0f, 1.0f};
    float m_width = 100.0f;
    float m_height = 100.0f;
    color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    mutable vec2 m_globalPosition{0.0f, 0.0f};
    mutable float m_globalRotation = 0.0f;
    mutable color m_globalColor{1.0f, 1.0f, 1.0f, 1.0f};
    vec2 m_lastPivot{0.0f, 0.0f};
    // The parent global position read from a scene's matrix.
    mutable vec2 m_sceneOrigin{0.0f, 0.0f};
    std::weak_ptr<CHierarchyObject2D> m_parent2D;
    // The object m_parent2D names, set with it: read while m_parent2D has not
    // expired, so the per-frame reads of the parent take no lock.
    CHierarchyObject2D* m_parent2DObject = nullptr;
    mutable matrix4 m_world;
    // What m_world was last built from in full: the parent, the stamp its
    // matrix had then (0: built from no 2D parent), the rotation and scale.
    // Each build of m_world takes a stamp of its own.
    mutable uint64_t m_worldStamp = 0;
    mutable uint64_t m_worldParentStamp = 0;
    mutable const CHierarchyObject2D* m_worldParent = nullptr;
    mutable float m_worldRotation = 0.0f;
    mutable vec2 m_worldScale{1.0f, 1.0f};

    std::map<int, std::vector<std::shared_ptr<IHelper2D>>> m_helpers;
    int m_drawPriority = 7;
    // Entered in the locale-refresh registry (the destructor takes it out).
    bool m_localeRegistered = false;
    std::weak_ptr<IGfxScene2D> m_gfxScene;
};
} // namespace Tarvo
