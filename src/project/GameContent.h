#pragma once
// A game content: the folder of the project tree that holds one edition's
// maps (0 "Standard", 1 "CE", 2 "Extras"). It caches the records of its maps
// when the project loads, and loads them when the game starts.
#include "project/LoadedHierarchy.h"
#include "project/ProjectNodes.h"

#include <map>
#include <memory>
#include <string>

namespace Tarvo
{
class IHierarchy;

class CProject_GameContent : public CProject_Group
{
    TARVO_DECLARE_CLASS(CProject_GameContent, CProject_Group)

public:
    ~CProject_GameContent() override;

    int GetContentType() const { return m_contentType; }
    // "Standard", "CE", "Extras", or "UNKNOWN" for any other value.
    static const char* GetContentTypeName(int contentType);

    // Makes a record for every map node of the content (zoom nodes load with
    // their location).
    void CacheMaps();
    // Loads the content's maps: fresh from their files, or (fromSave) from the
    // player's save. False when nothing could be loaded.
    bool LoadGame(bool fromSave);
    // The loaded hierarchy of one of the content's nodes, or empty.
    std::shared_ptr<IHierarchy> GetLoadedHierarchy(const std::shared_ptr<CProject_Hierarchy>& node) const;
    // Every record, in node order.
    const std::map<const CProject_Hierarchy*, SLoadedHierarchy>& GetMaps() const { return m_maps; }
    // Ends every loaded map.
    void UnloadGame();

private:
    int m_contentType = 0;
    std::map<const CProject_Hierarchy*, SLoadedHierarchy> m_maps;
};

void RegisterGameContentClasses();
} // namespace Tarvo
