#pragma once
// What the build pass (CHierarchy::BuildHierarchy) asks of scene classes that
// live above the scene layer. The pass finds those classes by name in the
// class registry and reaches their operations through these interfaces; a
// class that is not registered, or an object that does not implement the
// interface, is simply left alone.
namespace Tarvo
{
// Tracks ("CTrack" and classes derived from it).
class IBuildCompactable
{
public:
    virtual ~IBuildCompactable() = default;
    // Destroys the redundant keys (a key equal to both its neighbours, in time
    // order); true when the track holds nothing at all, so that the pass may
    // destroy the track itself.
    virtual bool Compact() = 0;
};

// The lip-sync comment actions ("CInvokeLipsyncCommentAction",
// "CInvokeLipsyncMajorCommentAction" and classes derived from them).
class IBuildLipsyncPreparer
{
public:
    virtual ~IBuildLipsyncPreparer() = default;
    // Lets the action's lip-sync panel prepare the data of the action's text;
    // nothing when the action names no panel.
    virtual void PrepareLipsync() = 0;
};
} // namespace Tarvo
