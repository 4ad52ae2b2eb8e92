/*
 * Keeps the console's input line, output and history, and draws them over the running scene.
 * Initialize builds hidden drawables, the first SetActive(true) lays them out, and Refresh copies
 * the console's state into them while it is open. ExecuteCommand splits a line into words, acts on
 * the current object and answers through PrintLine. The scene, its current object and the renderer
 * are held weakly, so the console does not keep them alive and each use has to lock them first.
 */
#include "objects/DebugConsole.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxImageResource.h"
#include "gfx/GfxObject.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxText2D.h"
#include "input/InputDebugOverlay.h"
#include "io/FileSystem.h"
#include "io/IHierarchy.h"
#include "io/Language.h"
#include "io/LocaleSystem.h"
#include "kernel/Log.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/Schema.h"
#include "resources/KelmAtlasManager.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "scene2d/HierarchyObject2D.h"
#include "values/ValueText.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace Tarvo
{
namespace
{
// Hands out the static pointer by reference, so that GetInstance can fill it, ReleaseInstance can
// empty it and Initialize can compare against it.
std::shared_ptr<CConsole>& Instance()
{
    static std::shared_ptr<CConsole> instance;
    return instance;
}

constexpr color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// The overlay's layout, in the debug scene's units from the top left.
constexpr float kPanelWidth = 1920.0f;
constexpr float kPanelHeight = 384.0f;
constexpr float kInputStripHeight = 14.0f;
// The strip starts where the panel has just its height left: 370 + 14 = 384, the panel's height.
// Change the three values together.
constexpr float kInputTop = 370.0f;
// Panel, strip and texts take consecutive orders, which keeps the two pictures behind the writing.
constexpr uint32_t kPanelOrder = 65000;
constexpr uint32_t kInputStripOrder = 65001;
constexpr uint32_t kTextOrder = 65002;
constexpr color kPanelColour{1.0f, 1.0f, 1.0f, 0.5f};
constexpr color kInputStripColour{1.0f, 1.0f, 1.0f, 0.2f};
constexpr color kLineColour{0.8f, 0.8f, 0.8f, 1.0f};
constexpr uint32_t kBlackPixel = 0xFF000000u;
constexpr uint32_t kWhitePixel = 0xFFFFFFFFu;
// Fonts the overlay's texts try, in order; the first the renderer knows is
// used. Without any the texts keep the first name and draw nothing.
constexpr const char* kFontNames[] = {"Small", "Default"};

// Accepts the same characters as kConsoleWordPattern. Change both together, or a line would split
// differently with and without a running core.
bool IsWordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    // The casts matter: std::tolower is undefined for negative values, which a plain char can hold
    // for non-ASCII text.
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Both strings must end together. "dir" against "dirs" leaves the loop at i = 3 with an "s"
    // still to come, so they differ.
    return i == a.size() && b[i] == '\0';
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && EqualsNoCase(a, b.c_str());
}

matrix4 TranslationTo(float x, float y)
{
    matrix4 transform;
    transform.SetTranslation(vec3(x, y, 0.0f));
    return transform;
}

// The panel's and the strip's pictures come from the data when it has them;
// otherwise the console gives the renderer a one-pixel picture of the name
// (true). A device switch drops such a picture's texture; it is given again.
bool ProvideDefaultPicture(IGfxRenderer& renderer, const char* name, uint32_t pixel)
{
    // With no core running neither lookup is possible, and the one-pixel picture is used.
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IFileSystem> files = core ? core->GetFileSystem() : nullptr;
    const std::shared_ptr<IKelmAtlasManager> atlases = core ? core->GetAtlasManager() : nullptr;
    if ((files && files->FileExists(name)) || (atlases && atlases->HasImage(name)))
        return false;
    renderer.LoadImage(name, &pixel, 1, 1);
    return true;
}

// Gives the picture of the drawable again when the device lost its texture.
void RestoreDefaultPicture(IGfxRenderer& renderer, IGfxImage2D& drawable, const char* name, uint32_t pixel)
{
    const auto image = std::dynamic_pointer_cast<CGfxImage>(drawable.GetImage());
    // Refresh comes through here on each frame the console is open; a picture that still has its
    // texture ends here, so the upload below happens only after a loss.
    if (!image || image->HasImageTexture())
        return;
    // The name's old binding is dropped before the same name is loaded again.
    renderer.UnbindRenderTexture(name);
    renderer.LoadImage(name, &pixel, 1, 1);
}

void AddToScene(IGfxScene2D& scene, const std::shared_ptr<IGfxObject>& drawable)
{
    // The scene takes CGfxObject, while the renderer hands out interfaces; a drawable of another
    // kind is passed over silently.
    if (const auto object = std::dynamic_pointer_cast<CGfxObject>(drawable))
        scene.AddObject(object);
}
} // namespace

