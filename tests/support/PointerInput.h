#pragma once
// An input whose pointer the test sets; the pointer counts as inside the
// window (so that scenes pick under it) unless the test says otherwise. Its
// widgets input manager is the one the test gives (none by default).
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "support/NullInput.h"

namespace Tarvo::Test
{
class SettablePointerInput final : public Tarvo::Test::NullInput
{
public:
    SettablePointerInput()
    {
        transformer.SetValidRect(vec2(0.0f, 0.0f), vec2(4096.0f, 4096.0f));
        transformer.Transform(vec2(1.0f, 1.0f));
    }
    std::shared_ptr<ILowLevelInputSource> GetLowLevelInputSource() override { return source; }
    IInputPositionsTransformer* GetPositionsTransformer() override { return &transformer; }
    vec2 GetPointerPosition() override { return pointer; }
    std::shared_ptr<IWidgetsInputManager> GetWidgetsInputManager() override { return widgets; }

    CInputPositionsTransformer transformer;
    vec2 pointer;
    std::shared_ptr<IWidgetsInputManager> widgets;
    std::shared_ptr<ILowLevelInputSource> source; // none unless the test gives one
};
} // namespace Tarvo::Test
