#pragma once
// The interface of the load information of a shipped build (see
// core/LoadInfo.h for the forms it is read from): what the file system and the
// locale system ask of it.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamReader;
class IXMLNode;

// Scene types index the zoom factors: 0 Location, 1 HO, 2 Cutscene,
// 3 Minigame, 4 Diary, 5 Zoom, 6 Mainmenu, 7 Dialog, 8 Unspecified.
constexpr unsigned int kLoadInfoZoomFactorCount = 9;
// The atlas format of an unknown or missing format text.
constexpr int kUnknownAtlasFormat = 7;

// One resources set of a build, as the build settings describe it: the
// devices it serves and what a game built from it loads.
struct SBuildResourceSet
{
    // The device names of the set ("Supported devices"), compared exactly.
    std::vector<std::string> platforms;
    std::vector<std::string> texts;
    std::string fontScript;
    // A movie container number (0 OGG, 1 WEBM).
    int movieContainer = 0;
    float zoomFactors[kLoadInfoZoomFactorCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // The set's own multivalue groups; used only when useCustomBuildItems is
    // set, otherwise those of the build apply.
    bool useCustomBuildItems = false;
    std::vector<std::string> buildItems;
};

// A build of the build settings (resources/buildsettings), flattened for the
// load information: its group's resources sets in order, and its own
// multivalue groups.
struct SBuildDescription
{
    std::vector<SBuildResourceSet> resourceSets;
    std::vector<std::string> buildItems;
};

class ILoadInfo
{
public:
    using LanguagePacks = std::map<std::string, std::vector<std::string>>;

    virtual ~ILoadInfo() = default;

    // Fills the object from the binary form for the current device. True when
    // a device block was read; false without a device description, without a
    // device block, or for a malformed file.
    virtual bool Load(const std::shared_ptr<IStreamReader>& reader) = 0;
    // Fills the object from the XML form (the loaded document) for the current
    // device. True when a "languages" element was read and device data applied.
    virtual bool ParseLoadInfoFile(const std::shared_ptr<IXMLNode>& document) = 0;
    // Fills the object from the first resources set of the build that lists the
    // device (null: "windows"), or from the last set when none lists it, for the
    // language (null: "en"). False for an empty build or a build without sets.
    virtual bool Apply(const std::shared_ptr<SBuildDescription>& build, const char* platform,
                       const char* language) = 0;
    // True when the language map is not empty.
    virtual bool IsLoaded() = 0;
    virtual const LanguagePacks& GetLanguagePacks() = 0;
    virtual const std::vector<std::string>& GetPackages() = 0;
    virtual const std::vector<std::string>& GetLocalizedPackages() = 0;
    virtual const std::vector<std::string>& GetAtlases() = 0;
    // The dictionary file names.
    virtual const std::vector<std::string>& GetTexts() = 0;
    virtual const std::vector<std::string>& GetBuildItems() = 0;
    virtual const std::string& GetFontScript() = 0;
    // The factor of the scene type; 1.0 for any index above 8.
    virtual float GetMaxZoomFactor(unsigned int sceneType) = 0;
    virtual const std::string& GetVideoExtension() = 0;
    virtual int GetAtlasFormat() = 0;
};
} // namespace Tarvo
