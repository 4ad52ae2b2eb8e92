#pragma once
// The always-on section profiler. Mark a section with PushQuery at its start and
// PopQuery at its end, on the same thread, innermost first; sections nest and
// each thread builds its own tree. Report writes every thread's tree and a
// per-name summary to the log (the engine does that at shutdown, then starts
// the results anew).

namespace Tarvo::Profiler
{
// Opens the section name on the calling thread. name need only stay valid for
// the call; names longer than 127 characters count by their first 127.
void PushQuery(const char* name);
// Closes the calling thread's innermost open section.
void PopQuery();
// Logs the results of every thread (info, level 5).
void Report();
// Drops the results of every thread and starts the application time anew: the
// engine does that after its report at shutdown, so that a core started again
// in the same process reports its own run only. Like Report, call it when no
// other thread is inside PushQuery or PopQuery.
void Restart();

// Opens a section for the life of the object.
class Scope
{
public:
    explicit Scope(const char* name) { PushQuery(name); }
    ~Scope() { PopQuery(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};
} // namespace Tarvo::Profiler
