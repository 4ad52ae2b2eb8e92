#pragma once
// The resource information manager: the set of resource names that a release
// must carry besides its scenes (used textures, sounds, voices, music). The
// engine core makes one at start-up and hands it out through
// IKelm::GetResourceInformationManager; the package creator asks it, file by
// file, for GetResourceState and packs a file only when the answer is 0.
//
// Names are stored and compared exactly as given (no case folding): names
// read from the resources settings tree are lower-cased when read, names
// read from "usedtextures.dump" are kept as written there. The set only grows.
//
// The used-texture list ("usedtextures.dump") is XML: a root element (its
// name is not checked) with one child per used texture whose attribute "name"
// gives the texture's name:
//   <used_textures><texture name="rooms/door.png"/>...</used_textures>
// Reports are written with the durable write.
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "resources/resourceinfo/ResourceState.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class IHierarchy;
class IStreamReader;

// Reads the names of a used-texture list (see above), in document order; an
// element without "name" gives the empty name. False (logged) when the file
// cannot be opened or parsed.
bool ReadUsedTextureList(const std::string& path, std::vector<std::string>& names);
// The same from an opened stream; name is the list's name in the messages.
bool ReadUsedTextureList(const std::shared_ptr<IStreamReader>& reader, const std::string& name,
                         std::vector<std::string>& names);

// The sound file a song plays on a device of the type (2 is iOS): there a
// name holding ".ogg" anywhere has its last three characters replaced by
// "caf" ("music/theme.ogg" plays "music/theme.caf"); elsewhere the name.
std::string GetSongFileName(const std::string& fileName, int deviceType);

class IResourceInformationManager
{
public:
    virtual ~IResourceInformationManager() = default;
    // kResourceUsed (0) when the name is listed, kResourceMissing (2) otherwise.
    virtual int GetResourceState(const std::string& name) = 0;
    virtual bool IsResourceListed(const std::string& name) = 0;
    // Lists the name; true when it was not listed yet. The empty name is refused.
    virtual bool AddResource(const std::string& name) = 0;
    // Adds the used textures: from the list "usedtextures.dump" when the
    // engine's file system knows that file (a list that cannot be read ends
    // the load, logged), otherwise from the folder textures/used of the
    // resources settings file (a file without that folder adds nothing,
    // logged).
    virtual void LoadUsedTextures(const std::string& resourcesFileName) = 0;
    // The same with the list at dumpPath on disk in place of the file
    // system's (the package tool's --used-list).
    virtual void LoadUsedTextures(const std::string& resourcesFileName, const std::string& dumpPath) = 0;
    // Lists every sound the refreshed records show in use and writes the
    // report "usedSoundsAndMusic.html" into the folder dumpsFolder:
    // "<h3>Used sounds and music</h3>" then each listed sound name, in name
    // order, followed by "</br>".
    virtual bool GatherSoundsAndVoices(const CNewResourceInformationManager& records,
                                       const std::string& dumpsFolder) = 0;
};

class CResourceInformationManager final : public IResourceInformationManager
{
public:
    // Resolves a movie description (".tarvomovie") to the movie file of the
    // current device; false when it cannot.
    using MovieResolver = std::function<bool(const std::string& name, std::string& resolved)>;

    // A new, empty manager; it becomes the live instance.
    static std::shared_ptr<IResourceInformationManager> Create();
    // The live instance, or empty.
    static std::shared_ptr<IResourceInformationManager> GetInstance();

    CResourceInformationManager() = default;
    ~CResourceInformationManager() override;

    int GetResourceState(const std::string& name) override;
    bool IsResourceListed(const std::string& name) override;
    bool AddResource(const std::string& name) override;
    void LoadUsedTextures(const std::string& resourcesFileName) override;
    void LoadUsedTextures(const std::string& resourcesFileName, const std::string& dumpPath) override;
    bool GatherSoundsAndVoices(const CNewResourceInformationManager& records,
                               const std::string& dumpsFolder) override;

