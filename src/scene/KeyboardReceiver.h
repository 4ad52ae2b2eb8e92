#pragma once
// What the hierarchy's key passes call on a scene object that takes keyboard
// input (the widgets implement it). Key codes are the engine's; characters are
// code points.
namespace Tarvo
{
class IKeyboardReceiver
{
public:
    virtual ~IKeyboardReceiver() = default;
    virtual void KeyboardKeyDown(int key) = 0;
    virtual void KeyboardKeyUp(int key) = 0;
    virtual void KeyboardChar(int character) = 0;
};
} // namespace Tarvo
