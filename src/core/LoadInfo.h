#pragma once
// The load information of a shipped build: per target device, the packages to
// mount (and which of them exist once per language), the atlases and text
// dictionaries, the font description, the movie file extension, the atlas
// texture format and per kind of scene the largest zoom factor.
//
// It is read once at start-up for the *current device* (the engine core's
// device description), from one of two forms with the same content, or derived
// from the build settings of a simulated build (Apply).
//
// XML ("loadinfo.xml"); the root's own name is not checked, its children are
// read in document order and unknown elements and attributes are ignored:
//   <loadinfo>
//     <languages><lang name="en" packs="Game_en, extra"/></languages>
//     <device name="iphone4" packages="Game, Game_hires" loc_packages="Game_"
//             atlases="a.xml" texts="text.xml,text_ios.xml" fontdesc="fonts.kelmfont"
//             video_ext="webm" atlas_fmt="OGLPVRTC4">
//       <zoom scene="HO" factor="1.8"/>
//     </device>
//   </loadinfo>
//   Lists are trimmed and cut at "," (a language's packs at "," and blanks),
//   each piece trimmed; empty pieces between delimiters stay (the file system
//   refuses them as package names). The last "device" of the current device's
//   name applies; without one the last other device applies and the error
//   "Load info for device %s not found. Applying load info %s" is logged.
//   An unknown scene name selects index 8, an unknown atlas format 7.
//
// Binary ("loadinfo.binldinfo"), little-endian; a text is a u32 byte count and
// the bytes, a list a u32 count and the texts:
//   i32 version (1), u32 language count, per language: text code, list packs;
//   u32 device count, per device: text name, u32 record size (bytes after this
//   field), list packages, list localized packages, list texts, text font
//   description, text video extension, i32 atlas format, u32 factor byte count
//   and that many bytes, whose first whole floats (nine at most) are the zoom
//   factors in scene-type order. The first record of the current device
//   applies, else the last record. The binary form has no atlas list.
//   Every count, size and length is checked against the bytes that remain; a
//   malformed or truncated file is logged and leaves the object as it was.
//
// Both readers replace the packs of the languages they name and keep the
// others. Main thread only.
#include "io/ILoadInfo.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamReader;
class IStreamWriter;
class IXMLNode;

// What the load information holds for one device.
struct SLoadInfoDevice
{
    std::vector<std::string> packages;
    std::vector<std::string> localizedPackages;
    std::vector<std::string> atlases;
    std::vector<std::string> texts;
    std::string fontScript;
    std::string videoExtension;
    float maxZoomFactors[kLoadInfoZoomFactorCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    int atlasFormat = kUnknownAtlasFormat;
};

using LoadInfoDevices = std::map<std::string, SLoadInfoDevice>;

// Writes the XML form: the languages (ascending code), then one "device" per
// device (ascending name) with a "zoom" child for every factor above 1.01. The
// atlas lists are not written. False when the stream could not be written.
bool SaveLoadInfoFile(const ILoadInfo::LanguagePacks& languages, const LoadInfoDevices& devices,
                      const std::shared_ptr<IStreamWriter>& writer);
// Writes the binary form (version 1, all nine zoom factors). False when the
// stream could not be written.
bool SaveLoadInfoBinary(const ILoadInfo::LanguagePacks& languages, const LoadInfoDevices& devices,
                        const std::shared_ptr<IStreamWriter>& writer);

class CLoadInfo : public ILoadInfo
{
public:
    CLoadInfo();
    ~CLoadInfo() override;

    // The interface's reading operations take the device name from the engine
    // core's device description; these take it as an argument (null: no device,
    // nothing is read).
    bool Load(const std::shared_ptr<IStreamReader>& reader, const char* deviceName);
    bool ParseLoadInfoFile(const std::shared_ptr<IXMLNode>& document, const char* deviceName);

    bool Load(const std::shared_ptr<IStreamReader>& reader) override;
    bool ParseLoadInfoFile(const std::shared_ptr<IXMLNode>& document) override;
    bool Apply(const std::shared_ptr<SBuildDescription>& build, const char* device,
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

private:
    LanguagePacks m_languagePacks;
    SLoadInfoDevice m_device;
    std::vector<std::string> m_buildItems;
};
} // namespace Tarvo
