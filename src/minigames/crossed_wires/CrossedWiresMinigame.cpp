/*
 * Runs a board of switches and picture panels: a left click toggles a switch, which raises or
 * lowers the count of the elements wired to it, and each element cross-fades to the picture of its
 * new count. The solution test follows at once, but its result waits in a flag that EndFade reads
 * when the last fade is over; a reset after an overload waits the same way. Running fades and
 * scenarios are counted, and switches take no input until both counts are 0. InitializeGame has to
 * come first, since it hands out the owner that switches and elements report to.
 */
#include "minigames/crossed_wires/CrossedWiresMinigame.h"

#include "io/IHierarchy.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/ObjectCollection.h"
#include "widgets/WidgetSupport.h"

#include <limits>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCrossedWiresMGElement, 0)
TARVO_IMPLEMENT_CLASS(CCrossedWiresMGButton, 0)
TARVO_IMPLEMENT_CLASS(CCrossedWiresMinigame, 0)

namespace
{
// The same constant names the registered function and the trigger's target in CreateFadePanel. If
// the two differed, the end of a fade would not reach FadeEnd.
constexpr const char* kFadeEnd = "FadeEnd";
constexpr const char* kScenarioFinished = "ScenarioFinished";
// The left button has two numbers: 1 as the key of MouseButtonDown, 0 as the kind of Click.
constexpr int kLeftButton = 1;
constexpr int kLeftClick = 0;
constexpr int kTransparentBlend = 1;

// Every object of the class in the subtree, pre-order.
template <class T> std::vector<std::shared_ptr<T>> CollectOfType(CHierarchyObject& root)
{
    // Stays empty when the search gives no collection; found objects that fail the cast are left
    // out.
    std::vector<std::shared_ptr<T>> out;
    const std::shared_ptr<IHierarchyObjectCollection> found = root.FindObjectsOfType(T::GetStaticTypeInfo());
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (auto object = std::dynamic_pointer_cast<T>(found->GetObject(i)))
            out.push_back(object);
    return out;
}
} // namespace

// ---- CCrossedWiresMGElement

bool CCrossedWiresMGElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCrossedWiresMGElement;
    AddImageFileField(type, CreateClassVectorField("", "State Textures", &C::m_stateTextures));
    type->AddField(CreateClassField("", "Max Exceeded Scenario", &C::m_maxExceededScenario));
    type->AddField(CreateClassField("", "Fade Time", &C::m_fadeTime));
    type->AddField(CreateClassField("", "Max Active Connections", &C::m_maxConnections));
    // Listed for reading only: the count is meant to change through the connection methods, which
    // keep the picture in step with it.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Active Connections", &C::m_activeConnections)),
                    kFieldReadOnly);
    type->AddFunction(CreateFunctionDef(kFadeEnd, &C::FadeEnd, 0));
    return true;
}

CCrossedWiresMGElement::CCrossedWiresMGElement() = default;
CCrossedWiresMGElement::~CCrossedWiresMGElement() = default;

void CCrossedWiresMGElement::CreateFadePanel()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // An editor hierarchy gets no fade panel, so ChangeConnections swaps pictures there without a
    // fade.
    if (!hierarchy || hierarchy->IsEditorHierarchy() || m_fadePanel)
        return;
    // A board loaded from a save has its panel already.
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
        if (child->GetName() == kFadePanelName)
            if ((m_fadePanel = std::dynamic_pointer_cast<CPanel>(child)))
                break;
    if (!m_fadePanel)
    {
        m_fadePanel =
            std::dynamic_pointer_cast<CPanel>(hierarchy->CreateObject(kFadePanelName, "CPanel", GetSharedSelf()));
        if (!m_fadePanel)
            return;
        m_fadePanel->SetAlphaBlendMode(kTransparentBlend);
        // Alpha 0 keeps the panel from covering the element until ChangeConnections gives it a
        // leaving picture.
        m_fadePanel->SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
        m_fadePanel->SetWidth(GetWidth());
        m_fadePanel->SetHeight(GetHeight());
        m_fadePanel->SetVisible(true);
        m_fadePanel->SetPosition(vec2(0.0f, 0.0f));
    }
    // Done for a found panel as well as a new one. Without this link a fade counted by BeginFade
    // would never be ended, and the switches would stay closed.
    m_fadePanel->ConnectUniqueTriggerTo("OnFadeOutFinished", GetSharedSelf(), kFadeEnd);
}

const std::string* CCrossedWiresMGElement::TextureAt(int64_t index) const
{
    // The sign is tested before the cast, as -1 would turn into a huge unsigned number. The 64-bit
    // index holds both -1 and 4294967296, which the callers' sums can give.
    if (index < 0 || uint64_t(index) >= m_stateTextures.size())
        return nullptr;
    return &m_stateTextures[size_t(index)];
}

