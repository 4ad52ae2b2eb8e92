#pragma once
// CShowAction and CHideAction: show or hide the widgets of the "Target"
// list, at once or, with "Do fade" (a bit of the object flags), by fading
// the alpha over "Fade time" seconds. The fades run on in the widgets after
// the firing; the action does not wait for them.
//
// Which objects: every entry that resolves, in list order. When none does,
// the two differ:
//   show  falls back to the owner logic object only when no entry is named
//         at all (an empty list, or only null references): a list naming
//         only objects that are gone shows nothing and reports failure;
//   hide  falls back to the owner whenever nothing resolved.
// Without anything to act on the firing reports failure.
//
// A fading show of a widget that is hidden and not fading starts from alpha
// 0; a widget already visible (or already fading) fades on from its alpha.
//
// The show is a game-play action when it would find something to show; the
// hide only through its conditions. Both start with one empty "Target" entry
// when created in a tool-mode hierarchy.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CWidget;

class CHideAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CHideAction, CActionLogic)

public:
    static constexpr uint32_t kDoFadeFlag = 0x2000000;

    CHideAction();
    ~CHideAction() override;

    void OnCreate(bool loading) override;
    bool DoFireAction() override;

    bool GetDoFade() const { return (m_objectFlags & kDoFadeFlag) != 0; }

private:
    std::vector<reference_ptr<CWidget>> m_targets;
    float m_fadeTime = 1.0f;
};

class CShowAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CShowAction, CActionLogic)

public:
    static constexpr uint32_t kDoFadeFlag = 0x2000000;

    CShowAction();
    ~CShowAction() override;

    void OnCreate(bool loading) override;
    bool IsGamePlayAction() override;
    bool DoFireAction() override;

    bool GetDoFade() const { return (m_objectFlags & kDoFadeFlag) != 0; }

private:
    // The widgets to show (see the file comment), into the list given.
    void CollectTargets(std::vector<std::shared_ptr<CWidget>>& widgets);

    std::vector<reference_ptr<CWidget>> m_targets;
    float m_fadeTime = 1.0f;
};
} // namespace Tarvo