const char* const kConsoleWordPattern = "[.A-Za-z0-9_-]+";

// Cuts out each maximal run of word characters. "dump  objects, true" gives "dump", "objects" and
// "true": the double blank and the comma make no empty words. A line without word characters gives
// an empty list.
std::vector<std::string> ScanConsoleWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size())
    {
        if (!IsWordCharacter(line[i]))
        {
            ++i;
            continue;
        }
        const size_t start = i;
        // Stops on the first character outside the word or at the end of the line, so the word is
        // [start, i) and the last word needs no special case.
        while (i < line.size() && IsWordCharacter(line[i]))
            ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::vector<std::string> SplitConsoleWords(const std::string& line)
{
    if (CKelm* const core = CKelm::GetCurrent())
        return core->RegexFindAll(kConsoleWordPattern, line);
    return ScanConsoleWords(line);
}

struct CConsole::SDrawables
{
    std::shared_ptr<IGfxScene2D> scene;
    std::shared_ptr<IGfxImage2D> background;
    std::shared_ptr<IGfxImage2D> inputStrip;
    std::shared_ptr<IGfxText2D> prompt;
    std::vector<std::shared_ptr<IGfxText2D>> lines;
    // The state the drawables show.
    bool shown = false;
    // Fonts chosen, resources loaded and lines placed (on the first show).
    bool laidOut = false;
    // The panel's and the strip's pictures are the console's own.
    bool ownBackground = false;
    bool ownInputStrip = false;

    // Calls the given function on the panel, the strip, the prompt and each line. It dereferences
    // them unchecked, which holds because Initialize stores the set only once all of them exist.
    template <class Call> void ForEach(const Call& call) const
    {
        call(*background);
        call(*inputStrip);
        call(*prompt);
        for (const std::shared_ptr<IGfxText2D>& line : lines)
            call(*line);
    }
};

std::shared_ptr<CConsole> CConsole::GetInstance()
{
    // A reference, not a copy: the assignment below has to reach the static pointer.
    std::shared_ptr<CConsole>& instance = Instance();
    if (!instance)
        instance = std::make_shared<CConsole>();
    return instance;
}

void CConsole::ReleaseInstance()
{
    // The overlay's callback is cleared first. Another holder may keep this console alive, and the
    // overlay would then go on showing its input line.
    SetInputDebugConsoleLine({});
    Instance().reset();
}

// Constructor and destructor are defined here, after SDrawables is complete, because the
// unique_ptr member must be able to delete it.
CConsole::CConsole() = default;

CConsole::~CConsole()
{
    // The drawables leave the renderer's debug scene with their console.
    if (m_drawables && m_drawables->scene)
    {
        IGfxScene2D& scene = *m_drawables->scene;
        const auto remove = [&scene](const std::shared_ptr<IGfxObject>& drawable)
        {
            if (const auto object = std::dynamic_pointer_cast<CGfxObject>(drawable))
                scene.RemoveObject(object);
        };
        remove(m_drawables->background);
        remove(m_drawables->inputStrip);
        remove(m_drawables->prompt);
        for (const std::shared_ptr<IGfxText2D>& line : m_drawables->lines)
            remove(line);
    }
}

void CConsole::Initialize(const std::shared_ptr<IGfxRenderer>& renderer)
{
    if (!renderer)
    {
        TARVO_LOG_ERROR(1, "%s", "The debug console needs a renderer");
        return;
    }
    // This test follows the null check, so a null renderer logs an error even on a console that is
    // already initialized.
    if (m_initialized)
        return;
    const std::shared_ptr<IGfxScene2D> scene = renderer->GetDebugScene();
    // The set is built in a local and moved into the member only at the end. Each early return
    // below destroys the partial set and leaves the console uninitialized, so a later call can try
    // again.
    auto drawables = std::make_unique<SDrawables>();
    drawables->scene = scene;
    drawables->background = renderer->CreateImage2D();
    drawables->inputStrip = renderer->CreateImage2D();
    drawables->prompt = renderer->CreateText2D();
    if (!scene || !drawables->background || !drawables->inputStrip || !drawables->prompt)
    {
        TARVO_LOG_ERROR(1, "%s",
                        "The debug console cannot draw: the renderer has no debug scene or drawables");
        return;
    }
    for (int i = 0; i < kVisibleLines; ++i)
    {
        std::shared_ptr<IGfxText2D> line = renderer->CreateText2D();
        if (!line)
        {
            TARVO_LOG_ERROR(1, "%s", "The debug console cannot draw: the renderer makes no texts");
            return;
        }
        drawables->lines.push_back(std::move(line));
    }

    IGfxImage2D& background = *drawables->background;
    background.SetTextureName(kBackgroundTexture);
    background.SetColor(kPanelColour);
    background.SetSize(kPanelWidth, kPanelHeight);
    background.SetDrawOrder(kPanelOrder);

    IGfxImage2D& strip = *drawables->inputStrip;
    strip.SetTextureName(kInputStripTexture);
    strip.SetColor(kInputStripColour);
    strip.SetSize(kPanelWidth, kInputStripHeight);
    strip.SetDrawOrder(kInputStripOrder);
    strip.SetTransform(TranslationTo(0.0f, kInputTop));

    IGfxText2D& prompt = *drawables->prompt;
    prompt.SetDrawOrder(kTextOrder);
    prompt.SetText(kPrompt);
    prompt.SetTransform(TranslationTo(0.0f, kInputTop));

    for (const std::shared_ptr<IGfxText2D>& line : drawables->lines)
    {
        line->SetDrawOrder(kTextOrder);
        line->SetColor(kLineColour);
        line->SetText(std::string());
    }
    // Hidden before they join the scene, so nothing shows until SetActive(true) has chosen fonts
    // and places.
    drawables->ForEach([](IGfxObject2D& drawable) { drawable.SetVisible(false); });

    AddToScene(*scene, drawables->background);
    AddToScene(*scene, drawables->inputStrip);
    AddToScene(*scene, drawables->prompt);
    for (const std::shared_ptr<IGfxText2D>& line : drawables->lines)
        AddToScene(*scene, line);

    m_drawables = std::move(drawables);
    m_renderer = renderer;
    m_backgroundTexture = kBackgroundTexture;
    m_inputStripTexture = kInputStripTexture;
    m_prompt = kPrompt;
    m_initialized = true;

    // The input debug overlay's "Cheat: " line shows what is typed here.
    if (Instance().get() == this)
    {
        // The callback holds a weak pointer, so the overlay does not prolong the console's life;
        // once the console is gone it yields an empty line. A console made outside GetInstance
        // fails the test above and leaves the overlay alone.
        const std::weak_ptr<CConsole> self = Instance();
        SetInputDebugConsoleLine(
            [self]
            {
                const std::shared_ptr<CConsole> console = self.lock();
                return console ? console->GetInputLine() : std::string();
            });
    }
}

std::shared_ptr<IGfxImage2D> CConsole::GetPanelDrawable() const
{
    return m_drawables ? m_drawables->background : nullptr;
}

std::shared_ptr<IGfxImage2D> CConsole::GetInputStripDrawable() const
{
    return m_drawables ? m_drawables->inputStrip : nullptr;
}

std::shared_ptr<IGfxText2D> CConsole::GetPromptDrawable() const
{
    return m_drawables ? m_drawables->prompt : nullptr;
}

std::shared_ptr<IGfxText2D> CConsole::GetLineDrawable(int index) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    if (!m_drawables || index < 0 || size_t(index) >= m_drawables->lines.size())
        return nullptr;
    return m_drawables->lines[size_t(index)];
}

