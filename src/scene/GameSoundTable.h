#pragma once
// The project's table of game sounds (interface and mechanics sounds played by
// name) as scene objects reach it. The table lives above this layer; when it
// becomes the project's table it installs itself here, and every scene object
// declares and plays its sounds through CHierarchyObject::RegisterGameSound
// and CHierarchyObject::PlayGameSound. The hook holds the table weakly: once
// the table is gone, no table answers.
//
// Main thread only.
#include <memory>
#include <string>

namespace Tarvo
{
class IGameSoundTable
{
public:
    virtual ~IGameSoundTable() = default;
    // Makes sure the table has an entry of the name (an existing one is kept).
    virtual void RegisterSoundName(const std::string& name) = 0;
    // Plays the entry of the name (exact, case-sensitive); false when the
    // table has none.
    virtual bool PlaySoundName(const std::string& name) = 0;
};

namespace GameSoundTable
{
// Installs the table (kept weakly; an empty pointer removes it).
void Install(const std::weak_ptr<IGameSoundTable>& table);
// The installed table while it lives, else empty.
std::shared_ptr<IGameSoundTable> Get();
} // namespace GameSoundTable
} // namespace Tarvo
