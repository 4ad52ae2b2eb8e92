/*
 * Lets the player turn dice by clicking until the pairs of dice named by the links show the right
 * sums. InitializeGame gathers the links and dice of the scene as weak references, and the update,
 * the skip and the finish walk those lists, so it has to run before them. A click only changes the
 * die; the links notice it at the minigame's next Update, which reads the values back through
 * CheckSum. The flag m_changingItself tells a die's own changes apart from edits when they arrive
 * in OnPropertyChange.
 */
#include "minigames/dice/DiceMinigame.h"

#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/ObjectCollection.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDiceObject, 0)
TARVO_IMPLEMENT_CLASS(CDiceLink, 0)
TARVO_IMPLEMENT_CLASS(CDiceMinigame, 0)

namespace
{
constexpr int kDiceLeftClick = 0;
constexpr int kTouchClick = 3;

// Every object of the class in the minigame's scene, as weak references.
template <class T> void CollectFromScene(CHierarchyObject& owner, std::vector<std::weak_ptr<T>>& out)
{
    // Emptied before the early return, so a repeated set-up neither doubles entries nor keeps
    // those of an earlier run.
    out.clear();
    const std::shared_ptr<IHierarchy> hierarchy = owner.GetHierarchy();
    if (!hierarchy)
        return;
    const std::shared_ptr<IHierarchyObjectCollection> found = hierarchy->FindObjectsOfType(T::GetStaticTypeInfo());
    // The test of found sits in the loop condition: a search that gives no collection leaves the
    // list empty.
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (auto object = std::dynamic_pointer_cast<T>(found->GetObject(i)))
            out.push_back(object);
}
} // namespace

// ---- CDiceObject

bool CDiceObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDiceObject;
    AddImageFileField(type, CreateClassVectorField("", "Dice Textures", &C::m_textures),
                      "Name of the image files to be used as a textures for dice sides.");
    type->AddField(CreateClassField("", "Dice value", &C::m_value));
    type->AddField(CreateClassField("", "Dice value to show on skip", &C::m_skipValue));
    type->AddField(CreateClassField("", "Locked dice", &C::m_locked));
    return true;
}

CDiceObject::CDiceObject() = default;
CDiceObject::~CDiceObject() = default;

void CDiceObject::ShowFace(uint32_t side)
{
    // A side without an image leaves the old picture standing. A die with no textures refuses side
    // 0 as well.
    if (side >= m_textures.size())
        return;
    // The earlier flag is put back rather than false, so a call made inside another guarded change
    // does not lift the guard too soon.
    const bool outer = m_changingItself;
    m_changingItself = true;
    SetTextureName(m_textures[side]);
    m_changingItself = outer;
}

void CDiceObject::CloseToInput()
{
    const bool outer = m_changingItself;
    m_changingItself = true;
    SetNoInput(true);
    m_changingItself = outer;
}

void CDiceObject::ShowSkipValue()
{
    // The value is taken over even when it has no side; the picture then stays, but the links
    // count the new value.
    m_value = m_skipValue;
    ShowFace(m_value);
}

void CDiceObject::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    if ((kind != kDiceLeftClick && kind != kTouchClick) || m_locked)
        return;
    // With six textures, 4 becomes 5, and 5 becomes 6 and wraps to 0. A value far past the sides,
    // such as 9, also goes to 0 on the next click.
    ++m_value;
    if (m_value >= m_textures.size())
        m_value = 0;
    ShowFace(m_value);
}

void CDiceObject::OnLoad()
{
    CPanel::OnLoad();
    // Emptied first, so that the face is set up even when the stored name
    // already names it.
    m_textureName.clear();
    ShowFace(m_value);
}

void CDiceObject::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    // A face shown by a turn, a load or a skip, or the finish's closing:
    // only an edit keeps the values within the sides.
    if (m_changingItself)
        return;
    const size_t sides = m_textures.size();
    // Zero is exempt: a die without sides would otherwise be reset and announced at each edit. If
    // five sides are cut to three, a value of 4 becomes 0. The value is corrected before
    // PropertyChanged, so a call that comes back here finds it in range.
    if (m_value >= sides && m_value != 0)
    {
        m_value = 0;
        PropertyChanged(field);
    }
    if (m_skipValue >= sides && m_skipValue != 0)
    {
        m_skipValue = 0;
        PropertyChanged(field);
    }
    // Shown even when no value was corrected, since the edit may have changed the image of the
    // current side.
    ShowFace(m_value);
}

