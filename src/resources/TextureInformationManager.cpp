#include "resources/TextureInformationManager.h"

#include "kernel/Log.h"

#include <cmath>
#include <mutex>

namespace Tarvo
{
std::shared_ptr<ITextureInformationManager> CTextureInformationManager::GetInstance()
{
    static std::mutex mutex;
    static std::weak_ptr<CTextureInformationManager> instance;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<CTextureInformationManager> manager = instance.lock();
    if (!manager)
    {
        manager = std::make_shared<CTextureInformationManager>();
        instance = manager;
    }
    return manager;
}

void CTextureInformationManager::AddListener(const std::shared_ptr<IResourceProgressListener>& listener)
{
    m_reporter.AddListener(listener);
}

void CTextureInformationManager::RemoveListener(const std::shared_ptr<IResourceProgressListener>& listener)
{
    m_reporter.RemoveListener(listener);
}

void CTextureInformationManager::ClearListeners()
{
    m_reporter.ClearListeners();
}

const char* CTextureInformationManager::GetStageStatusText(ETextureRunStage stage)
{
    switch (stage)
    {
    case ETextureRunStage::FileSystem:
        return "Gathering data from filesystem...";
    case ETextureRunStage::Hierarchy:
        return "Gathering data from hierarchies...";
    case ETextureRunStage::Finalize:
        return "Finalizing texture informations...";
    case ETextureRunStage::Synchronize:
        return "Synchronizing texture resource hierarchies...";
    }
    return "";
}

float* CTextureInformationManager::StageFraction(ETextureRunStage stage)
{
    switch (stage)
    {
    case ETextureRunStage::FileSystem:
        return &m_progress.fileStage;
    case ETextureRunStage::Hierarchy:
        return &m_progress.hierarchyStage;
    case ETextureRunStage::Finalize:
        return &m_progress.finalizeStage;
    case ETextureRunStage::Synchronize:
        return &m_progress.synchronizeStage;
    }
    TARVO_LOG_ERROR(1, "Unknown texture run stage %d", int(stage));
    return nullptr;
}

void CTextureInformationManager::ReportProgress()
{
    m_reporter.Report(m_progress.GetPercent());
}

void CTextureInformationManager::BeginRun()
{
    m_reporter.NotifyStart();
    m_progress.Clear();
    m_reporter.ResetLastReported();
    ReportProgress();
}

void CTextureInformationManager::BeginStage(ETextureRunStage stage, const std::string& statusText)
{
    float* fraction = StageFraction(stage);
    if (fraction == nullptr)
        return;
    *fraction = 0.0f;
    ReportProgress();
    m_reporter.NotifyMessage(statusText);
}

void CTextureInformationManager::AdvanceStage(ETextureRunStage stage, float fraction)
{
    float* stored = StageFraction(stage);
    if (stored == nullptr)
        return;
    if (std::isnan(fraction))
        fraction = 0.0f;
    *stored = std::fmin(std::fmax(fraction, 0.0f), 1.0f);
    ReportProgress();
}

void CTextureInformationManager::ReportMessage(const std::string& text)
{
    m_reporter.NotifyMessage(text);
}

void CTextureInformationManager::EndRun()
{
    m_reporter.NotifyFinish();
    ReportProgress();
}
} // namespace Tarvo
