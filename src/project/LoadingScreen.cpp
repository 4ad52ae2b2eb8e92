/*
 * Runs a cutscene node that stays up while a game content loads or saves. Entering it connects the
 * project's "UpdateWorkingThread" trigger to the content's poll method, and the content's
 * "JobCompleted" back to this node. The content drops the poll connection itself when its job
 * ends; this node drops the other one and then fires its own completion actions. Meanwhile each
 * update copies the content's loading progress to the bar.
 */
#include "project/LoadingScreen.h"

#include "kernel/Log.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "scene/PropertyGroups.h"
#include "widgets/ProgressBar.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CProject_CutSceneWorkingThread, 0)

namespace
{
constexpr const char* kOnJobCompleted = "OnJobCompleted";
} // namespace

bool CProject_CutSceneWorkingThread::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CProject_CutSceneWorkingThread;
    type->AddField(CreateClassField("", "Job Type", &C::m_jobType));
    type->AddField(CreateClassField("", "Content", &C::m_content));
    type->AddField(CreateClassField("", "Progress bar", &C::m_progressBar));
    SetFieldGroup(type->AddField(CreateTriggerField(kEventsPrefix, kOnJobCompleted)), "Events");
    type->AddFunction(CreateFunctionDef("NotifyJobCompleted", &C::NotifyJobCompleted, 0));
    return true;
}

CProject_CutSceneWorkingThread::~CProject_CutSceneWorkingThread() = default;

void CProject_CutSceneWorkingThread::OnEnter(const std::shared_ptr<CProject_GameContent>& given)
{
    const std::shared_ptr<CProject> project = FindProjectAbove(*this);
    if (!project)
        return;
    // Loading works on the content set in the "Content" field; other job types take the one handed
    // in by the caller.
    const std::shared_ptr<CProject_GameContent> content = m_jobType == kLoadingJob ? m_content.lock() : given;
    if (!content)
    {
        TARVO_LOG_WARNING(1, "Game content not found %s", m_content.GetGuidText().c_str());
        // Nothing is connected yet, so completion is signalled here; otherwise the screen's
        // completion actions would not run.
        NotifyJobCompleted(SEventCallInfo());
        return;
    }
    const char* poll = m_jobType == kLoadingJob ? "PollAsyncLoading"
                       : m_jobType == kSavingJob ? "PollAsyncSaving"
                                                 : nullptr;
    if (poll == nullptr)
        return;
    // For a save, the first poll also prepares and starts the job, so this connection is what sets
    // it going.
    project->ConnectUniqueTriggerTo("UpdateWorkingThread", content, poll);
    content->ConnectUniqueTriggerTo("JobCompleted", std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()),
                                    "NotifyJobCompleted");
}

void CProject_CutSceneWorkingThread::Update(float timeStep)
{
    // Stays 0 when there is no project above or the "Content" field resolves to nothing, whatever
    // content was given on entry.
    float progress = 0.0f;
    if (FindProjectAbove(*this))
        if (const std::shared_ptr<CProject_GameContent> content = m_content.lock())
            progress = content->GetLoadingProgress();
    if (const std::shared_ptr<CBaseProgressBar> bar = m_progressBar.lock())
        bar->SetValue(progress);
    CProject_CutScene::Update(timeStep);
}

void CProject_CutSceneWorkingThread::NotifyJobCompleted(const SEventCallInfo& info)
{
    // Disconnected before the actions run, so a later job of the same content does not complete
    // this screen again.
    if (const auto sender = std::dynamic_pointer_cast<IHierarchyObject>(info.sender))
        sender->DisconnectTriggerFrom("JobCompleted", std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()),
                                      "NotifyJobCompleted");
    TARVO_LOG_INFO(2, "Loading screen %s: the job is over", GetName().c_str());
    FireActionsOfProperty(kOnJobCompleted);
}

void RegisterLoadingScreenClasses()
{
    CProject_CutSceneWorkingThread::GetStaticTypeInfo();
}
} // namespace Tarvo
