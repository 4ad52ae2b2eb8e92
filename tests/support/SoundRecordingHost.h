#pragma once
// A hierarchy host that notes the sounds objects play; the rest answers as an
// engine without those services.
#include "scene/HierarchyHost.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
class SoundRecordingHost final : public IHierarchyHost
{
public:
    bool HasRenderer() override { return false; }
    void SetNextDrawId(int) override {}
    void RenderFrame() override {}
    int32_t TakeDrawCount() override { return 0; }
    bool WasPointerLastInside() override { return true; }
    bool IsSystemCursorDrawn() override { return false; }
    void ResetInput(bool) override {}
    std::shared_ptr<ISoundInstance> PlaySound(const std::string& name) override
    {
        sounds.push_back(name);
        return nullptr;
    }
    std::vector<std::string> sounds;
};
} // namespace Tarvo::Test
