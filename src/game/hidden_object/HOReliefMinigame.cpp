#include "game/hidden_object/HOReliefMinigame.h"

#include "game/hidden_object/HiddenObjectClasses.h"
#include "gfx/GfxImage2D.h"
#include "core/Kelm.h"
#include "input/GestureEvents.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "kernel/Utilities.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "widgets/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Tarvo
{
namespace
{
const char* const kReliefImageFilter = "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image (*.kelmimage);;All "
                                       "image formats (*.dds *.jpg *.jpeg *.png)";
const char* const kReliefSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kPi = 3.14159265358979f;

float g_minSpeed = 200.0f;
float g_maxMoveTime = 1.5f;
int g_debugTick = 0;

// The all-zero transform draws nothing.
const matrix4 kHidden(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

matrix4 Translation(const vec2& at)
{
    matrix4 m;
    m.SetTranslation(vec3(at.x, at.y, 0.0f));
    return m;
}

float Length(const vec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A draw in [0, 1).
float ReliefDraw()
{
    return static_cast<float>(NextRandom() % 10000u) / 10000.0f;
}

std::shared_ptr<CHOReliefPiece> TakeAt(std::vector<std::shared_ptr<CHOReliefPiece>>& list, size_t index)
{
    std::shared_ptr<CHOReliefPiece> piece = list[index];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return piece;
}

} // namespace

bool ParseReliefArrangement(const std::string& text, int columns, int rows, std::vector<int>& keys)
{
    keys.clear();
    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    std::vector<bool> seen(count, false);
    size_t begin = 0;
    while (begin <= text.size())
    {
        const size_t end = std::min(text.find(':', begin), text.size());
        const std::string part = text.substr(begin, end - begin);
        // Each part is a decimal number, or a hexadecimal one after "0x"
        // (or "0X"), as an arrangement written by hand may give it.
        long value = -1;
        const bool hexadecimal = part.size() > 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X');
        if (hexadecimal)
        {
            int32_t read = 0;
            if (part.size() <= 10 && Util::ParseHex(part.c_str(), part.size(), read, true))
                value = read;
        }
        else if (!part.empty())
        {
            char* tail = nullptr;
            value = std::strtol(part.c_str(), &tail, 10);
            if (*tail != '\0')
                value = -1;
        }
        if (value < 0 || value > 0xFFFF)
            return false;
        const int column = static_cast<int>(value & 255);
        const int row = static_cast<int>(value >> 8);
        if (column >= columns || row >= rows)
            return false;
        const size_t cell = static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
        if (seen[cell])
            return false;
        seen[cell] = true;
        keys.push_back(static_cast<int>(value));
        begin = end + 1;
    }
    return keys.size() == count;
}

void SetReliefPieceArea(CHOReliefPiece& piece, const vec2& cell, const vec2& board, int space, int columns, int rows)
{
    piece.width = cell.x;
    piece.height = cell.y;
    if (!piece.image || columns < 1 || rows < 1)
        return;
    const float u = space != 0 && board.x > 0.0f ? static_cast<float>(space) * 0.5f / board.x : 0.0f;
    const float v = space != 0 && board.y > 0.0f ? static_cast<float>(space) * 0.5f / board.y : 0.0f;
    const float left = u + static_cast<float>(piece.column) / static_cast<float>(columns);
    const float right = static_cast<float>(piece.column + 1) / static_cast<float>(columns) - u;
    const float top = v + static_cast<float>(piece.row) / static_cast<float>(rows);
    const float bottom = static_cast<float>(piece.row + 1) / static_cast<float>(rows) - v;
    piece.image->SetTextureCoords(vec2(left, top), vec2(right, top), vec2(left, bottom), vec2(right, bottom));
    piece.image->SetSize(cell.x - static_cast<float>(space), cell.y - static_cast<float>(space));
}

std::shared_ptr<CHOReliefPiece> FindReliefPiece(const ReliefPieces& pieces, const vec2& cell, int column, int row,
                                                const std::shared_ptr<CHOReliefPiece>& excluded)
{
    if (cell.x <= 0.0f || cell.y <= 0.0f)
        return nullptr;
    for (const std::shared_ptr<CHOReliefPiece>& piece : pieces)
    {
        if (piece->IsMoving() || piece == excluded)
            continue;
        const vec2& at = piece->GetPosition();
        if (static_cast<int>(at.x / cell.x) == column && static_cast<int>(at.y / cell.y) == row)
            return piece;
    }
    return nullptr;
}

std::shared_ptr<CHOReliefPiece> FindReliefPieceAtPoint(const ReliefPieces& pieces, const vec2& cell,
                                                       const vec2& local,
                                                       const std::shared_ptr<CHOReliefPiece>& excluded)
{
    if (cell.x <= 0.0f || cell.y <= 0.0f || local.x < 0.0f || local.y < 0.0f)
        return nullptr;
    return FindReliefPiece(pieces, cell, static_cast<int>(local.x / cell.x), static_cast<int>(local.y / cell.y),
                           excluded);
}

std::string ReliefArrangementText(const ReliefPieces& pieces)
{
    std::string text;
    for (const std::shared_ptr<CHOReliefPiece>& piece : pieces)
    {
        if (!text.empty())
            text += ':';
        text += std::to_string(piece->GetCellKey());
    }
    return text;
}

void ShuffleReliefPieces(const ReliefPieces& pieces, bool atOnce)
{
    ReliefPieces list = pieces;
    while (list.size() >= 2)
    {
        const size_t n = list.size();
        const std::shared_ptr<CHOReliefPiece> a = TakeAt(list, static_cast<size_t>(ReliefDraw() * static_cast<float>(n - 1)));
        const std::shared_ptr<CHOReliefPiece> b = TakeAt(list, static_cast<size_t>(ReliefDraw() * static_cast<float>(n - 2)));
        const vec2 at = a->GetPosition();
        if (atOnce)
        {
            a->PlaceAt(b->GetPosition());
            b->PlaceAt(at);
        }
        else
        {
            a->GlideTo(b->GetPosition());
            b->GlideTo(at);
        }
    }
}

void MoveReliefImagesToTop(ReliefImages& list, const ReliefImages& images)
{
    for (const std::shared_ptr<IGfxImage2D>& image : images)
        if (image)
            list.erase(std::remove(list.begin(), list.end(), image), list.end());
    for (const std::shared_ptr<IGfxImage2D>& image : images)
        if (image)
            list.push_back(image);
}

void RenumberReliefImages(const ReliefImages& list)
{
    std::vector<uint32_t> numbers;
    numbers.reserve(list.size());
    for (const std::shared_ptr<IGfxImage2D>& image : list)
        numbers.push_back(image->GetDrawOrder());
    std::sort(numbers.begin(), numbers.end());
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->SetDrawOrder(numbers[i]);
}

SReliefDragPlace ReliefDragPlace(const vec2& local, const vec2& cell, int columns, int rows)
{
    SReliefDragPlace place;
    place.column = std::clamp(static_cast<int>(local.x / cell.x), 0, columns);
    place.row = std::clamp(static_cast<int>(local.y / cell.y), 0, rows);
    const float x = std::clamp(local.x, cell.x * 0.5f, cell.x * (static_cast<float>(columns) - 0.5f));
    const float y = std::clamp(local.y, cell.y * 0.5f, cell.y * (static_cast<float>(rows) - 0.5f));
    place.pieceAt = vec2(x - cell.x * 0.5f, y - cell.y * 0.5f);
    return place;
}

namespace
{
// A text field holding a file name, offered with the filter.
template <class C>
void AddFileField(const std::shared_ptr<CClassTypeInfo>& type, const char* name, std::string C::*member,
                  const char* filter)
{
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName), filter);
}

// The board's three events, declared on the settings object too.
void AddReliefEvents(const std::shared_ptr<CClassTypeInfo>& type)
{
    for (const char* event : {"OnSelect", "OnDeselect", "OnSwap"})
        AddHOEventField(type, event);
}
} // namespace

TARVO_IMPLEMENT_CLASS(CHOReliefMinigameConfig, 0)
TARVO_IMPLEMENT_CLASS(CHOReliefMinigame, 0)

// ---- Configuration

bool CHOReliefMinigameConfig::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHOReliefMinigameConfig;
    AddFileField(type, "Select Image", &C::m_selectImage, kReliefImageFilter);
    type->AddField(CreateClassField("", "Additive Select Image", &C::m_additiveSelectImage));
    type->AddField(CreateClassField("", "Piece Move Speed", &C::m_pieceMoveSpeed));
    type->AddField(CreateClassField("", "Max Move Time", &C::m_maxMoveTime));
    AddFileField(type, "Swap Sound", &C::m_swapSound, kReliefSoundFilter);
    type->AddField(CreateClassField("", "Select Color", &C::m_selectColor));
    type->AddField(CreateClassField("", "Debug Label", &C::m_debugLabel));
    AddReliefEvents(type);
    return true;
}

