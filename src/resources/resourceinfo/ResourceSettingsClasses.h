#pragma once
// The scene object classes of the resources settings hierarchy: a root,
// folders, and one object per resource whose name is the resource's file
// name. They are ordinary reflected scene objects, so the settings file is a
// scene document that the scene formats save and load (and that a scene
// editor can show); they draw nothing and do nothing per frame.
//
//   CProject_ResourcesRoot (a hierarchy root)
//   CProject_Resources, a folder; CProject_TextureResources, the texture
//     folders ("textures", "used", "unused", "missing"); the registered but
//     unused folder classes CProject_TextureResourcesUsed and ...Unused
//   CProject_Resource, one resource without options; CProject_FontResource;
//   CProject_SoundResource ("Sound category");
//   CProject_VideoResource ("Force source format", "Size scale", "Bitrate scale");
//   CProject_TextureResource ("Exclude from atlas", "Force common group",
//     "Atlas downscale factor" (a factor code), "Sharpen if scaled",
//     "Atlas category").
//
// The options keep themselves consistent when they change through their
// reflected properties (as an edit does): a video forced to its source format
// has both scales 1, and a scale other than 1 clears the force; a texture
// downscaled by 2, 4 or 8 is never sharpened (also checked after loading).
#include "scene/HierarchyRoot.h"
#include "values/IntRange.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class CDropDownList;

// The option (field) names of the settings classes.
namespace ResourceOption
{
constexpr const char* kSoundCategory = "Sound category";
constexpr const char* kForceSourceFormat = "Force source format";
constexpr const char* kSizeScale = "Size scale";
constexpr const char* kBitrateScale = "Bitrate scale";
constexpr const char* kExcludeFromAtlas = "Exclude from atlas";
constexpr const char* kForceCommonGroup = "Force common group";
constexpr const char* kAtlasDownscale = "Atlas downscale factor";
constexpr const char* kSharpenIfScaled = "Sharpen if scaled";
constexpr const char* kAtlasCategory = "Atlas category";
} // namespace ResourceOption

// The atlas downscale factor codes: 0 "1", 1 "2", 2 "4", 3 "8", 4 "1/2",
// 5 "1/4", 6 "1/8"; any other code is the factor 1, labelled "Unknown".
float GetAtlasDownscaleFactor(int32_t code);
// 2, 4 and 8 for the codes 1, 2 and 3; 1 for every other code.
int32_t GetAtlasDownscaleIntFactor(int32_t code);
const char* GetAtlasDownscaleLabel(int32_t code);
// Editor drop-down lists (empty without a core): kind 7 the downscale codes
// with their labels, kind 9 the float scale factors "1", "1/2", "1/4", "1/8",
// "1.5", "2", "2.5".
std::shared_ptr<CDropDownList> MakeAtlasDownscaleDropDown();
std::shared_ptr<CDropDownList> MakeScaleFactorDropDown();

class CProject_ResourcesRoot : public CHierarchyRoot
{
    TARVO_DECLARE_CLASS(CProject_ResourcesRoot, CHierarchyRoot)
};

class CProject_Resources : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CProject_Resources, CHierarchyObject)
};

class CProject_TextureResources : public CProject_Resources
{
    TARVO_DECLARE_CLASS(CProject_TextureResources, CProject_Resources)
};

class CProject_TextureResourcesUsed : public CProject_Resources
{
    TARVO_DECLARE_CLASS(CProject_TextureResourcesUsed, CProject_Resources)
};

class CProject_TextureResourcesUnused : public CProject_Resources
{
    TARVO_DECLARE_CLASS(CProject_TextureResourcesUnused, CProject_Resources)
};

class CProject_Resource : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CProject_Resource, CHierarchyObject)
};

class CProject_FontResource : public CProject_Resource
{
    TARVO_DECLARE_CLASS(CProject_FontResource, CProject_Resource)
};

class CProject_SoundResource : public CProject_Resource
{
    TARVO_DECLARE_CLASS(CProject_SoundResource, CProject_Resource)

public:
    // 0 an ordinary sound, 1 a voice-over, 2 music.
    void SetSoundCategory(int32_t category) { m_soundCategory = category; }
    int32_t GetSoundCategory() const { return m_soundCategory; }

private:
    int32_t m_soundCategory = 0;
};

class CProject_VideoResource : public CProject_Resource
{
    TARVO_DECLARE_CLASS(CProject_VideoResource, CProject_Resource)

public:
    bool IsSourceFormatForced() const { return m_forceSourceFormat; }
    // The scales clamped to 0.05..3 (a stored scale that is no number reads as 1).
    float GetSizeScale() const;
    float GetBitrateScale() const;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    bool m_forceSourceFormat = false;
    float m_sizeScale = 1.0f;
    float m_bitrateScale = 1.0f;
};

class CProject_TextureResource : public CProject_Resource
{
    TARVO_DECLARE_CLASS(CProject_TextureResource, CProject_Resource)

public:
    bool IsExcludedFromAtlas() const { return m_excludeFromAtlas; }
    bool IsForcedToCommonGroup() const { return m_forceCommonGroup; }
    int32_t GetAtlasDownscaleCode() const { return m_atlasDownscale; }
    float GetAtlasDownscaleFactor() const;
    // "Atlas category" plus 1 (a stored int maximum stays the maximum).
    int32_t GetAtlasCategory() const { return AddWithinInt(m_atlasCategory, 1); }
    bool GetSharpenIfScaled() const { return m_sharpenIfScaled; }
    // The name of the nearest enclosing CProject_TextureResources (or kind of
    // it); without one, the name of the topmost ancestor; empty without a
    // parent. Remembered until the next call.
    const std::string& GetGroupName();

    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    void ClearSharpenWhenDownscaled();

    bool m_excludeFromAtlas = false;
    bool m_forceCommonGroup = false;
    int32_t m_atlasDownscale = 0;
    bool m_sharpenIfScaled = true;
    int32_t m_atlasCategory = 0;
    std::string m_groupName;
};

// Makes the descriptors of every resources settings class.
void RegisterResourceSettingsClasses();
} // namespace Tarvo
