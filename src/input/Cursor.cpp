#include "input/Cursor.h"

#include <map>

namespace Tarvo
{
struct CCursor::SLayers
{
    // One request.
    struct SRequest
    {
        std::string name;
        float scale = 1.0f;
    };
    // Ascending by layer number: the last entry is the top layer.
    std::map<int, SRequest> byLayer;
};

ICursor::~ICursor() = default;

CCursor::CCursor() : m_layers(std::make_unique<SLayers>()) {}
CCursor::~CCursor() = default;

bool CCursor::SetLayerCursor(int layer, const std::string& name, float scale)
{
    if (name.empty())
    {
        m_layers->byLayer.erase(layer);
        return true;
    }
    m_layers->byLayer[layer] = SLayers::SRequest{name, scale};
    return true;
}

std::string CCursor::GetLayerCursor(int layer)
{
    const auto found = m_layers->byLayer.find(layer);
    return found == m_layers->byLayer.end() ? std::string() : found->second.name;
}

std::string CCursor::GetTopCursor()
{
    if (m_layers->byLayer.empty())
        return std::string();
    return m_layers->byLayer.rbegin()->second.name;
}
} // namespace Tarvo