void CCrossedWiresMGElement::ChangeConnections(uint32_t count, int64_t leaving)
{
    // Stored before any picture is looked up, so the count holds for IsSatisfied and IsMaxExceeded
    // even when the method leaves early.
    m_activeConnections = count;
    const std::string* shown = TextureAt(count);
    if (!shown || shown->empty())
        return;
    const std::string* left = TextureAt(leaving);
    if (!left || !m_fadePanel)
    {
        // Nothing to fade from: the new picture at once.
        SetTextureName(*shown);
        SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
        return;
    }
    // The child takes over the old picture at full alpha before the element itself turns
    // transparent and starts on the new one. With 1 connection going to 2, the child fades out
    // entry 1 while the element fades in entry 2.
    m_fadePanel->SetTextureName(*left);
    m_fadePanel->SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
    m_fadePanel->Show();
    m_fadePanel->FadeOut(m_fadeTime);
    SetTextureName(*shown);
    SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
    FadeIn(m_fadeTime);
    if (const std::shared_ptr<CCrossedWiresMinigame> owner = m_owner.lock())
        owner->BeginFade();
}

void CCrossedWiresMGElement::AddConnection()
{
    const uint32_t count = m_activeConnections + 1;
    ChangeConnections(count, int64_t(count) - 1);
}

void CCrossedWiresMGElement::RemoveConnection()
{
    // A count at 0 wraps round and so has no picture.
    const uint32_t count = m_activeConnections - 1;
    ChangeConnections(count, int64_t(count) + 1);
}

void CCrossedWiresMGElement::FillConnections()
{
    // One below the maximum, so that AddConnection lands on it and fades from the picture before.
    // A maximum of 3 sets 2, then goes to 3. A maximum of 0 wraps to 4294967295 and comes back to
    // 0 with -1 as the leaving index, so entry 0 is shown without a fade.
    m_activeConnections = m_maxConnections - 1;
    AddConnection();
}

void CCrossedWiresMGElement::ResetState()
{
    if (!m_stateTextures.empty() && !m_stateTextures.front().empty())
        SetTextureName(m_stateTextures.front());
    m_activeConnections = 0;
}

void CCrossedWiresMGElement::FadeEnd()
{
    const std::shared_ptr<CCrossedWiresMinigame> owner = m_owner.lock();
    // The overload is judged when the fade ends, not at the click, so the player sees the
    // overloaded picture first. With a maximum of 2, a count of 3 gets here and a count of 2 does
    // not.
    if (IsMaxExceeded())
    {
        if (owner)
            owner->RequestReset();
        if (const std::shared_ptr<CScenario> scenario = m_maxExceededScenario.lock())
        {
            if (owner)
            {
                // Counted before the scenario plays and before EndFade below. Otherwise EndFade
                // could find both counts at 0 and reset the board while the scenario is still to
                // run.
                owner->BeginScenario();
                scenario->ConnectUniqueTriggerTo("OnEnd", owner, kScenarioFinished);
            }
            scenario->PlayForward();
        }
    }
    // Comes last, because EndFade acts on the reset request and the scenario count set above.
    if (owner)
        owner->EndFade();
}

void CCrossedWiresMGElement::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    // The first picture stands for count 0, so a changed list shows at once how the element
    // starts. An empty list clears the picture.
    CPanel::OnPropertyChange(field);
    if (!IsFieldNamed(field, "State Textures"))
        return;
    SetTextureName(!m_stateTextures.empty() ? m_stateTextures.front() : std::string());
}

// ---- CCrossedWiresMGButton

bool CCrossedWiresMGButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCrossedWiresMGButton;
    SetFieldDescription(type->AddField(CreateClassField("", "Required for solution", &C::m_requiredForSolution)),
                        "Used by Auto Solve. Set to to true if this button should be pressed in solution");
    type->AddField(CreateClassVectorField("", "ConnectedElements", &C::m_connected));
    return true;
}

CCrossedWiresMGButton::CCrossedWiresMGButton() = default;
CCrossedWiresMGButton::~CCrossedWiresMGButton() = default;

bool CCrossedWiresMGButton::IsInputOpen() const
{
    // A switch without a living owner is closed, which holds for every switch until InitializeGame
    // has set one.
    const std::shared_ptr<CCrossedWiresMinigame> owner = m_owner.lock();
    return owner && owner->IsActive() && !owner->IsAnimating();
}

void CCrossedWiresMGButton::GetExpectedGestures(std::set<int>& kinds)
{
    if (!IsInputOpen())
        return;
    kinds.insert(kPressGesture);
    kinds.insert(kTapGesture);
}

void CCrossedWiresMGButton::MouseButtonDown(int key, const vec2& position)
{
    if (key == kLeftButton && IsInputOpen())
        CCheckbox::MouseButtonDown(key, position);
}

void CCrossedWiresMGButton::Click(int kind, const vec2& position)
{
    if (!IsInputOpen())
        return;
    // The base class toggles first; UpdateConnections then reads the new state from IsChecked to
    // choose between adding and removing.
    CCheckbox::Click(kind, position);
    // Only a left click toggles the check box, and only a toggle changes the
    // connections.
    if (kind == kLeftClick)
        UpdateConnections();
}

