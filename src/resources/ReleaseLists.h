#pragma once
// The resource lists of a release, for the package tool's --used-list: what
// a project needs of its data besides scenes, fonts and descriptions.
//   usedtextures.dump  the used-texture list of the texture scan over the
//                      project (ResourceInformationManager.h): pictures and
//                      movies (a movie description stands for the movie it
//                      chooses, which the tool adds for its device);
//   usedsounds.dump    <used_sounds> with one <sound name="..."/> per sound
//                      script and sound file that the project's scenes, its
//                      songs and the extra scripts play, in name order.
// Both go into the folder with the durable write; the scans' reports go into
// its "dumps" folder: the textures' "texturesDump.html", and the authors'
// "hoItems.html" (with the items' pictures under "images/"),
// "missingTexts.html", "usedSoundsAndMusic.html" and "usedTexts.xml". The project's scenes are read through the
// engine's file system, so the engine must be running with the project's data mounted.
#include <cstddef>
#include <string>
#include <vector>

namespace Tarvo
{
class IHierarchy;

struct SReleaseLists
{
    size_t textures = 0;  // names in usedtextures.dump
    size_t sounds = 0;    // names in usedsounds.dump
    size_t missing = 0;   // textures the content names that the data lacks (logged)
    bool written = false; // both files and the reports were written
};

SReleaseLists WriteReleaseLists(IHierarchy& project, const std::vector<std::string>& extraSoundScripts,
                                const std::string& folder);
} // namespace Tarvo
