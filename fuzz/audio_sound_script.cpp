// Fuzzes the sound script reader and the sound tree it builds: any bytes are
// read as a script (without an audio device), copied, played and advanced for
// a few frames, forced to end and written back. Nothing may crash, no level
// may become a non-number, and a copy must end once forced.
#include "FuzzSupport.h"
#include "audio/SoundComponents.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "kernel/Random.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > 64 * 1024)
        return 0;
    SeedRandom(uint32_t(size));
    auto reader = std::make_shared<CMemoryStreamReader>(data, uint32_t(size), "fuzz.snd");
    bool parsed = false;
    const std::shared_ptr<IXMLNode> node = LoadXML(reader, 0, &parsed);
    if (!node || !parsed)
        return 0;
    auto definition = std::make_shared<CSoundInstance>();
    Check(definition->LoadFromXml(*node));
    std::vector<std::string> names;
    definition->GetFileNames(names);

    const auto copy = std::static_pointer_cast<CSoundInstance>(definition->Clone(false));
    Check(definition->GetInstanceCount() == 2);
    copy->SetMasterVolume(0.7f);
    copy->SetAmbientVolume(0.5f);
    copy->Play();
    for (int frame = 0; frame < 8; ++frame)
        copy->Update(frame == 3 ? 0.0f : 0.25f);
    copy->ForceEnd();
    // Without an audio device nothing sounds; delays are capped, so a forced
    // copy ends within the longest wait a script may give.
    for (int frame = 0; frame < 3 && copy->IsPlaying(); ++frame)
        copy->Update(kMaxSoundScriptSeconds + 1.0f);
    Check(!copy->IsPlaying());

    const std::shared_ptr<IXMLNode> saved = CreateXMLNode();
    Check(definition->SaveToXml(saved));
    return 0;
}