void CConsole::LayOutDrawables()
{
    SDrawables& drawables = *m_drawables;
    if (drawables.laidOut)
        return;
    // Set at the start, so the layout runs once even if the renderer is already gone. In that case
    // the first font name is kept and no default pictures are given.
    drawables.laidOut = true;
    const std::shared_ptr<IGfxRenderer> renderer = m_renderer.lock();
    std::string fontName = kFontNames[0];
    for (const char* name : kFontNames)
        if (renderer && renderer->FindFont(name))
        {
            fontName = name;
            break;
        }
    if (renderer)
    {
        // The results are remembered because Refresh may give back only the console's own
        // pictures, not those that come from the game's data.
        drawables.ownBackground = ProvideDefaultPicture(*renderer, kBackgroundTexture, kBlackPixel);
        drawables.ownInputStrip = ProvideDefaultPicture(*renderer, kInputStripTexture, kWhitePixel);
    }
    // The font has to be set before the line height is asked for below, as the spacing of the rows
    // is derived from it.
    drawables.prompt->SetFontName(fontName);
    for (const std::shared_ptr<IGfxText2D>& line : drawables.lines)
        line->SetFontName(fontName);
    // The newest line sits right above the input line; with a font of the
    // panel's size the lines fill it from the top.
    const float lineHeight = drawables.lines.front()->GetLineHeight();
    // A font without a usable height gets an even split of the space above the input line: 370 /
    // 36, about 10.3 units a row.
    const float pitch = lineHeight > 0.0f ? lineHeight : kInputTop / float(kVisibleLines);
    for (size_t i = 0; i < drawables.lines.size(); ++i)
        drawables.lines[i]->SetTransform(
            TranslationTo(0.0f, kInputTop - float(kVisibleLines - int(i)) * pitch));
    // Loading comes last, when the font names are chosen and the default pictures are already
    // known to the renderer.
    drawables.ForEach([](IGfxObject2D& drawable) { drawable.LoadResources(); });
}

