#pragma once
// The conditions on the state of the game outside the scene that holds them.
// Each asks its services afresh at every evaluation, keeps nothing and logs
// nothing:
//
//  - CIsExpertModeOn: the current profile's difficulty is 2 "Expert (Lagacy
//    mode)" or 3 "Expert"; undecided (false, reversed or not) without a
//    current profile.
//  - CIsDifficultyAboveCondition, CIsDifficultyBelowCondition: the
//    difficulty is strictly above, or below, "Difficulty Level"; false
//    without a current profile (so the reversed form holds).
//  - CGameProgressCondition: the current profile's progress of "Content
//    Type" (0 main game, 1 bonus content, 2 extras, which has none) compared
//    with "Reference Value" by "Compare Method" (0 <, 1 <=, 2 ==, 3 >=, 4 >;
//    any other method is false); false without a current profile.
//  - CExtrasEnabledCondition: the current profile has the extras unlocked;
//    false without a current profile.
//  - CFirstRunCondition: the game runs for the first time (the profile
//    manager's first-run flag); true without a profile manager.
//  - CIsInMainMenuCondition: the project's current scene is the main menu.
//  - CIsOpenedFromMainMenuCondition: the last location switch came from the
//    request of a main-menu node; before the first switch the answer is "no",
//    as for every later switch from elsewhere.
//    Both give the undecided answer for "no" and without a project, so they
//    hold only plainly and only for a yes: reversed, they never hold. Content
//    that acts away from the main menu takes the false branch of an if-else
//    action instead.
//  - CVarCondition: the game.json value "Var name" (looked up ignoring the
//    letter case of the name) read as a bool ("1" or "true" in any case; any
//    other text, an empty or a missing value is false) equals "Value".
//
// Main thread only.
#include "scene/ActionLogic.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class CDropDownList;
class CProject;

// The project's scene types, as the game-state conditions read them.
enum ECurrentSceneType : int32_t
{
    kSceneTypeLocation = 0,
    kSceneTypeHOGame = 1,
    kSceneTypeCutscene = 2,
    kSceneTypeMinigame = 3,
    kSceneTypeDiary = 4,
    kSceneTypeZoom = 5,
    kSceneTypeMainMenu = 6,
    kSceneTypeDialogs = 7,
    kSceneTypeOther = 8,
};

class CIsExpertModeOn : public CCondition
{
    TARVO_DECLARE_CLASS(CIsExpertModeOn, CCondition)

public:
    CIsExpertModeOn();
    ~CIsExpertModeOn() override;

    bool CheckCondition() override;
};

class CFirstRunCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CFirstRunCondition, CCondition)

public:
    CFirstRunCondition();
    ~CFirstRunCondition() override;

    bool CheckCondition() override;
};

class CExtrasEnabledCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CExtrasEnabledCondition, CCondition)

public:
    CExtrasEnabledCondition();
    ~CExtrasEnabledCondition() override;

    bool CheckCondition() override;
};

class CIsInMainMenuCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsInMainMenuCondition, CCondition)

public:
    CIsInMainMenuCondition();
    ~CIsInMainMenuCondition() override;

    bool CheckCondition() override;
};

class CIsOpenedFromMainMenuCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsOpenedFromMainMenuCondition, CCondition)

public:
    CIsOpenedFromMainMenuCondition();
    ~CIsOpenedFromMainMenuCondition() override;

    bool CheckCondition() override;
};

class CIsDifficultyAboveCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsDifficultyAboveCondition, CCondition)

public:
    CIsDifficultyAboveCondition();
    ~CIsDifficultyAboveCondition() override;

    bool CheckCondition() override;

private:
    int32_t m_level = 0;
};

class CIsDifficultyBelowCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CIsDifficultyBelowCondition, CCondition)

public:
    CIsDifficultyBelowCondition();
    ~CIsDifficultyBelowCondition() override;

    bool CheckCondition() override;

private:
    int32_t m_level = 0;
};

class CGameProgressCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CGameProgressCondition, CCondition)

public:
    CGameProgressCondition();
    ~CGameProgressCondition() override;

    bool CheckCondition() override;
    // The compare methods in order: "Progress < Ref", "Progress <= Ref",
    // "Progress == Ref", "Progress >= Ref", "Progress > Ref" (values 0 to 4).
    static std::shared_ptr<CDropDownList> CreateCompareMethodList();

private:
    int32_t m_referenceValue = 0;
    int32_t m_compareMethod = 0;
    int32_t m_contentType = 0;
};

class CVarCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CVarCondition, CCondition)

public:
    CVarCondition();
    ~CVarCondition() override;

    bool CheckCondition() override;

private:
    std::string m_varName;
    bool m_value = false;
};

// The scene type of the project's current node, by the node's kind in this
// order: location, hidden-object game, cutscene, minigame, diary, zoom, a
// node marked "Is Main Menu", dialogs; kSceneTypeOther for anything else and
// without a current node.
int32_t GetCurrentSceneType(const CProject& project);
} // namespace Tarvo
