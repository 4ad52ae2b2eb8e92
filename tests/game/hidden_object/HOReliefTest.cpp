// The relief minigame: the board's cells and pieces, the stored arrangement
// and its fallback shuffle, tap and drag exchanges with their events and
// sound, the glide of the pieces and the win that ends the run.
#include "../../support/LogCapture.h"
#include "../../support/SoundRecordingHost.h"
#include "../actions/ActionTestSupport.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "game/hidden_object/HiddenObjectClasses.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOReliefMinigame.h"
#include "game/services/HUDService.h"
#include "game/services/HintSources.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "kernel/Random.h"
#include "objects/HintSearch.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyHost.h"
#include "widgets/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <sstream>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr float kReliefFrame = 1.0f / 64.0f;

// Notes whether a hidden-object run finished as skipped.
class ReliefRunProject : public CProject
{
public:
    void NotifyAchievementEvent(int event, int attribute, int category, const std::shared_ptr<IHierarchyObject>&,
                                float) override
    {
        if (category == EAchievementCategory::HiddenObject && event == EAchievementEvent::Finish)
            finishes.push_back(attribute == EAchievementEventAttribute::Skip ? "skipped" : "finished");
        if (category == EAchievementCategory::Minigame && event == EAchievementEvent::Move)
            ++moves;
    }
    std::vector<std::string> finishes;
    int moves = 0;
};

// The keys of the text, sorted: a permutation of a 2 x 2 board reads 0 1 256 257.
std::vector<int> SortedCellKeys(const std::string& text)
{
    std::vector<int> keys;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ':'))
        keys.push_back(std::stoi(part));
    std::sort(keys.begin(), keys.end());
    return keys;
}

class HOReliefTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        // The hidden-object area's answers (the hint's pick among a run's
        // items), which another test of the program may have taken out.
        RegisterHiddenObjectClasses();
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
        m_previousHost = HierarchyHost::Get();
        HierarchyHost::Set(&m_host);
        m_project = std::make_shared<ReliefRunProject>();
        m_scene->SetProject(m_project);
        m_scene->EnterLocation();
    }
    void TearDown() override
    {
        HierarchyHost::Set(m_previousHost);
        ActionFixture::TearDown();
        if (auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
    }

    // A running search whose puzzle is a relief of the size on its own
    // background, loaded with the stored arrangement.
    void Build(int columns, int rows, float width, float height, const std::string& stored, bool randomize = false,
               bool withItem = false)
    {
        m_room = Make<CWidget>("Room", "CWidget");
        m_root = Make<CWidget>("Scene", "CWidget", m_room);
        m_run = Make<CHOInstance>("Run", "CHOInstance", m_room);
        Refer(*m_run, "HO Scene Root", m_root);
        m_inventory = Make<CHOInventory>("Inventory", "CHOInventory");
        m_background = Make<CHoMinigameBackground>("Board", "CHoMinigameBackground", m_room);
        m_config = Make<CHOReliefMinigameConfig>("Relief settings", "CHOReliefMinigameConfig", m_room);
        SetText(*m_config, "Swap Sound", "swap.wav");
        SetText(*m_config, "Select Color", "1:0.5:0.5:1");
        m_relief = Make<CHOReliefMinigame>("Relief", "CHOReliefMinigame", m_background);
        Refer(*m_relief, "Background Object", m_background);
        Refer(*m_relief, "Config Object", m_config);
        SetText(*m_relief, "Horizontal Pieces", std::to_string(columns));
        SetText(*m_relief, "Vertical Pieces", std::to_string(rows));
        SetText(*m_relief, "Space", "2");
        SetText(*m_relief, "Relief Image", "painting.png");
        SetText(*m_relief, "Randomize On Create", randomize ? "true" : "false");
        m_relief->SetWidth(width);
        m_relief->SetHeight(height);
        SetText(*m_relief, "Save String", stored);
        m_relief->OnLoad();
        if (withItem)
        {
            m_vase = Make<CHOItem>("Vase", "CHOItem", m_root);
            Refer(*m_run, "Required item 1", m_vase);
            m_run->SetRequiredItemsCount(1);
            m_run->LinkItems();
        }
        else
            m_run->SetRequiredItemsCount(0);
        m_run->StartHoGame();
        ASSERT_TRUE(m_run->IsRunning());
        m_relief->SetHoInstance(m_run);
        m_background->AttachMinigame(m_relief);
    }
    void Start()
    {
        m_relief->ShowBackground();
        m_relief->StartMinigame();
    }
    // The global point at the centre of the cell.
    vec2 Cell(int column, int row) const
    {
        const float w = m_relief->GetWidth() / static_cast<float>(CountOf("Horizontal Pieces"));
        const float h = m_relief->GetHeight() / static_cast<float>(CountOf("Vertical Pieces"));
        vec2 global;
        m_relief->LocalToGlobal(
            global, vec2((static_cast<float>(column) + 0.5f) * w, (static_cast<float>(row) + 0.5f) * h), true);
        return global;
    }
    int CountOf(const std::string& field) const { return std::stoi(Text(*m_relief, field)); }
    std::vector<vec2> Positions() const
    {
        std::vector<vec2> out;
        for (const auto& piece : m_relief->GetPieces())
            out.push_back(piece->GetPosition());
        return out;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_relief->Update(kReliefFrame);
    }

    SoundRecordingHost m_host;
    IHierarchyHost* m_previousHost = nullptr;
    std::shared_ptr<IGfxRenderer> m_renderer;
    std::shared_ptr<ReliefRunProject> m_project;
    std::shared_ptr<CWidget> m_room, m_root;
    std::shared_ptr<CHOInstance> m_run;
    std::shared_ptr<CHOInventory> m_inventory;
    std::shared_ptr<CHoMinigameBackground> m_background;
    std::shared_ptr<CHOReliefMinigameConfig> m_config;
    std::shared_ptr<CHOReliefMinigame> m_relief;
    std::shared_ptr<CHOItem> m_vase;
};