void CConsole::SetActive(bool active)
{
    // The flag is kept even without drawables, so commands also run on a console that was never
    // initialized.
    m_active = active;
    if (!m_drawables)
        return;
    // The layout comes before the drawables turn visible; after the first time it returns at once.
    if (active)
        LayOutDrawables();
    m_drawables->ForEach([active](IGfxObject2D& drawable) { drawable.SetVisible(active); });
    m_drawables->shown = active;
}

void CConsole::RemoveLastInputCharacter()
{
    // pop_back on an empty string is undefined, hence the test.
    if (!m_inputLine.empty())
        m_inputLine.pop_back();
}

void CConsole::PrintLine(const std::string& text, const color& colour, bool addToHistory)
{
    m_lines.push_back(SConsoleLine{text, colour});
    if (addToHistory)
    {
        m_history.push_back(text);
        // One past the newest entry, so that the next HistoryPrevious recalls the entry just
        // added.
        m_historyIndex = int(m_history.size());
    }
    // Only the output is trimmed; the history keeps its entries. The scroll offset stays as it is,
    // and as it counts from the newest line, a scrolled view moves on by one line with each line
    // printed.
    while (m_lines.size() > kMaxLines)
        m_lines.pop_front();
}

void CConsole::HistoryPrevious()
{
    if (m_history.empty())
        return;
    // With three entries and the index at 3, repeated calls give 2, 1, 0 and then stay at 0. The
    // recalled entry replaces whatever was being typed.
    m_historyIndex = std::max(0, std::min(m_historyIndex - 1, int(m_history.size()) - 1));
    m_inputLine = m_history[size_t(m_historyIndex)];
}

