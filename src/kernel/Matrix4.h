#pragma once
// A 4x4 matrix of floats, row-major: m[row][column].

namespace Tarvo
{
struct matrix4
{
    float m[4][4];

    static constexpr matrix4 Identity()
    {
        return matrix4{{{1.0f, 0.0f, 0.0f, 0.0f},
                        {0.0f, 1.0f, 0.0f, 0.0f},
                        {0.0f, 0.0f, 1.0f, 0.0f},
                        {0.0f, 0.0f, 0.0f, 1.0f}}};
    }
};
} // namespace Tarvo
