#pragma once
// The snow dome: a surface of faces (CSnowdomeElement), each a top, right or
// left face ("Part type" 0, 1, 2) showing one texture (its panel's "Texture
// Name", the whole state of the puzzle). Texture sets (CSnowdomeTextureSet)
// hold one texture per face kind; each set is the solution of one kind
// ("Solution for"). Path points (CPathpoint) laid over the surface say which
// faces are neighbours: a face's point is the one nearest to it, and the
// faces nearest to that point's connections are its neighbours.
//
// Play: a click selects a face (tinted 1, 0.5, 0.5) and tints its neighbours
// (0.5, 1, 0.5); a click on a tinted neighbour makes the two trade texture
// sets (each keeps its kind and shows the other set's texture of that kind),
// plays "Switch elements sound" and finishes the puzzle when every face shows
// its kind's solution set; a click on the selected face drops the selection;
// a click on another face selects that one. Hovering a face that is not
// tinted greys it a little; a finished dome shows every face untinted and
// greys none. The first set-up scrambles the surface by 250
// random exchanges between neighbours (kernel/Random.h), silently; a reload
// keeps the textures and the selected face ("Selected"), whose neighbours are
// tinted again. A skip drops the selection and shows every face its solution
// texture.
//
// The faces, sets and points are those of the minigame's own subtree, so two
// domes in one location stay apart; a dome that holds none of them takes
// those of its whole scene (each face then knows the dome that took it).
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "scene/HierarchyObject.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CPathpoint;
class CSnowdomeMinigame;

class CSnowdomeTextureSet : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CSnowdomeTextureSet, CHierarchyObject)

public:
    CSnowdomeTextureSet();
    ~CSnowdomeTextureSet() override;

    // "Right texture" for 1, "Left texture" for 2, "Top texture" otherwise.
    const std::string& GetTexture(int partType) const;
    int GetSolutionFor() const { return m_solutionFor; }

private:
    std::string m_top;
    std::string m_left;
    std::string m_right;
    int m_solutionFor = 0;
};

class CSnowdomeElement : public CPanel
{
    TARVO_DECLARE_CLASS(CSnowdomeElement, CPanel)

public:
    static constexpr int kTop = 0;
    static constexpr int kRight = 1;
    static constexpr int kLeft = 2;

    CSnowdomeElement();
    ~CSnowdomeElement() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CSnowdomeElement> GetSelf();

    int GetPartType() const { return m_partType; }
    // The dome above it, or the one that took it from beside it.
    std::shared_ptr<CSnowdomeMinigame> GetMinigame();
    void SetMinigame(const std::shared_ptr<CSnowdomeMinigame>& minigame) { m_minigame = minigame; }
    // The set of its texture and kind is the solution of its kind.
    bool IsSolved();
    // Shows its kind's solution texture (empty when no set solves it).
    void ShowSolution();
    bool IsSelectedFace() const { return m_isSelected; }
    bool IsNeighbourFace() const { return m_isNeighbour; }

    void HoverOn();
    void HoverOff();
    void MarkSelected();
    void MarkNeighbour();
    void ResetMark();
    // No tint and no hover grey (a finished dome).
    void ShowPlain();

    // ---- Overrides
    bool IsHighlighted() const { return m_isSelected || m_isNeighbour; }
    void OnLoad() override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void Click(int kind, const vec2& position) override;

private:
    // The minigame takes pointer input now.
    bool MinigamePlays();

    int m_partType = kTop;
    std::weak_ptr<CSnowdomeMinigame> m_minigame;
    bool m_hovered = false;
    bool m_isSelected = false;
    bool m_isNeighbour = false;
};

class CSnowdomeMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CSnowdomeMinigame, CBaseMinigame)

public:
    static constexpr int kShuffleSteps = 250;

    CSnowdomeMinigame();
    ~CSnowdomeMinigame() override;

    void CollectObjects();
    void Shuffle();
    void GetNeighbours(const std::shared_ptr<CSnowdomeElement>& element,
                       std::vector<std::shared_ptr<CSnowdomeElement>>& out);
    std::shared_ptr<CSnowdomeElement> FindNearestElement(const CHierarchyObject2D& object);
    std::shared_ptr<CPathpoint> FindNearestPathpoint(const CHierarchyObject2D& object);
    std::shared_ptr<CSnowdomeTextureSet> FindTextureSet(const std::string& texture, int partType);
    std::string GetSolutionTexture(int partType);
    // Each shows the other's set's texture of its own kind; nothing when
    // either texture belongs to no set.
    void SwapTextures(const std::shared_ptr<CSnowdomeElement>& a, const std::shared_ptr<CSnowdomeElement>& b,
                      bool check);
    void CheckSolved();
    void SelectElement(const std::shared_ptr<CSnowdomeElement>& element);
    void SwapWithSelected(const std::shared_ptr<CSnowdomeElement>& element);
    void ClearSelection();
    std::shared_ptr<CSnowdomeElement> GetSelectedElement() const { return m_selected.lock(); }
    size_t GetElementCount() const { return m_elements.size(); }

    // ---- Overrides
    void InitializeGame() override;
    // A board brought in front with every face home finishes at once.
    void StartGame() override;
    void AutoSolve() override;
    void Destroy() override;

private:
    void ResetMarks(const std::shared_ptr<CSnowdomeElement>& selected);
    void ShowFacesPlain();

    std::string m_switchSound;
    std::vector<std::weak_ptr<CSnowdomeElement>> m_elements;
    std::vector<std::weak_ptr<CSnowdomeTextureSet>> m_textureSets;
    std::vector<std::weak_ptr<CPathpoint>> m_pathpoints;
    std::weak_ptr<CSnowdomeElement> m_selected;
};

void RegisterSnowdomeClasses();
} // namespace Tarvo
