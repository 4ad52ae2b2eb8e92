#pragma once
// An editor listener that hears every editor event and does nothing: adding
// one to a core marks the core as having an editor. Derive from it to keep
// the events a test looks at.
#include "scene/EditorModeListener.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo::Test
{
class QuietEditorListener : public IEditorModeListner
{
public:
    void OnEditorEvent1(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent2(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent3(const std::shared_ptr<CRttiClass>&, const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent4(const std::shared_ptr<CRttiClass>&, const std::shared_ptr<CRttiClass>&,
                        const std::shared_ptr<IHierarchy>&) override
    {
    }
    void OnEditorEvent5(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent6(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent7(const std::shared_ptr<CRttiClass>&) override {}
    void OnEditorEvent8(int32_t, const std::string&, const std::string&) override {}
};
} // namespace Tarvo::Test