CHOReliefMinigameConfig::CHOReliefMinigameConfig() = default;
CHOReliefMinigameConfig::~CHOReliefMinigameConfig() = default;

// ---- Pieces

void CHOReliefPiece::SetMoveSettings(float speed, float maxTime)
{
    g_minSpeed = std::max(speed, 1.0f);
    g_maxMoveTime = std::max(maxTime, 0.1f);
}

float CHOReliefPiece::MinSpeed()
{
    return g_minSpeed;
}

float CHOReliefPiece::MaxMoveTime()
{
    return g_maxMoveTime;
}

void CHOReliefPiece::SetMoveLimits(float speed, float maxTime)
{
    m_minSpeed = std::max(speed, 1.0f);
    m_maxMoveTime = std::max(maxTime, 0.1f);
}

void CHOReliefPiece::PlaceAt(const vec2& point)
{
    m_position = point;
    m_target = point;
    m_moving = false;
    m_moveLength = 0.0f;
    m_speed = m_minSpeed;
    if (image)
        image->SetTransform(Translation(point));
}

void CHOReliefPiece::StartMove(const vec2& target)
{
    m_target = target;
    m_moving = true;
    m_moveLength = Length(target - m_position);
    m_speed = std::max(m_moveLength / m_maxMoveTime, m_minSpeed);
}

