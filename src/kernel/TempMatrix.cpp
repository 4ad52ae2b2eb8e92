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
    ring.index = (ring.index + 1) % TempMatrixRing::kSize;
    return ring.matrices[ring.index];
}
} // namespace Tarvo
