#include "game/hidden_object/HOItemFindGenetic.h"

#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOItemFindLogic.h"
#include "gfx/GfxFont.h"
#include "kernel/Log.h"
#include "values/IntRange.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
float Draw()
{
    return CHOItemFindLogic::DrawFraction();
}

// An index r * n, truncated and kept below n.
int DrawIndex(size_t n)
{
    return std::min(static_cast<int>(Draw() * static_cast<float>(n)), static_cast<int>(n) - 1);
}

bool Holds(const FindOrder& order, size_t count, const std::shared_ptr<CHOItemFindItem>& item)
{
    const auto end = order.begin() + static_cast<std::ptrdiff_t>(std::min(count, order.size()));
    return std::find(order.begin(), end, item) != end;
}
} // namespace

// ---- Items

std::vector<std::shared_ptr<CHOItemFindItem>> CHOItemFindItem::Build(
    const std::vector<std::shared_ptr<CHOItemBase>>& items, const std::shared_ptr<IGfxFont>& font)
{
    std::vector<std::shared_ptr<CHOItemFindItem>> out;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const std::string name = items[i]->GetItemName();
        const auto sameName = [&](const std::shared_ptr<CHOItemBase>& other) { return other->GetItemName() == name; };
        if (std::any_of(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(i), sameName))
            continue;
        const auto count = std::count_if(items.begin() + static_cast<std::ptrdiff_t>(i), items.end(), sameName);
        std::string text = name.empty() ? std::string("HO NO NAME") : name;
        if (count > 1)
            text += " " + std::to_string(count) + "/" + std::to_string(count);
        const float width = font ? font->MeasureText(text, nullptr, nullptr) : 0.0f;
        const int height = font ? font->GetLineHeight() : 0;
        out.push_back(std::make_shared<CHOItemFindItem>(items[i], width, height));
    }
    return out;
}

// ---- Layout of one run

float CHOItemFindInstance::EvaluateLayout(const FindOrder& slice) const
{
    float result = kNoFit;
    const int n = static_cast<int>(slice.size());
    if (n == 0 || !m_inventory)
        return kNoFit;
    FindOrder sorted = slice;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a->GetLabelWidth() > b->GetLabelWidth(); });
    long long widthSum = 0;
    for (const std::shared_ptr<CHOItemFindItem>& item : sorted)
        widthSum += static_cast<long long>(item->GetLabelWidth());
    const float average = static_cast<float>(widthSum) / static_cast<float>(n);
    const int lineHeight = sorted.front()->GetLabelHeight();
    // Unmeasured labels (no font) fit nowhere.
    if (average <= 0.0f || lineHeight <= 0)
        return kNoFit;
    const float areaWidth = m_inventory->GetLabelsAreaWidth();
    const float areaHeight = m_inventory->GetLabelsAreaHeight();
    const float spacing = m_inventory->GetItemNameSpacing();
    const double minLine = m_inventory->GetMinLineSpacing();
    const float columnEstimate = std::clamp(areaWidth / average, 0.0f, static_cast<float>(n));
    // An area width that is not a number (a damaged save) fits no column.
    int firstCols = FloatToIntWithin(columnEstimate, 0, n, 0);
    firstCols = static_cast<int>(std::min<long long>(firstCols, m_inventory->GetMaxLabelColumns()));
    for (int slack = 0;; ++slack)
    {
        for (int cols = firstCols; cols >= 1; --cols)
        {
            const int rem = n % cols;
            // More than slack empty cells (cols - rem of them): skipped.
            if (rem != 0 && (slack == 0 || rem < (cols - slack) % cols))
                continue;
            const int rows = (n + cols - 1) / cols;
            float columnSum = 0.0f;
            for (int i = 0; i < n; i += rows)
                columnSum += sorted[static_cast<size_t>(i)]->GetLabelWidth();
            const float averageColumn = columnSum / static_cast<float>(cols);
            const float need = columnSum + spacing * averageColumn * static_cast<float>(cols - 1);
            if (need >= areaWidth)
            {
                result = std::max(result, areaWidth - need);
                continue;
            }
            if (static_cast<double>(areaHeight) < rows * (lineHeight + minLine * lineHeight))
                continue;
            return std::max(result, areaWidth - need);
        }
        if (slack > firstCols)
            return result;
    }
}

void CHOItemFindInstance::GetDifficultyProportions(const FindOrder& slice, float& easy, float& medium, float& hard)
{
    // 1 medium, 2 hard, any other stored value easy.
    float counts[3] = {0.0f, 0.0f, 0.0f};
    for (const std::shared_ptr<CHOItemFindItem>& item : slice)
    {
        const int difficulty = item->GetItem()->GetDifficulty();
        counts[difficulty == 1 || difficulty == 2 ? difficulty : 0] += 1.0f;
    }
    const float n = std::max(1.0f, static_cast<float>(slice.size()));
    easy = counts[0] / n;
    medium = counts[1] / n;
    hard = counts[2] / n;
}