void CHOReliefPiece::GlideTo(const vec2& target)
{
    if (target.x != m_position.x || target.y != m_position.y)
        StartMove(target);
}

void CHOReliefPiece::SwapWith(const std::shared_ptr<CHOReliefPiece>& other)
{
    if (!other || other.get() == this || m_moving || other->m_moving)
        return;
    const vec2 mine = m_position;
    GlideTo(other->m_position);
    other->GlideTo(mine);
}

bool CHOReliefPiece::Update(float dt)
{
    if (!m_moving)
        return false;
    const vec2 d = m_target - m_position;
    const float step = m_speed * dt;
    const float remaining = Length(d);
    bool arrived = false;
    float scale = 1.0f;
    if (step >= remaining)
    {
        m_position = m_target;
        m_moving = false;
        arrived = true;
    }
    else
    {
        m_position = m_position + (step / remaining) * d;
        if (m_moveLength > 0.0f)
            scale = 1.0f + 0.25f * std::sin(kPi * (step + m_moveLength - remaining) / m_moveLength);
    }
    ApplyTransform(scale);
    return arrived;
}

void CHOReliefPiece::FinishMove()
{
    m_position = m_target;
    Update(0.0f);
}

void CHOReliefPiece::SetColor(const color& value)
{
    if (image)
        image->SetColor(value);
}

bool CHOReliefPiece::IsInPlace() const
{
    if (width <= 0.0f || height <= 0.0f)
        return true;
    return static_cast<int>(m_position.x / width) == column && static_cast<int>(m_position.y / height) == row;
}

int CHOReliefPiece::GetCellKey() const
{
    if (width <= 0.0f || height <= 0.0f)
        return 0;
    return (static_cast<int>(m_target.y / height) & 255) * 256 + (static_cast<int>(m_target.x / width) & 255);
}

void CHOReliefPiece::ApplyTransform(float scale)
{
    if (!image)
        return;
    // T(-w/2, -h/2) * S(scale) * T(position + (w/2, h/2)) for row vectors:
    // the piece scales about its centre.
    const float x = m_position.x + width * 0.5f - width * 0.5f * scale;
    const float y = m_position.y + height * 0.5f - height * 0.5f * scale;
    image->SetTransform(matrix4(scale, 0.0f, 0.0f, 0.0f, 0.0f, scale, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, x, y, 0.0f,
                                1.0f));
}

// ---- The board

bool CHOReliefMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHOReliefMinigame;
    AddFileField(type, "Relief Image", &C::m_reliefImage, kReliefImageFilter);
    type->AddField(CreateClassField("", "Horizontal Pieces", &C::m_columns));
    type->AddField(CreateClassField("", "Vertical Pieces", &C::m_rows));
    type->AddField(CreateClassField("", "Space", &C::m_space));
    type->AddField(CreateClassField("", "Randomize On Create", &C::m_randomizeOnCreate));
    // The solved state is the base's "Finished".
    ApplyFieldFlags(type->AddField(CreateClassField("", "Save String", &C::m_saveString)), kFieldReadOnly);
    AddReliefEvents(type);
    return true;
}

