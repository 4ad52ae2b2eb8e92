/*
 * Collects the progress reports the engine core sends during a test, so that the test can compare
 * them as plain strings. The scoped object hands its platform to the core, the core gets the one
 * shared reporter from it, and Take drains what that reporter has gathered. A core must exist
 * before the scoped object is made.
 */
#pragma once
// Platform services whose only service is a progress reporter writing every
// report as "<report> <text>" in order, installed in the current engine core
// for the life of the object.
#include "core/Kelm.h"
#include "core/PlatformServices.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
class RecordingProgressReporter final : public IProgressReporter
{
public:
    // An empty text still leaves the trailing space: "HoStarted ".
    void OnHoStarted(const std::string& text) override { reports.push_back("HoStarted " + text); }
    void OnHoFinished(const std::string& text) override { reports.push_back("HoFinished " + text); }
    void ReportMinigameStarted(const std::string& text) override { reports.push_back("MinigameStarted " + text); }
    void ReportMinigameSkipped(const std::string& text) override { reports.push_back("MinigameSkipped " + text); }
    void ReportMinigameFinished(const std::string& text) override { reports.push_back("MinigameFinished " + text); }
    std::vector<std::string> reports;
};

class ProgressPlatform final : public IPlatformServices
{
public:
    std::shared_ptr<IPlayerAuthenticator> GetAuthenticator(int32_t /*credentialsKind*/) override { return nullptr; }
    std::shared_ptr<IProgressReporter> GetProgressReporter() override { return reporter; }
    std::shared_ptr<RecordingProgressReporter> reporter = std::make_shared<RecordingProgressReporter>();
};

class ScopedProgressPlatform
{
public:
    ScopedProgressPlatform() { CKelm::Kelm()->SetPlatformServices(m_platform); }
    ~ScopedProgressPlatform()
    {
        // The core may have ended before this object, so it is looked up again here; a living core
        // is left with no services, whatever it had before.
        if (CKelm* const core = CKelm::GetCurrent())
            core->SetPlatformServices(nullptr);
    }
    ScopedProgressPlatform(const ScopedProgressPlatform&) = delete;
    ScopedProgressPlatform& operator=(const ScopedProgressPlatform&) = delete;

    // The reports so far (emptied).
    std::vector<std::string> Take()
    {
        std::vector<std::string> reports;
        // The swap leaves the reporter's list empty, so a second Take gives only reports made
        // after the first.
        reports.swap(m_platform->reporter->reports);
        return reports;
    }

private:
    std::shared_ptr<ProgressPlatform> m_platform = std::make_shared<ProgressPlatform>();
};
} // namespace Tarvo::Test
