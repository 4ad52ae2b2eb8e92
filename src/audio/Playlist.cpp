/*
 * Turns the song links found under a playlist object into a list of weighted entries and steps a
 * position through it. OnLoad registers the playlist with the music manager, gathers the links and
 * appends an entry for each one that yields a song. AdvanceSong then moves the position, in order
 * or by a weighted draw, and GetCurrentSong reads the entry it points at. Entries hold their songs
 * weakly, so one whose song is gone keeps its place in the list but yields an empty pointer.
 */
#include "audio/Playlist.h"

#include "audio/MusicManager.h"
#include "audio/Song.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"

namespace Tarvo
{
namespace
{
// The object group that holds a playlist's song links, and its field.
constexpr const char* kSongsGroup = "Songs";

// The classes an editor may add to the "Songs" group: the song link and
// every class derived from it.
std::shared_ptr<CDropDownList> SongLinkClassList()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(kTypeIdString);
    FillClassDropDownList(list, "CProject_SongLink");
    return list;
}
} // namespace

// ---- CProject_SongLink

TARVO_IMPLEMENT_CLASS(CProject_SongLink, 0)

bool CProject_SongLink::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Song", &CProject_SongLink::m_song));
    type->AddField(CreateClassField("", "Weight", &CProject_SongLink::m_weight));
    return true;
}

CProject_SongLink::~CProject_SongLink() = default;

std::shared_ptr<CProject_Song> CProject_SongLink::GetSong()
{
    return m_song.lock();
}

// ---- CProject_MusicPlaylist

TARVO_IMPLEMENT_CLASS(CProject_MusicPlaylist, 0)

bool CProject_MusicPlaylist::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Playlist Name", &CProject_MusicPlaylist::m_playlistName)),
                        "Name of the playlist.");
    // A group of objects, not a value: it has no member and is neither loaded
    // nor saved; the objects live under the playlist (see OnLoad).
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", kSongsGroup)), kFieldDropDown),
                         &SongLinkClassList);
    type->AddField(CreateClassField("", "Fade In Time", &CProject_MusicPlaylist::m_fadeInTime));
    type->AddField(CreateClassField("", "Fade Out Time", &CProject_MusicPlaylist::m_fadeOutTime));
    type->AddField(CreateClassField("", "Delay Time", &CProject_MusicPlaylist::m_delayTime));
    type->AddField(CreateClassField("", "Random", &CProject_MusicPlaylist::m_random));
    type->AddField(CreateClassField("", "Looped", &CProject_MusicPlaylist::m_looped));
    type->AddField(CreateClassField("", "Sync with Cutscene", &CProject_MusicPlaylist::m_syncWithCutscene));
    return true;
}

CProject_MusicPlaylist::~CProject_MusicPlaylist() = default;

void CProject_MusicPlaylist::AppendEntry(const std::shared_ptr<CProject_Song>& song, float weight)
{
    // The same song may be appended more than once; each entry then has its own turn in order and
    // its own weight in a draw.
    m_entries.push_back(SEntry{song, weight});
}