CHOReliefMinigame::CHOReliefMinigame() = default;
CHOReliefMinigame::~CHOReliefMinigame() = default;

std::shared_ptr<CHOReliefMinigameConfig> CHOReliefMinigame::GetReliefConfig()
{
    if (auto config = std::dynamic_pointer_cast<CHOReliefMinigameConfig>(GetConfig()))
        return config;
    if (!m_defaultConfig)
        m_defaultConfig = std::make_shared<CHOReliefMinigameConfig>();
    return m_defaultConfig;
}

vec2 CHOReliefMinigame::CellSize() const
{
    if (m_columns < 1 || m_rows < 1)
        return vec2(0.0f, 0.0f);
    return vec2(GetWidth() / static_cast<float>(m_columns), GetHeight() / static_cast<float>(m_rows));
}

vec2 CHOReliefMinigame::HomePosition(const CHOReliefPiece& piece) const
{
    const vec2 cell = CellSize();
    const float half = static_cast<float>(m_space) * 0.5f;
    return vec2(half + static_cast<float>(piece.column) * cell.x, half + static_cast<float>(piece.row) * cell.y);
}

vec2 CHOReliefMinigame::ToLocal(const vec2& global) const
{
    vec2 local;
    GlobalToLocal(local, global, true);
    return local;
}

bool CHOReliefMinigame::IsPlayable() const
{
    return !IsFinishedBoard() && IsMinigameActive() && !m_assembling;
}

void CHOReliefMinigame::SetPieceImageArea(CHOReliefPiece& piece, const vec2& cell)
{
    SetReliefPieceArea(piece, cell, vec2(GetWidth(), GetHeight()), m_space, m_columns, m_rows);
}

void CHOReliefMinigame::CreatePieces()
{
    if (IsFinishedBoard() || !m_pieces.empty() || m_columns < 1 || m_rows < 1)
        return;
    const vec2 cell = CellSize();
    if (m_selectionFrame)
        m_selectionFrame->SetSize(cell.x, cell.y);
    const std::shared_ptr<CHOReliefMinigameConfig> config = GetReliefConfig();
    CHOReliefPiece::SetMoveSettings(config->m_pieceMoveSpeed, config->m_maxMoveTime);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
        {
            auto piece = std::make_shared<CHOReliefPiece>();
            piece->column = c;
            piece->row = r;
            piece->image = AddImage2D();
            if (piece->image)
            {
                piece->image->SetTextureName(m_reliefImage);
                piece->image->SetColor(GetGlobalColor());
                piece->image->SetVisible(IsVisible());
            }
            SetPieceImageArea(*piece, cell);
            piece->PlaceAt(HomePosition(*piece));
            m_pieces.push_back(piece);
            if (piece->image)
                m_images.push_back(piece->image);
        }
}

void CHOReliefMinigame::DestroyPieces()
{
    m_play.Forget();
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        if (piece->image)
        {
            RemoveImage2D(piece->image);
            m_images.erase(std::remove(m_images.begin(), m_images.end(), piece->image), m_images.end());
        }
    m_pieces.clear();
}

void CHOReliefMinigame::LayoutPieces()
{
    if (m_pieces.empty() || m_columns < 1 || m_rows < 1)
        return;
    const vec2 cell = CellSize();
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
    {
        SetPieceImageArea(*piece, cell);
        piece->PlaceAt(HomePosition(*piece));
    }
}

void CHOReliefMinigame::ApplyReliefImage()
{
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        if (piece->image)
            piece->image->SetTextureName(m_reliefImage);
}

void CHOReliefMinigame::ApplySelectImage()
{
    if (m_selectionFrame)
        m_selectionFrame->SetTextureName(GetReliefConfig()->m_selectImage);
}

void CHOReliefMinigame::ShufflePieces()
{
    ShuffleReliefPieces(m_pieces, m_randomizeOnCreate);
    SaveArrangement();
}

bool CHOReliefMinigame::IsPuzzleSolved() const
{
    return std::all_of(m_pieces.begin(), m_pieces.end(),
                       [](const std::shared_ptr<CHOReliefPiece>& piece) { return piece->IsInPlace(); });
}

