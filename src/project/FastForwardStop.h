#pragma once
// What the project asks of the content action that started a fast-forward
// run: whether the run has reached the point where it should stop. The
// action (a scene object of a higher layer) implements it; the project holds
// the action weakly and, before each step of the run, ends the run when the
// action still exists and answers true.
namespace Tarvo
{
class IFastForwardStopTest
{
public:
    virtual ~IFastForwardStopTest() = default;
    // True when the run should end now (main thread; may evaluate conditions,
    // changes nothing).
    virtual bool CheckStopConditions() = 0;
};
} // namespace Tarvo
