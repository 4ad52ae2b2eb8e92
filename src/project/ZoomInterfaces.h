#pragma once
// What the project asks of the zoom classes, which live in the game layer
// above it: the zoom scene (the panel that shows close-ups) and the zoom
// group (the holder of one zoom file's objects). The project reaches them
// through these interfaces on the objects it finds by class name.
//
// Main thread only.
#include <string>

namespace Tarvo
{
class IZoomScene
{
public:
    virtual ~IZoomScene() = default;
    // Closes the content shown before a location switch: any content when
    // popUpsOnly is false, else only a pop-up. True when a closing started.
    virtual bool HideOnSwitch(bool popUpsOnly) = 0;
    // Attaches the zoom contents of the scene's hierarchy that are not yet
    // inside a zoom scene (pop-ups from another zoom scene too).
    virtual void AddZooms() = 0;
    // Returns every zoom content under the scene to the place it came from.
    virtual void RemoveZooms() = 0;
};

class IZoomGroup
{
public:
    virtual ~IZoomGroup() = default;
    // The zoom file the group's objects were loaded from.
    virtual const std::string& GetZoomFileName() const = 0;
    virtual void SetZoomFileName(const std::string& fileName) = 0;
};
} // namespace Tarvo
