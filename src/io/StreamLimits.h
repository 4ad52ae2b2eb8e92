#pragma once
// The limits every stream of the file system keeps: sizes and positions are
// 32-bit, and one transfer moves at most so much that its count fits the int
// result of a read or a write.
#include <cstdint>
#include <limits>

namespace Tarvo::StreamLimits
{
constexpr uint64_t kMaxStreamSize = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kMaxTransfer = uint32_t(std::numeric_limits<int32_t>::max());
} // namespace Tarvo::StreamLimits