// A 4 x 3 board of 400 x 300 with gap 2: cells of 100, pieces of 98 at
// (1 + 100 c, 1 + 100 r), each showing its part of the picture inset by
// half the gap.
TEST_F(HOReliefTest, TheBoardCutsThePictureIntoCellsWithGaps)
{
    Build(4, 3, 400.0f, 300.0f, "");
    const auto& pieces = m_relief->GetPieces();
    ASSERT_EQ(pieces.size(), 12u);
    for (const auto& piece : pieces)
    {
        SCOPED_TRACE(testing::Message() << "piece " << piece->column << ", " << piece->row);
        ASSERT_NE(piece->image, nullptr);
        EXPECT_FLOAT_EQ(piece->GetPosition().x, 1.0f + 100.0f * static_cast<float>(piece->column));
        EXPECT_FLOAT_EQ(piece->GetPosition().y, 1.0f + 100.0f * static_cast<float>(piece->row));
        EXPECT_FLOAT_EQ(piece->image->GetWidth(), 98.0f);
        EXPECT_FLOAT_EQ(piece->image->GetHeight(), 98.0f);
        EXPECT_EQ(piece->image->GetTextureName(), "painting.png");
        EXPECT_FLOAT_EQ(piece->image->GetTransform().m[3][0], piece->GetPosition().x);
        const auto image = std::dynamic_pointer_cast<CGfxImage2D>(piece->image);
        ASSERT_NE(image, nullptr);
        const vec2* uv = image->GetTextureCoords();
        EXPECT_NEAR(uv[0].x, static_cast<float>(piece->column) / 4.0f + 1.0f / 400.0f, 1e-6f);
        EXPECT_NEAR(uv[0].y, static_cast<float>(piece->row) / 3.0f + 1.0f / 300.0f, 1e-6f);
        EXPECT_NEAR(uv[3].x, static_cast<float>(piece->column + 1) / 4.0f - 1.0f / 400.0f, 1e-6f);
        EXPECT_NEAR(uv[3].y, static_cast<float>(piece->row + 1) / 3.0f - 1.0f / 300.0f, 1e-6f);
    }
    EXPECT_EQ(pieces[5]->column, 1);
    EXPECT_EQ(pieces[5]->row, 1) << "row by row";
    EXPECT_TRUE(m_relief->IsPuzzleSolved()) << "unshuffled until it starts";
}

