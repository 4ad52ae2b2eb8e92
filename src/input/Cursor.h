#pragma once
// The cursor manager: any part of the game requests a cursor on a numbered
// layer (a priority), and the cursor of the highest layer is the one shown.
// Layer 650000 is the engine core's: "system" while the application is
// inactive. A cursor name is a cursor type name of the active preset
// ("Hand", "Pick Up", ...), the word "system" (the system arrow) or an image
// file name.
//
// This version keeps the requests per layer; presets, hot spots and showing
// the cursor (platform or software cursor) join it later behind the same
// interface. Main thread only.
#include <memory>
#include <string>

namespace Tarvo
{
class ICursor
{
public:
    virtual ~ICursor();
    // Requests the named cursor on the layer at the scale (1 is the image's own
    // size), replacing the layer's earlier request. An empty name removes the
    // layer's request. True when the request was taken.
    virtual bool SetLayerCursor(int layer, const std::string& name, float scale = 1.0f) = 0;
    // The cursor name requested on the layer; empty when it has none.
    virtual std::string GetLayerCursor(int layer) = 0;
    // The cursor name of the highest layer with a request; empty when no layer has one.
    virtual std::string GetTopCursor() = 0;
    // Re-applies the current cursor (the pointer entered the window).
    virtual void Refresh() {}
    // Hides the cursor drawn by the owner object (the pointer left the window).
    virtual void HideOwnerCursor() {}
};

class CCursor final : public ICursor
{
public:
    CCursor();
    ~CCursor() override;
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    // ICursor
    bool SetLayerCursor(int layer, const std::string& name, float scale = 1.0f) override;
    std::string GetLayerCursor(int layer) override;
    std::string GetTopCursor() override;

private:
    struct SLayers;
    std::unique_ptr<SLayers> m_layers;
};
} // namespace Tarvo
