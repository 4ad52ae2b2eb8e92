/*
 * Builds the two lists a release needs, used textures and used sounds, and returns their counts
 * with one success flag. A texture scan of the project fills the first list. The second starts
 * from the sound names the resource manager gathers while it writes the authors' reports, then
 * grows by the extra scripts and what they play. A failed write is remembered rather than ending
 * the run, so the later outputs are still attempted and the counts are still filled in.
 */
#include "resources/ReleaseLists.h"

#include "io/DurableWrite.h"
#include "io/EngineHost.h"
#include "io/FileSystem.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "resources/ResourceInformationManager.h"
#include "resources/TextureInformationManager.h"
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "resources/resourceinfo/ProjectScan.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "resources/resourceinfo/ResourceReports.h"

#include <memory>
#include <set>

namespace Tarvo
{
namespace
{
// Writes through the durable writer; false (logged) when it fails.
template <typename Write> bool WriteDurably(const std::string& path, const Write& write)
{
    // Shared ownership lets the writer be handed to serializers that take a shared pointer. The
    // callback runs after a successful Open, and the return value then rests on Close.
    auto writer = std::make_shared<CDurableFileWriter>(path);
    if (!writer->Open())
    {
        TARVO_LOG_ERROR(1, "Release list %s cannot be written", path.c_str());
        return false;
    }
    write(writer);
    if (!writer->Close())
    {
        TARVO_LOG_ERROR(1, "Release list %s cannot be written", path.c_str());
        return false;
    }
    return true;
}
} // namespace

SReleaseLists WriteReleaseLists(IHierarchy& project, const std::vector<std::string>& extraSoundScripts,
                                const std::string& folder)
{
    SReleaseLists result;
    const std::string dumps = JoinResourcePath(folder, "dumps");

    CTextureInformationManager textures;
    // The scan must come first: the report lines, both counts and the saved list below are all
    // read from its results.
    textures.ScanProject(project);
    for (const std::string& line : textures.GetReportLines())
        TARVO_LOG_WARNING(1, "%s", line.c_str());
    result.textures = textures.GetUsedTextures().size();
    result.missing = textures.GetMissingTextures().size();
    const bool texturesWritten = WriteDurably(JoinResourcePath(folder, "usedtextures.dump"),
                                              [&](const std::shared_ptr<CDurableFileWriter>& writer)
                                              { textures.SaveUsedTextures(writer, dumps); });

    CResourceInformationManager resources;
    // The authors' reports too: the hidden-object items (with their pictures),
    // the missing texts, the used sounds and music and the used texts.
    const bool reportsWritten = resources.GatherAllSoundsAndVoices(project, dumps);
    // The extra scripts go into this local copy after the authors' reports are written, so they
    // appear in usedsounds.dump but not in usedSoundsAndMusic.html.
    std::set<std::string> sounds = resources.GetSoundNames();
    SResourceScan files;
    IEngineHost* const host = EngineHost::Get();
    CollectFileSystemNames(host != nullptr ? host->GetFileSystem() : nullptr, files);
    for (const std::string& script : extraSoundScripts)
    {
        // Without a file view no extra script can be confirmed, so each one is logged and skipped.
        if (!files.files || !files.files->FileExists(script))
        {
            TARVO_LOG_WARNING(1, "Sound script %s is not in the data", script.c_str());
            continue;
        }
        sounds.insert(script);
        CSoundResourceInfo record;
        record.SetName(script);
        std::vector<std::string> played;
        record.GetDependentResources(*files.files, played);
        sounds.insert(played.begin(), played.end());
    }
    // Counted after the set has merged repeats: a script that plays a file already listed adds one
    // name, not two.
    result.sounds = sounds.size();
    const bool soundsWritten = WriteDurably(JoinResourcePath(folder, "usedsounds.dump"),
                                            [&](const std::shared_ptr<CDurableFileWriter>& writer)
                                            {
                                                auto root = CreateXMLNode();
                                                root->SetName("used_sounds");
                                                for (const std::string& sound : sounds)
                                                {
                                                    auto child = root->AddChild();
                                                    child->SetName("sound");
                                                    child->SetAttribute("name", sound);
                                                }
                                                root->SaveToStream(writer);
                                            });
    // The three results are combined here, after all three writes have been tried, so one false
    // does not tell which output failed.
    result.written = texturesWritten && soundsWritten && reportsWritten;
    return result;
}
} // namespace Tarvo
