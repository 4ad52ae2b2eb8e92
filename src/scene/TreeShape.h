#pragma once
// A count of the changes to the shape of the scene trees: a child added,
// removed or moved up or down, or an object's children let go, in any tree.
// What a walk of a tree found stays true while the count is unchanged; caches
// of such findings compare it. Any thread.
#include <cstdint>

namespace Tarvo
{
uint64_t GetTreeShapeGeneration();
void NoteTreeShapeChange();
} // namespace Tarvo
