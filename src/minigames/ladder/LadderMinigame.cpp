#include "minigames/ladder/LadderMinigame.h"

#include "game/hud/HUD.h"
#include "io/IHierarchy.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "scene/ObjectCollection.h"
#include "widgets/Panel.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CLadderMinigame, 0)

namespace
{
constexpr const char* kNailPushed = "NailPushed";

// The part of the hierarchy the HUD stands in: the game moves the HUD into
// every place it enters, beside the place's own scene. None when the HUD is
// elsewhere, or when the ladder itself is part of it.
std::shared_ptr<CHierarchyObject> HudPart(const CHierarchyObject& ladder)
{
    const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    std::shared_ptr<CHierarchyObject> part =
        hud ? std::dynamic_pointer_cast<CHierarchyObject>(hud->GetSelf()) : nullptr;
    while (part && part->GetParentObject() && part->GetParentObject()->GetParentObject())
        part = part->GetParentObject();
    if (!part || !part->GetParentObject() || ladder.GetHierarchy() != part->GetHierarchy() ||
        ladder.IsDescendantOf(part))
        return nullptr;
    return part;
}

// A panel that is no part of the ladder's scene: one of the HUD's (whose
// inventory, hint and flight pieces come and go with the play), or one of an
// effect that deletes itself once played (the hint system's glimmer, placed
// beside the object it marks). Such panels are there at one start and not at
// the next load: numbering them would shift the nails between the two.
bool ComesAndGoes(const CPanel& panel, const std::shared_ptr<CHierarchyObject>& hudPart)
{
    if (hudPart && panel.IsDescendantOf(hudPart))
        return true;
    for (std::shared_ptr<CHierarchyObject> up = panel.GetParentObject(); up; up = up->GetParentObject())
        if (const auto scenario = std::dynamic_pointer_cast<CScenario>(up);
            scenario && (scenario->GetObjectFlags() & CScenario::kAutoDelete) != 0)
            return true;
    return false;
}
} // namespace

bool CLadderMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CLadderMinigame;
    type->AddFunction(CreateFunctionDef(kNailPushed, &C::NailPushed, 0));
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Nails In", &C::m_savedIn)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Nail In Pictures", &C::m_savedInPictures)),
                    kFieldReadOnly);
    return true;
}

CLadderMinigame::CLadderMinigame() = default;
CLadderMinigame::~CLadderMinigame() = default;

void CLadderMinigame::InitializeGame()
{
    // A board that plays when the game is loaded takes its nails again, as
    // they were at the save.
    if (IsActive())
        CollectNails();
}

void CLadderMinigame::StartGame()
{
    CollectNails();
}

void CLadderMinigame::CollectNails()
{
    // A second start takes the nails afresh rather than appending them again
    // behind the first set: each panel would otherwise be two nails, and the
    // patterns of the last row would reach into the copies.
    m_nails.clear();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    const std::shared_ptr<IHierarchyObjectCollection> found = hierarchy->FindObjectsOfType(CPanel::GetStaticTypeInfo());
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    const std::shared_ptr<CHierarchyObject> hudPart = HudPart(*this);
    for (int i = 0; found && i < found->GetCount(); ++i)
    {
        auto panel = std::dynamic_pointer_cast<CPanel>(found->GetObject(i));
        if (!panel || ComesAndGoes(*panel, hudPart))
            continue;
        auto holder = std::make_shared<NailHolder>();
        holder->panel = panel;
        holder->inTexture = panel->GetTextureName();
        panel->ConnectUniqueTriggerTo("OnMouseLeftButtonDown", self, kNailPushed);
        m_nails.push_back(holder);
    }
    // The nails as kept with the game; none kept (a first start, or a scene
    // whose nails are others now), every nail in with its panel's picture.
    if (m_savedIn.size() == m_nails.size() && m_savedInPictures.size() == m_nails.size())
        for (size_t i = 0; i < m_nails.size(); ++i)
        {
            m_nails[i]->on = m_savedIn[i] != 0;
            m_nails[i]->inTexture = m_savedInPictures[i];
        }
    KeepNails();
    ShowNails();
}

void CLadderMinigame::KeepNails()
{
    m_savedIn.clear();
    m_savedInPictures.clear();
    for (const std::shared_ptr<NailHolder>& nail : m_nails)
    {
        m_savedIn.push_back(nail->on ? 1 : 0);
        m_savedInPictures.push_back(nail->inTexture);
    }
}

bool CLadderMinigame::IsPressable(const std::shared_ptr<CPanel>& panel)
{
    return panel && panel->AcceptsInput() && panel->IsDescendantOf(GetSharedSelf());
}

bool CLadderMinigame::IsSolved()
{
    bool anyPressable = false;
    for (const std::shared_ptr<NailHolder>& nail : m_nails)
    {
        if (!IsPressable(nail->GetPanel()))
            continue;
        anyPressable = true;
        if (nail->on)
            return false;
    }
    return anyPressable;
}

void CLadderMinigame::ShowNails()
{
    KeepNails();
    for (const std::shared_ptr<NailHolder>& nail : m_nails)
    {
        const std::shared_ptr<CPanel> panel = nail->GetPanel();
        if (panel && !panel->IsTagEmpty() && panel->IsDescendantOf(GetSharedSelf()))
            panel->SetTextureName(nail->on ? nail->inTexture : panel->GetTag());
    }
}

void CLadderMinigame::AutoSolve()
{
    for (const std::shared_ptr<NailHolder>& nail : m_nails)
    {
        if (IsPressable(nail->GetPanel()))
            nail->on = false;
    }
    ShowNails();
    CBaseMinigame::AutoSolve();
}

int CLadderMinigame::FindNailIndex(const std::shared_ptr<IHierarchyObject>& object) const
{
    const auto panel = std::dynamic_pointer_cast<CPanel>(object);
    if (!panel)
        return -1;
    for (size_t i = 0; i < m_nails.size(); ++i)
        if (m_nails[i]->GetPanel() == panel)
            return int(i);
    return -1;
}

void CLadderMinigame::PushNail(const std::shared_ptr<IHierarchyObject>& object)
{
    const int index = FindNailIndex(object);
    if (index >= 0)
        ToggleNailPattern(index);
}

void CLadderMinigame::ToggleNailPattern(int index)
{
    ToggleNail(index);
    ToggleNail(index + 2);
    ToggleNail(index - 2);
    ToggleNail(index % 2 != 0 ? index - 1 : index + 1);
}

void CLadderMinigame::ToggleNail(int index)
{
    if (index < 0 || size_t(index) >= m_nails.size())
        return;
    m_nails[size_t(index)]->on = !m_nails[size_t(index)]->on;
    KeepNails();
}

void CLadderMinigame::NailPushed(const SEventCallInfo& info)
{
    // A press while the ladder is not being played flips nothing: a finished
    // ladder would otherwise show, and keep, a board no longer solved.
    if (!IsActive())
        return;
    // Only the ladder's own nails answer a press: a panel elsewhere in the
    // scene (the rules, a stand) is numbered too but flips nothing.
    const int index = FindNailIndex(std::dynamic_pointer_cast<IHierarchyObject>(info.sender));
    if (index < 0 || !IsPressable(m_nails[size_t(index)]->GetPanel()))
        return;
    ToggleNailPattern(index);
    ShowNails();
    if (IsSolved())
        FinishGame();
}

void RegisterLadderMinigameClasses()
{
    CLadderMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CLadderMinigame> CLadderMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CLadderMinigame>(GetSharedSelf());
}
} // namespace Tarvo
