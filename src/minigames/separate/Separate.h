#pragma once
// The separate puzzle: round pictures that drift into clumps are dragged
// apart until none touches another.
//
// CSeparateMGGroupingObject: an attractor. A floating object at distance d
// feels "Attraction Strength" / d; it drifts towards the strongest pull at
// the minigame's "Float Speed" (an object lying on an attractor stays).
//
// CSeparateMGGameArea: the circle ("Radius" around the object's global
// position) that holds every floating object's circle; an object outside is
// pulled straight back towards the centre until it touches the rim inside.
//
// CSeparateMGFloatingObject: a piece of "Radius". While its minigame plays it
// takes drags: a dragged object travels towards the pointer at "User Drag
// Speed" instead of drifting. It shows its pictures through two children the
// start makes, "GroupedFader" and "SeparatedFader": while its circle overlaps
// no other floating object's (touching counts as apart) it cross-fades to the
// separated picture, and when that has fully faded in it counts as
// separated; overlapping again reverses the fade and the mark.
//
// CSeparateMinigame: at the start it heaps every floating object on an
// attractor drawn at random (on it, or up to 19 units towards smaller x and
// y); when every object is separated it plays "Separated Scenario" forward
// from where it stands and finishes when that ends (at once without one); an
// object lost again plays the scenario backward, and its end at time 0
// finishes nothing. A skip finishes and runs the scenario to its end; a reset
// heaps the objects again. With no attractor the objects stay where they lie.
//
// In an editing hierarchy each floating object and the game area draw their
// "Radius" as a green circle, each grouping object ten times its "Attraction
// Strength" as a red one, round the object's local origin (the top-left
// corner of its rectangle).
//
// A loaded game that is playing, and a launch after a stop, bind every
// floating object again and keep the fader children it already has.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CScenario;
class CSeparateMinigame;

class CSeparateMGGroupingObject : public CPanel
{
    TARVO_DECLARE_CLASS(CSeparateMGGroupingObject, CPanel)

public:
    CSeparateMGGroupingObject();
    ~CSeparateMGGroupingObject() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CSeparateMGGroupingObject> GetSelf();

    float GetAttractionStrength() const { return m_attractionStrength; }
    void OnCreate(bool loading) override;
    void UpdateDrawOrder() override;

private:
    float m_attractionStrength = 1.0f;
};

class CSeparateMGGameArea : public CPanel
{
    TARVO_DECLARE_CLASS(CSeparateMGGameArea, CPanel)

public:
    CSeparateMGGameArea();
    ~CSeparateMGGameArea() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CSeparateMGGameArea> GetSelf();

    float GetRadius() const { return m_radius; }
    // The circle of radius r around (x, y) lies inside (the rim counts).
    bool Contains(float x, float y, float r) const;
    void OnCreate(bool loading) override;
    void UpdateDrawOrder() override;

private:
    float m_radius = 100.0f;
};

class CSeparateMGFloatingObject : public CPanel
{
    TARVO_DECLARE_CLASS(CSeparateMGFloatingObject, CPanel)

public:
    CSeparateMGFloatingObject();
    ~CSeparateMGFloatingObject() override;

    float GetRadius() const { return m_radius; }
    bool IsSeparated() const { return m_separated; }
    bool IsFadingToSeparated() const { return m_fadingToSeparated; }
    bool IsDragging() const { return m_dragging; }
    float GetDragSpeed() const { return m_dragSpeed; }
    const std::string& GetSeparatedTexture() const { return m_separatedTexture; }
    const std::string& GetGroupedTexture() const { return m_groupedTexture; }
    std::shared_ptr<CPanel> GetSeparatedFader() const { return m_separatedFader; }
    std::shared_ptr<CPanel> GetGroupedFader() const { return m_groupedFader; }
    std::shared_ptr<CSeparateMinigame> GetMinigame() const { return m_minigame.lock(); }
    void SetMinigame(const std::shared_ptr<CSeparateMinigame>& minigame) { m_minigame = minigame; }
    void SetDragSpeed(float speed) { m_dragSpeed = speed; }
    // The seconds of the cross-fade between the two pictures (1 unless set).
    void SetFadeTime(float seconds) { m_fadeTime = seconds; }
    void SetSeparatedFader(const std::shared_ptr<CPanel>& fader) { m_separatedFader = fader; }
    void SetGroupedFader(const std::shared_ptr<CPanel>& fader) { m_groupedFader = fader; }
    std::shared_ptr<CSeparateMGFloatingObject> GetSelf();

    // Registered: the separated picture has fully faded in.
    void Separated();

    void Update(float timeStep) override;
    void UpdateDrawOrder() override;
    void OnCreate(bool loading) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    void Move(CSeparateMinigame& owner, float timeStep);
    // Towards the separated picture or back to the grouped one.
    void CrossFade(bool toSeparated);

    float m_radius = 50.0f;
    bool m_dragging = false;
    float m_fadeTime = 1.0f;
    std::string m_separatedTexture;
    std::string m_groupedTexture;
    std::weak_ptr<CSeparateMinigame> m_minigame;
    std::shared_ptr<CPanel> m_groupedFader;
    std::shared_ptr<CPanel> m_separatedFader;
    bool m_fadingToSeparated = false;
    bool m_separated = false;
    vec2 m_dragDirection;
    vec2 m_dragTarget;
    float m_dragSpeed = 0.0f;
};

class CSeparateMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CSeparateMinigame, CBaseMinigame)

public:
    CSeparateMinigame();
    ~CSeparateMinigame() override;

    // Registered: the separated scenario reached an end.
    void ScenarioFinished(const SEventCallInfo& info);

    // Every floating object on a random attractor, then inside the area.
    void ScatterFloatingObjects();
    // From the point to the attractor that pulls it most; (0, 0) for none.
    vec2 GetAttractionDirection(float x, float y);
    // One drift step of dt seconds further.
    vec2 GetFloatPosition(const vec2& position, float dt);
    void KeepInsideArea(const std::shared_ptr<CSeparateMGFloatingObject>& object);
    bool IsApartFromOthers(const std::shared_ptr<CSeparateMGFloatingObject>& object);
    bool AreAllSeparated();
    void OnObjectSeparated();
    void ReverseSeparatedScenario();
    void CompleteSeparatedScenario();
    std::shared_ptr<CSeparateMinigame> GetSelf();

    float GetFloatSpeed() const { return m_floatSpeed; }

    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;

private:
    // Owner, drag speed and the two faders (made where missing) of every
    // floating object; the scenario's end wired once.
    void BindFloatingObjects();
    std::shared_ptr<CPanel> MakeFader(CSeparateMGFloatingObject& object, const char* name,
                                      const std::string& texture);

    reference_ptr<CScenario> m_separatedScenario;
    std::vector<reference_ptr<CSeparateMGFloatingObject>> m_floatingObjects;
    std::vector<reference_ptr<CSeparateMGGroupingObject>> m_groupingObjects;
    reference_ptr<CSeparateMGGameArea> m_areaObject;
    float m_separateTime = 1.0f;
    float m_floatSpeed = 10.0f;
    float m_userDragSpeed = 10.0f;
};

void RegisterSeparateClasses();
} // namespace Tarvo
