// The texts the engine writes to its log where content or a user meets them:
// each row provokes one message and checks its text, its kind (error,
// warning, information) and level, and the source file it is filed under.
#include "EngineClassesTest.h"

#include "app/StackWalker.h"
#include "kernel/Threads.h"
#include "audio/Song.h"
#include "effects/ParticleClasses.h"
#include "game/diary/DiaryTab.h"
#include "game/hidden_object/HoMinigame.h"
#include "game/items/InventoryBase.h"
#include "reflection/Property.h"
#include "reflection/TriggerImpl.h"
#include "render/movie/OggDecoder.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "widgets/ScrollArea.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace Tarvo
{
// A signature no function type holds (more arguments than its limit): its
// definition cannot be initialised. The event is never fired; the firing code
// exists only for the signatures the engine uses, so this one has none.
using OverfullSignature = void(int, int, int, int, int, int, int, int, int, int, int);
// The explicit specialisation has to stand before CreateTriggerDef<OverfullSignature> is used in
// the rows below, since C++ requires a specialisation to be declared ahead of the first use that
// would instantiate the member.
template <> int CTriggerImpl<OverfullSignature>::FireFromOwner(const CRttiClass&)
{
    return 0;
}
} // namespace Tarvo

namespace Tarvo::Test
{
namespace
{
// Rows are filled by position, so the field order is part of the format of the table. The last
// three fields have defaults meaning "not checked", which lets a row end right after its text.
struct LogTextRow
{
    // GoogleTest refuses two parameters of one suite with the same name, so each row needs its
    // own.
    const char* name;              // the row's name in the test's name (letters, digits, '_')
    std::function<void()> provoke; // runs with a core and every class registered
    const char* text;              // the whole message, or a part of it that only it holds
    char kind = 0;                 // 'E', 'W', 'I', 'D'; 0: not checked
    int level = -1;                // -1: not checked
    // Compared as a whole once the padding is cut: "StackWalker" and "StackWalker.cpp" are
    // different sources here.
    const char* source = nullptr;  // the source file name the line is filed under; null: not checked
};

// GoogleTest prints a parameter through this when a test is listed or fails; without it the row
// would appear as a dump of its bytes.
std::ostream& operator<<(std::ostream& out, const LogTextRow& row)
{
    return out << row.name;
}

// A prefixed line: "[<source, padded>][<line>][<function, padded>][mm:ss.hh]:<kind>:<level>: <message>".
struct ParsedLine
{
    // A line that doesn't parse keeps these defaults from the point where parsing stopped, so a
    // source may be set while kind is still 0 and level -1.
    std::string source;
    char kind = 0;
    int level = -1;
    std::string message;
};

// Takes the prefix apart from left to right and returns what it has at the first part that doesn't
// fit. "[Song   ][12][Play   ][00:01.50]:I:0: Play on song" gives source "Song", kind 'I', level 0
// and message "Play on song".
ParsedLine Parse(const std::string& line)
{
    ParsedLine parsed;
    if (line.size() < 2 || line[0] != '[')
        return parsed;
    const size_t sourceEnd = line.find(']');
    if (sourceEnd == std::string::npos)
        return parsed;
    parsed.source = line.substr(1, sourceEnd - 1);
    // For a source of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole string is erased.
    parsed.source.erase(parsed.source.find_last_not_of(' ') + 1);
    // The clock is the fourth bracket; its end is followed by ":<kind>:<level>: ".
    size_t at = sourceEnd;
    // The search starts at the first bracket's end, so three more steps reach the fourth.
    for (int bracket = 0; bracket < 3 && at != std::string::npos; ++bracket)
        at = line.find(']', at + 1);
    // The npos test comes first because npos + 4 would wrap to a small number and pass the size
    // test. After it, the characters up to at + 3 are known to exist, which covers the kind read
    // below.
    if (at == std::string::npos || at + 4 > line.size() || line[at + 1] != ':')
        return parsed;
    parsed.kind = line[at + 2];
    // With the clock's bracket at `at`, the kind is at + 2 and the level begins at at + 4. The
    // first ": " from there ends the level, so colons inside the message stay in the message.
    const size_t levelEnd = line.find(": ", at + 4);
    if (levelEnd == std::string::npos)
        return parsed;
    parsed.level = std::atoi(line.substr(at + 4, levelEnd - (at + 4)).c_str());
    parsed.message = line.substr(levelEnd + 2);
    return parsed;
}

// Rows are added by subsystem, lowest layer first; each block is one area's.
const std::vector<LogTextRow>& Rows()
{
    // Building the table only stores the lambdas; nothing is provoked until a test body calls its
    // row. A message that needs an object sets up its own scene inside the lambda, so rows don't
    // depend on each other's order.
    static const std::vector<LogTextRow> rows = {
        // --- engine: app, kernel, reflection, scene, io, render, gfx, widgets ---
        {"CallStackHeader",
         []
         {
             // Not the class used two rows below: that one is Internal::StackWalker, and its line
             // is filed under another source name.
             Tarvo::StackWalker walker(0, nullptr, 0, nullptr);
             walker.ShowCallstack();
         },
         "KelmCrash, callstack:", 'E', 1, "StackWalker"},
        {"OggSynchroniserWithoutAPath",
         []
         {
             COggDecoder decoder;
             decoder.DoCreate("");
         },
         "ogg_sync_init failed", 'E', 3, "OggStreaming"},
        {"CallStackOfAnEndedThread",
         []
         {
             uint32_t ended = 0;
             std::thread thread([&ended] { ended = Thread::GetCurrentId(); });
             // The join ends the thread and also makes its write to `ended` visible here, so the
             // id read next belongs to a thread that is gone.
             thread.join();
             Internal::StackWalker walker;
             EXPECT_FALSE(walker.ShowCallstack(ended));
         },
         "could not be captured", 'W', 1, "StackWalker.cpp"},
        {"TriggerWithTooManyArguments",
         []
         {
             // More arguments than a function type holds: no signature type.
             const std::shared_ptr<CTriggerDef> definition =
                 CreateTriggerDef<OverfullSignature>("Overfull");
             EXPECT_FALSE(definition->InitType());
         },
         "Can't init trigger Overfull", 'E', 0, "TriggerDef"}, // filed under "RTTI/TriggerDef"
        {"ScrollAreaDragVelocity",
         []
         {
             const std::shared_ptr<CHierarchy> scene = CreateHierarchy(false);
             const auto area =
                 std::dynamic_pointer_cast<CScrollArea>(scene->CreateObject("Area", "CScrollArea", nullptr));
             // A failed ASSERT returns from this lambda only. The test body carries on and then
             // looks for the line as usual.
             ASSERT_NE(area, nullptr);
             uint32_t now = 1000;
             // The clock reads `now` by reference, so adding to the variable moves the time the
             // area sees.
             area->SetClock([&now] { return now; });
             area->OnDragStart(vec2(0.0f, 40.0f));
             now += 20;
             // 10 px over 0.020 s is 500 px per second, the figure in the expected text.
             area->OnDragUpdate(vec2(0.0f, 50.0f)); // 10 px in 20 ms
             scene->Finalize();
         },
         "VELOCITY: 500.000000", 'I', 1, "ScrollArea"},

        // --- engine: audio, resources, project, scene objects, 2D scene, effects ---
        {"SongPlay",
         []
         {
             const std::shared_ptr<CHierarchy> scene = CreateHierarchy(false);
             const auto song =
                 std::dynamic_pointer_cast<CProject_Song>(scene->CreateObject("S", "CProject_Song", nullptr));
             ASSERT_NE(song, nullptr);
             ASSERT_TRUE(song->FindProperty("Filename", "")->SetValue(std::string("theme.ogg")));
             // The message prints these values back: true as loop 1, 0.5 as the fade, and the file
             // name set above.
             song->Play(true, 0.5f, 0.0f, 0.0f);
             scene->Finalize();
         },
         "Play on song theme.ogg with fade 0.500000 delay 0.000000 loop 1 start position 0.000000", 'I', 0, "Song"},
        {"EmitterVisibleWithoutRecord",
         []
         {
             const std::shared_ptr<CHierarchy> effect = CreateHierarchy(true);
             const auto root = effect->CreateObject("fx", "CParticleSystem", nullptr);
             const auto emitter = std::dynamic_pointer_cast<CEmitter2D>(effect->CreateObject("E", "CEmitter2D", root));
             ASSERT_NE(emitter, nullptr);
             emitter->SetEmitterVisible(true);
             effect->Finalize();
         },
         "Failed to get emitter descritptor!", 'E', 1, "ParticleClasses.cpp"},

        // --- the game's areas ---
        {"HUDSkipButtonGone",
         []
         {
             const auto scene = CreateHierarchy(false);
             const auto hud = std::dynamic_pointer_cast<CHierarchyObject>(scene->CreateObject("HUD", "CHUD", nullptr));
             hud->FindProperty("MG Skip button", "")->SetValue(KELM_GUID::Create()); // names nothing that exists
             hud->OnLoad();
             scene->Finalize();
         },
         "Failed to connect trigger 'OnClick' to 'PlayerPushedSkipButton' event", 'E', 1, "HUD.cpp"},
        {"DiaryGeneratorHintFont",
         []
         {
             const auto scene = CreateHierarchy(false);
             const auto hud = std::dynamic_pointer_cast<CHierarchyObject>(scene->CreateObject("HUD", "CHUD", nullptr));
             hud->OnLoad(); // the HUD link, without a cursor-context label
             const auto generator = std::dynamic_pointer_cast<CHierarchyObject>(
                 scene->CreateObject("Generator", "CDiaryPageGenerator", nullptr));
             std::vector<std::pair<std::string, std::string>> pairs;
             generator->GatherFontTexts(pairs);
             scene->Finalize();
         },
         "[GatherFontTexts] Unable to get font name for CursorContext from HUD in", 'E', 1, "DiaryPageGenerator.cpp"},
        {"OptionsDialogDifficultyFont",
         []
         {
             const auto scene = CreateHierarchy(false);
             const auto root = scene->CreateObject("Menus", "CWidget", nullptr);
             const auto dialog =
                 std::dynamic_pointer_cast<CHierarchyObject>(scene->CreateObject("Options", "COptionsDialog", root));
             std::vector<std::pair<std::string, std::string>> pairs;
             dialog->GatherFontTexts(pairs);
             scene->Finalize();
         },
         "[GatherFontTexts] Unable to get font name for DifficultyLabel in Options!", 'E', 1, "OptionsDialog.cpp"},

        {"HoMinigameStartNotImplemented",
         []
         {
             const auto scene = CreateHierarchy(false);
             const auto base =
                 std::dynamic_pointer_cast<CHoMinigameBase>(scene->CreateObject("Base", "CHoMinigameBase", nullptr));
             base->StartMinigame();
             scene->Finalize();
         },
         "DoStartMinigame not implemented in 'CHoMinigameBase' minigame class !", 'W', 0, "HoMinigame.cpp"},
        {"HoMinigameHintNotImplemented",
         []
         {
             const auto scene = CreateHierarchy(false);
             const auto base =
                 std::dynamic_pointer_cast<CHoMinigameBase>(scene->CreateObject("Base", "CHoMinigameBase", nullptr));
             base->ShowHintEffect();
             scene->Finalize();
         },
         "ShowHintEffect not implemented in CHoMinigameBase", 'E', 0, "HoMinigame.cpp"},
        {"HoMinigameWithoutBackground",
         []
         {
             const auto scene = CreateHierarchy(false);
             const auto base =
                 std::dynamic_pointer_cast<CHoMinigameBase>(scene->CreateObject("Base", "CHoMinigameBase", nullptr));
             base->PrepareHoMinigame(nullptr);
             scene->Finalize();
         },
         "Minigame background is not specified !", 'E', 0, "HoMinigame.cpp"},
        {"ReliefWithoutPieces",
         []
         {
             const auto scene = CreateHierarchy(false);
             const auto relief = std::dynamic_pointer_cast<CHoMinigameBase>(
                 scene->CreateObject("Relief", "CHOReliefMinigame", nullptr));
             // The expected text stops after "0 x", so the row doesn't depend on the vertical
             // count.
             relief->FindProperty("Horizontal Pieces", "")->SetValue(0);
             relief->StartMinigame();
             scene->Finalize();
         },
         "Relief 'Relief' has 0 x", 'E', 0, "HOReliefMinigame.cpp"},
        {"InventoryHideCounter",
         []
         {
             const auto scene = CreateHierarchy(false);
             const auto bar =
                 std::dynamic_pointer_cast<CInventoryBase>(scene->CreateObject("Bar", "CInventory", nullptr));
             const auto holder =
                 std::dynamic_pointer_cast<CHierarchyObject>(scene->CreateObject("Holder", "CWidget", nullptr));
             bar->LockInventory(holder);
             scene->Finalize();
         },
         "hide counter set to 1", 'I', 0, "InventoryBase.cpp"},

        {"DiaryTabPageOutOfRange",
         []
         {
             const auto scene = CreateHierarchy(false);
             const auto tab = std::dynamic_pointer_cast<CDiaryTab>(scene->CreateObject("Tab", "CDiaryTab", nullptr));
             const auto active = scene->CreateObject("Active", "CWidget", tab);
             const auto all = scene->CreateObject("All", "CWidget", tab);
             // The tab is told its two widgets by GUID through properties; being its children is
             // not what names them.
             tab->FindProperty("Active page widget", "")->SetValue(active->GetGUID());
             tab->FindProperty("All pages widget", "")->SetValue(all->GetGUID());
             tab->FindProperty("current_page", "")->SetValue(2); // a tab without pages
             tab->SwitchPages();
             scene->Finalize();
         },
         "Diary encountered strange error! Actual page 2, page count 0", 'E', 1, "DiaryTab.cpp"},

        // --- the minigames ---
    };
    return rows;
}

class LogTextsTest : public EngineClassesTest, public ::testing::WithParamInterface<LogTextRow>
{
};

// Provokes the row's message under a capture, takes the first line that holds the text, and checks
// only those parts of its prefix that the row states.
TEST_P(LogTextsTest, IsWrittenAsContentMeetsIt)
{
    const LogTextRow& row = GetParam();
    std::vector<std::string> lines;
    {
        // The prefix is asked for because Parse reads kind, level and source from it. The capture
        // must exist before provoke runs, and the block ends it before the checks.
        const LogCapture log{LogCapture::WithPrefix{}};
        row.provoke();
        lines = log.With(row.text);
    }
    // Has to be an ASSERT: front() on an empty vector below would be undefined.
    ASSERT_FALSE(lines.empty()) << "no line holds \"" << row.text << "\"";
    const ParsedLine parsed = Parse(lines.front());
    if (row.kind)
    {
        EXPECT_EQ(parsed.kind, row.kind) << lines.front();
    }
    // Level 0 is a real level that rows ask for, so "not checked" is a negative number here,
    // unlike the kind.
    if (row.level >= 0)
    {
        EXPECT_EQ(parsed.level, row.level) << lines.front();
    }
    if (row.source)
    {
        EXPECT_EQ(parsed.source, row.source) << lines.front();
    }
}

// Makes the test's name end in the row's name instead of an index, so a row can be picked with a
// filter and keeps its name when others are inserted.
std::string RowName(const ::testing::TestParamInfo<LogTextRow>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Texts, LogTextsTest, ::testing::ValuesIn(Rows()), RowName);
// Lets the suite stand without parameters, which GoogleTest otherwise reports as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LogTextsTest);
} // namespace
} // namespace Tarvo::Test
