#pragma once
// CGraphCharacter: an animated panel that walks over a walking graph
// (game/characters/Graph.h).
//
// Told to go to a node (MoveToNode), it takes the cheapest open route, walks
// it one connection at a time and plans again at every node it reaches; a new
// order mid-way either goes on, or turns back on the running connection and
// plans anew at the node it had left. While walking it shows the image of the
// direction of travel ("<direction> Animation"), standing "Idle Animation";
// between two images it first plays a clip "<from>_to_<to>" (with the from
// image's extension) when the file system has one, standing still meanwhile.
// Its scale passes from one node's "Character Scale" to the other's, and it
// walks faster where it is larger, as if coming nearer.
//
// Events: "OnMoveEnded"(bool): true when an accepted order replaces the
// running walk (or the walk is given up), false on arrival. The nodes fire
// "OnLeave" when it walks off and "OnEnter" when it arrives; a turn back makes
// the node it was heading for its current node, which then fires "OnLeave".
//
// The first character loaded is the default one: node clicks and the graph
// actions without a "Target Character" send it.
//
// Faults handled:
//  - an order that cannot be carried out (no graph, no open route) returns
//    false and changes nothing: the running walk and whatever waits for its
//    end stay;
//  - planning at a reached node that finds no route any more stops the
//    character there with its idle image, logs a warning and fires
//    "OnMoveEnded"(true): whatever waited for the arrival is let go;
//  - a direction whose image name resolves empty keeps the image shown;
//  - a connection whose scales cannot be blended is walked linearly;
//  - a clip that cannot play (the panel has no image) counts as ended.
//
// PlayAnimation (named animations at a node) does nothing and returns false.
//
// Main thread only.
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CGraph;
class CGraphNode;
struct SGraphPathStep;

class CGraphCharacter : public CPanel
{
    TARVO_DECLARE_CLASS(CGraphCharacter, CPanel)

public:
    CGraphCharacter();
    ~CGraphCharacter() override;

    // The default character: null when none is alive.
    static std::shared_ptr<CGraphCharacter> GetDefaultCharacter();

    // Sends the character to the node. moved: false when it was placed there
    // (its first order) or already stood there. False: the order failed.
    bool MoveToNode(const std::shared_ptr<CGraphNode>& node, bool& moved);
    bool MoveToNode(const std::shared_ptr<CGraphNode>& node);
    // Stands at the node: not walking, no clip playing.
    bool IsStandingAt(const std::shared_ptr<CGraphNode>& node) const;
    bool PlayAnimation(const std::string& name, const std::shared_ptr<CGraphNode>& node);
    std::shared_ptr<CGraph> GetGraph();

    // For the tests and the actions: what the character does now.
    bool IsMoving() const { return m_moving; }
    bool IsTransitionPlaying() const { return m_transitionPlaying; }
    std::shared_ptr<CGraphNode> GetCurrentNode() const { return m_currentNode.lock(); }
    float GetProgress() const { return m_progress; }

    void Update(float timeStep) override;
    void OnLoad() override;
    void ApplyDrawOrder(bool changed) override;
    void OnAnimationEnd() override;

private:
    struct SSegment
    {
        std::weak_ptr<CGraphNode> target;
        float duration = 0.0f;
        float startScale = 1.0f;
        float endScale = 1.0f;
        vec2 startPosition;
        vec2 endPosition;
        std::string walkAnimation;
        std::string reverseWalkAnimation;
        bool linear = false;
    };

    bool WalkTo(const std::shared_ptr<CGraphNode>& target);
    bool StartSegment(const SSegment& segment);
    bool TurnBack();
    void FinishSegment();
    void OnArrived();
    void StopWithoutRoute();
    bool TryPlayTransition(const std::string& from, const std::string& to);
    bool ResolveAnimationName(uint32_t value, const std::string& custom, std::string& name) const;
    void FireMoveEnded(bool interrupted);
    SSegment MakeSegment(const SGraphPathStep& step) const;
    vec2 PlaceOf(const CGraphNode& node) const;
    void ShowIdle();
    void ShowImage(const std::string& name, bool looped);

    reference_ptr<CGraph> m_graph;
    float m_movementSpeed = 120.0f;
    std::string m_forwardAnimation;
    std::string m_backwardAnimation;
    std::string m_leftAnimation;
    std::string m_rightAnimation;
    std::string m_forwardLeftAnimation;
    std::string m_forwardRightAnimation;
    std::string m_backwardLeftAnimation;
    std::string m_backwardRightAnimation;
    std::string m_idleAnimation;

    std::weak_ptr<CGraphNode> m_currentNode;
    std::weak_ptr<CGraphNode> m_destination;
    SSegment m_segment;
    std::string m_transitionName;
    float m_progress = 0.0f;
    bool m_moving = false;
    bool m_transitionPlaying = false;
    bool m_segmentStartPending = false;
    bool m_transitionStartPending = false;
    // The character stood on the current node and has not left it yet.
    bool m_leavePending = false;
};

void RegisterGraphCharacterClasses();
} // namespace Tarvo