    // Gathers the sounds of a loaded project and writes the reports asked for
    // (logs "Gathering sounds and voices"): every scene node (of kind
    // CProject_Hierarchy) whose "Filename" loads is scanned, then the
    // project's own hierarchy, then every CProject_Song gives the file it
    // plays on the current device (GetSongFileName of its "Filename").
    // The scan of a scene: each text-key property value (each element of a
    // list) is a text key; a key the dictionaries lack adds the line
    // "<b>key</b> (object's full name)</br>" under the scene's line
    // "<h4>File: <file></h4>" (a scene without such keys leaves no heading);
    // a key whose "<key>.snd" the file system maps adds that sound script and
    // the sounds it plays (CSoundResourceInfo's script reader); a file-name
    // property value containing ".snd" that is mapped does the same. Every
    // CHOItem object gives its "HO Item name" and "Texture Name" to the items
    // report. The sounds join the listed names and the sounds report; then
    // WriteHOItemsReport (itemsReport, with copyImages) and WriteTextReports
    // (textReports) run. Classes the registry does not know are not met.
    // False when a report asked for could not be written.
    bool GatherProjectSoundsAndVoices(IHierarchy& project, bool itemsReport, bool copyImages, bool textReports,
                                      const std::string& dumpsFolder);
    // The same with every report: the items report with its pictures and the
    // text reports (what a release writes for the authors).
    bool GatherAllSoundsAndVoices(IHierarchy& project, const std::string& dumpsFolder);

    // ---- Tooling reports, written into the folder dumpsFolder with the
    // durable write (a report that cannot be written is skipped, logged).
    //
    // "hoItems.html": a table of the hidden-object items; keys[i] goes with
    // images[i] (extra entries of the longer list are ignored). One row per
    // distinct (key, text, image): the key, its dictionary text (empty when
    // the dictionaries lack it) and the picture "images/_<image's bare
    // name>"; key and text are HTML-escaped. With copyImages, each image file
    // is read through the file system and copied as
    // dumpsFolder/images/_<bare name> (an image
    // that cannot be read is not copied; its row is still written). False
    // when the report itself could not be written.
    bool WriteHOItemsReport(const std::vector<std::string>& keys, const std::vector<std::string>& images,
                            bool copyImages, const std::string& dumpsFolder);
    // "missingTexts.html": "<h3>Missing texts</h3>" and the lines as given;
    // "usedSoundsAndMusic.html" as GatherSoundsAndVoices writes it;
    // "usedTexts.xml": a spreadsheet of the keys (with "GAME_TITLE",
    // "GAME_TITLE_SE", "GAME_ALREADY_RUN" and "CORRUPTED_DATA" added) that the
    // dictionary file "text.xml" (read through the file system) holds as a
    // cell <Data ss:Type="String">key</Data>, in the order of the dictionary,
    // each with its text from the dictionaries (keys the dictionaries lack
    // are left out). Without a readable "text.xml" no spreadsheet is written.
    // False when any of the reports could not be written.
    bool WriteTextReports(const std::vector<std::string>& keys, const std::vector<std::string>& lines,
                          const std::string& dumpsFolder);

    // The dictionary lookup of the reports: true and the text when the key is
    // known. Unset: the engine's locale system (no text without one).
    using TextLookup = std::function<bool(const std::string& key, std::string& text)>;
    void SetTextLookup(TextLookup lookup) { m_textLookup = std::move(lookup); }

    void SetMovieResolver(MovieResolver resolver) { m_movieResolver = std::move(resolver); }
    // The name itself, or for a movie description the file the resolver chose.
    std::string ResolveFilename(const std::string& name) const;
    const std::set<std::string>& GetNames() const { return m_resources; }
    const std::set<std::string>& GetSoundNames() const { return m_sounds; }

private:
    bool LookUpText(const std::string& key, std::string& text) const;
    // Lists each name and the file it resolves to.
    void AddUsedNames(const std::vector<std::string>& names);
    // The lower-cased names of the folder textures/used of the resources settings file.
    void LoadUsedFolder(const std::string& resourcesFileName);
    bool WriteSoundsReport(const std::string& dumpsFolder) const;

    std::set<std::string> m_resources;
    std::set<std::string> m_sounds;
    MovieResolver m_movieResolver;
    TextLookup m_textLookup;
};
} // namespace Tarvo
