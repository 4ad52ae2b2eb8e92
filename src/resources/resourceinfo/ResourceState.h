#pragma once
// The states of a resource, shared by the resource information managers and
// the records (also the numbers of the state folders "used", "unused" and
// "missing" of the resources settings tree).
namespace Tarvo
{
enum EResourceState : int
{
    kResourceUsed = 0,
    kResourceUnused = 1,
    kResourceMissing = 2,
};
} // namespace Tarvo