// ---- The problem

CHOItemFindInstanceSpace::CHOItemFindInstanceSpace(std::vector<std::shared_ptr<CHOInstance>> instances,
                                                   const std::shared_ptr<CHOInventory>& inventory,
                                                   std::vector<std::shared_ptr<CHOItemFindConstraint>> constraints)
    : m_instances(std::move(instances)), m_inventory(inventory), m_constraints(std::move(constraints))
{
    for (size_t i = 0; i < m_instances.size(); ++i)
        m_evaluators.push_back(std::make_shared<CHOItemFindInstance>(inventory));
}

FindOrder CHOItemFindInstanceSpace::ExtractSlice(const FindOrder& order, int start, int length) const
{
    FindOrder copy = order;
    size_t offset = 0;
    for (size_t i = 0; i < m_instances.size(); ++i)
    {
        for (const std::shared_ptr<CHOItemFindConstraint>& constraint : m_constraints)
            if (constraint->GetInstanceIndex() == static_cast<int>(i))
                copy.insert(copy.begin() + static_cast<std::ptrdiff_t>(std::min(offset, copy.size())),
                            constraint->GetItem());
        offset += static_cast<size_t>(std::max(0, m_instances[i]->GetRequiredItemsCount()));
    }
    const size_t first = static_cast<size_t>(std::max(0, start));
    const size_t end = std::min(first + static_cast<size_t>(std::max(0, length)), copy.size());
    if (first >= end)
        return {};
    return FindOrder(copy.begin() + static_cast<std::ptrdiff_t>(first), copy.begin() + static_cast<std::ptrdiff_t>(end));
}

FindOrder CHOItemFindInstanceSpace::ExtractInstanceSlice(const FindOrder& order, int instanceIndex) const
{
    int start = 0;
    for (int i = 0; i < instanceIndex && i < static_cast<int>(m_instances.size()); ++i)
        start += m_instances[static_cast<size_t>(i)]->GetRequiredItemsCount();
    if (instanceIndex < 0 || instanceIndex >= static_cast<int>(m_instances.size()))
        return {};
    return ExtractSlice(order, start, m_instances[static_cast<size_t>(instanceIndex)]->GetRequiredItemsCount());
}

float CHOItemFindInstanceSpace::EvaluateInstance(size_t index, const FindOrder& slice, float fractions[3]) const
{
    const float layout = m_evaluators[index]->EvaluateLayout(slice);
    CHOItemFindInstance::GetDifficultyProportions(slice, fractions[0], fractions[1], fractions[2]);
    if (layout <= 0.0f)
        return layout;
    const float deviation =
        std::fabs(fractions[0] - 0.7f) + std::fabs(fractions[1] - 0.2f) + std::fabs(fractions[2] - 0.1f);
    return 1.0f - deviation / 2.4f;
}

float CHOItemFindInstanceSpace::Evaluate(const FindOrder& order) const
{
    float result = std::numeric_limits<float>::max();
    int start = 0;
    for (size_t i = 0; i < m_instances.size(); ++i)
    {
        const int count = m_instances[i]->GetRequiredItemsCount();
        float fractions[3];
        result = std::min(result, EvaluateInstance(i, ExtractSlice(order, start, count), fractions));
        start += count;
    }
    return result;
}

void CHOItemFindInstanceSpace::LogResult(const FindOrder& order) const
{
    TARVO_LOG_INFO(0, "Instances: %i", static_cast<int>(m_evaluators.size()));
    float result = std::numeric_limits<float>::max();
    int start = 0;
    for (size_t i = 0; i < m_instances.size(); ++i)
    {
        const int count = m_instances[i]->GetRequiredItemsCount();
        float fractions[3];
        const float partial = EvaluateInstance(i, ExtractSlice(order, start, count), fractions);
        TARVO_LOG_INFO(0, "Instance: %i", static_cast<int>(i));
        TARVO_LOG_INFO(0, "Proportions: %f:%f:%f", static_cast<double>(fractions[0]),
                       static_cast<double>(fractions[1]), static_cast<double>(fractions[2]));
        TARVO_LOG_INFO(0, "PartialResult: %f", static_cast<double>(partial));
        result = std::min(result, partial);
        start += count;
    }
    TARVO_LOG_INFO(0, "Overall result: %f", static_cast<double>(result));
}

// ---- The search