void CHOReliefMinigame::OnPuzzleSolved()
{
    m_solved = true;
    SaveArrangement();
    if (m_play.GetSelection())
        m_play.GetSelection()->SetColor(kWhite);
    WinMinigame();
}

void CHOReliefMinigame::AutoSolve()
{
    if (IsFinishedBoard())
        return;
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        piece->StartMove(HomePosition(*piece));
    if (m_play.GetSelection())
        m_play.GetSelection()->SetColor(kWhite);
    m_assembling = true;
}

std::shared_ptr<CHOReliefPiece> CHOReliefMinigame::FindPieceAt(int column, int row,
                                                               const std::shared_ptr<CHOReliefPiece>& exclude) const
{
    return FindReliefPiece(m_pieces, CellSize(), column, row, exclude);
}

void CHOReliefMinigame::SaveArrangement()
{
    m_saveString = ReliefArrangementText(m_pieces);
}

bool CHOReliefMinigame::LoadArrangement()
{
    if (m_pieces.empty() || m_saveString.empty())
        return false;
    std::vector<int> keys;
    if (!ParseReliefArrangement(m_saveString, m_columns, m_rows, keys) || keys.size() != m_pieces.size())
    {
        TARVO_LOG_WARNING(1, "Relief '%s': \"Save String\" '%s' does not name each of its %zu cells once; the pieces are shuffled",
                          GetName().c_str(), m_saveString.c_str(), m_pieces.size());
        return false;
    }
    const vec2 cell = CellSize();
    const float half = static_cast<float>(m_space) * 0.5f;
    for (size_t i = 0; i < m_pieces.size(); ++i)
        m_pieces[i]->PlaceAt(vec2(half + static_cast<float>(keys[i] & 255) * cell.x,
                                  half + static_cast<float>(keys[i] >> 8) * cell.y));
    return true;
}

bool CHOReliefMinigame::DoStartMinigame()
{
    if (m_columns < 1 || m_rows < 1)
    {
        TARVO_LOG_ERROR(1, "Relief '%s' has %d x %d pieces; it does not start", GetName().c_str(), m_columns, m_rows);
        return false;
    }
    if (!IsMinigameActive() && !m_randomizeOnCreate && !m_arranged)
    {
        ShufflePieces();
        m_arranged = true;
    }
    return true;
}

bool CHOReliefMinigame::IsBusy() const
{
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        if (piece->IsMoving())
            return true;
    return CHoMinigameBase::IsBusy();
}

bool CHOReliefMinigame::LandPieces()
{
    const bool moving = std::any_of(m_pieces.begin(), m_pieces.end(),
                                    [](const std::shared_ptr<CHOReliefPiece>& piece) { return piece->IsMoving(); });
    if (!moving)
        return false;
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        piece->FinishMove();
    SaveArrangement();
    return true;
}

void CHOReliefMinigame::FastForward()
{
    CHoMinigameBase::FastForward();
    LandPieces();
}

vec2 CHOReliefMinigame::CellCentre(int column, int row) const
{
    const vec2 cell = CellSize();
    vec2 global;
    LocalToGlobal(global,
                  vec2((static_cast<float>(column) + 0.5f) * cell.x, (static_cast<float>(row) + 0.5f) * cell.y), true);
    return global;
}

bool CHOReliefMinigame::PlayFastForwardMoves()
{
    if (!IsMinigameActive() || IsFinishedBoard())
        return false;
    const vec2 cell = CellSize();
    if (cell.x <= 0.0f || cell.y <= 0.0f)
        return false;
    LandPieces();
    // A piece the player had chosen is put down first.
    if (const std::shared_ptr<CHOReliefPiece> selected = m_play.GetSelection())
        Click(ClickLeft, CellCentre(static_cast<int>(selected->GetPosition().x / cell.x),
                                    static_cast<int>(selected->GetPosition().y / cell.y)));
    // Each exchange puts the tapped piece into its own cell for good, so one
    // pass solves the board.
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
    {
        if (piece->IsInPlace() || !IsPlayable())
            continue;
        Click(ClickLeft, CellCentre(static_cast<int>(piece->GetPosition().x / cell.x),
                                    static_cast<int>(piece->GetPosition().y / cell.y)));
        Click(ClickLeft, CellCentre(piece->column, piece->row));
        LandPieces();
    }
    LandPieces();
    if (!m_solved && IsPuzzleSolved())
        OnPuzzleSolved();
    return m_solved;
}