void CConsole::HistoryNext()
{
    if (m_history.empty())
        return;
    // Stops at the newest entry: with three entries, index 2 stays 2, and the input line is filled
    // with that entry again instead of being emptied.
    m_historyIndex = std::max(0, std::min(m_historyIndex + 1, int(m_history.size()) - 1));
    m_inputLine = m_history[size_t(m_historyIndex)];
}

void CConsole::ScrollBack(int lines)
{
    SetScroll(m_scroll + lines);
}

void CConsole::ScrollForward(int lines)
{
    // Moving towards the newest line needs only the lower bound; ScrollBack goes through SetScroll
    // for the upper one.
    m_scroll = std::max(0, m_scroll - lines);
}

void CConsole::SetScroll(int lines)
{
    // At the limit the oldest line is the newest one in view: 300 lines allow an offset of up to
    // 299. An empty output gives 0, which also keeps the clamp's range valid.
    const int limit = m_lines.empty() ? 0 : int(m_lines.size()) - 1;
    m_scroll = std::clamp(lines, 0, limit);
}

const std::string& CConsole::GetVisibleLineText(int row) const
{
    const long index = long(m_lines.size()) - long(m_scroll) - long(row) - 1;
    // The function returns a reference, so a blank row needs a string that outlives the call; the
    // member serves for that.
    if (index < 0 || size_t(index) >= m_lines.size())
        return m_emptyText;
    return m_lines[size_t(index)].text;
}

color CConsole::GetVisibleLineColor(int row) const
{
    // The same sum as in GetVisibleLineText; the two must agree, or a line would be drawn in
    // another line's colour.
    const long index = long(m_lines.size()) - long(m_scroll) - long(row) - 1;
    if (index < 0 || size_t(index) >= m_lines.size())
        return kBlack;
    return m_lines[size_t(index)].colour;
}

void CConsole::SetHierarchy(const std::weak_ptr<IHierarchy>& hierarchy)
{
    m_activeHierarchy = hierarchy;
    // A hierarchy that is already gone leaves the current object as it was, although the new weak
    // pointer has been stored.
    if (const std::shared_ptr<IHierarchy> scene = hierarchy.lock())
        m_currentObject = scene->GetRoot();
}

void CConsole::EnsureCurrentObject()
{
    // A living current object is kept, even one outside the active hierarchy; only a lost one is
    // replaced.
    if (!m_currentObject.expired())
        return;
    if (const std::shared_ptr<IHierarchy> scene = m_activeHierarchy.lock())
        if (std::shared_ptr<IHierarchyObject> root = scene->GetRoot())
            m_currentObject = root;
}

void CConsole::GoToParent()
{
    // An object without a parent stays current, so "cd.." at the root does nothing.
    if (const std::shared_ptr<IHierarchyObject> current = m_currentObject.lock())
        if (std::shared_ptr<IHierarchyObject> parent = current->GetParent())
            m_currentObject = parent;
}

std::string CConsole::GetCurrentPath() const
{
    const std::shared_ptr<IHierarchyObject> current = m_currentObject.lock();
    return current ? current->GetFullName() : std::string();
}

std::string CConsole::GetPromptLine() const
{
    // When the current object is gone the path is empty, and the line starts with " > ".
    return GetCurrentPath() + " > " + m_inputLine;
}

// ---- Commands

