#pragma once
// Scratch matrices for matrix factories and operators that return references.

namespace Tarvo
{
struct matrix4;

// The next of eight scratch matrices of the calling thread (identity until
// first written). A returned matrix keeps its contents, and is handed out again
// only after eight further calls on the same thread, so a caller may hold at
// most eight results at once. Each thread has its own ring, so matrices made
// on a loader thread never overwrite ones the main thread still holds.
matrix4& GetTempMatrix();
} // namespace Tarvo
