/*
 * Appends one string per input call to a public list, so a test can compare a whole sequence,
 * order included, with the lines it expects. Keys and touches go through shared helpers, and
 * positions and wheel amounts through one number format that drops needless zeros. The list only
 * grows until a test clears it.
 */
#pragma once
// A raw input receiver that writes every call down as one line of text.
#include "input/LowLevelInput.h"

#include <string>
#include <vector>

namespace Tarvo::Test
{
class RecordingSink : public ILowLevelInput
{
public:
    // Adds a line like the other calls do; it does not empty the list.
    void Reset() override { calls.push_back("Reset"); }
    void OnKeyDown(int32_t key, int32_t modifiers) override { Add("KeyDown", key, modifiers); }
    void OnKeyUp(int32_t key, int32_t modifiers) override { Add("KeyUp", key, modifiers); }
    void OnChar(int32_t character) override { calls.push_back("Char " + std::to_string(character)); }
    void OnMouseDown(const vec2& p, int32_t button, int32_t modifiers) override
    {
        calls.push_back("MouseDown " + Point(p) + " " + std::to_string(button) + " " +
                        std::to_string(modifiers));
    }
    void OnMouseUp(const vec2& p, int32_t button, int32_t modifiers) override
    {
        calls.push_back("MouseUp " + Point(p) + " " + std::to_string(button) + " " +
                        std::to_string(modifiers));
    }
    void OnMouseMove(const vec2& p, int32_t modifiers) override
    {
        calls.push_back("MouseMove " + Point(p) + " " + std::to_string(modifiers));
    }
    void OnMouseWheel(float amount, int32_t modifiers) override
    {
        calls.push_back("Wheel " + Number(amount) + " " + std::to_string(modifiers));
    }
    void OnMouseEnter() override { calls.push_back("Enter"); }
    void OnMouseLeave() override { calls.push_back("Leave"); }
    void OnTouchDown(int32_t id, const vec2& p, bool primary) override { Touch("TouchDown", id, p, primary); }
    void OnTouchUp(int32_t id, const vec2& p, bool primary) override { Touch("TouchUp", id, p, primary); }
    void OnTouchMove(int32_t id, const vec2& p, bool primary) override { Touch("TouchMove", id, p, primary); }
    void OnTouchCancel(int32_t id, const vec2& p, bool primary) override
    {
        Touch("TouchCancel", id, p, primary);
    }
    void OnFocusGained() override { calls.push_back("FocusGained"); }
    void OnFocusLost() override { calls.push_back("FocusLost"); }
    // Answers without leaving a line, so asking does not disturb the expected sequence.
    bool IsEnabled() override { return true; }

    std::vector<std::string> calls;

private:
    // Shortens the six decimals of std::to_string so that expectations stay readable: 50.500000
    // becomes 50.5, and 400.000000 becomes 400.
    static std::string Number(float value)
    {
        std::string text = std::to_string(value);
        // The search for the last character other than 0 stops at the decimal point at the latest,
        // so the zeros of 400 itself are kept. What is left is "400.", and the next step removes
        // the point.
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    }
    static std::string Point(const vec2& p) { return "(" + Number(p.x) + "," + Number(p.y) + ")"; }
    void Add(const char* what, int32_t key, int32_t modifiers)
    {
        calls.push_back(std::string(what) + " " + std::to_string(key) + " " + std::to_string(modifiers));
    }
    // The word "primary" is added only when the flag is set; a line without it stands for a touch
    // that is not the primary one.
    void Touch(const char* what, int32_t id, const vec2& p, bool primary)
    {
        calls.push_back(std::string(what) + " " + std::to_string(id) + " " + Point(p) +
                        (primary ? " primary" : ""));
    }
};
} // namespace Tarvo::Test