namespace
{
// The object's description as "print" writes it.
void DescribeObject(IHierarchyObject& object, std::vector<std::string>& lines)
{
    lines.push_back("Object " + object.GetFullName() + " [" + object.GetClassName() + "] properties:");
    lines.push_back("Globals:");
    const auto* const sceneObject = dynamic_cast<const CHierarchyObject*>(&object);
    // An object that is not a CHierarchyObject has no visibility to ask for and is written as
    // visible.
    lines.push_back(std::string("  Visible: ") + (sceneObject && !sceneObject->IsVisible() ? "0" : "1"));
    if (const auto* const widget = dynamic_cast<const CWidget*>(&object))
    {
        lines.push_back(std::string("  Enabled: ") + (widget->IsEnabled() ? "1" : "0"));
        // The line reports the opposite of AcceptsInput, so a widget that takes input shows 0.
        lines.push_back(std::string("  No input: ") + (widget->AcceptsInput() ? "0" : "1"));
    }
    if (const auto* const object2D = dynamic_cast<const CHierarchyObject2D*>(&object))
    {
        const vec2& position = object2D->GetGlobalPosition();
        lines.push_back("  Absolute position: " + FloatToString(position.x) + ", " +
                        FloatToString(position.y));
    }
    lines.push_back("Locals:");
    const int count = object.GetPropertyCount();
    for (int i = 0; i < count; ++i)
        if (const std::shared_ptr<IProperty> property = object.GetProperty(i))
            lines.push_back("  " + property->GetName() + ": " + property->GetValueAsString());
}
} // namespace

void CConsole::AddOutputLine(const std::string& text)
{
    PrintLine(text, kWhite, false);
}

void CConsole::ExecuteCommand(const std::string& line)
{
    if (!m_active)
        return;
    // Locked once for the whole command, which keeps the object alive until the command ends, even
    // if the command changes the current object.
    const std::shared_ptr<IHierarchyObject> current = m_currentObject.lock();
    if (!current)
        return;
    // Echoed before the line is parsed, so unknown or mistyped commands also land in the history
    // and can be recalled and corrected.
    PrintLine(line, kGreen, true);
    // Back to the newest line, so that the command's output is in view.
    m_scroll = 0;

    const std::vector<std::string> words = SplitConsoleWords(line);
    // Commands are sorted by their number of words. A one-word command with an extra word, such as
    // "cls now", matches nothing further down and ends without output.
    if (words.size() == 1)
    {
        const std::string& command = words[0];
        // This removes the echo of "cls" itself as well, while the history keeps it. The offset
        // was already reset to 0, so it suits the empty output.
        if (EqualsNoCase(command, "cls"))
            m_lines.clear();
        else if (EqualsNoCase(command, "cd.."))
            GoToParent();
        else if (EqualsNoCase(command, "roots"))
        {
            const std::shared_ptr<IHierarchy> hierarchy = current->GetHierarchy();
            // Unlike the other commands' output, the root's name also goes into the history and
            // can be recalled into the input line.
            if (const std::shared_ptr<IHierarchyObject> root = hierarchy ? hierarchy->GetRoot() : nullptr)
                PrintLine(root->GetName(), kWhite, true);
        }
        else if (EqualsNoCase(command, "dir"))
        {
            const int count = current->GetChildCount();
            for (int i = 0; i < count; ++i)
                if (const std::shared_ptr<IHierarchyObject> child = current->GetChild(i))
                    AddOutputLine(child->GetName());
        }
        else if (EqualsNoCase(command, "subtree"))
        {
            // Depth first, children in order; two more blanks per level.
            std::vector<std::pair<std::shared_ptr<IHierarchyObject>, size_t>> stack{{current, 0}};
            while (!stack.empty())
            {
                // Copied out of the stack before pop_back, which destroys the element; a reference
                // would dangle.
                const auto [object, depth] = stack.back();
                stack.pop_back();
                AddOutputLine(std::string(2 * depth, ' ') + object->GetName());
                // Pushed from last to first, because the stack hands back the latest entry first
                // and the first child has to be printed first.
                for (int i = object->GetChildCount() - 1; i >= 0; --i)
                    if (std::shared_ptr<IHierarchyObject> child = object->GetChild(i))
                        stack.emplace_back(std::move(child), depth + 1);
            }
        }
        else if (EqualsNoCase(command, "chcount"))
        {
            // Counts all descendants without the object itself: two children, one of them with
            // three of its own, give 5. The order of the walk does not matter here.
            long count = 0;
            std::vector<std::shared_ptr<IHierarchyObject>> stack{current};
            while (!stack.empty())
            {
                const std::shared_ptr<IHierarchyObject> object = stack.back();
                stack.pop_back();
                for (int i = 0; i < object->GetChildCount(); ++i)
                    if (std::shared_ptr<IHierarchyObject> child = object->GetChild(i))
                    {
                        ++count;
                        stack.push_back(std::move(child));
                    }
            }
            AddOutputLine(std::to_string(count));
        }
        else if (EqualsNoCase(command, "print"))
        {
            std::vector<std::string> lines;
            DescribeObject(*current, lines);
            for (const std::string& text : lines)
                AddOutputLine(text);
        }
        else if (EqualsNoCase(command, "exit"))
            SetActive(false);
        return;
    }
    // Reached with no words when the line holds only separators; it has been echoed, and words[0]
    // below must not be read.
    if (words.size() < 2)
        return;
    // Handled before the test for exactly two words, since "dump" takes two or three. A third word
    // other than "true" is accepted and still gives counts.
    if (EqualsNoCase(words[0], "dump"))
    {
        if (words.size() <= 3)
            DumpObjects(current, words[1], words.size() == 3 && EqualsNoCase(words[2], "true"));
        return;
    }
    if (words.size() != 2)
        return;
    if (EqualsNoCase(words[0], "cd"))
    {
        // Direct children come first, so a child's name wins over a path of the same text; among
        // children of equal names the first is taken.
        const int count = current->GetChildCount();
        for (int i = 0; i < count; ++i)
            if (const std::shared_ptr<IHierarchyObject> child = current->GetChild(i);
                child && EqualsNoCase(child->GetName(), words[1]))
            {
                m_currentObject = child;
                return;
            }
        // A path's first step may name the root in any letter case.
        std::shared_ptr<IHierarchyObject> found;
        if (const std::shared_ptr<IHierarchy> hierarchy = m_activeHierarchy.lock())
        {
            // Only CHierarchy offers the lookup with the extra flag; other hierarchies get the
            // plain one.
            if (const auto document = std::dynamic_pointer_cast<CHierarchy>(hierarchy))
                found = document->FindObjectByPath(words[1], true);
            else
                found = hierarchy->FindObjectByPath(words[1]);
        }
        // A name that is not found leaves the current object unchanged and prints nothing.
        if (found)
            m_currentObject = found;
    }
    else if (EqualsNoCase(words[0], "language"))
        ChangeLanguage(words[1]);
}

