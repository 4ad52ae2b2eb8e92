#pragma once
// CCipherSlideRoot: gathers the cipher fields of its subtree (slide fields,
// rotate fields and symbol wheels) at load, listens to their "OnSolved" and
// fires "OnSolve" once each time the whole cipher becomes solved: reports
// while it already stands solved fire nothing, and it fires again after a
// field has left its solution and come back. Within a minigame the solved
// state is announced while the minigame plays: one solved while it waited
// for its start (never started, or put aside), or loaded solved while it
// plays, is announced at its first frame in play. A root without fields is
// malformed content: it logs an error at load, is never solved and offers
// no hint. "Solve" puts every field on its solution. Towards the hint system
// it offers its "Hint text" from "SetCanShowHint" on while the cipher is
// unsolved, and its fast-forward action solves it.
//
// Main thread only.
#include "objects/LogicObject.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CCipherSlideField;
class CCipherRotateField;
class CCipherSlideField2;

class CCipherSlideRoot : public CGameObject
{
    TARVO_DECLARE_CLASS(CCipherSlideRoot, CGameObject)

public:
    CCipherSlideRoot();
    ~CCipherSlideRoot() override;

    virtual void Solve();
    bool IsSolved() const;
    void CiphersHasBeenSolved();
    void SetCanShowHint() { m_canShowHint = true; }
    // A root without live fields has nothing to point the hint at.
    bool IsHintAvailable() const { return m_canShowHint && HasLiveField() && !IsSolved(); }
    size_t GetFieldCount() const;

    // ---- Overrides
    // "Hint text" is drawn with the black bar's font of the content variant.
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    // Besides the base's pairs, the hint text with the hint comments' font.
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    void OnLoad() override;
    void Update(float timeStep) override;
    void Destroy() override;
    bool OffersUseHint() override { return IsHintAvailable(); }
    bool AllowsHintEffect() override { return false; }
    const std::string& GetGPActionHint() override { return m_hintText; }
    void ExecuteFastForwardAction(const std::shared_ptr<CItem>& item) override;

private:
    bool HasLiveField() const;

    std::string m_hintText;
    bool m_canShowHint = false;
    // "OnSolve" has fired for the cipher's present solved state.
    bool m_reported = false;
    std::vector<std::weak_ptr<CCipherSlideField>> m_slideFields;
    std::vector<std::weak_ptr<CCipherRotateField>> m_rotateFields;
    std::vector<std::weak_ptr<CCipherSlideField2>> m_wheels;
};

// The cipher's classes in the library's table order: the fields, later the root.
void RegisterCipherFieldClasses();
void RegisterCipherRootClasses();
} // namespace Tarvo
