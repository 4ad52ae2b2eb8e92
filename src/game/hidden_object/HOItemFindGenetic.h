#pragma once
// The searched item assignment: a genetic search that deals a scene's free
// item names over all its hidden-object runs at once.
//
// An order (a permutation of the free names) encodes a whole deal: the runs,
// sorted by "Order Number", take consecutive slices of it, each as long as
// its "HO Required Items count", with the names a run already owns put at
// the head of its slice. An order is good when every run's labels fit into
// the inventory's labels area (EvaluateLayout) and each run's mix comes near
// 70 % easy, 20 % medium and 10 % hard; its fitness is the worst run's
// score, negative when some run's labels do not fit.
//
// Every draw is CHOItemFindLogic::DrawFraction, so one seed repeats the
// search. Main thread only; the objects live for one assignment.
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CHOInstance;
class CHOInventory;
class CHOItemBase;
class IGfxFont;

// One distinct item name and the size of its label.
class CHOItemFindItem
{
public:
    CHOItemFindItem(const std::shared_ptr<CHOItemBase>& item, float labelWidth, int labelHeight)
        : m_item(item), m_labelWidth(labelWidth), m_labelHeight(labelHeight)
    {
    }
    const std::shared_ptr<CHOItemBase>& GetItem() const { return m_item; }
    float GetLabelWidth() const { return m_labelWidth; }
    int GetLabelHeight() const { return m_labelHeight; }

    // One entry per distinct name of the items, in their order; the label is
    // the name ("HO NO NAME" when empty), with " N/N" for N items of the name,
    // measured in the font (0 without one).
    static std::vector<std::shared_ptr<CHOItemFindItem>> Build(const std::vector<std::shared_ptr<CHOItemBase>>& items,
                                                               const std::shared_ptr<IGfxFont>& font);

private:
    std::shared_ptr<CHOItemBase> m_item;
    float m_labelWidth = 0.0f;
    int m_labelHeight = 0;
};

using FindOrder = std::vector<std::shared_ptr<CHOItemFindItem>>;

// A name that the run at the index already owns.
class CHOItemFindConstraint
{
public:
    CHOItemFindConstraint(int instanceIndex, const std::shared_ptr<CHOItemFindItem>& item)
        : m_instanceIndex(instanceIndex), m_item(item)
    {
    }
    int GetInstanceIndex() const { return m_instanceIndex; }
    const std::shared_ptr<CHOItemFindItem>& GetItem() const { return m_item; }

private:
    int m_instanceIndex = 0;
    std::shared_ptr<CHOItemFindItem> m_item;
};

// The label layout of one run in the inventory's labels area.
class CHOItemFindInstance
{
public:
    static constexpr float kNoFit = -1000.0f;

    explicit CHOItemFindInstance(const std::shared_ptr<CHOInventory>& inventory) : m_inventory(inventory) {}

    // Tries grids of one label per name, filled column by column, from the
    // most columns and the fewest empty cells on: the horizontal slack of
    // the first grid that fits, or, when none fits, the overflow nearest to
    // zero of the grids too wide (kNoFit when there is none, no name or no
    // measured label).
    float EvaluateLayout(const FindOrder& slice) const;
    // Fractions of the slice's names by difficulty; a difficulty outside
    // 0..2 counts as easy.
    static void GetDifficultyProportions(const FindOrder& slice, float& easy, float& medium, float& hard);

private:
    std::shared_ptr<CHOInventory> m_inventory;
};

class CHOItemFindSolution
{
public:
    explicit CHOItemFindSolution(FindOrder order) : m_order(std::move(order)) {}
    float GetFitness() const { return m_fitness; }
    void SetFitness(float fitness) { m_fitness = fitness; }
    const FindOrder& GetOrder() const { return m_order; }

private:
    float m_fitness = -100.0f;
    FindOrder m_order;
};

// The problem: the sorted runs, one layout evaluator each, and the names
// they own.
class CHOItemFindInstanceSpace
{
public:
    CHOItemFindInstanceSpace(std::vector<std::shared_ptr<CHOInstance>> instances,
                             const std::shared_ptr<CHOInventory>& inventory,
                             std::vector<std::shared_ptr<CHOItemFindConstraint>> constraints);

    // The worst run's score: 1 - (deviation from 70/20/10) / 2.4 when its
    // labels fit, its layout result otherwise.
    float Evaluate(const FindOrder& order) const;
    // Logs the evaluation, run by run.
    void LogResult(const FindOrder& order) const;
    // The order with the owned names inserted at the head of their runs'
    // slices, cut to [start, start + length).
    FindOrder ExtractSlice(const FindOrder& order, int start, int length) const;
    FindOrder ExtractInstanceSlice(const FindOrder& order, int instanceIndex) const;

private:
    // The run's score of its slice, and its difficulty fractions.
    float EvaluateInstance(size_t index, const FindOrder& slice, float fractions[3]) const;

    std::vector<std::shared_ptr<CHOInstance>> m_instances;
    std::vector<std::shared_ptr<CHOItemFindInstance>> m_evaluators;
    std::shared_ptr<CHOInventory> m_inventory;
    std::vector<std::shared_ptr<CHOItemFindConstraint>> m_constraints;
};

class CHOItemFindGeneticLogic
{
public:
    // instances sorted by "Order Number"; free: the unowned items the search
    // deals. The population holds at least two members.
    CHOItemFindGeneticLogic(int generations, int populationSize, const std::vector<std::shared_ptr<CHOItemBase>>& free,
                            const std::vector<std::shared_ptr<CHOInstance>>& instances,
                            const std::shared_ptr<IGfxFont>& font, const std::shared_ptr<CHOInventory>& inventory);

    // Breeds the generations (no member survives but as a child) and sorts
    // the last one, fittest first; logs "Couldn't find good item order" when
    // even its best has a run whose labels do not fit. With stopEarly the
    // breeding ends at the first generation whose best fits.
    void FindSolution(bool stopEarly);
    // The item of every name in the run's slice of the best order.
    void GetInstanceItems(int instanceIndex, std::vector<std::weak_ptr<CHOItemBase>>& out) const;

    const std::vector<std::shared_ptr<CHOItemFindSolution>>& GetPopulation() const { return m_population; }
    const std::shared_ptr<CHOItemFindInstanceSpace>& GetInstanceSpace() const { return m_space; }

private:
    void EvaluateAndSort();
    std::shared_ptr<CHOItemFindSolution> Mutate(const std::shared_ptr<CHOItemFindSolution>& solution) const;

    int m_generations = 0;
    std::shared_ptr<CHOItemFindInstanceSpace> m_space;
    std::vector<std::shared_ptr<CHOItemFindSolution>> m_population;
};
} // namespace Tarvo
