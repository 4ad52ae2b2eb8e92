#pragma once
// CRenderWindow: an extra window the engine renders into, made by
// IKelm::CreateRenderWindow with one pointer-sized initialisation argument (the
// host's window handle); the core keeps the windows that initialise. So far
// the window keeps its argument.
namespace Tarvo
{
class CRenderWindow
{
public:
    CRenderWindow() = default;

    // Keeps the argument; false (logged) for a null argument, which leaves the
    // window uninitialised.
    bool Initialize(void* argument);
    bool IsInitialized() const { return m_argument != nullptr; }
    // The argument of the successful Initialize, or null.
    void* GetArgument() const { return m_argument; }

private:
    void* m_argument = nullptr;
};
} // namespace Tarvo