// The stored arrangement puts the top pieces swapped; a tap on each
// exchanges them back (select, swap, sound, the saved text at once); the
// gliding pieces enter their cells in the 32nd frame (100 px at 200 px/s),
// which wins the puzzle and ends the run as skipped. A drag does the same.
TEST_F(HOReliefTest, TapsOrADragRestoreThePictureAndTheWinEndsTheRun)
{
    for (const bool drag : {false, true})
    {
        SCOPED_TRACE(drag ? "drag" : "taps");
        Build(2, 2, 200.0f, 200.0f, "1:0:256:257");
        const auto select = Recorder("OnSelect_Record", m_relief);
        const auto swap = Recorder("OnSwap_Record", m_relief);
        const auto deselect = Recorder("OnDeselect_Record", m_relief);
        const auto won = Make<CFlowValueReceiver>("Won", "CFlowValueReceiver", m_room);
        ASSERT_TRUE(m_relief->ConnectTriggerTo("OnWin", won, "Ping"));
        ASSERT_EQ(Positions(), (std::vector<vec2>{vec2(101, 1), vec2(1, 1), vec2(1, 101), vec2(101, 101)}));
        Start();
        ASSERT_TRUE(m_relief->IsMinigameActive());
        EXPECT_EQ(m_relief->GetSaveString(), "1:0:256:257") << "a restored arrangement is not shuffled again";
        std::set<int> gestures;
        m_relief->GetExpectedGestures(gestures);
        EXPECT_EQ(gestures, (std::set<int>{EGestureType::Tap, EGestureType::Drag}));
        m_host.sounds.clear();
        if (drag)
        {
            SDragGestureEventInfo info;
            info.position = Cell(0, 0);
            m_relief->DragStart(&info);
            EXPECT_EQ(select->firings, 1);
            info.position = Cell(1, 0);
            m_relief->DragUpdate(&info);
            EXPECT_EQ(m_relief->GetSelection()->GetPosition(), vec2(100, 0)) << "the centre follows the pointer";
            m_relief->DragEnd(&info);
        }
        else
        {
            m_relief->Click(ClickLeft, Cell(0, 0));
            EXPECT_EQ(select->firings, 1);
            EXPECT_EQ(m_relief->GetSelection(), m_relief->GetPieces()[1]);
            EXPECT_EQ(m_relief->GetPieces()[1]->image->GetColor(), (color{1.0f, 0.5f, 0.5f, 1.0f}));
            m_relief->Click(ClickLeft, Cell(1, 0));
            EXPECT_EQ(m_project->moves, 1) << "a tap exchange is a move";
        }
        EXPECT_EQ(swap->firings, 1);
        EXPECT_EQ(deselect->firings, 0);
        EXPECT_EQ(m_host.sounds, std::vector<std::string>{"swap.wav"});
        EXPECT_EQ(m_relief->GetSaveString(), "0:1:256:257") << "the targets are saved at once";
        EXPECT_FALSE(m_relief->GetSelection());
        EXPECT_EQ(m_relief->GetPieces()[1]->image->GetColor(), (color{1.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_TRUE(m_relief->IsBusy());
        if (!drag)
        {
            Frames(31);
            EXPECT_FALSE(m_relief->IsMinigameFinished()) << "31 frames: the right piece is still in the left cell";
            EXPECT_EQ(won->pings, 0);
            Frames(1);
        }
        else
            Frames(32);
        EXPECT_TRUE(m_relief->IsMinigameFinished());
        EXPECT_TRUE(m_relief->IsSolved());
        EXPECT_EQ(Text(*m_relief, "Finished"), "1");
        EXPECT_EQ(won->pings, 1);
        EXPECT_FALSE(m_background->GetParent()) << "the won puzzle's background is gone";
        EXPECT_FALSE(m_run->IsRunning());
        EXPECT_EQ(m_project->finishes, std::vector<std::string>{"skipped"});
        std::set<int> after;
        m_relief->GetExpectedGestures(after);
        EXPECT_TRUE(after.empty()) << "a solved board takes no input";
        m_project->finishes.clear();
        m_project->moves = 0;
        m_scene->DestroyObject(m_room);
        m_scene->DestroyObject(m_inventory);
    }
}

// A stored part is a decimal number or, after "0x" or "0X", a hexadecimal
// one: each of these texts puts the two top pieces swapped.
TEST_F(HOReliefTest, StoredPartsAreDecimalOrHexadecimalAfterZeroX)
{
    for (const char* stored : {"1:0:256:257", "0x1:0x0:0x100:0x101", "0X1:0:0x100:257", "0x01:0:0x0100:0x101"})
    {
        SCOPED_TRACE(stored);
        LogCapture log;
        Build(2, 2, 200.0f, 200.0f, stored);
        EXPECT_FALSE(log.Contains("Relief 'Relief'")) << testing::PrintToString(log.Lines());
        EXPECT_EQ(Positions(), (std::vector<vec2>{vec2(101, 1), vec2(1, 1), vec2(1, 101), vec2(101, 101)}));
        m_scene->DestroyObject(m_room);
        m_scene->DestroyObject(m_inventory);
    }
}

// A stored text that does not name every cell once is logged and replaced
// by a shuffle drawn from the seeded source: the same seed, the same
// arrangement, always a permutation of the cells and never the solved one.
TEST_F(HOReliefTest, AStoredTextThatDoesNotFitGivesASeededShuffle)
{
    std::string first;
    for (const char* stored :
         {"1:0", "0:0:256:257", "a:b:c:d", "0:1:256:70000", "0:1:256:", "0x1:0:0x100:0x301", "0x:1:256:257"})
    {
        SCOPED_TRACE(stored);
        SeedRandom(7);
        LogCapture log;
        Build(2, 2, 200.0f, 200.0f, stored);
        EXPECT_TRUE(log.Contains("Relief 'Relief'")) << "the warning names the board";
        const std::string shuffled = m_relief->GetSaveString();
        EXPECT_EQ(SortedCellKeys(shuffled), (std::vector<int>{0, 1, 256, 257}));
        EXPECT_FALSE(m_relief->IsPuzzleSolved());
        if (first.empty())
            first = shuffled;
        EXPECT_EQ(shuffled, first) << "seeded";
        Start();
        EXPECT_EQ(m_relief->GetSaveString(), shuffled) << "the start keeps the fresh arrangement";
        m_scene->DestroyObject(m_room);
        m_scene->DestroyObject(m_inventory);
    }
}

// Without a stored text the start shuffles with glides: every piece of a
// 4 x 3 board leaves its cell (six pairs); of 5 pieces one stays.
TEST_F(HOReliefTest, TheStartShufflesThePiecesInPairs)
{
    struct Case
    {
        int columns, rows;
        int staying;
    };
    for (const Case& c : {Case{4, 3, 0}, Case{5, 1, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        Build(c.columns, c.rows, 100.0f * static_cast<float>(c.columns), 100.0f * static_cast<float>(c.rows), "");
        Start();
        int staying = 0;
        for (const auto& piece : m_relief->GetPieces())
            if (piece->GetCellKey() == piece->row * 256 + piece->column)
                ++staying;
        EXPECT_EQ(staying, c.staying);
        EXPECT_TRUE(m_relief->IsBusy()) << "the pieces glide into their places";
        Frames(1);
        EXPECT_FALSE(m_relief->IsMinigameFinished()) << "pieces leaving their own cells are no win";
        m_relief->FastForward();
        EXPECT_FALSE(m_relief->IsBusy());
        EXPECT_FALSE(m_relief->IsPuzzleSolved());
        m_scene->DestroyObject(m_room);
        m_scene->DestroyObject(m_inventory);
    }
}

// A board with a count below 1, or above the 128 a side it may have (every
// piece is a picture of its own), has no pieces: its start names it in an
// error, and the board, solved, wins in its first update and ends the run.
TEST_F(HOReliefTest, ABoardWithoutPiecesStartsAndWinsAtOnce)
{
    for (const int columns : {0, 100000})
    {
        SCOPED_TRACE(columns);
        Build(columns, 2, 200.0f, 200.0f, "");
        EXPECT_TRUE(m_relief->GetPieces().empty());
        const auto won = Make<CFlowValueReceiver>("Won", "CFlowValueReceiver", m_room);
        ASSERT_TRUE(m_relief->ConnectTriggerTo("OnWin", won, "Ping"));
        LogCapture log;
        Start();
        EXPECT_TRUE(log.Contains("Relief 'Relief' has " + std::to_string(columns) +
                                 " x 2 pieces; it has none and counts as solved"));
        EXPECT_TRUE(m_relief->IsMinigameActive());
        Frames(1);
        EXPECT_TRUE(m_relief->IsMinigameFinished());
        EXPECT_EQ(won->pings, 1);
        EXPECT_FALSE(m_run->IsRunning()) << "the run goes on past its puzzle";
        m_scene->DestroyObject(m_room);
        m_scene->DestroyObject(m_inventory);
    }
}

// In a document made for editing the board shows its pieces at home: the
// load neither restores the stored arrangement nor shuffles, and an update
// neither moves, ticks the debug label nor wins.
TEST_F(HOReliefTest, AnEditedBoardShowsItsPiecesAtHomeAndNeverPlays)
{
    for (const bool randomize : {false, true})
    {
        SCOPED_TRACE(randomize ? "randomized" : "stored");
        const std::shared_ptr<CHierarchy> editor = CreateHierarchy(true);
        const auto make = [&](const std::string& name, const std::string& className,
                              const std::shared_ptr<IHierarchyObject>& parent)
        {
            const std::shared_ptr<IHierarchyObject> object = editor->CreateObject(name, className, parent);
            EXPECT_NE(object, nullptr) << name;
            return object;
        };
        const auto config = std::dynamic_pointer_cast<CHOReliefMinigameConfig>(
            make("Relief settings", "CHOReliefMinigameConfig", nullptr));
        const auto label = std::dynamic_pointer_cast<CLabel>(make("Ticks", "CLabel", nullptr));
        const auto relief = std::dynamic_pointer_cast<CHOReliefMinigame>(make("Relief", "CHOReliefMinigame", nullptr));
        ASSERT_TRUE(config && label && relief);
        Refer(*relief, "Config Object", config);
        Refer(*config, "Debug Label", label);
        SetText(*relief, "Horizontal Pieces", "2");
        SetText(*relief, "Vertical Pieces", "2");
        SetText(*relief, "Randomize On Create", randomize ? "true" : "false");
        SetText(*relief, "Save String", randomize ? "" : "1:0:256:257");
        relief->SetWidth(200.0f);
        relief->SetHeight(200.0f);
        relief->OnLoad();
        std::vector<vec2> positions;
        for (const auto& piece : relief->GetPieces())
            positions.push_back(piece->GetPosition());
        EXPECT_EQ(positions, (std::vector<vec2>{vec2(1, 1), vec2(101, 1), vec2(1, 101), vec2(101, 101)}));
        SetText(*relief, "Minigame Active", "true");
        ASSERT_TRUE(relief->IsMinigameActive());
        relief->Update(kReliefFrame);
        EXPECT_EQ(label->GetText(), "");
        EXPECT_FALSE(relief->IsMinigameFinished()) << "a board at home is no win in the editor";
        editor->Finalize();
    }
}

// What content and the editor rely on: each class's own fields in
// registration order with their file-name and read-only flags (only the
// board's pick is read-only: an arrangement may be written in), the events
// in their group, and the defaults.
TEST_F(HOReliefTest, TheClassesRegisterTheirFieldsWithTheirFlags)
{
    struct SField
    {
        std::string name;
        uint32_t flags;
    };
    struct SCase
    {
        std::shared_ptr<CClassTypeInfo> type;
        std::vector<SField> fields;
    };
    const std::vector<SCase> cases = {
        {CHOReliefMinigame::GetStaticTypeInfo(),
         {{"Relief Image", kFieldFileName},
          {"Horizontal Pieces", 0},
          {"Vertical Pieces", 0},
          {"Space", 0},
          {"Randomize On Create", 0},
          {"Save String", 0},
          {"Selected Piece", kFieldReadOnly},
          {"OnSelect", 0},
          {"OnDeselect", 0},
          {"OnSwap", 0}}},
        {CHOReliefMinigameConfig::GetStaticTypeInfo(),
         {{"Select Image", kFieldFileName},
          {"Additive Select Image", 0},
          {"Piece Move Speed", 0},
          {"Max Move Time", 0},
          {"Swap Sound", kFieldFileName},
          {"Select Color", 0},
          {"Debug Label", 0},
          {"OnSelect", 0},
          {"OnDeselect", 0},
          {"OnSwap", 0}}},
    };
    for (const SCase& row : cases)
    {
        ASSERT_NE(row.type, nullptr);
        const auto& fields = row.type->GetOwnFields();
        ASSERT_EQ(fields.size(), row.fields.size()) << row.type->GetName();
        for (size_t i = 0; i < fields.size(); ++i)
        {
            SCOPED_TRACE(row.type->GetName() + " " + row.fields[i].name);
            EXPECT_EQ(fields[i]->GetName(), row.fields[i].name);
            EXPECT_EQ(fields[i]->GetFlags() & (kFieldFileName | kFieldReadOnly), row.fields[i].flags);
            if (row.fields[i].name.rfind("On", 0) == 0)
            {
                EXPECT_EQ(fields[i]->GetGroup(), "Events");
            }
        }
    }
    const auto board = Make<CHOReliefMinigame>("Fresh", "CHOReliefMinigame");
    EXPECT_EQ(Text(*board, "Horizontal Pieces"), "4");
    EXPECT_EQ(Text(*board, "Vertical Pieces"), "3");
    EXPECT_EQ(Text(*board, "Space"), "2");
    EXPECT_EQ(Text(*board, "Randomize On Create"), "0");
    EXPECT_EQ(Text(*board, "Save String"), "");
    const auto config = std::make_shared<CHOReliefMinigameConfig>();
    EXPECT_FALSE(config->m_additiveSelectImage);
    EXPECT_EQ(config->m_pieceMoveSpeed, 200.0f);
    EXPECT_EQ(config->m_maxMoveTime, 1.5f);
    EXPECT_EQ(config->m_selectColor, (color{1.0f, 1.0f, 1.0f, 1.0f}));
    m_scene->DestroyObject(board);
}

// Two pieces exchange places only when both rest and they are two: each
// then glides to where the other stood.
TEST_F(HOReliefTest, APairSwapsOnlyWhenBothPiecesRest)
{
    enum class EPartner
    {
        Other,
        Itself,
        None
    };
    struct SCase
    {
        const char* name;
        EPartner partner;
        bool firstMoving, secondMoving;
        bool swaps;
    };
    for (const SCase& c : {SCase{"both resting", EPartner::Other, false, false, true},
                           SCase{"this one gliding", EPartner::Other, true, false, false},
                           SCase{"the other gliding", EPartner::Other, false, true, false},
                           SCase{"itself", EPartner::Itself, false, false, false},
                           SCase{"no partner", EPartner::None, false, false, false}})
    {
        SCOPED_TRACE(c.name);
        CHOReliefPiece::SetMoveSettings(200.0f, 1.5f);
        const auto first = std::make_shared<CHOReliefPiece>();
        const auto second = std::make_shared<CHOReliefPiece>();
        for (const auto& piece : {first, second})
        {
            piece->width = 100.0f;
            piece->height = 100.0f;
        }
        first->PlaceAt(vec2(0.0f, 0.0f));
        second->PlaceAt(vec2(100.0f, 0.0f));
        if (c.firstMoving)
            first->StartMove(vec2(0.0f, 100.0f));
        if (c.secondMoving)
            second->StartMove(vec2(100.0f, 100.0f));
        const vec2 firstTarget = first->GetTarget();
        const vec2 secondTarget = second->GetTarget();
        first->SwapWith(c.partner == EPartner::Other ? second : c.partner == EPartner::Itself ? first : nullptr);
        if (c.swaps)
        {
            EXPECT_EQ(first->GetTarget(), vec2(100.0f, 0.0f));
            EXPECT_EQ(second->GetTarget(), vec2(0.0f, 0.0f));
            EXPECT_TRUE(first->IsMoving() && second->IsMoving());
        }
        else
        {
            EXPECT_EQ(first->GetTarget(), firstTarget);
            EXPECT_EQ(second->GetTarget(), secondTarget);
            EXPECT_EQ(first->IsMoving(), c.firstMoving);
            EXPECT_EQ(second->IsMoving(), c.secondMoving);
        }
    }
}

// A fast forward with nothing gliding leaves the stored text as it was
// written; a skip is refused with the base's warning and the puzzle plays on.
TEST_F(HOReliefTest, AFastForwardAtRestKeepsTheTextAndASkipIsRefused)
{
    Build(2, 2, 200.0f, 200.0f, "0x1:0:0x100:0x101");
    Start();
    ASSERT_TRUE(m_relief->IsMinigameActive());
    ASSERT_FALSE(m_relief->IsBusy());
    m_relief->FastForward();
    EXPECT_EQ(m_relief->GetSaveString(), "0x1:0:0x100:0x101");
    LogCapture log;
    m_relief->SkipMinigame();
    EXPECT_TRUE(log.Contains("DoSkipMinigame not implemented in 'CHOReliefMinigame' minigame class !"))
        << testing::PrintToString(log.Lines());
    EXPECT_TRUE(m_relief->IsMinigameActive());
    EXPECT_FALSE(m_relief->IsMinigameFinished());
    EXPECT_TRUE(m_run->IsRunning());
}

// The assembly glides every piece home and refuses input until the board is
// won; the pick turns white and stays the pick.
TEST_F(HOReliefTest, TheAssemblyGlidesEveryPieceHomeAndTakesNoInput)
{
    Build(2, 2, 200.0f, 200.0f, "1:0:256:257");
    Start();
    m_relief->Click(ClickLeft, Cell(0, 0));
    const auto pick = m_relief->GetSelection();
    ASSERT_EQ(pick, m_relief->GetPieces()[1]);
    const auto swap = Recorder("OnSwap_Record", m_relief);
    m_relief->AutoSolve();
    for (const auto& piece : m_relief->GetPieces())
        EXPECT_EQ(piece->GetTarget(), vec2(1.0f + 100.0f * static_cast<float>(piece->column),
                                           1.0f + 100.0f * static_cast<float>(piece->row)));
    EXPECT_EQ(m_relief->GetSelection(), pick);
    EXPECT_EQ(pick->image->GetColor(), (color{1.0f, 1.0f, 1.0f, 1.0f}));
    std::set<int> gestures;
    m_relief->GetExpectedGestures(gestures);
    EXPECT_TRUE(gestures.empty());
    m_relief->Click(ClickLeft, Cell(0, 1));
    EXPECT_EQ(swap->firings, 0) << "no exchange while the pieces assemble";
    Frames(64);
    EXPECT_TRUE(m_relief->IsMinigameFinished());
    EXPECT_FALSE(m_run->IsRunning());
}

// The settings' "Debug Label" shows a counter that steps once per frame of
// the playing board, and not before it starts.
TEST_F(HOReliefTest, TheDebugLabelCountsThePlayedFrames)
{
    Build(2, 2, 200.0f, 200.0f, "1:0:256:257");
    const auto label = Make<CLabel>("Ticks", "CLabel", m_room);
    Refer(*m_config, "Debug Label", label);
    Frames(1);
    EXPECT_EQ(label->GetText(), "") << "not started";
    Start();
    Frames(1);
    const std::string first = label->GetText();
    ASSERT_EQ(first.rfind("Tick ", 0), 0u) << first;
    Frames(1);
    EXPECT_EQ(label->GetText(), "Tick " + std::to_string(std::stoi(first.substr(5)) + 1));
}

// A tap on the selected piece drops it; a drop on its own cell glides the
// piece back to where it was picked up; neither exchanges or saves.
TEST_F(HOReliefTest, ATapOnTheSelectionOrADropWithoutPartnerDeselects)
{
    Build(2, 2, 200.0f, 200.0f, "1:0:256:257");
    Start();
    const auto select = Recorder("OnSelect_Record", m_relief);
    const auto deselect = Recorder("OnDeselect_Record", m_relief);
    const auto swap = Recorder("OnSwap_Record", m_relief);
    m_relief->Click(ClickLeft, Cell(1, 1));
    m_relief->Click(ClickRight, Cell(0, 1));
    EXPECT_EQ(m_relief->GetSelection(), m_relief->GetPieces()[3]) << "a right click does nothing";
    m_relief->Click(ClickTouch, Cell(1, 1));
    EXPECT_FALSE(m_relief->GetSelection());
    EXPECT_EQ(m_relief->GetPieces()[3]->image->GetColor(), (color{1.0f, 1.0f, 1.0f, 1.0f}));

    SDragGestureEventInfo info;
    info.position = Cell(0, 1);
    m_relief->DragStart(&info);
    info.position = Cell(0, 1) + vec2(30.0f, 20.0f);
    m_relief->DragUpdate(&info);
    m_relief->DragCancel(&info);
    EXPECT_EQ(select->firings, 2);
    EXPECT_EQ(deselect->firings, 2);
    EXPECT_EQ(swap->firings, 0);
    EXPECT_EQ(m_host.sounds, std::vector<std::string>{});
    EXPECT_EQ(m_relief->GetSaveString(), "1:0:256:257");
    EXPECT_TRUE(m_relief->GetPieces()[2]->IsMoving()) << "it glides back";
    Frames(64);
    EXPECT_EQ(m_relief->GetPieces()[2]->GetPosition(), vec2(1, 101));
    EXPECT_FALSE(m_relief->IsMinigameFinished());
}

// A drag beyond the board keeps the piece's centre inside; the frame marks
// the cell under the pointer and hides past the right edge.
TEST_F(HOReliefTest, ADraggedPieceStaysOnTheBoard)
{
    Build(2, 2, 200.0f, 200.0f, "1:0:256:257");
    SetText(*m_config, "Select Image", "frame.png");
    m_relief->OnLoad();
    ASSERT_NE(m_relief->GetSelectionFrame(), nullptr);
    Start();
    SDragGestureEventInfo info;
    info.position = Cell(0, 0);
    m_relief->DragStart(&info);
    info.position = Cell(0, 0) + vec2(-80.0f, 0.0f);
    m_relief->DragUpdate(&info);
    EXPECT_EQ(m_relief->GetSelection()->GetPosition(), vec2(0, 0));
    EXPECT_FLOAT_EQ(m_relief->GetSelectionFrame()->GetTransform().m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(m_relief->GetSelectionFrame()->GetTransform().m[0][0], 1.0f) << "left of the board: column 0";
    info.position = Cell(1, 1) + vec2(80.0f, 0.0f);
    m_relief->DragUpdate(&info);
    EXPECT_EQ(m_relief->GetSelection()->GetPosition(), vec2(100, 100));
    EXPECT_FLOAT_EQ(m_relief->GetSelectionFrame()->GetTransform().m[0][0], 0.0f) << "past the right edge: hidden";
    EXPECT_FLOAT_EQ(m_relief->GetSelectionFrame()->GetTransform().m[3][3], 0.0f);
}

// A board far narrower than a pixel (or infinitely wide) puts its pieces at
// cells past the int range (or at none): it plays, taps, drags and fast
// forwards without a piece counted in its place.
TEST_F(HOReliefTest, ABoardFarNarrowerThanAPixelOrInfinitelyWidePlaysWithoutAPieceInPlace)
{
    for (const float width : {1e-30f, std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(width);
        Build(2, 2, width, 200.0f, "");
        Start();
        Frames(1);
        EXPECT_FALSE(m_relief->IsMinigameFinished()) << "no piece is in its place";
        m_relief->Click(ClickLeft, Cell(0, 0));
        m_relief->Click(ClickLeft, Cell(1, 1));
        SDragGestureEventInfo info;
        info.position = Cell(0, 0);
        m_relief->DragStart(&info);
        info.position = Cell(1, 1);
        m_relief->DragUpdate(&info);
        m_relief->DragEnd(&info);
        m_relief->FastForward();
        Frames(1);
        EXPECT_FALSE(m_relief->IsMinigameFinished());
        EXPECT_EQ(m_relief->GetPieces().size(), 4u);
        m_scene->DestroyObject(m_room);
        m_scene->DestroyObject(m_inventory);
    }
}

// The glide: short moves at the speed floor, long ones within the longest
// time; the piece swells to 1.25 at the middle and lands exactly.
TEST_F(HOReliefTest, PiecesGlideWithinTheLongestMoveTime)
{
    struct Case
    {
        float speed, maxTime, distance;
        float seconds;
    };
    for (const Case& c : {Case{200.0f, 1.5f, 100.0f, 0.5f}, Case{200.0f, 1.5f, 600.0f, 1.5f},
                          Case{0.0f, 1000.0f, 2.0f, 2.0f}, Case{200.0f, 0.05f, 600.0f, 0.1f}})
    {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.maxTime << " " << c.distance);
        CHOReliefPiece::SetMoveSettings(c.speed, c.maxTime);
        CHOReliefPiece piece;
        piece.width = 100.0f;
        piece.height = 100.0f;
        piece.PlaceAt(vec2(0.0f, 0.0f));
        piece.GlideTo(vec2(0.0f, 0.0f));
        EXPECT_FALSE(piece.IsMoving()) << "already there";
        piece.StartMove(vec2(c.distance, 0.0f));
        EXPECT_FALSE(piece.Update(c.seconds * 0.999f)) << "not before its time";
        EXPECT_TRUE(piece.IsMoving());
        EXPECT_TRUE(piece.Update(c.seconds * 0.002f)) << "lands on time";
        EXPECT_EQ(piece.GetPosition(), vec2(c.distance, 0.0f));
        EXPECT_FALSE(piece.IsMoving());
    }
    CHOReliefPiece::SetMoveSettings(200.0f, 1.5f);
    CHOReliefPiece piece;
    piece.width = 100.0f;
    piece.height = 100.0f;
    piece.image = std::dynamic_pointer_cast<IGfxImage2D>(m_renderer->CreateImage2D());
    ASSERT_NE(piece.image, nullptr);
    piece.PlaceAt(vec2(0.0f, 0.0f));
    piece.StartMove(vec2(100.0f, 0.0f));
    for (int i = 0; i < 16; ++i)
        piece.Update(kReliefFrame);
    const matrix4& m = piece.image->GetTransform();
    EXPECT_NEAR(m.m[0][0], 1.25f, 1e-3f) << "swollen at the middle";
    EXPECT_NEAR(m.m[3][0], 50.0f + 50.0f - 50.0f * m.m[0][0], 1e-3f) << "about its centre";
    EXPECT_EQ(piece.GetCellKey(), 1);
}

// A cell key puts the piece at once at its cell's corner in the piece's own
// cell size: the column from the low byte, the row from the next one, and
// nothing from the bytes above; a glide in progress ends there.
TEST_F(HOReliefTest, ACellKeyPlacesThePieceAtItsCell)
{
    struct Case
    {
        int key;
        vec2 expected;
    };
    for (const Case& c : {Case{0, vec2(0.0f, 0.0f)}, Case{3, vec2(360.0f, 0.0f)}, Case{0x201, vec2(120.0f, 160.0f)},
                          Case{0x10203, vec2(360.0f, 160.0f)}, Case{0xFFFF, vec2(255.0f * 120.0f, 255.0f * 80.0f)}})
    {
        SCOPED_TRACE(c.key);
        CHOReliefPiece piece;
        piece.width = 120.0f;
        piece.height = 80.0f;
        piece.image = std::dynamic_pointer_cast<IGfxImage2D>(m_renderer->CreateImage2D());
        ASSERT_NE(piece.image, nullptr);
        piece.PlaceAt(vec2(1.0f, 1.0f));
        piece.StartMove(vec2(500.0f, 500.0f));
        piece.PlaceAtCell(c.key);
        EXPECT_EQ(piece.GetPosition(), c.expected);
        EXPECT_EQ(piece.GetTarget(), c.expected);
        EXPECT_FALSE(piece.IsMoving());
        EXPECT_EQ(piece.GetCellKey(), c.key & 0xFFFF);
        const matrix4& m = piece.image->GetTransform();
        EXPECT_FLOAT_EQ(m.m[3][0], c.expected.x) << "the drawable stands there too";
        EXPECT_FLOAT_EQ(m.m[3][1], c.expected.y);
    }
}
} // namespace

namespace
{
// Editing the gap lays the pieces out again in their own cells; editing a
// count rebuilds them, in their own cells too.
TEST_F(HOReliefTest, EditingTheBoardPutsThePiecesHome)
{
    Build(2, 2, 200.0f, 200.0f, "1:0:256:257");
    ASSERT_FALSE(m_relief->IsPuzzleSolved());
    SetText(*m_relief, "Space", "4");
    EXPECT_EQ(Positions(), (std::vector<vec2>{vec2(2, 2), vec2(102, 2), vec2(2, 102), vec2(102, 102)}));
    EXPECT_FLOAT_EQ(m_relief->GetPieces()[0]->image->GetWidth(), 96.0f);
    SetText(*m_relief, "Horizontal Pieces", "4");
    ASSERT_EQ(m_relief->GetPieces().size(), 8u);
    EXPECT_EQ(m_relief->GetPieces()[7]->GetPosition(), vec2(152, 102));
    EXPECT_FLOAT_EQ(m_relief->GetPieces()[7]->image->GetWidth(), 46.0f);
    EXPECT_TRUE(m_relief->IsPuzzleSolved());
    m_relief->SaveArrangement();
    EXPECT_EQ(m_relief->GetSaveString(), "0:1:2:3:256:257:258:259");
}
} // namespace

namespace
{
// The automatic play-through cannot skip a relief: its hidden-object hint,
// once the run's items are in, names the puzzle, and the step plays it. On
// a shuffled 3 x 2 board every exchange is a tap on a misplaced piece and
// one on its own cell (each an "OnSwap", a move and the swap sound), at
// most one fewer than the pieces; the step ends with the picture restored,
// the puzzle won and the run ended, without a frame in between.
TEST_F(HOReliefTest, TheFastForwardStepPlaysTheReliefByTapsAndEndsTheRun)
{
    SeedRandom(11);
    Build(3, 2, 300.0f, 200.0f, "");
    Refer(*m_run, "Ho Minigame", m_relief);
    const auto swap = Recorder("OnSwap_Record", m_relief);
    const auto select = Recorder("OnSelect_Record", m_relief);
    const auto won = Make<CFlowValueReceiver>("Won", "CFlowValueReceiver", m_room);
    ASSERT_TRUE(m_relief->ConnectTriggerTo("OnWin", won, "Ping"));
    EXPECT_EQ(GetHintHiddenObjects().PickHintItem(*m_run), nullptr) << "the puzzle has not started";
    Start();
    ASSERT_TRUE(m_relief->IsMinigameActive());
    m_relief->FastForward();
    ASSERT_FALSE(m_relief->IsPuzzleSolved()) << "the seed gives a shuffled board";
    // A piece the player chose is put down, not exchanged by accident.
    m_relief->Click(ClickLeft, Cell(0, 0));
    ASSERT_TRUE(m_relief->GetSelection());
    m_host.sounds.clear();

    SHintData hint;
    hint.Type = int32_t(EHintType::HoInstance);
    hint.HoInstance = m_run;
    hint.HoItem = GetHintHiddenObjects().PickHintItem(*m_run);
    ASSERT_EQ(hint.HoItem, m_relief) << "every item is in: the puzzle is the hint";
    EXPECT_TRUE(GetHintHiddenObjects().IsPuzzleHintItem(*m_relief));
    EXPECT_FALSE(GetHintHiddenObjects().IsPuzzleHintItem(*m_run)) << "a run is no puzzle";
    EXPECT_FALSE(GetHintHiddenObjects().ShowPuzzleHint(*m_relief)) << "the relief has no hint of its own to show";
    const HoHintPlayer play = GetHoHintPlayer();
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play(hint));

    EXPECT_TRUE(m_relief->IsSolved());
    EXPECT_TRUE(m_relief->IsMinigameFinished());
    for (const auto& piece : m_relief->GetPieces())
    {
        SCOPED_TRACE(testing::Message() << "piece " << piece->column << ", " << piece->row);
        EXPECT_FALSE(piece->IsMoving());
        EXPECT_EQ(piece->GetPosition(), vec2(1.0f + 100.0f * static_cast<float>(piece->column),
                                             1.0f + 100.0f * static_cast<float>(piece->row)));
    }
    EXPECT_EQ(m_relief->GetSaveString(), "0:1:2:256:257:258");
    EXPECT_GE(swap->firings, 1);
    EXPECT_LE(swap->firings, 5);
    EXPECT_EQ(m_project->moves, swap->firings) << "each exchange is a player's move";
    EXPECT_EQ(select->firings, 1 + swap->firings) << "the player's choice, then one per exchange";
    EXPECT_EQ(m_host.sounds, std::vector<std::string>(static_cast<size_t>(swap->firings), "swap.wav"));
    EXPECT_EQ(won->pings, 1);
    EXPECT_FALSE(m_run->IsRunning());
    EXPECT_EQ(m_project->finishes, std::vector<std::string>{"skipped"});
    EXPECT_FALSE(play(hint)) << "a won puzzle has nothing left to play";
    EXPECT_EQ(won->pings, 1);
}

// A run with a linked relief hands over when its last item arrives: the
// puzzle shows and starts, and the run goes on until the puzzle is won.
TEST_F(HOReliefTest, TheLastFindHandsTheRunOverToItsRelief)
{
    // Notes each switch of the HUD.
    struct Hud final : IHUDService
    {
        void SetHUDActive(bool active) override { switches.push_back(active); }
        std::vector<bool> switches;
    };
    const auto hud = std::make_shared<Hud>();
    SetHUDService(hud);
    Build(2, 2, 200.0f, 200.0f, "1:0:256:257", false, true);
    Refer(*m_run, "Ho Minigame", m_relief);
    ASSERT_FALSE(m_relief->IsMinigameActive());
    m_vase->ActivateItem();
    m_vase->PickItem();
    ASSERT_TRUE(m_vase->IsFound());
    EXPECT_EQ(hud->switches, std::vector<bool>{}) << "the HUD stays on for the puzzle";
    SetHUDService(nullptr);
    EXPECT_TRUE(m_relief->IsMinigameActive()) << "the find started the puzzle";
    EXPECT_TRUE(m_relief->IsMinigameShown());
    EXPECT_TRUE(m_run->IsRunning()) << "the run waits for the puzzle";
    EXPECT_TRUE(m_project->finishes.empty());
    m_relief->Click(ClickLeft, Cell(0, 0));
    m_relief->Click(ClickLeft, Cell(1, 0));
    Frames(32);
    EXPECT_TRUE(m_relief->IsSolved());
    EXPECT_FALSE(m_run->IsRunning());
    EXPECT_EQ(m_project->finishes, std::vector<std::string>{"skipped"});
}
} // namespace

// A run whose items are in waits for its relief; left while the relief shows
// (the location left and entered again), or saved then and read back into a
// fresh scene, it starts again as the inventory's current run, and winning
// the relief then ends it.
TEST_F(HOReliefTest, ARunLeftOrSavedWhileItsReliefShowsEndsWhenTheReliefIsWon)
{
    enum class Road
    {
        LeaveAndReturn,
        BinarySave,
        XmlSave
    };
    for (const Road road : {Road::LeaveAndReturn, Road::BinarySave, Road::XmlSave})
    {
        SCOPED_TRACE(road == Road::LeaveAndReturn ? "leave and return"
                     : road == Road::BinarySave   ? "binary save"
                                                  : "XML save");
        Build(2, 2, 200.0f, 200.0f, "1:0:256:257", false, true);
        Refer(*m_run, "Ho Minigame", m_relief);
        m_vase->ActivateItem();
        m_vase->PickItem();
        ASSERT_TRUE(m_relief->IsMinigameActive());
        ASSERT_TRUE(m_run->IsLastStepPending());
        if (road == Road::LeaveAndReturn)
        {
            m_scene->LeaveLocation();
            EXPECT_FALSE(m_run->IsRunning());
        }
        else
        {
            // Saved while the relief plays, read back into a fresh scene.
            ReloadScene(road == Road::BinarySave);
            m_scene->SetProject(m_project);
            m_run = std::dynamic_pointer_cast<CHOInstance>(m_scene->FindObjectByPath("Room.Run"));
            m_relief = std::dynamic_pointer_cast<CHOReliefMinigame>(m_scene->FindObjectByPath("Room.Board.Relief"));
            m_inventory = std::dynamic_pointer_cast<CHOInventory>(m_scene->FindObjectByPath("Inventory"));
            ASSERT_TRUE(m_run && m_relief && m_inventory);
            EXPECT_FALSE(m_run->IsLaunchOnEnter());
        }
        m_scene->EnterLocation();
        CHOInstance::CheckAutoStartAll();
        EXPECT_TRUE(m_run->IsRunning()) << "the run is not over while its relief waits";
        EXPECT_EQ(m_inventory->GetCurrentHoInstance(), m_run);
        ASSERT_TRUE(m_relief->IsMinigameActive());
        m_relief->Click(ClickLeft, Cell(0, 0));
        m_relief->Click(ClickLeft, Cell(1, 0));
        Frames(32);
        EXPECT_TRUE(m_relief->IsSolved());
        EXPECT_FALSE(m_run->IsRunning());
        EXPECT_FALSE(m_run->IsLastStepPending());
        // (Leaving noted the run's cancel.)
        ASSERT_FALSE(m_project->finishes.empty());
        EXPECT_EQ(m_project->finishes.back(), "skipped") << "the relief's win ends the run";
        EXPECT_EQ(std::count(m_project->finishes.begin(), m_project->finishes.end(), "skipped"), 1);
        m_scene->LeaveLocation();
        EXPECT_TRUE(m_run->IsOver(false));
        EXPECT_FALSE(m_run->IsActiveOrAutoLaunched());
        m_scene->EnterLocation();
        CHOInstance::CheckAutoStartAll();
        EXPECT_FALSE(m_run->IsRunning()) << "an ended run does not start again";
        // A fresh room for the next road.
        m_scene->LeaveLocation();
        m_scene->Finalize();
        m_scene = CreateHierarchy(false);
        m_project->finishes.clear();
        m_scene->SetProject(m_project);
        m_scene->EnterLocation();
    }
}

namespace
{
// A tap's pick is kept by a save: read back into a fresh scene, the same
// piece is picked again (the select colour, the frame on it) without a new
// "OnSelect", and a tap on another exchanges the two. The win drops a pick
// from the save, and a piece held by a drag is no pick after the load.
TEST_F(HOReliefTest, ATapPickSurvivesASaveAndTheNextTapSwapsIt)
{
    const color selectColor{1.0f, 0.5f, 0.5f, 1.0f};
    const color white{1.0f, 1.0f, 1.0f, 1.0f};
    for (const bool binary : {true, false})
    {
        SCOPED_TRACE(binary ? "binary save" : "XML save");
        Build(2, 2, 200.0f, 200.0f, "1:0:256:257");
        SetText(*m_config, "Select Image", "frame.png");
        m_relief->OnLoad();
        Recorder("OnSelect_Record", m_relief);
        Start();
        m_relief->Click(ClickLeft, Cell(0, 0));
        ASSERT_EQ(m_relief->GetSelection(), m_relief->GetPieces()[1]);

        ReloadScene(binary);
        ASSERT_FALSE(HasFatalFailure());
        m_scene->SetProject(m_project);
        m_relief = std::dynamic_pointer_cast<CHOReliefMinigame>(m_scene->FindObjectByPath("Room.Board.Relief"));
        m_inventory = std::dynamic_pointer_cast<CHOInventory>(m_scene->FindObjectByPath("Inventory"));
        const auto select = std::dynamic_pointer_cast<CFlowRecordingAction>(
            m_scene->FindObjectByPath("Room.Board.Relief.OnSelect_Record"));
        ASSERT_TRUE(m_relief && m_inventory && select);
        m_scene->EnterLocation();
        ASSERT_TRUE(m_relief->IsMinigameActive());
        ASSERT_EQ(m_relief->GetPieces().size(), 4u);
        EXPECT_EQ(m_relief->GetSelection(), m_relief->GetPieces()[1]) << "picked again after the load";
        EXPECT_EQ(m_relief->GetPieces()[1]->image->GetColor(), selectColor);
        ASSERT_NE(m_relief->GetSelectionFrame(), nullptr);
        EXPECT_FLOAT_EQ(m_relief->GetSelectionFrame()->GetTransform().m[0][0], 1.0f) << "the frame shows";
        EXPECT_FLOAT_EQ(m_relief->GetSelectionFrame()->GetTransform().m[3][0], 1.0f) << "on the picked piece";
        EXPECT_EQ(select->firings, 0) << "the load's pick fires nothing";
        m_relief->Click(ClickLeft, Cell(1, 0));
        EXPECT_EQ(m_relief->GetSaveString(), "0:1:256:257") << "the next tap swaps the pick";
        EXPECT_FALSE(m_relief->GetSelection());
        EXPECT_EQ(m_relief->GetPieces()[1]->image->GetColor(), white);

        // A resting piece picked while the pair glides home: the win puts it down.
        m_relief->Click(ClickLeft, Cell(0, 1));
        ASSERT_EQ(m_relief->GetSelection(), m_relief->GetPieces()[2]);
        ASSERT_EQ(Text(*m_relief, "Selected Piece"), "2");
        Frames(32);
        ASSERT_TRUE(m_relief->IsSolved());
        EXPECT_EQ(Text(*m_relief, "Selected Piece"), "-1") << "the solve drops the pick";
        m_scene->DestroyObject(m_scene->FindObjectByPath("Room"));
        m_scene->DestroyObject(m_inventory);
    }

    // A drag cut by the save holds no pick.
    Build(2, 2, 200.0f, 200.0f, "1:0:256:257");
    Start();
    m_relief->Click(ClickLeft, Cell(1, 1));
    ASSERT_TRUE(m_relief->GetSelection());
    SDragGestureEventInfo info;
    info.position = Cell(0, 0);
    m_relief->DragStart(&info);
    info.position = Cell(0, 0) + vec2(30.0f, 0.0f);
    m_relief->DragUpdate(&info);
    ASSERT_EQ(m_relief->GetSelection(), m_relief->GetPieces()[1]) << "the drag holds a piece";
    ReloadScene(true);
    ASSERT_FALSE(HasFatalFailure());
    m_relief = std::dynamic_pointer_cast<CHOReliefMinigame>(m_scene->FindObjectByPath("Room.Board.Relief"));
    ASSERT_NE(m_relief, nullptr);
    EXPECT_FALSE(m_relief->GetSelection()) << "the piece of a drag cut by the save";
    for (const auto& piece : m_relief->GetPieces())
        EXPECT_EQ(piece->image->GetColor(), white);
}

// A pick put down by the assembly (every piece gliding home) or dropped with
// the old pieces by the edit of a count is no pick to keep.
TEST_F(HOReliefTest, AnAssemblyOrARebuildDropsTheSavedPick)
{
    for (const bool assemble : {true, false})
    {
        SCOPED_TRACE(assemble ? "assembly" : "rebuild");
        Build(2, 2, 200.0f, 200.0f, "1:0:256:257");
        Start();
        m_relief->Click(ClickLeft, Cell(0, 0));
        ASSERT_EQ(Text(*m_relief, "Selected Piece"), "1");
        if (assemble)
            m_relief->AutoSolve();
        else
            SetText(*m_relief, "Horizontal Pieces", "3");
        EXPECT_EQ(Text(*m_relief, "Selected Piece"), "-1");
        m_scene->DestroyObject(m_room);
        m_scene->DestroyObject(m_inventory);
    }
}
} // namespace
