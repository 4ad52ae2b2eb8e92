#pragma once
// A loading screen: a cut scene of the project that binds itself to a game
// content's background job while the project shows it. Entering it connects
// the content's poll ("PollAsyncLoading" for job type 0, "PollAsyncSaving" for
// 1) to the project's per-frame "UpdateWorkingThread" trigger and the
// content's "JobCompleted" to this node; every frame the progress bar follows
// the content's loading progress; when the job is over the actions of
// "OnJobCompleted" fire, once. The node starts no thread and waits for nothing.
#include "project/ProjectNodes.h"
#include "reflection/Reference.h"

#include <memory>

namespace Tarvo
{
class CBaseProgressBar;
class CProject_GameContent;
struct SEventCallInfo;

class CProject_CutSceneWorkingThread : public CProject_CutScene
{
    TARVO_DECLARE_CLASS(CProject_CutSceneWorkingThread, CProject_CutScene)

public:
    static constexpr int kLoadingJob = 0;
    static constexpr int kSavingJob = 1;

    ~CProject_CutSceneWorkingThread() override;

    // Binds the job: for a loading job the content "Content" names, else the
    // content given. Without a content: the warning "Game content not found
    // %s" and the "OnJobCompleted" actions fire at once.
    void OnEnter(const std::shared_ptr<CProject_GameContent>& content) override;
    void Update(float timeStep) override;
    // The content's job is over: its "JobCompleted" no longer reaches this
    // node, and the "OnJobCompleted" actions fire.
    void NotifyJobCompleted(const SEventCallInfo& info);

    int GetJobType() const { return m_jobType; }

private:
    int m_jobType = kLoadingJob;
    reference_ptr<CProject_GameContent> m_content;
    reference_ptr<CBaseProgressBar> m_progressBar;
};

void RegisterLoadingScreenClasses();
} // namespace Tarvo