void CCrossedWiresMGButton::UpdateConnections()
{
    for (reference_ptr<CCrossedWiresMGElement>& entry : m_connected)
        if (const std::shared_ptr<CCrossedWiresMGElement> element = entry.lock())
        {
            if (IsChecked())
                element->AddConnection();
            else
                element->RemoveConnection();
        }
    // Tested once, after all wired elements have changed, so a half-applied toggle is never taken
    // for a solution.
    if (const std::shared_ptr<CCrossedWiresMinigame> owner = m_owner.lock())
        owner->CheckSolved();
}

// ---- CCrossedWiresMinigame

bool CCrossedWiresMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef(kScenarioFinished, &CCrossedWiresMinigame::ScenarioFinished, 0));
    return true;
}

CCrossedWiresMinigame::CCrossedWiresMinigame() = default;
CCrossedWiresMinigame::~CCrossedWiresMinigame() = default;

void CCrossedWiresMinigame::Destroy()
{
    m_switches.clear();
    m_elements.clear();
    CBaseMinigame::Destroy();
}

void CCrossedWiresMinigame::InitializeGame()
{
    // Elements and switches are held weakly here and hold their owner weakly in turn, so neither
    // side keeps the other alive.
    CBaseMinigame::InitializeGame();
    // Set up once per loaded object, at its first entry or launch (a board
    // loaded from a save is set up again then; loading alone adds nothing to
    // the scene). The lists are built anew rather than doubled.
    m_switches.clear();
    m_elements.clear();
    const auto self = std::static_pointer_cast<CCrossedWiresMinigame>(GetSharedSelf());
    for (const std::shared_ptr<CCrossedWiresMGButton>& button : CollectOfType<CCrossedWiresMGButton>(*this))
    {
        button->SetOwner(self);
        m_switches.push_back(button);
    }
    for (const std::shared_ptr<CCrossedWiresMGElement>& element : CollectOfType<CCrossedWiresMGElement>(*this))
    {
        element->SetOwner(self);
        element->CreateFadePanel();
        m_elements.push_back(element);
    }
}

void CCrossedWiresMinigame::EndFade()
{
    --m_runningFades;
    // With several fades running, only the last one to end gets past the count. If a scenario is
    // still playing then, the reset is left to ScenarioFinished.
    if (m_runningFades == 0 && m_runningScenarios == 0 && m_resetPending)
        ResetGame();
    if (m_runningFades == 0 && m_finishPending)
        FinishGame();
}

void CCrossedWiresMinigame::ScenarioFinished()
{
    --m_runningScenarios;
    // If fades are still running when the last scenario ends, nothing happens here: the request
    // stays set and EndFade resets the board.
    if (m_runningFades == 0 && m_runningScenarios == 0)
        ResetGame();
}

void CCrossedWiresMinigame::CheckSolved()
{
    // Cleared first, so that the early return for one unsatisfied element also withdraws an
    // earlier result. An overloaded element is not satisfied either, as the count must equal the
    // maximum exactly. Elements that no longer exist are passed over.
    m_finishPending = false;
    for (const std::weak_ptr<CCrossedWiresMGElement>& entry : m_elements)
        if (const std::shared_ptr<CCrossedWiresMGElement> element = entry.lock(); element && !element->IsSatisfied())
            return;
    m_finishPending = true;
}

void CCrossedWiresMinigame::ResetGame()
{
    // Switches and counts are set directly instead of through UpdateConnections, which would start
    // new fades and lower the counts switch by switch.
    for (const std::weak_ptr<CCrossedWiresMGButton>& entry : m_switches)
        if (const std::shared_ptr<CCrossedWiresMGButton> button = entry.lock())
            button->SetChecked(false);
    for (const std::weak_ptr<CCrossedWiresMGElement>& entry : m_elements)
        if (const std::shared_ptr<CCrossedWiresMGElement> element = entry.lock())
            element->ResetState();
    m_resetPending = false;
}

void CCrossedWiresMinigame::ApplySolution()
{
    // Each element is filled to its own maximum without adding up the wiring, so the pictures do
    // not depend on which switches are marked as required.
    for (const std::weak_ptr<CCrossedWiresMGElement>& entry : m_elements)
        if (const std::shared_ptr<CCrossedWiresMGElement> element = entry.lock())
            element->FillConnections();
    for (const std::weak_ptr<CCrossedWiresMGButton>& entry : m_switches)
        if (const std::shared_ptr<CCrossedWiresMGButton> button = entry.lock())
            button->SetToSolution();
}

void CCrossedWiresMinigame::AutoSolve()
{
    CBaseMinigame::AutoSolve();
    ApplySolution();
    // Finishes at once, while the cross-fades begun by ApplySolution may still be running.
    FinishGame();
}

void RegisterCrossedWiresClasses()
{
    // The results are dropped; the calls are made for their effect.
    CCrossedWiresMGElement::GetStaticTypeInfo();
    CCrossedWiresMGButton::GetStaticTypeInfo();
    CCrossedWiresMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
