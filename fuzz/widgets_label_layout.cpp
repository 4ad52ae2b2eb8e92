// Fuzzes the labels' text layout: the input's first byte picks the label kind
// (a plain label, a text of paragraphs) and its clamping and alignment, the
// next two bytes its width and height in pixels, the rest is its caption
// (backslash-n as line breaks). The label lays out in the demo's DejaVu Sans
// on a null renderer, is narrowed and laid out again. Whatever the text, the
// layout ends in time and in bounded memory: it keeps at most the label's
// lines, one drawable each, and shows no more than it lays out of the text:
// at most the label's bound of a valid caption and, since an invalid byte is
// shown as the three bytes of U+FFFD, three bytes for each byte laid out of
// any other; every line a valid text where the caption was one.
#include "FuzzSupport.h"

#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "scene/Hierarchy.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

#include <utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
struct SLabelLayoutCore
{
    std::shared_ptr<CFileSystem> files;
    std::shared_ptr<IGfxRenderer> renderer;
};

const SLabelLayoutCore& LabelLayoutCore()
{
    static const SLabelLayoutCore* const core = []
    {
        Check(CKelm::CreateCore() != nullptr);
        CKelm::RegisterEngineClasses();
        auto* made = new SLabelLayoutCore;
        auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        config->SetString("FileSystem.RootPaths", TARVO_DEMO_DIR);
        made->files = std::make_shared<CFileSystem>();
        made->files->SetServices({config, nullptr, nullptr});
        Check(made->files->Initialize(false, false));
        CKelm::GetServiceSlots().fileSystem = made->files;
        SFontDesc desc;
        desc.source = "DejaVuSans.ttf";
        desc.size = 20;
        desc.genSize = 20;
        desc.dynamic = true;
        Check(CKelm::GetCurrent()->AddFont("Fuzz", desc));
        made->renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        Check(made->renderer != nullptr);
        CKelm::GetServiceSlots().renderer = made->renderer;
        return made;
    }();
    return *core;
}

void CheckLabelLines(CBaseLabel& label, bool validText, size_t captionSize)
{
    const size_t laidOut = std::min(captionSize, CBaseLabel::kMaxTextLength);
    const unsigned count = label.GetLineCount();
    Check(count <= CBaseLabel::kMaxLines);
    Check(label.GetGfxCount() >= count);
    size_t shown = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        const std::string& line = label.GetLineText(i);
        shown += line.size();
        Check(!validText || utf8::is_valid(line.begin(), line.end()));
        label.GetLineY(i);
    }
    Check(shown <= (validText ? laidOut : 3 * laidOut));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size < 3 || size > (16u << 20))
        return 0;
    LabelLayoutCore();
    const uint8_t mode = data[0];
    const float width = float(data[1]) * 4.0f;
    const float height = float(data[2]) * 4.0f;
    const std::string caption(reinterpret_cast<const char*>(data) + 3, size - 3);
    const bool validText = utf8::is_valid(caption.begin(), caption.end());
    {
        const std::shared_ptr<CHierarchy> scene = CreateHierarchy(false);
        const auto label = std::dynamic_pointer_cast<CBaseLabel>(
            scene->CreateObject("Label", (mode & 1) != 0 ? "CText" : "CLabel", nullptr));
        Check(label != nullptr);
        label->SetFontName("Fuzz");
        Check(SetPropertyValue(*label, "Clamp text", (mode & 2) != 0));
        label->SetHorizontalAlign((mode >> 2) & 3);
        label->SetVerticalAlign((mode >> 4) & 3);
        label->SetWidth(width);
        label->SetHeight(height);
        label->SetText(caption);
        label->Update(0.0f);
        CheckLabelLines(*label, validText, caption.size());
        label->SetWidth(width * 0.5f);
        label->Update(0.0f);
        CheckLabelLines(*label, validText, caption.size());
        scene->Finalize();
    }
    return 0;
}
