#pragma once
// TServiceSlot: where one area of the game installs its answers to what the
// other areas ask of it. Until an answer is installed (and after it is
// withdrawn with an empty pointer) the interface's own default bodies answer:
// each interface of this folder documents them, and they are harmless.
//
// Main thread only.
#include <memory>

namespace Tarvo
{
template <class Interface> class TServiceSlot
{
public:
    void Install(std::shared_ptr<Interface> answers) { m_installed = std::move(answers); }
    Interface& Get()
    {
        static Interface defaults;
        return m_installed ? *m_installed : defaults;
    }
    bool IsInstalled() const { return m_installed != nullptr; }

private:
    std::shared_ptr<Interface> m_installed;
};

// The one slot of the interface in the program.
template <class Interface> TServiceSlot<Interface>& ServiceSlotOf()
{
    static TServiceSlot<Interface> slot;
    return slot;
}
} // namespace Tarvo
