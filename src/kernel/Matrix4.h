#pragma once
// A 4x4 matrix of floats, row-major: m[row][column]. Points are row vectors
// multiplied on the left (p' = p x M), so the translation sits in the last row
// and A x B applies A first, then B. Angles are radians; with y pointing down
// the screen a positive rotation turns +x toward +y.
//
// The operations that take or give a vec3 (SetTranslation, SetScale,
// GetTranslation, TransformPoint, TransformVector) are defined in
// values/MathTypes.h, which includes this header.
//
// MakeTranslation, MakeScale and MakeRotationZ build into the next of the
// calling thread's eight scratch matrices (GetTempMatrix) and return it: the
// result holds only until eight further builder calls, so copy it or multiply
// it in (operator*=) at once.
#include <cmath>

namespace Tarvo
{
struct vec3;

struct matrix4
{
    float m[4][4];

    // The identity.
    constexpr matrix4() : m{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
                            {0.0f, 0.0f, 0.0f, 1.0f}}
    {
    }
    // The values in row-major order: [0][0], [0][1], ... [3][3].
    constexpr matrix4(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13,
                      float a20, float a21, float a22, float a23, float a30, float a31, float a32, float a33)
        : m{{a00, a01, a02, a03}, {a10, a11, a12, a13}, {a20, a21, a22, a23}, {a30, a31, a32, a33}}
    {
    }

    static constexpr matrix4 Identity() { return matrix4(); }

    matrix4& SetIdentity()
    {
        *this = matrix4();
        return *this;
    }
    // The identity with (t.x, t.y, t.z, 1) as its last row.
    matrix4& SetTranslation(const vec3& t);
    // The diagonal (s.x, s.y, s.z, 1).
    matrix4& SetScale(const vec3& s);
    // Rows (cos a, sin a, 0, 0), (-sin a, cos a, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1).
    matrix4& SetRotationZ(float angle)
    {
        const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
        const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
        *this = matrix4(c, s, 0.0f, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
        return *this;
    }

    // The identity with (x, y, z, 1) as its last row, in a scratch matrix.
    static matrix4& MakeTranslation(float x, float y, float z);
    // The diagonal (sx, sy, sz, 1), in a scratch matrix.
    static matrix4& MakeScale(float sx, float sy, float sz);
    // As SetRotationZ, in a scratch matrix.
    static matrix4& MakeRotationZ(float angle);

    // this := this x o: this matrix's transform first, then o's. Every element
    // is computed before any is stored, so o may be this matrix itself.
    matrix4& operator*=(const matrix4& o)
    {
        const matrix4 product = *this * o;
        *this = product;
        return *this;
    }

    // this x b.
    matrix4 operator*(const matrix4& b) const
    {
        matrix4 r;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    sum += m[row][k] * b.m[k][column];
                r.m[row][column] = sum;
            }
        return r;
    }

    // Sets this matrix to the inverse of source and returns it; the determinant
    // of source goes to det when det is given. A singular source (determinant
    // exactly 0) gives the zero matrix, not the identity.
    matrix4& Inverse(float* det, const matrix4& source)
    {
        const auto& a = source.m;
        const float s01 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        const float s02 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        const float s03 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        const float s12 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        const float s13 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        const float s23 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        const float c01 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
        const float c02 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        const float c03 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        const float c12 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        const float c13 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        const float c23 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
        const float d = s01 * c23 - s02 * c13 + s03 * c12 + s12 * c03 - s13 * c02 + s23 * c01;
        if (det)
            *det = d;
        matrix4 r(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                  0.0f);
        if (d != 0.0f)
        {
            const float inv = 1.0f / d;
            r.m[0][0] = (a[1][1] * c23 - a[1][2] * c13 + a[1][3] * c12) * inv;
            r.m[0][1] = (-a[0][1] * c23 + a[0][2] * c13 - a[0][3] * c12) * inv;
            r.m[0][2] = (a[3][1] * s23 - a[3][2] * s13 + a[3][3] * s12) * inv;
            r.m[0][3] = (-a[2][1] * s23 + a[2][2] * s13 - a[2][3] * s12) * inv;
            r.m[1][0] = (-a[1][0] * c23 + a[1][2] * c03 - a[1][3] * c02) * inv;
            r.m[1][1] = (a[0][0] * c23 - a[0][2] * c03 + a[0][3] * c02) * inv;
            r.m[1][2] = (-a[3][0] * s23 + a[3][2] * s03 - a[3][3] * s02) * inv;
            r.m[1][3] = (a[2][0] * s23 - a[2][2] * s03 + a[2][3] * s02) * inv;
            r.m[2][0] = (a[1][0] * c13 - a[1][1] * c03 + a[1][3] * c01) * inv;
            r.m[2][1] = (-a[0][0] * c13 + a[0][1] * c03 - a[0][3] * c01) * inv;
            r.m[2][2] = (a[3][0] * s13 - a[3][1] * s03 + a[3][3] * s01) * inv;
            r.m[2][3] = (-a[2][0] * s13 + a[2][1] * s03 - a[2][3] * s01) * inv;
            r.m[3][0] = (-a[1][0] * c12 + a[1][1] * c02 - a[1][2] * c01) * inv;
            r.m[3][1] = (a[0][0] * c12 - a[0][1] * c02 + a[0][2] * c01) * inv;
            r.m[3][2] = (-a[3][0] * s12 + a[3][1] * s02 - a[3][2] * s01) * inv;
            r.m[3][3] = (a[2][0] * s12 - a[2][1] * s02 + a[2][2] * s01) * inv;
        }
        *this = r;
        return *this;
    }

    // The last row's first three elements.
    vec3& GetTranslation();
    const vec3& GetTranslation() const;
};
} // namespace Tarvo