// ---- CDiceLink

bool CDiceLink::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDiceLink;
    AddImageFileField(type, CreateClassField("", "Good Texture", &C::m_goodTexture),
                      "Name of the image file to be used as a texture when two dices give correct sum");
    AddImageFileField(type, CreateClassField("", "Bad Texture", &C::m_badTexture),
                      "Name of the image file to be used as a texture when two dices do not give correct sum");
    type->AddField(CreateClassField("", "First dice", &C::m_first));
    type->AddField(CreateClassField("", "Second dice", &C::m_second));
    type->AddField(CreateClassField("", "Dice sum", &C::m_sum));
    return true;
}

CDiceLink::CDiceLink() = default;
CDiceLink::~CDiceLink() = default;

bool CDiceLink::CheckSum()
{
    const std::shared_ptr<CDiceObject> first = m_first.lock();
    const std::shared_ptr<CDiceObject> second = m_second.lock();
    if (!first || !second)
        return false;
    // Values count from 0, so two dice on their first sides add up to 0, not 2; values 3 and 4
    // hold for a sum of 7.
    const bool holds = uint32_t(first->GetValue() + second->GetValue()) == m_sum;
    SetTextureName(holds ? m_goodTexture : m_badTexture);
    return holds;
}

void CDiceLink::OnLoad()
{
    CPanel::OnLoad();
    // If a die does not resolve now, the name stays empty until a later check succeeds.
    m_textureName.clear();
    CheckSum();
}

// ---- CDiceMinigame

bool CDiceMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CDiceMinigame::CDiceMinigame() = default;
CDiceMinigame::~CDiceMinigame() = default;

void CDiceMinigame::Destroy()
{
    m_links.clear();
    m_dice.clear();
    CBaseMinigame::Destroy();
}

void CDiceMinigame::InitializeGame()
{
    CollectFromScene(*this, m_links);
    CollectFromScene(*this, m_dice);
}

void CDiceMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // Without the test for links, the flag below would stay true over an empty list and the game
    // would finish at once.
    if (IsInEditorHierarchy() || !IsActive() || m_links.empty())
        return;
    bool all = true;
    // No early exit at the first failing link: CheckSum also sets the picture, so the remaining
    // links need their call too.
    for (const std::weak_ptr<CDiceLink>& entry : m_links)
    {
        const std::shared_ptr<CDiceLink> link = entry.lock();
        // A link destroyed after set-up does not hold.
        if (!link || !link->CheckSum())
            all = false;
    }
    if (all)
        FinishGame();
}

void CDiceMinigame::AutoSolve()
{
    // Dice go first because the links read their values. Locked dice change as well, since the
    // lock is tested only in Click.
    for (const std::weak_ptr<CDiceObject>& entry : m_dice)
        if (const std::shared_ptr<CDiceObject> die = entry.lock())
            die->ShowSkipValue();
    // The results are dropped: this pass is for the pictures, and a skip finishes whether or not
    // the sums hold.
    for (const std::weak_ptr<CDiceLink>& entry : m_links)
        if (const std::shared_ptr<CDiceLink> link = entry.lock())
            link->CheckSum();
    FinishGame();
}

void CDiceMinigame::FinishGame()
{
    // A board that is not in play finishes nothing: closing its dice then
    // would leave a board that can never be played.
    if (!IsActive())
        return;
    for (const std::weak_ptr<CDiceObject>& entry : m_dice)
        if (const std::shared_ptr<CDiceObject> die = entry.lock())
            die->CloseToInput();
    CBaseMinigame::FinishGame();
}

void RegisterDiceMinigameClasses()
{
    CDiceObject::GetStaticTypeInfo();
    CDiceLink::GetStaticTypeInfo();
    CDiceMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