void CProject_MusicPlaylist::OnLoad()
{
    CHierarchyObject::OnLoad();
    const std::shared_ptr<CMusicManager> manager = CMusicManager::GetInstance();
    if (!manager)
        return;
    manager->RegisterPlaylist(std::dynamic_pointer_cast<CProject_MusicPlaylist>(GetSharedSelf()));

    // The "Songs" group: the children of the child named "Songs", then the
    // own children named "Songs_...".
    const std::string group = kSongsGroup;
    std::vector<std::shared_ptr<CHierarchyObject>> grouped;
    if (const auto folder = std::dynamic_pointer_cast<CHierarchyObject>(FindChildByName(group)))
    {
        for (int i = 0; i < folder->GetChildCount(); ++i)
            grouped.push_back(folder->GetChildObject(i));
    }
    for (int i = 0; i < GetChildCount(); ++i)
    {
        const std::shared_ptr<CHierarchyObject> child = GetChildObject(i);
        // rfind with start 0 can match only at the front, so this is a prefix test: "Songs_1"
        // passes, "MySongs_1" and the plain folder "Songs" do not.
        if (child && child->GetName().rfind(group + "_", 0) == 0)
            grouped.push_back(child);
    }
    // What cannot play is skipped, each named once in the log.
    for (const auto& object : grouped)
    {
        const auto link = std::dynamic_pointer_cast<CProject_SongLink>(object);
        if (!link)
        {
            TARVO_LOG_WARNING(2, "Playlist %s: %s is not a song link and is skipped", GetFullName().c_str(),
                              object->GetFullName().c_str());
            continue;
        }
        const std::shared_ptr<CProject_Song> song = link->GetSong();
        if (!song)
        {
            TARVO_LOG_WARNING(2, "Playlist %s: song link %s names no song and is skipped", GetFullName().c_str(),
                              link->GetFullName().c_str());
            continue;
        }
        // Kept as it is: a negative weight takes its share off the others.
        if (link->GetWeight() < 0.0f)
            TARVO_LOG_WARNING(2, "Playlist %s: song link %s has the negative weight %g", GetFullName().c_str(),
                              link->GetFullName().c_str(), double(link->GetWeight()));
        AppendEntry(song, link->GetWeight());
    }
    // Has to follow the loop, since the draw needs every weight. A playlist in order must not
    // advance here: it would move from position 0 to 1 and skip its first song.
    if (m_random)
        AdvanceSong();
}

void CProject_MusicPlaylist::OnCheat(const std::string& cheat)
{
    const std::shared_ptr<CMusicManager> manager = CMusicManager::GetInstance();
    // Without a current playlist GetPlaylist is empty, so the comparison with this fails and the
    // command does nothing here.
    if (manager && manager->GetPlaylist().get() == this && cheat == "song.next")
    {
        manager->NextSong();
        TARVO_LOG_INFO(0, "Cheat ok : song.next");
    }
    // The commands of every object ("print", "printex") work whether or not
    // the playlist is current.
    CHierarchyObject::OnCheat(cheat);
}

std::shared_ptr<CProject_Song> CProject_MusicPlaylist::GetCurrentSong() const
{
    // The range test also covers a playlist without entries, whose position is 0.
    if (m_position >= 0 && size_t(m_position) < m_entries.size())
        return m_entries[size_t(m_position)].song.lock();
    return nullptr;
}

std::shared_ptr<CProject_Song> CProject_MusicPlaylist::AdvanceSong()
{
    if (m_entries.empty())
        return nullptr;
    const int32_t count = int32_t(m_entries.size());
    if (m_random)
    {
        // Entries whose song is gone add no weight, here and in the loop below; both must skip the
        // same ones for the target to fit the running total.
        double sum = 0.0;
        for (const SEntry& entry : m_entries)
        {
            if (!entry.song.expired())
                sum += entry.weight;
        }
        // The target lies from 0 up to, but not including, a positive sum. With weights 1 and 3
        // the sum is 4: a draw of 2500 gives 1.0 and picks the first entry, 2501 gives 1.0004 and
        // picks the second.
        const double target = double(NextRandom() % 10000u) / 10000.0 * sum;
        // Stands when no running total reaches the target, as a negative sum can cause: a lone
        // weight of -1 and a draw of 5000 give the target -0.5, above the running -1.
        m_position = count - 1;
        double running = 0.0;
        for (int32_t i = 0; i < count; ++i)
        {
            const SEntry& entry = m_entries[size_t(i)];
            if (!entry.song.expired())
                running += entry.weight;
            if (target <= running)
            {
                m_position = i;
                break;
            }
        }
    }
    else
    {
        // With 3 entries, position 2 goes to 0 when looped. Otherwise it goes to 3, where
        // GetCurrentSong is empty, and further calls hold it there until ResetPosition.
        ++m_position;
        if (m_position >= count)
            m_position = m_looped ? 0 : count;
    }
    return GetCurrentSong();
}

int32_t CProject_MusicPlaylist::IndexOfSong(const std::shared_ptr<CProject_Song>& song) const
{
    // Leaves the position alone. An empty song matches the first entry whose song is gone.
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].song.lock() == song)
            return int32_t(i);
    }
    return -1;
}
} // namespace Tarvo