void CConsole::DumpObjects(const std::shared_ptr<IHierarchyObject>& current, const std::string& what, bool each)
{
    // The whole scene of the current object, depth first from its root.
    std::shared_ptr<IHierarchyObject> root = current;
    // Climbs to the topmost ancestor, so the dump covers the same tree wherever in it the console
    // stands.
    while (root && root->GetParent())
        root = root->GetParent();
    std::vector<std::shared_ptr<IHierarchyObject>> objects;
    std::vector<std::shared_ptr<IHierarchyObject>> stack{root};
    while (!stack.empty())
    {
        std::shared_ptr<IHierarchyObject> object = std::move(stack.back());
        stack.pop_back();
        // Children are pushed unchecked below, so empty entries are dropped here and the list
        // holds real objects only.
        if (!object)
            continue;
        // Last child first, so that the list ends up with the children in their own order.
        for (int i = object->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(object->GetChild(i));
        objects.push_back(std::move(object));
    }
    if (EqualsNoCase(what, "hierarchies"))
    {
        AddOutputLine("Hierarchy " + root->GetName() + ": " + std::to_string(objects.size()) + " objects");
        return;
    }
    // The three short words match in any letter case; any other word goes to the type lookup
    // exactly as typed.
    const std::string className = EqualsNoCase(what, "objects")      ? std::string("CHierarchyObject")
                                  : EqualsNoCase(what, "actions")    ? std::string("CActionLogic")
                                  : EqualsNoCase(what, "conditions") ? std::string("CCondition")
                                                                     : what;
    const std::shared_ptr<CClassTypeInfo> type = FindType(className);
    if (!type)
    {
        AddOutputLine("No class named " + className);
        return;
    }
    // Without "true" a count per class; with it every object.
    std::map<std::string, int> counts;
    int total = 0;
    for (const std::shared_ptr<IHierarchyObject>& object : objects)
    {
        const auto rtti = std::dynamic_pointer_cast<CHierarchyObject>(object);
        // Objects of derived classes pass as well. They are counted under their own class name, so
        // one dump can list several classes that add up to the total.
        if (!rtti || !rtti->IsKindOf(type))
            continue;
        ++total;
        if (each)
            AddOutputLine(rtti->GetFullName() + " [" + rtti->GetClassName() + "]");
        else
            ++counts[rtti->GetClassName()];
    }
    // With each object listed the map has stayed empty, and only the total follows.
    for (const auto& [name, count] : counts)
        AddOutputLine(name + ": " + std::to_string(count));
    AddOutputLine(std::to_string(total) + " objects of kind " + className);
}

void CConsole::ChangeLanguage(const std::string& code)
{
    // A typed word may hold dots (".."): as a language it would name folders
    // outside the language folders in the file map.
    if (!IsValidLanguageCode(code))
    {
        TARVO_LOG_ERROR(
            1,
            "The console cannot switch to the language \"%s\": codes are 1 to 16 letters, digits, "
            "'_' or '-'.",
            code.c_str());
        return;
    }
    CKelm* const core = CKelm::GetCurrent();
    if (core)
    {
        // The language is set first, so that the dictionaries and atlases reloaded after it are
        // looked up under the new language.
        if (const std::shared_ptr<IFileSystem> files = core->GetFileSystem())
            files->SetLanguage(code);
        if (const std::shared_ptr<ILocaleSystem> locale = core->GetLocaleSystem())
            locale->LoadDictionaries(std::string());
        if (const std::shared_ptr<IKelmAtlasManager> atlases = core->GetAtlasManager())
            atlases->LoadAtlases();
    }
    const std::shared_ptr<IHierarchyObject> current = m_currentObject.lock();
    const std::shared_ptr<IHierarchy> hierarchy = current ? current->GetHierarchy() : nullptr;
    // The order matters: unloading lets go of the scene's resources, the renderer then frees what
    // nobody refers to, and only then are they loaded again. Loading before the freeing could find
    // the old language's resources still there.
    if (hierarchy)
        hierarchy->UnloadResources();
    // The running core's renderer is preferred; without one, the renderer given to Initialize
    // serves while it is alive.
    std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr;
    if (!renderer)
        renderer = m_renderer.lock();
    if (renderer)
        renderer->FreeUnreferenced(true);
    if (hierarchy)
        hierarchy->LoadResources();
}

// ---- Drawing

void CConsole::Refresh()
{
    if (!m_drawables)
        return;
    // The two differ when SetActive(true) came before Initialize: the flag was stored but there
    // was nothing to show. This catches up and lays the drawables out.
    if (m_drawables->shown != m_active)
        SetActive(m_active);
    if (!m_active)
        return;
    if (const std::shared_ptr<IGfxRenderer> renderer = m_renderer.lock())
    {
        if (m_drawables->ownBackground)
            RestoreDefaultPicture(*renderer, *m_drawables->background, kBackgroundTexture, kBlackPixel);
        if (m_drawables->ownInputStrip)
            RestoreDefaultPicture(*renderer, *m_drawables->inputStrip, kInputStripTexture, kWhitePixel);
    }
    // Done before the prompt is built, so that after the current object has been destroyed the
    // prompt already shows the root's path, if the scene still lives.
    EnsureCurrentObject();
    m_drawables->prompt->SetText(GetPromptLine());
    // Display line i (0 at the top) shows the row 35 - i: the newest line in
    // view at the bottom.
    for (int i = 0; i < kVisibleLines; ++i)
    {
        IGfxText2D& text = *m_drawables->lines[size_t(i)];
        const int row = kVisibleLines - 1 - i;
        // Blank rows are written too; otherwise text from before "cls" or from an earlier scroll
        // position would stay on the screen.
        text.SetText(GetVisibleLineText(row));
        text.SetColor(GetVisibleLineColor(row));
    }
}
} // namespace Tarvo
