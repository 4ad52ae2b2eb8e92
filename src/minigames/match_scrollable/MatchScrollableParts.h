#pragma once
// The picture-strips puzzle.
//
// CScrollablePart: a vertical strip whose picture ("Texture Name") wraps
// round like a drum. "Start offset" is where the picture stands now (0 up to
// "Total height" once scrolled; a larger offset moves the picture up), "End
// offset" where it belongs. The strip draws its picture as two images cut at
// the offset; the panel's own image stays hidden. The player drags it up or
// down: it scrolls by the pointer's whole travel from the touch-down; every
// non-zero move moves at least one pixel.
//
// CMatchScrollablePartsMinigame: finds its strips in its subtree (depth
// first, each object before its children) and reads its links from "Game
// description": lines "source;target;factor" of strip indices (a line break
// may be written as a backslash and n); dragging a source scrolls each
// target by factor times the drag, one level deep. Other lines are skipped.
// When a drag ends and every strip is within "Scroll offset tolerance" of its
// end offset, all strips glide the short way round to it in 0.3 s, and the
// last one to arrive finishes the puzzle. Dragging for "Time to fire sound"
// seconds in all plays "Scroll sound". "Randomize start offset" scrolls every
// strip with its links by a random amount at the first set-up; "Loaded from
// save" keeps a saved deal. A skip puts every strip on its end offset at once.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameObject.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CMatchScrollablePartsMinigame;
class IGfxImage2D;

class CScrollablePart : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CScrollablePart, CMinigameObject)

public:
    // A glide to the end offset lasts this long (seconds).
    static constexpr float kGlideSeconds = 0.3f;

    CScrollablePart();
    ~CScrollablePart() override;

    // Moves the picture by the delta rounded away from zero, wrapping at
    // "Total height"; nothing without a positive height or a finite delta.
    void ScrollBy(float delta);
    void SnapToEndOffset();
    // The shorter way round between the offsets (0 without a positive height).
    int GetDistanceToEndOffset() const;
    void StartScrollToCorrectOffset();
    bool IsAtEndOffset() const { return m_startOffset == m_endOffset; }
    bool IsGliding() const { return m_gliding; }
    int GetStartOffset() const { return m_startOffset; }
    int GetEndOffset() const { return m_endOffset; }
    int GetTotalHeight() const { return m_totalHeight; }
    void UpdateStripImages();
    std::shared_ptr<CMatchScrollablePartsMinigame> GetMinigame();
    const std::shared_ptr<IGfxImage2D>& GetUpperImage() const { return m_upper; }
    const std::shared_ptr<IGfxImage2D>& GetLowerImage() const { return m_lower; }

    // ---- Overrides
    void Update(float timeStep) override;
    void Destroy() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateVisibility() override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    void SetupStripImage(std::shared_ptr<IGfxImage2D>& image, const std::string& name);
    void AdvanceGlide(float timeStep);

    int m_visibleHeight = 50;
    int m_totalHeight = 100;
    int m_startOffset = 0;
    int m_endOffset = 50;
    bool m_gliding = false;
    float m_glideTime = 0.0f;
    int m_glideFrom = 0;

    // The pointer's height at the previous drag report.
    float m_lastDragY = 0.0f;
    std::shared_ptr<IGfxImage2D> m_upper;
    std::shared_ptr<IGfxImage2D> m_lower;
    std::weak_ptr<CMatchScrollablePartsMinigame> m_owner;
};

class CMatchScrollablePartsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CMatchScrollablePartsMinigame, CBaseMinigame)

public:
    struct SPartConnection
    {
        std::weak_ptr<CScrollablePart> source;
        std::weak_ptr<CScrollablePart> target;
        int32_t factor = 0;
    };

    CMatchScrollablePartsMinigame();
    ~CMatchScrollablePartsMinigame() override;

    // Appends the node when it is a strip, then the strips below it, each
    // before its children.
    static void CollectScrollableParts(CHierarchyObject& node, std::vector<std::weak_ptr<CScrollablePart>>& parts);
    // Scrolls the strip's direct targets by factor times the delta.
    void PropagateScroll(const std::shared_ptr<CScrollablePart>& part, float delta);
    // Starts the glide of every strip when all are within the tolerance.
    void TryScrollToCorrectOffsets();
    // Finishes when every strip stands on its end offset.
    void CheckSolved();
    void SetScrolled() { m_scrolled = true; }
    float GetScrollTime() const { return m_scrollTime; }
    bool IsLoadedFromSave() const { return m_loadedFromSave; }
    const std::vector<std::weak_ptr<CScrollablePart>>& GetParts() const { return m_parts; }
    const std::vector<SPartConnection>& GetConnections() const { return m_connections; }

    // ---- Overrides
    void Update(float timeStep) override;
    void Destroy() override;
    void InitializeGame() override;
    void AutoSolve() override;
    // Every part at its end offset (a save kept it so): the start finishes it.
    bool StandsSolved() const override;

private:
    void ParseDescription();

    std::string m_description;
    uint32_t m_tolerance = 10;
    float m_timeToFireSound = 1.0f;
    std::string m_scrollSound;
    bool m_randomizeStart = false;
    bool m_loadedFromSave = false;

    std::vector<std::weak_ptr<CScrollablePart>> m_parts;
    std::vector<SPartConnection> m_connections;
    bool m_scrolled = false;
    float m_scrollTime = 0.0f;
};

void RegisterMatchScrollablePartsClasses();
} // namespace Tarvo
