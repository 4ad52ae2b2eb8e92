#pragma once
// The atlas manager: the engine's index of the images that the build packed
// into large atlas textures. The graphics front end asks it before it loads an
// image file of its own, and the package builder leaves atlas images out of
// the packages. The engine core makes one at start-up, calls Initialize, hands
// it out through IKelm::GetAtlasManager and calls Clear at shutdown.
//
// Image names compare without regard to the case of ASCII letters (StringLess).
// The atlas descriptions themselves (the binary ".tarvoatlas" and the XML
// forms) are not read yet: with atlases switched on, Initialize finds no
// description to load, so every image loads from its own file. AddImage fills
// the index meanwhile.
//
// Main thread only.
#include "values/TextUtils.h" // StringLess

#include <set>
#include <string>

namespace Tarvo
{
class IKelmAtlasManager
{
public:
    virtual ~IKelmAtlasManager() = default;
    // Reads the setting "UseAtlas" (IConfig::GetBool) from the engine core's
    // settings. A missing key is stored as false and nothing is loaded; true
    // loads the atlas descriptions (so far: empties the index, logging that no
    // description is read); false loads nothing.
    virtual void Initialize() = 0;
    // Drops every entry.
    virtual void Clear() = 0;
    // True when the image is part of an atlas.
    virtual bool HasImage(const std::string& name) = 0;
    // 1 when the atlases hold the image itself; otherwise 3 when they hold its
    // "_center" piece (the name with "_center" inserted before its last '.', or
    // appended without one: a wide image made of a left, a centre and a right
    // piece); otherwise 0.
    virtual int IsWideTexture(const std::string& name) = 0;
    // Enters the image; true when it was not there yet. The empty name is refused.
    virtual bool AddImage(const std::string& name) = 0;
};

class CKelmAtlasManager final : public IKelmAtlasManager
{
public:
    CKelmAtlasManager() = default;

    void Initialize() override;
    void Clear() override;
    bool HasImage(const std::string& name) override;
    int IsWideTexture(const std::string& name) override;
    bool AddImage(const std::string& name) override;

private:
    void LoadAtlases();

    std::set<std::string, StringLess> m_images;
};
} // namespace Tarvo
