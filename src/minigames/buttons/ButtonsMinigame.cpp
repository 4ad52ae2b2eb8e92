#include "minigames/buttons/ButtonsMinigame.h"

#include "core/Kelm.h"
#include "minigames/core/DescriptionLimits.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "scene/ObjectCollection.h"
#include "widgets/Button.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CButtonsMinigame, 0)

namespace
{
constexpr const char* kButtonToggled = "ButtonToggled";

// The smallest distance between neighbours of a sorted list; the largest
// float for fewer than two entries.
float SmallestStep(const std::vector<float>& sorted)
{
    float step = std::numeric_limits<float>::max();
    for (size_t i = 1; i < sorted.size(); ++i)
        step = std::min(step, sorted[i] - sorted[i - 1]);
    return step;
}

// One value after the lower neighbour of every gap wider than the threshold.
void FillGaps(std::vector<float>& sorted, float step, float threshold)
{
    const std::vector<float> before = sorted;
    for (size_t i = 1; i < before.size(); ++i)
        if (before[i] - before[i - 1] > threshold)
            sorted.push_back(before[i - 1] + step);
    std::sort(sorted.begin(), sorted.end());
}

void AddDistinct(std::vector<float>& values, float value, float tolerance)
{
    if (CButtonsMinigame::FindIndexWithin(values, value, tolerance) < 0)
        values.push_back(value);
}
} // namespace

bool CButtonsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CButtonsMinigame;
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Reset state", &C::m_resetState)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef(kButtonToggled, &C::ButtonToggled, 0));
    return true;
}

CButtonsMinigame::CButtonsMinigame() = default;
CButtonsMinigame::~CButtonsMinigame() = default;

void CButtonsMinigame::Destroy()
{
    m_grid.clear();
    CBaseMinigame::Destroy();
}

int CButtonsMinigame::FindIndexWithin(const std::vector<float>& values, float value, float tolerance)
{
    for (size_t i = 0; i < values.size(); ++i)
        if (std::fabs(values[i] - value) < tolerance)
            return int(i);
    return -1;
}

void CButtonsMinigame::BuildButtonGrid()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<CClassTypeInfo> type = kelm ? kelm->GetClassTypeInfo("CToggleButton") : nullptr;
    m_grid.clear();
    if (!type)
        return;
    const std::shared_ptr<IHierarchyObjectCollection> found = FindObjectsOfType(type);
    std::vector<std::pair<std::shared_ptr<CToggleButton>, vec2>> buttons;
    std::vector<float> columns;
    std::vector<float> rows;
    for (int i = 0; found && i < found->GetCount(); ++i)
    {
        auto button = std::dynamic_pointer_cast<CToggleButton>(found->GetObject(i));
        if (!button)
            continue;
        vec2 local;
        GlobalToLocal(local, button->GetGlobalPosition(), false);
        // A button at no finite place takes no cell.
        if (!std::isfinite(local.x) || !std::isfinite(local.y))
            continue;
        buttons.emplace_back(button, local);
        AddDistinct(columns, local.x, kTolerance);
        AddDistinct(rows, local.y, kTolerance);
    }
    std::sort(columns.begin(), columns.end());
    std::sort(rows.begin(), rows.end());
    const float dx = SmallestStep(columns);
    const float dy = SmallestStep(rows);
    // A missing column is filled when the gap is about two columns wide, a
    // missing row only when it is about three rows wide.
    FillGaps(columns, dx, 2.0f * dx - 2.0f * kTolerance);
    FillGaps(rows, dy, 2.0f * dy + 2.0f * kTolerance);
    if (!CheckLaidOutGrid(*this, "Buttons puzzle", "buttons", double(columns.size()), double(rows.size())))
        return;
    m_grid.assign(rows.size(), std::vector<std::shared_ptr<CToggleButton>>(columns.size()));
    for (const auto& [button, local] : buttons)
    {
        const int row = FindIndexWithin(rows, local.y, kTolerance);
        const int column = FindIndexWithin(columns, local.x, kTolerance);
        if (row >= 0 && column >= 0)
            m_grid[size_t(row)][size_t(column)] = button;
    }
}

std::pair<int, int> CButtonsMinigame::FindButton(const std::shared_ptr<CToggleButton>& button) const
{
    if (!button)
        return {-1, -1};
    for (size_t row = 0; row < m_grid.size(); ++row)
        for (size_t column = 0; column < m_grid[row].size(); ++column)
            if (m_grid[row][column] && m_grid[row][column]->GetGUID() == button->GetGUID())
                return {int(column), int(row)};
    return {-1, -1};
}

bool CButtonsMinigame::IsSolved() const
{
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CToggleButton>& button : row)
            if (button && !button->IsToggled())
                return false;
    return true;
}

void CButtonsMinigame::ButtonToggled(const SEventCallInfo& info)
{
    // A stopped or finished board keeps its wiring but plays no more.
    if (!IsActive())
        return;
    const auto [column, row] = FindButton(std::dynamic_pointer_cast<CToggleButton>(info.sender));
    if (column < 0 || row < 0)
        return;
    const int rowCount = int(m_grid.size());
    const int columnCount = rowCount > 0 ? int(m_grid[0].size()) : 0;
    auto flip = [this](int r, int c)
    {
        if (const std::shared_ptr<CToggleButton>& button = m_grid[size_t(r)][size_t(c)])
            button->ToggleSilently();
    };
    if (column > 0)
        flip(row, column - 1);
    if (column < columnCount - 1)
        flip(row, column + 1);
    if (row > 0)
        flip(row - 1, column);
    if (row < rowCount - 1)
        flip(row + 1, column);
    if (IsSolved())
        FinishGame();
}

void CButtonsMinigame::ConnectButtons()
{
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CToggleButton>& button : row)
            if (button)
                button->ConnectUniqueTriggerTo("OnButtonToggled", self, kButtonToggled);
}

void CButtonsMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    if (!IsActive())
        return;
    BuildButtonGrid();
    ConnectButtons();
}

void CButtonsMinigame::StartGame()
{
    BuildButtonGrid();
    ConnectButtons();
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CToggleButton>& button : row)
            if (button)
                m_resetState.push_back(button->IsToggled() ? 1u : 0u);
}

void CButtonsMinigame::ResetGame()
{
    size_t i = 0;
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CToggleButton>& button : row)
            if (button && i < m_resetState.size())
                button->SetToggledSilently(m_resetState[i++] != 0);
}

void CButtonsMinigame::AutoSolve()
{
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CToggleButton>& button : row)
            if (button)
                button->SetToggledSilently(true);
    FinishGame();
}

void CButtonsMinigame::FinishGame()
{
    CBaseMinigame::FinishGame();
    if (!IsFinished())
        return;
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CToggleButton>& button : row)
            if (button)
                button->SetNoInput(true);
}

void RegisterButtonsMinigameClasses()
{
    CButtonsMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CButtonsMinigame> CButtonsMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CButtonsMinigame>(GetSharedSelf());
}
} // namespace Tarvo
