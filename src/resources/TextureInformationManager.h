#pragma once
// The texture information manager: the engine's bookkeeper of which texture
// and movie files the project uses. One manager lives per process; the engine
// core holds it in its service slot from start-up to shutdown and hands it out
// through IKelm::GetTextureInformationManager. The running game never calls it:
// its work serves the editor and the build tools.
//
// What exists so far is the manager's life and the progress reporting of a
// collection run. A run has four stages, reported in this order:
//   1. gathering data from the file system,
//   2. gathering data from the project's hierarchies,
//   3. finalising the texture information,
//   4. synchronising the texture resource hierarchies.
// Each stage's fraction (0 to 1) is kept in one SLoadProgress record, whose
// spare stage no run advances; the overall percentage is
// SLoadProgress::GetPercent, so a completed run ends at 105. Percentages reach
// the listeners by the pass-on rule of resources/ResourceProgress.h.
//
// A run drives the reporting through BeginRun, BeginStage, AdvanceStage,
// ReportMessage and EndRun, in that order of use:
//   BeginRun      OnStart to every listener; the record and the last passed-on
//                 percentage become 0; the percentage (0) is passed on.
//   BeginStage    the stage's fraction becomes 0, the percentage is passed on
//                 by the rule, then the stage's status text goes to every
//                 listener (OnMessage).
//   AdvanceStage  the stage's fraction becomes the given value (clamped to
//                 0..1; not a number counts as 0), then the percentage is
//                 passed on by the rule.
//   EndRun        OnFinish to every listener, then the percentage is passed on
//                 once more by the rule.
// Main thread only; listeners are called synchronously.
#include "io/LoadProgress.h"
#include "resources/ResourceProgress.h"

#include <memory>
#include <string>

namespace Tarvo
{
class ITextureInformationManager
{
public:
    virtual ~ITextureInformationManager() = default;

    // Progress listeners (held weakly, each at most once, called in order of
    // registration).
    virtual void AddListener(const std::shared_ptr<IResourceProgressListener>& listener) = 0;
    virtual void RemoveListener(const std::shared_ptr<IResourceProgressListener>& listener) = 0;
    virtual void ClearListeners() = 0;
};

// The stages of a collection run, in run order.
enum class ETextureRunStage : int
{
    FileSystem = 0,
    Hierarchy = 1,
    Finalize = 2,
    Synchronize = 3,
};

class CTextureInformationManager final : public ITextureInformationManager
{
public:
    // The process-wide manager. The class keeps only a weak pointer: while any
    // holder (normally the engine core's slot) keeps the manager alive, every
    // call returns that manager; once the last holder let it go, the next call
    // makes a new one. Callable from any thread.
    static std::shared_ptr<ITextureInformationManager> GetInstance();

    // Prefer GetInstance; a manager made directly is independent of it.
    CTextureInformationManager() = default;

    void AddListener(const std::shared_ptr<IResourceProgressListener>& listener) override;
    void RemoveListener(const std::shared_ptr<IResourceProgressListener>& listener) override;
    void ClearListeners() override;

    // ---- Progress of a collection run (see the top of this file)
    void BeginRun();
    void BeginStage(ETextureRunStage stage, const std::string& statusText);
    void AdvanceStage(ETextureRunStage stage, float fraction);
    // A further status text within a stage (OnMessage to every listener).
    void ReportMessage(const std::string& text);
    void EndRun();

    // The status text with which a run announces the stage.
    static const char* GetStageStatusText(ETextureRunStage stage);

    const SLoadProgress& GetProgress() const { return m_progress; }
    // The percentage passed on last.
    float GetLastReportedPercent() const { return m_reporter.GetLastReported(); }

private:
    float* StageFraction(ETextureRunStage stage);
    void ReportProgress();

    CResourceProgressReporter m_reporter;
    SLoadProgress m_progress;
};
} // namespace Tarvo
