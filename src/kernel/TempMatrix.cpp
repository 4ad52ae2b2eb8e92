/*
 * Each factory overwrites the next slot of a per-thread ring of eight matrices and returns a
 * reference to it, so a result needed for longer must be copied.
 */
#include "kernel/TempMatrix.h"

#include "kernel/Matrix4.h"

namespace Tarvo
{
namespace
{
struct TempMatrixRing
{
    static constexpr int kSize = 8;
    matrix4 matrices[kSize];
    int index = 0;

    TempMatrixRing()
    {
        for (matrix4& matrix : matrices)
            matrix = matrix4::Identity();
    }
};
} // namespace

matrix4& GetTempMatrix()
{
    thread_local TempMatrixRing ring;
    // Steps before use: a thread's first call gets slot 1, and after slot 7 comes slot 0.
    ring.index = (ring.index + 1) % TempMatrixRing::kSize;
    return ring.matrices[ring.index];
}

matrix4& matrix4::MakeTranslation(float x, float y, float z)
{
    matrix4& out = GetTempMatrix();
    out = matrix4();
    out.m[3][0] = x;
    out.m[3][1] = y;
    out.m[3][2] = z;
    return out;
}

matrix4& matrix4::MakeScale(float sx, float sy, float sz)
{
    matrix4& out = GetTempMatrix();
    out = matrix4(sx, 0.0f, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 0.0f, sz, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

matrix4& matrix4::MakeRotationZ(float angle)
{
    return GetTempMatrix().SetRotationZ(angle);
}
} // namespace Tarvo
