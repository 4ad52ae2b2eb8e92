#pragma once
// The load information of a shipped build: per target device, the packages to
// mount (and which of them depend on the language), the atlases and dictionary
// files, the font script, the movie file extension, the atlas texture format
// and per kind of scene the largest zoom factor.
//
// It is read for the *current device*, the engine core's device description,
// from one of two forms with the same content:
//
// XML ("loadinfo.xml"):
//   <loadinfo>
//     <languages><lang name="en" packs="Game_en, extra"/></languages>
//     <device name="iphone4" packages="Game, Game_hires" loc_packages="Game_"
//             atlases="a.xml" texts="text.xml,text_ios.xml" fontdesc="fonts.kelmfont"
//             video_ext="webm" atlas_fmt="OGLPVRTC4">
//       <zoom scene="HO" factor="1.8"/>
//     </device>
//   </loadinfo>
//   Lists are cut at "," (a language's packs at "," and blanks) and trimmed;
//   empty pieces are dropped. An unknown scene text selects index 8, an
//   unknown atlas format 7.
//
// Binary ("loadinfo.binldinfo"), little-endian; a string is a u32 byte count
// and the bytes, a string list a u32 count and the strings:
//   u32 (unused)
//   u32 language count, then per language: string name, string list packs
//   u32 device block count, then per block: string device name, u32 block
//     size, and the block: string list packages, string list localized
//     packages, string list texts, string font script, string video
//     extension, u32 atlas format, u32 zoom byte count and that many bytes,
//     whose first whole floats (nine at most) are the zoom factors in
//     scene-type order.
//   The binary form has no atlas list.
//
// Both forms take the current device's data, or, when no device matches, the
// last device's (logged as an error). Every count and size of the binary form
// is checked against the bytes that remain; a malformed or truncated file is
// logged and leaves the object as it was.
#include "io/ILoadInfo.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamReader;
class IXMLNode;

class CLoadInfo : public ILoadInfo
{
public:
    CLoadInfo();
    ~CLoadInfo() override;

    // The interface's reading operations take the device name from the engine
    // core's device description; these take it as an argument (null: no device).
    bool Load(const std::shared_ptr<IStreamReader>& reader, const char* deviceName);
    bool ParseLoadInfoFile(const std::shared_ptr<IXMLNode>& document, const char* deviceName);

    bool Load(const std::shared_ptr<IStreamReader>& reader) override;
    bool ParseLoadInfoFile(const std::shared_ptr<IXMLNode>& document) override;
    bool Apply(const std::shared_ptr<SBuildDescription>& build, const char* platform,
               const char* language) override;
    bool IsLoaded() override;
    const LanguagePacks& GetLanguagePacks() override;
    const std::vector<std::string>& GetPackages() override;
    const std::vector<std::string>& GetLocalizedPackages() override;
    const std::vector<std::string>& GetAtlases() override;
    const std::vector<std::string>& GetTexts() override;
    const std::vector<std::string>& GetBuildItems() override;
    const std::string& GetFontScript() override;
    float GetMaxZoomFactor(unsigned int sceneType) override;
    const std::string& GetVideoExtension() override;
    int GetAtlasFormat() override;

    // The device data of one device.
    struct SDeviceData
    {
        std::vector<std::string> packages;
        std::vector<std::string> localizedPackages;
        std::vector<std::string> atlases;
        std::vector<std::string> texts;
        std::string fontScript;
        std::string videoExtension;
        float maxZoomFactors[kLoadInfoZoomFactorCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                          1.0f, 1.0f, 1.0f, 1.0f};
        int atlasFormat = kUnknownAtlasFormat;
    };

private:
    void ApplyDevice(SDeviceData&& device);

    LanguagePacks m_languagePacks;
    SDeviceData m_device;
    std::vector<std::string> m_buildItems;
};
} // namespace Tarvo