CHOItemFindGeneticLogic::CHOItemFindGeneticLogic(int generations, int populationSize,
                                                 const std::vector<std::shared_ptr<CHOItemBase>>& free,
                                                 const std::vector<std::shared_ptr<CHOInstance>>& instances,
                                                 const std::shared_ptr<IGfxFont>& font,
                                                 const std::shared_ptr<CHOInventory>& inventory)
    : m_generations(generations)
{
    const FindOrder items = CHOItemFindItem::Build(free, font);
    std::vector<std::shared_ptr<CHOItemFindConstraint>> constraints;
    for (size_t i = 0; i < instances.size(); ++i)
        for (const std::shared_ptr<CHOItemFindItem>& owned : CHOItemFindItem::Build(instances[i]->GetHoItems(), font))
            constraints.push_back(std::make_shared<CHOItemFindConstraint>(static_cast<int>(i), owned));
    m_space = std::make_shared<CHOItemFindInstanceSpace>(instances, inventory, std::move(constraints));
    const int size = std::max(2, populationSize);
    for (int member = 0; member < size; ++member)
    {
        FindOrder order;
        for (const std::shared_ptr<CHOItemFindItem>& item : items)
        {
            if (Draw() > 0.5f)
                order.push_back(item);
            else
                order.insert(order.begin(), item);
        }
        m_population.push_back(std::make_shared<CHOItemFindSolution>(std::move(order)));
    }
}

void CHOItemFindGeneticLogic::EvaluateAndSort()
{
    for (const std::shared_ptr<CHOItemFindSolution>& member : m_population)
        member->SetFitness(m_space->Evaluate(member->GetOrder()));
    std::stable_sort(m_population.begin(), m_population.end(),
                     [](const auto& a, const auto& b) { return a->GetFitness() > b->GetFitness(); });
}

std::shared_ptr<CHOItemFindSolution> CHOItemFindGeneticLogic::Mutate(
    const std::shared_ptr<CHOItemFindSolution>& solution) const
{
    const FindOrder& order = solution->GetOrder();
    if (order.size() < 2)
        return solution;
    const int e = DrawIndex(order.size());
    int f = DrawIndex(order.size());
    while (f == e)
        f = DrawIndex(order.size());
    FindOrder swapped = order;
    std::swap(swapped[static_cast<size_t>(e)], swapped[static_cast<size_t>(f)]);
    return std::make_shared<CHOItemFindSolution>(std::move(swapped));
}

void CHOItemFindGeneticLogic::FindSolution(bool stopEarly)
{
    const auto parentIndex = [this]
    {
        const size_t size = m_population.size();
        const float r = Draw();
        return std::min(static_cast<size_t>(std::floor(static_cast<float>(size) * r * r)), size - 1);
    };
    for (int generation = 0; generation < m_generations; ++generation)
    {
        EvaluateAndSort();
        if (stopEarly && m_population.front()->GetFitness() > 0.0f)
            break;
        std::vector<std::shared_ptr<CHOItemFindSolution>> children;
        while (children.size() < m_population.size())
        {
            const size_t m = parentIndex();
            size_t o = parentIndex();
            while (o == m)
                o = parentIndex();
            std::shared_ptr<CHOItemFindSolution> first = m_population[m];
            std::shared_ptr<CHOItemFindSolution> second = m_population[o];
            if (Draw() < 0.6f)
            {
                // One-point order crossover.
                const FindOrder& a = first->GetOrder();
                const FindOrder& b = second->GetOrder();
                const auto cut = static_cast<size_t>(Draw() * static_cast<float>(a.size()));
                FindOrder childA(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(cut, a.size())));
                FindOrder childB(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(cut, b.size())));
                for (size_t j = 0; j < b.size(); ++j)
                {
                    if (!Holds(childA, cut, b[j]))
                        childA.push_back(b[j]);
                    if (j < a.size() && !Holds(childB, cut, a[j]))
                        childB.push_back(a[j]);
                }
                first = std::make_shared<CHOItemFindSolution>(std::move(childA));
                second = std::make_shared<CHOItemFindSolution>(std::move(childB));
            }
            if (Draw() < 0.1f)
                first = Mutate(first);
            if (Draw() < 0.1f)
                second = Mutate(second);
            children.push_back(std::move(first));
            children.push_back(std::move(second));
        }
        m_population = std::move(children);
    }
    EvaluateAndSort();
    if (m_population.front()->GetFitness() < 0.0f)
        TARVO_LOG_ERROR(0, "Couldn't find good item order");
    m_space->LogResult(m_population.front()->GetOrder());
}

void CHOItemFindGeneticLogic::GetInstanceItems(int instanceIndex, std::vector<std::weak_ptr<CHOItemBase>>& out) const
{
    out.clear();
    if (m_population.empty())
        return;
    for (const std::shared_ptr<CHOItemFindItem>& item :
         m_space->ExtractInstanceSlice(m_population.front()->GetOrder(), instanceIndex))
        out.push_back(item->GetItem());
}
} // namespace Tarvo
