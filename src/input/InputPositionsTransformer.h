#pragma once
// Maps positions from window client pixels to screen (project resolution)
// coordinates: p = (p_in - offset) * scale, then clamped per axis to the clamp
// rectangle (the minimum wins when the corners cross). Before clamping it
// records whether p lay in the valid rectangle, half-open: the minimum edge
// inside, the maximum edge outside, NaN outside. A fresh transformer is the
// identity with everything from -100000 up to 100000 inside. Main thread only.
#include "values/MathTypes.h"

namespace Tarvo
{
class IInputPositionsTransformer
{
public:
    virtual ~IInputPositionsTransformer() = default;
    virtual void SetOffset(const vec2& offset) = 0;
    virtual void SetScale(const vec2& scale) = 0;
    virtual const vec2& GetOffset() const = 0;
    virtual const vec2& GetScale() const = 0;
    virtual void SetClampRect(const vec2& minimum, const vec2& maximum) = 0;
    virtual void SetValidRect(const vec2& minimum, const vec2& maximum) = 0;
    virtual const vec2& GetClampMin() const = 0;
    virtual const vec2& GetClampMax() const = 0;
    virtual const vec2& GetValidRectMin() const = 0;
    virtual const vec2& GetValidRectMax() const = 0;
    // Whether the last Transform's unclamped result lay in the valid rectangle.
    virtual bool WasLastInside() const = 0;
    virtual vec2 Transform(const vec2& windowPosition) = 0;
};

class CInputPositionsTransformer final : public IInputPositionsTransformer
{
public:
    void SetOffset(const vec2& offset) override { m_offset = offset; }
    void SetScale(const vec2& scale) override { m_scale = scale; }
    const vec2& GetOffset() const override { return m_offset; }
    const vec2& GetScale() const override { return m_scale; }
    void SetClampRect(const vec2& minimum, const vec2& maximum) override;
    void SetValidRect(const vec2& minimum, const vec2& maximum) override;
    const vec2& GetClampMin() const override { return m_clampMin; }
    const vec2& GetClampMax() const override { return m_clampMax; }
    const vec2& GetValidRectMin() const override { return m_validMin; }
    const vec2& GetValidRectMax() const override { return m_validMax; }
    bool WasLastInside() const override { return m_lastInside; }
    vec2 Transform(const vec2& windowPosition) override;

private:
    vec2 m_offset{0.0f, 0.0f};
    vec2 m_scale{1.0f, 1.0f};
    vec2 m_clampMin{-100000.0f, -100000.0f};
    vec2 m_clampMax{100000.0f, 100000.0f};
    vec2 m_validMin{-100000.0f, -100000.0f};
    vec2 m_validMax{100000.0f, 100000.0f};
    bool m_lastInside = false;
};
} // namespace Tarvo
