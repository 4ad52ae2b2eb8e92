#pragma once
// The devices the engine knows: one description per device in a catalogue
// built into the engine (name, display name, device type, display modes and
// named text properties), the platform checks against the engine core's
// current device, and the low-resource decision of start-up.
//
// Device type numbers: 0 Windows, 1 Mac OS X, 2 iOS, 3 Android, 4 Metro,
// 5 Phone8; -1 stands for "no device description". Types 2 to 5 are mobile.
//
// Device property keys the engine reads (values are texts, readers convert):
//   "AtlasDownscaleFactor.SceneType(<scene type text>)"  decimal number
//   "MaxZoomFactor.SceneType(<scene type text>)"         decimal number
//   "DragOffset"              "x:y"
//   "Dictionaries"            file names separated by ","
//   "LowResourcesResolution"  "width:height"
//   "DPI"                     decimal number
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
// One display mode of a device. The first mode of a device is its default
// screen size.
struct DisplayMode
{
    int32_t Width = 0;
    int32_t Height = 0;
    // 1 for normal, 2 for double-density screens.
    float Dpi = 0.0f;

    friend bool operator==(const DisplayMode& a, const DisplayMode& b)
    {
        return a.Width == b.Width && a.Height == b.Height && a.Dpi == b.Dpi;
    }
};

class IDeviceTypeInfo
{
public:
    virtual ~IDeviceTypeInfo();
    // The number of the description in the catalogue (1 to 38).
    virtual int GetId() const = 0;
    // The unique key ("windows", "iphone4", ...), compared exactly.
    virtual const char* GetName() const = 0;
    virtual const char* GetDisplayName() const = 0;
    virtual int GetDeviceType() const = 0;
    virtual const std::vector<DisplayMode>& GetDisplayModes() const = 0;
    // Stores the value under the key, replacing an earlier one; a null key does
    // nothing, a null value stores the empty text.
    virtual void SetProperty(const char* key, const char* value) = 0;
    // The stored value; null for a null key or a key without value.
    virtual const char* GetProperty(const char* key) const = 0;
};

class CDeviceTypeInfo : public IDeviceTypeInfo
{
public:
    CDeviceTypeInfo() = default;
    // Fills the description once; always true.
    bool Init(int id, const std::string& name, const std::string& displayName,
              const std::vector<DisplayMode>& displayModes, int deviceType);

    int GetId() const override { return m_id; }
    const char* GetName() const override { return m_name.c_str(); }
    const char* GetDisplayName() const override { return m_displayName.c_str(); }
    int GetDeviceType() const override { return m_deviceType; }
    const std::vector<DisplayMode>& GetDisplayModes() const override { return m_displayModes; }
    void SetProperty(const char* key, const char* value) override;
    const char* GetProperty(const char* key) const override;

    // Every property, in byte-wise key order.
    const std::map<std::string, std::string>& GetProperties() const { return m_properties; }

private:
    int m_id = 0;
    std::string m_name;
    std::string m_displayName;
    std::vector<DisplayMode> m_displayModes;
    int m_deviceType = -1;
    std::map<std::string, std::string> m_properties;
};

// A new description filled by Init; empty when Init fails.
std::shared_ptr<IDeviceTypeInfo> CreateDeviceTypeInfo(int id, const std::string& name,
                                                      const std::string& displayName,
                                                      const std::vector<DisplayMode>& displayModes,
                                                      int deviceType);

// Reads a mode text such as "1024x768:1, 1280x768:2" (modes separated by ","
// with free blanks; each WIDTHxHEIGHT:DENSITY, all three above 0) into out,
// which is emptied first. A malformed mode is logged and skipped; the others
// are kept.
void ParseDisplayModes(const char* text, std::vector<DisplayMode>& out);

// The catalogue of 38 descriptions, built on the first call and kept until the
// process ends. Look-ups return the first match in this order.
const std::vector<std::shared_ptr<IDeviceTypeInfo>>& GetBuiltInDeviceTypeInfos();

// ---- Device types and the engine core's current device
// The device type of the core's device description; -1 without a core or
// without a description.
int GetCurrentDeviceType();
bool IsPlatform(int deviceType);
// The current device type is 0 or 1.
bool IsDesktopPlatform();
// The current device type is 2, 3, 4 or 5.
bool IsMobilePlatform();
bool IsMobileDeviceType(int deviceType);
// "Windows", "Mac OS X", "iOS", "Android", "Metro", "Phone8"; "UNKNOWN" for
// any other number.
const char* DeviceTypeToString(int deviceType);
// The number of a platform name (exact comparison), or -1 for "UNKNOWN";
// false (out unchanged) for any other text.
bool StringToDeviceType(const char* text, int& out);

// ---- Low-resource decision of start-up
// mode 1: on; mode 0: automatic; any other mode: off. Automatic is off unless
// the device has the property "LowResourcesResolution" ("width:height"); then
// it is on when the screen is at most that size plus 0.5 in both directions.
// The screen is screenWidth by screenHeight when both are above 0, otherwise
// the device's first display mode, otherwise 9999 by 9999.
bool DecideLowResources(int mode, const IDeviceTypeInfo* device, float screenWidth, float screenHeight);
} // namespace Tarvo
