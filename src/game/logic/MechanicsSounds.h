#pragma once
// The mechanics sounds: the project's table of named interface and game
// sounds ("Button_Click", "Item_Wrong_Use", "Close_up", ...). Code never names
// a file: objects declare the sound names they use (so that the table offers
// an entry for each) and play them by name; the content decides which file
// each name plays, or leaves it empty.
//
// CProject_MechanicsSounds: the table, one object of the project's tree. Its
// entries are the CMechanicsSound members of its "Mechanics Sounds" group
// (the children of its child "Mechanics Sounds", then its direct children
// named "Mechanics Sounds_..."). The first table initialised becomes the
// project's table and installs itself as the scene objects' game-sound table
// (scene/GameSoundTable.h); a further one logs "Second instance of singleton
// MechanicsSounds" and is never asked. The table is held weakly: once it is
// destroyed, declarations do nothing and plays answer false.
//
// CMechanicsSound: an entry; its name is the sound name, "Sound File" what it
// plays. The first play resolves the file; later plays copy the instance kept
// from it, so a changed "Sound File" takes effect when the entry is loaded
// again. An entry whose first play gave nothing tries the file again.
//
// Main thread only.
#include "scene/GameSoundTable.h"
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>

namespace Tarvo
{
class ISoundInstance;

class CMechanicsSound : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CMechanicsSound, CHierarchyObject)

public:
    CMechanicsSound();
    ~CMechanicsSound() override;

    // Plays the entry; true when it holds an instance afterwards. False
    // without a sound manager.
    bool Play();

    const std::string& GetSoundFile() const { return m_soundFile; }
    const std::shared_ptr<ISoundInstance>& GetInstance() const { return m_instance; }

private:
    std::string m_soundFile;
    std::shared_ptr<ISoundInstance> m_instance;
};

class CProject_MechanicsSounds : public CHierarchyObject, public IGameSoundTable
{
    TARVO_DECLARE_CLASS(CProject_MechanicsSounds, CHierarchyObject)

public:
    CProject_MechanicsSounds();
    ~CProject_MechanicsSounds() override;

    // The project's table while it lives, else empty. Scene objects reach it
    // through CHierarchyObject::RegisterGameSound and PlayGameSound.
    static std::shared_ptr<CProject_MechanicsSounds> GetInstance();

    // Creates the group "Mechanics Sounds" (a marked CGroup) when missing and
    // in it an empty entry of the name when the group has no child of that
    // name. Nothing when the table belongs to no hierarchy.
    void _RegisterGameSound(const std::string& name);
    // Plays the first entry of the group named exactly so and logs "Playing
    // mechanics sound <name>": true whatever the entry's play gave; false
    // without a matching entry.
    bool _PlayGameSound(const std::string& name);

    // Becomes the project's table unless one lives (then the error line).
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;

private:
    // IGameSoundTable
    void RegisterSoundName(const std::string& name) override { _RegisterGameSound(name); }
    bool PlaySoundName(const std::string& name) override { return _PlayGameSound(name); }
};
} // namespace Tarvo
