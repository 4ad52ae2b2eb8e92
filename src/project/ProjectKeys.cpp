#include "project/Project.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "gfx/GfxRenderer.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "io/LocaleSystem.h"
#include "kernel/Console.h"
#include "kernel/Log.h"
#include "objects/CutscenePlayer.h"
#include "objects/DebugConsole.h"
#include "objects/GameServices.h"
#include "objects/Voiceover.h"
#include "project/BackKeyChain.h"
#include "project/GameContent.h"
#include "project/ProjectInternal.h"
#include "reflection/Trigger.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Dialog.h"

#include <algorithm>

// The project's keys: Enter, Escape and the device's Back key over dialogs,
// cutscenes and the in-game menu; the console and developer keys; the
// in-game menu itself, focus changes and the dialog-stack hooks.
namespace Tarvo
{
namespace
{
// Engine key codes.
constexpr int kKeyUp = 6;
constexpr int kKeyDown = 7;
constexpr int kKeyBackspace = 10;
constexpr int kKeyEnter = 19;
constexpr int kKeyTab = 20;
constexpr int kKeyEscape = 23;
constexpr int kKeyPageUp = 24;
constexpr int kKeyPageDown = 25;
constexpr int kKeyEnd = 27;
constexpr int kKeyC = 38;
constexpr int kKeyD = 39;
constexpr int kKeyF = 41;
constexpr int kKeyN = 49;
constexpr int kKeyO = 50;
constexpr int kKeyP = 51;
constexpr int kKeyS = 54;
constexpr int kKeyT = 55;
constexpr int kKeyF8 = 89;
constexpr int kKeyF12 = 93;
constexpr int kConsoleKeyA = 106;
constexpr int kConsoleKeyB = 107;
constexpr int kKeyBack = 132;

constexpr int kModifierMask = CProject::kModAlt | CProject::kModShift | CProject::kModControl;
constexpr int kAltControl = CProject::kModAlt | CProject::kModControl;

// Shift+F8 ... Shift+F12.
constexpr float kTimeScales[] = {2.0f, 1.0f, 0.1f, 0.005f, 0.0f};

constexpr float kDialogFade = 0.125f;
constexpr int kScrollLines = 10;
// The cursor layer that shows the arrow over an open dialog, and the one that
// shows it while the pointer is outside the game area in full screen.
constexpr int kDialogCursorLayer = 17;
constexpr int kOutsideCursorLayer = 18;
constexpr const char* kDefaultCursor = "Default";
constexpr const char* kMenuHideHandler = "OnInGameMenuDialogHide";
constexpr const char* kQuitDialogClass = "CQuestionQuitDialog";

std::shared_ptr<IInput> GetInputService()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetInput() : nullptr;
}

IActiveWidgetsFilter* GetFilter()
{
    const std::shared_ptr<IInput> input = GetInputService();
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

using ProjectInternal::GetCursorService;

// The first object of the scene that plays a cutscene right now.
std::shared_ptr<CHierarchyObject> FindRunningCutscene(const std::shared_ptr<IHierarchy>& scene,
                                                      ICutscenePlayer*& player)
{
    player = nullptr;
    const std::shared_ptr<CHierarchyObject> root =
        scene ? std::dynamic_pointer_cast<CHierarchyObject>(scene->GetRoot()) : nullptr;
    for (CHierarchyIterator walk(root); walk.Current(); walk.Advance())
    {
        std::shared_ptr<CHierarchyObject> object = walk.Current();
        auto* candidate = dynamic_cast<ICutscenePlayer*>(object.get());
        if (candidate != nullptr && candidate->IsCutsceneRunning())
        {
            player = candidate;
            return object;
        }
    }
    return nullptr;
}

bool IsPrintable(uint32_t character)
{
    return character >= 0x20 && character < 0x7F;
}

// The keys that edit the console's line, walk its history, scroll it and open
// or close it; false for every other key. Enter, or any key once the line is
// full, asks for the line to be run.
bool EditConsole(CProject& project, int key)
{
    const std::shared_ptr<CConsole> console = CConsole::GetInstance();
    if (key == kKeyEnter || console->GetInputLine().size() >= CConsole::kMaxInputLength)
        project.RequestConsoleCommand();
    else if (key == kKeyBackspace)
        console->RemoveLastInputCharacter();
    else if (key == kKeyDown)
        console->HistoryNext();
    else if (key == kKeyUp)
        console->HistoryPrevious();
    else if (key == kConsoleKeyA || key == kConsoleKeyB)
        console->SetActive(!console->IsActive());
    else if (key == kKeyPageDown)
        console->ScrollForward(kScrollLines);
    else if (key == kKeyPageUp)
        console->ScrollBack(kScrollLines);
    else if (key == kKeyEnd)
        console->ResetScroll();
    else
        return false;
    return true;
}

// While the open console holds the keyboard, a key typed reaches its line
// editing only: as in an edit box, no developer key, cheat or game key binding
// sees it (the characters come as ever through GlobalInputOnChar).
class CConsoleKeyboardHolder final : public IKeyboardHolder
{
public:
    explicit CConsoleKeyboardHolder(std::weak_ptr<CProject> project) : m_project(std::move(project)) {}

    bool HoldsKeyboard() override
    {
        const std::shared_ptr<CProject> project = m_project.lock();
        return project && project->AreCheatsEnabled() && CConsole::GetInstance()->IsActive();
    }

    void OnTypedKey(int32_t key, bool down) override
    {
        if (const std::shared_ptr<CProject> project = m_project.lock(); project && down && project->AreCheatsEnabled())
            EditConsole(*project, key);
    }

private:
    std::weak_ptr<CProject> m_project;
};
} // namespace

std::shared_ptr<IKeyboardHolder> ProjectInternal::MakeConsoleKeyboardHolder(const std::weak_ptr<CProject>& project)
{
    return std::make_shared<CConsoleKeyboardHolder>(project);
}

// ---- Keys

void CProject::GlobalInputOnKeyDown(int key, int modifiers)
{
    OnSystemKey(key, modifiers);
    // Everything below is the developer's: nothing of it reaches a player.
    if (!m_cheatsEnabled)
        return;
    if (EditConsole(*this, key))
        return;
    const int held = modifiers & kModifierMask;
    IKelm* const kelm = CKelm::Kelm();
    if ((key == kKeyD && held == kAltControl) || key == kKeyTab)
        SetDebugOverlay(!GetDebugOverlay());
    else if (key == kKeyC && held == kAltControl)
        ToggleConsoleWindow();
    else if ((key == kKeyO || key == kKeyP) && held == kModShift)
    {
        if (const std::shared_ptr<IGfxRenderer> renderer = kelm != nullptr ? kelm->GetRenderer() : nullptr)
            renderer->ToggleRenderFlags(key == kKeyO ? RenderFlags::LayerDarkening : RenderFlags::TintSnapping);
    }
    else if (key == kKeyF && held == kModShift)
        ResumeFastForward();
    else if (key == kKeyS && m_fastForwardRunning)
        StopFastForward();
    else if (key == kKeyS && (held == kModShift || held == kModControl))
    {
        if (const auto sounds =
                std::dynamic_pointer_cast<CSoundManager>(kelm != nullptr ? kelm->GetSoundManager() : nullptr))
        {
            if (held == kModShift)
                sounds->ToggleLogging();
            else
                sounds->DisplayStats();
        }
    }
    else if (key == kKeyN && held == kModShift)
        InvokeNextFastForwardStep();
    else if (key == kKeyT && ((held & kModAlt) != 0 || (held & kModControl) != 0))
    {
        const std::shared_ptr<ILocaleSystem> locale = kelm != nullptr ? kelm->GetLocaleSystem() : nullptr;
        if (!locale)
            return;
        if ((held & kModAlt) != 0)
            locale->LoadDictionaries("");
        else
            locale->SetFlag(!locale->GetFlag());
        CHierarchyObject2D::RefreshLocalizedObjects();
    }
    else if (key >= kKeyF8 && key <= kKeyF12 && held == kModShift)
        m_timeScale = kTimeScales[key - kKeyF8];
}

void CProject::GlobalInputOnChar(uint32_t character)
{
    // Typing reaches the console line only while the developer has it open:
    // typed while it is closed, the game's own keys and names would pile up in
    // the line and run as commands at the next Enter. The console keys' own
    // characters do not reach it.
    if (!m_cheatsEnabled || !IsPrintable(character) || character == '`' || character == '~')
        return;
    const std::shared_ptr<CConsole> console = CConsole::GetInstance();
    if (console->IsActive())
        console->AppendToInputLine(char(character));
}

void CProject::OnSystemKey(int key, int /*modifiers*/)
{
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(m_activeScene);
    if (key == kKeyEnter)
    {
        const auto top = std::dynamic_pointer_cast<CDialog>(scene ? scene->GetTopDialog() : nullptr);
        if (top && !top->IsFading() && top->CanAcceptByKey())
            top->HideDialog(false, kDialogFade);
        return;
    }
    if (key != kKeyEscape && key != kKeyBack)
        return;
    const bool back = key == kKeyBack;

    // 1. A cutscene that plays now.
    ICutscenePlayer* player = nullptr;
    const std::shared_ptr<CHierarchyObject> invoker = FindRunningCutscene(m_activeScene, player);

    // 2. The top dialog closes, cancelled, when it lets the key close it.
    if (const std::shared_ptr<CHierarchyObject> top = scene ? scene->GetTopDialog() : nullptr)
    {
        if (const auto dialog = std::dynamic_pointer_cast<CDialog>(top);
            dialog && dialog->CanCancelByKey() && !dialog->IsFading())
            dialog->HideDialog(true, kDialogFade);
        return;
    }

    // 3, 4. Back skips a cutscene: always in a cut scene, elsewhere when the
    // cutscene allows skipping.
    if (GetCurrentHierarchyKind() == 2)
    {
        if (back)
        {
            if (player != nullptr)
                player->SkipRunningCutscene();
            return;
        }
    }
    else if (back && player != nullptr && player->IsCutsceneSkipAllowed())
    {
        player->SkipRunningCutscene();
        return;
    }

    // 5, 6. The steps the game areas installed: a current tutorial takes
    // either key; the device's Back key alone closes a shown map or diary.
    // Then, for Back only, the open inventory bar closes, and in a game a
    // shown close-up gives the held item back and closes. Escape goes on to
    // the in-game menu.
    if (RunBackKeySteps(back))
        return;
    const bool contentRunning = GetCurrentGameContent() != nullptr && !m_currentIsMainMenu;
    IGameObjectServices& game = GetGameObjectServices();
    if (back && game.CloseOpenInventory())
        return;
    if (back && contentRunning && game.CloseShownZoomContent())
        return;

    // 7, 8. In a game the in-game menu opens.
    if (contentRunning)
    {
        if (!invoker && m_currentNode && m_currentNode->IsInGameMenuAllowed())
            ShowInGameMenuDialog(false);
        return;
    }

    // 9. Outside a game: the platform's own back-key handling, then the quit
    // question in the main menu.
    IKelm* const kelm = CKelm::Kelm();
    if (const std::shared_ptr<IPlatformServices> platform = kelm != nullptr ? kelm->GetPlatformServices() : nullptr;
        platform && platform->HandleBackKey(key))
        return;
    if (GetCurrentHierarchyKind() != 6 || !scene)
        return;
    if (const std::shared_ptr<CDialog> quit = FindDialog(kQuitDialogClass))
        quit->ShowDialog(scene, kDialogFade);
}

// ---- The in-game menu

void CProject::ShowInGameMenuDialog(bool noFade)
{
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(m_activeScene);
    if (!GetCurrentGameContent() || m_currentIsMainMenu || !scene || !m_currentNode || scene->GetTopDialog() ||
        !m_currentNode->IsInGameMenuAllowed() || m_fadeOutPending)
        return;
    TARVO_LOG_INFO(1, "ShowInGameMenu");
    TARVO_LOG_INFO(1, "noFade %d", noFade ? 1 : 0);
    if (std::dynamic_pointer_cast<CProject_CutScene>(m_currentNode))
        return;
    const std::shared_ptr<CDialog> dialog = GetInGameMenuDialog();
    if (!dialog)
    {
        TARVO_LOG_ERROR(1, "InGameMenuDialog not found!");
        return;
    }
    // It moves into the location's last scene and opens on the location's
    // stack. A location without a 2D scene cannot show it (the dialog logs
    // that and opens at home): it is put back at once, and the world goes on.
    dialog->ShowDialog(scene, noFade ? 0.0f : kDialogFade);
    if (dialog->GetStackScene() != scene)
    {
        dialog->Hide();
        return;
    }
    m_inGameMenuDialog = dialog;
    dialog->ConnectUniqueTriggerTo("OnHide", GetSharedSelf(), kMenuHideHandler);
    if (IActiveWidgetsFilter* const filter = GetFilter())
        filter->AddAllowedClass("CHierarchyObject", INGAMEDIALOG);
    // The world stands still from now on, not only from the next frame.
    m_inGameMenuActive = UpdateInGameMenu(0.0f);
}

void CProject::HideInGameMenuDialog()
{
    const std::shared_ptr<CDialog> dialog = m_inGameMenuDialog.lock();
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(m_activeScene);
    if (!dialog || !scene)
        return;
    std::vector<std::shared_ptr<CHierarchyObject>> open;
    scene->GetDialogsFrom(m_inGameMenuClassName, true, open);
    if (std::find(open.begin(), open.end(), dialog) == open.end())
        return;
    scene->HideDialog(dialog, true, 0.0f);
    m_inGameMenuActive = UpdateInGameMenu(0.0f);
}

void CProject::OnInGameMenuDialogHide(const SEventCallInfo& info)
{
    if (const auto dialog = std::dynamic_pointer_cast<CHierarchyObject>(info.sender))
        dialog->DisconnectTriggerFrom("OnHide", GetSharedSelf(), kMenuHideHandler);
    if (IActiveWidgetsFilter* const filter = GetFilter())
        filter->ClearLevel(INGAMEDIALOG);
}

bool CProject::UpdateInGameMenu(float dt)
{
    // Only open dialogs matter: the scene's dialog stack is read, the scene
    // itself is not walked.
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(m_activeScene);
    if (!scene || scene->GetDialogCount() == 0)
        return false;
    const bool inContent = m_currentNode && IsInGameContent(m_currentNode);
    std::vector<std::shared_ptr<CHierarchyObject>> open;
    scene->GetDialogsFrom(m_inGameMenuClassName, true, open);
    if (!open.empty())
    {
        // The menu and the dialogs opened above it (help, options, the
        // back-to-menu question) get the time the world does not; so does a
        // dialog beneath the menu that still fades (one whose close opened
        // the menu again), else it would never leave the stack.
        if (dt != 0.0f && inContent)
        {
            for (size_t i = 0; i < scene->GetDialogCount(); ++i)
            {
                const std::shared_ptr<CHierarchyObject> below = scene->GetDialog(i);
                if (below == open.front())
                    break;
                if (const auto dialog = std::dynamic_pointer_cast<CDialog>(below); dialog && dialog->IsFading())
                    dialog->Update(dt);
            }
            for (const std::shared_ptr<CHierarchyObject>& dialog : open)
                dialog->Update(dt);
        }
        return inContent;
    }
    scene->GetDialogsFrom("CDialog", false, open);
    bool pauses = false;
    for (const std::shared_ptr<CHierarchyObject>& object : open)
        if (const auto dialog = std::dynamic_pointer_cast<CDialog>(object); dialog && dialog->PausesGame())
            pauses = true;
    const bool worldStands = pauses && inContent;
    // The top dialog gets its time here while the world stands, or when it
    // lives in another document (put on this stack directly); a dialog moved
    // into the location gets it from the location's own update, once.
    const std::shared_ptr<CHierarchyObject> top = scene->GetTopDialog();
    if (top && dt != 0.0f && inContent && (worldStands || top->GetHierarchy() != m_activeScene))
        top->Update(dt);
    // A dialog that asks the project for its time keeps getting it while the
    // world stands beneath a dialog that pauses the game (no dialog of the
    // game asks: each is updated by its own scene).
    if (worldStands && dt != 0.0f)
        for (const std::shared_ptr<CHierarchyObject>& object : open)
            if (const auto dialog = std::dynamic_pointer_cast<CDialog>(object);
                dialog && dialog != top && dialog->IsUpdatedByProject())
                dialog->Update(dt);
    return worldStands;
}

void CProject::InstallInGameMenuProbe()
{
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    if (!music)
        return;
    const std::weak_ptr<CProject> self =
        std::dynamic_pointer_cast<CProject>(std::const_pointer_cast<CRttiClass>(GetSelf()));
    music->SetInGameMenuProbe(
        [self](const CProject_MusicPlaylist&)
        {
            const std::shared_ptr<CProject> project = self.lock();
            return project && project->IsInGameMenuActive();
        });
}

// ---- Focus, background and foreground

void CProject::OnApplicationFocus(bool gained)
{
    m_focused = gained;
    if (gained)
        RequestInputReset();
    if (const std::shared_ptr<CProject_GameContent> content = GetCurrentGameContent())
        content->SetTimerActive(gained);
}

void CProject::EnterForeground(bool showMenu)
{
    if (m_activeScene && !m_activeScene->IsInLocation())
    {
        m_activeScene->LoadResources();
        m_activeScene->EnterLocation();
    }
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(m_activeScene);
    if (scene && scene->GetTopDialog())
    {
        TARVO_LOG_INFO(1, "EnterLocation event invoked Dialog! Skipping IngameMenu and other Persistent Dialogs!");
        m_permanentDialogs.clear();
        return;
    }
    const std::vector<std::weak_ptr<CDialog>> dialogs = std::move(m_permanentDialogs);
    m_permanentDialogs.clear();
    if (!dialogs.empty())
    {
        TARVO_LOG_INFO(1, "Restoring %d permanent dialogs", int(dialogs.size()));
        for (size_t i = 0; i < dialogs.size(); ++i)
        {
            const std::shared_ptr<CDialog> dialog = dialogs[i].lock();
            if (!dialog || !scene)
            {
                TARVO_LOG_ERROR(1, "Failed to restore %d! Aborting", int(i));
                break;
            }
            dialog->ShowDialog(scene, 0.0f);
        }
        return;
    }
    if (showMenu)
        ShowInGameMenuDialog(true);
}

// ---- The dialog stack

void CProject::OnDialogStackOpened(bool first)
{
    CollectSwitchers();
    if (!first || !m_currentNode || !IsInGameContent(m_currentNode))
    {
        FireTrigger("OnShowDialog");
        return;
    }
    if (const std::shared_ptr<ICursor> cursor = GetCursorService())
        cursor->SetLayerCursor(kDialogCursorLayer, kDefaultCursor);
    PutHeldAside();
    const std::shared_ptr<IInput> input = GetInputService();
    // The sounds of the game hold still under the dialog.
    if (const std::shared_ptr<CSoundManager> sounds = CSoundManager::GetInstance())
        sounds->HoldAllSounds(true);
    if (IActiveWidgetsFilter* const filter = input ? input->GetActiveWidgetsFilter() : nullptr)
        filter->SetDisabled(true);
}

void CProject::OnDialogStackClosed(bool last)
{
    if (!last)
        return;
    if (m_currentNode && IsInGameContent(m_currentNode))
    {
        if (IActiveWidgetsFilter* const filter = GetFilter())
            filter->SetDisabled(false);
        if (const std::shared_ptr<ICursor> cursor = GetCursorService())
            cursor->RemoveLayer(kDialogCursorLayer);
        if (const std::shared_ptr<CSoundManager> sounds = CSoundManager::GetInstance())
            sounds->HoldAllSounds(false);
    }
    FireTrigger("OnHideDialog");
}

void CProject::StopCurrentVoiceover(bool immediately)
{
    Tarvo::StopVoiceover(immediately);
}

// ---- Queries

int CProject::GetCurrentHierarchyKind() const
{
    const CProject_Hierarchy* const node = m_currentNode.get();
    if (node == nullptr)
        return 8;
    if (dynamic_cast<const CProject_Location*>(node) != nullptr)
        return 0;
    if (dynamic_cast<const CProject_HOGame*>(node) != nullptr)
        return 1;
    if (dynamic_cast<const CProject_CutScene*>(node) != nullptr)
        return 2;
    if (dynamic_cast<const CProject_MiniGame*>(node) != nullptr)
        return 3;
    if (dynamic_cast<const CProject_Diary*>(node) != nullptr)
        return 4;
    if (dynamic_cast<const CProject_Zoom*>(node) != nullptr)
        return 5;
    if (node->IsMainMenu())
        return 6;
    if (dynamic_cast<const CProject_Dialogs*>(node) != nullptr)
        return 7;
    return 8;
}

void CProject::UpdateCursorVisibility()
{
    const std::shared_ptr<IInput> input = GetInputService();
    IInputPositionsTransformer* const transformer = input ? input->GetPositionsTransformer() : nullptr;
    if (transformer == nullptr)
        return;
    const bool inside = transformer->WasLastInside();
    if (inside == m_pointerInside)
        return;
    m_pointerInside = inside;
    const std::shared_ptr<ICursor> cursor = GetCursorService();
    if (!cursor)
        return;
    if (!inside && m_fullscreen)
        cursor->SetLayerCursor(kOutsideCursorLayer, kDefaultCursor);
    else if (inside)
        cursor->SetLayerCursor(kOutsideCursorLayer, "");
}

} // namespace Tarvo