void CHOReliefMinigame::Update(float timeStep)
{
    CHoMinigameBase::Update(timeStep);
    if (!IsMinigameActive() || IsFinishedBoard())
        return;
    const std::shared_ptr<CHOReliefMinigameConfig> config = GetReliefConfig();
    if (const std::shared_ptr<CLabel> label = config->m_debugLabel.lock())
    {
        char text[32];
        std::snprintf(text, sizeof text, "Tick %d", ++g_debugTick);
        label->SetText(text);
    }
    bool moving = false;
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
    {
        piece->Update(timeStep);
        moving = moving || piece->IsMoving();
    }
    // Pieces setting off from their own cells (the start's shuffle) are no win.
    if (!moving && IsPuzzleSolved())
        OnPuzzleSolved();
}

void CHOReliefMinigame::OnLoad()
{
    CHoMinigameBase::OnLoad();
    const std::shared_ptr<CHOReliefMinigameConfig> config = GetReliefConfig();
    if (!m_selectionFrame && !config->m_selectImage.empty())
        m_selectionFrame = AddImage2D();
    if (m_selectionFrame)
    {
        m_selectionFrame->SetTextureName(config->m_selectImage);
        m_selectionFrame->SetBlendMode(config->m_additiveSelectImage ? AlphaBlend::Additive : AlphaBlend::Transparent);
        m_selectionFrame->SetColor(GetGlobalColor());
        m_selectionFrame->SetSize(100.0f, 100.0f);
        m_selectionFrame->SetVisible(IsVisible());
        m_selectionFrame->SetTransform(kHidden);
    }
    CreatePieces();
    if (LoadArrangement())
        m_arranged = true;
    else if (m_randomizeOnCreate || !m_saveString.empty())
    {
        // A stored text that does not fit is replaced by a fresh arrangement at once.
        const bool randomize = m_randomizeOnCreate;
        m_randomizeOnCreate = true;
        ShufflePieces();
        m_randomizeOnCreate = randomize;
        m_arranged = !m_pieces.empty();
    }
}

void CHOReliefMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHoMinigameBase::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    if (name == "Width" || name == "Height" || name == "Space")
        LayoutPieces();
    else if (name == "Relief Image")
        ApplyReliefImage();
    else if (name == "Horizontal Pieces" || name == "Vertical Pieces")
    {
        DestroyPieces();
        CreatePieces();
    }
}

void CHOReliefMinigame::ApplyDrawOrder(bool changed)
{
    CHoMinigameBase::ApplyDrawOrder(changed);
    // The base numbered the drawables in creation order; the drawing list
    // takes the same numbers in its own order, the last on top.
    RenumberReliefImages(m_images);
}

void CHOReliefMinigame::PlaySwapSound()
{
    const std::string& sound = GetReliefConfig()->m_swapSound;
    if (!sound.empty())
        PlaySound(sound);
}

color CHOReliefMinigame::GetReliefSelectColor()
{
    return GetReliefConfig()->m_selectColor;
}

void CHOReliefMinigame::OnReliefArranged(bool byTap)
{
    SaveArrangement();
    if (byTap)
        NotifyMinigameMove(0);
}

void CHOReliefMinigame::Click(int kind, const vec2& position)
{
    CHoMinigameBase::Click(kind, position);
    if (kind == ClickLeft || kind == ClickTouch)
        m_play.Tap(position);
}

void CHOReliefMinigame::DragStart(SDragGestureEventInfo* info)
{
    if (info)
        info->drawPriority = GetDrawPriority();
    CHoMinigameBase::DragStart(info);
    m_play.DragStart(info);
}

void CHOReliefMinigame::DragUpdate(SDragGestureEventInfo* info)
{
    m_play.DragUpdate(info);
}

void CHOReliefMinigame::DragEnd(SDragGestureEventInfo* info)
{
    m_play.DragEnd(info);
}

void CHOReliefMinigame::DragCancel(SDragGestureEventInfo* info)
{
    DragEnd(info);
}

void CHOReliefMinigame::GetExpectedGestures(std::set<int>& kinds)
{
    if (!IsPlayable())
        return;
    kinds.insert(EGestureType::Drag);
    kinds.insert(EGestureType::Tap);
}

void RegisterHOReliefClasses()
{
    CHOReliefMinigameConfig::GetStaticTypeInfo();
    CHOReliefMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
