/*
 * Turns taps and drags into selections, swaps and glides on a board reached only through
 * IReliefBoard. Each gesture is converted to board coordinates and matched to a resting piece by
 * cell; the pieces then move themselves while the board is told to reorder, play sounds, fire
 * events and store the result. Taps and drags share one selection, so a drag's start clears what a
 * tap selected. The arrangement is reported last, after the glides have their targets.
 */
#include "game/hidden_object/ReliefPlay.h"

#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "gfx/GfxImage2D.h"
#include "input/GestureEvents.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
const color kReliefPlayWhite{1.0f, 1.0f, 1.0f, 1.0f};
// The all-zero transform draws nothing.
const matrix4 kReliefPlayHidden(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, 0.0f);

vec2 ReliefDragPoint(const SDragGestureEventInfo& info)
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IPortingManager> porting = kelm != nullptr ? kelm->GetPortingManager() : nullptr;
    return porting ? info.position + porting->GetDragOffset() : info.position;
}
} // namespace

void CReliefPlay::HideMarker()
{
    if (const std::shared_ptr<IGfxImage2D> marker = m_board.GetReliefMarker())
        marker->SetTransform(kReliefPlayHidden);
}

void CReliefPlay::Deselect(const char* event)
{
    if (m_selection)
        m_selection->SetColor(kReliefPlayWhite);
    m_selection.reset();
    HideMarker();
    if (event)
        m_board.FireReliefEvent(event);
}

void CReliefPlay::BringToTop(const ReliefImages& images)
{
    MoveReliefImagesToTop(m_board.GetReliefDrawList(), images);
    m_board.ApplyReliefDrawOrder();
}

void CReliefPlay::Tap(const vec2& global)
{
    if (!m_board.IsReliefPlayable())
        return;
    // The search leaves out gliding pieces, so a tap during a swap cannot catch one in flight.
    const std::shared_ptr<CHOReliefPiece> piece = FindReliefPieceAtPoint(
        m_board.GetReliefPieces(), m_board.GetReliefCellSize(), m_board.ReliefToLocal(global), nullptr);
    if (!piece)
        return;
    if (piece == m_selection)
    {
        Deselect("OnDeselect");
        return;
    }
    if (const std::shared_ptr<CHOReliefPiece> selected = m_selection)
    {
        piece->SwapWith(selected);
        m_board.PlayReliefSwapSound();
        // The last image lies on top, so the tapped piece passes over the one selected first.
        BringToTop({selected->image, piece->image});
        Deselect("OnSwap");
        m_board.OnReliefArranged(true);
        return;
    }
    Select(piece);
    m_board.FireReliefEvent("OnSelect");
}

void CReliefPlay::Select(const std::shared_ptr<CHOReliefPiece>& piece)
{
    if (!piece)
        return;
    // The colour of an earlier selection is not restored here, so it must be let go first. Tap
    // gets this far only with nothing selected.
    m_selection = piece;
    if (const std::shared_ptr<IGfxImage2D> marker = m_board.GetReliefMarker())
    {
        marker->SetTransform(TranslationMatrix(piece->GetPosition().x, piece->GetPosition().y));
        ReliefImages& list = m_board.GetReliefDrawList();
        // The marker is taken out before the search because erasing would invalidate the found
        // position. With the list A, M, B, C, where M is the marker, selecting B gives A, B, M, C.
        // A piece whose image is not listed puts the marker at the end.
        list.erase(std::remove(list.begin(), list.end(), marker), list.end());
        const auto at = std::find(list.begin(), list.end(), piece->image);
        list.insert(at == list.end() ? at : at + 1, marker);
        m_board.ApplyReliefDrawOrder();
    }
    piece->SetColor(m_board.GetReliefSelectColor());
}

void CReliefPlay::DragStart(const SDragGestureEventInfo* info)
{
    // Runs before the checks, so the earlier selection goes even when no new drag begins.
    Deselect(nullptr);
    if (!info || !m_board.IsReliefPlayable())
        return;
    const std::shared_ptr<CHOReliefPiece> piece = FindReliefPieceAtPoint(
        m_board.GetReliefPieces(), m_board.GetReliefCellSize(), m_board.ReliefToLocal(info->position), nullptr);
    if (!piece)
        return;
    m_dragStart = piece->GetPosition();
    m_selection = piece;
    // The marker comes first and so lies under the dragged piece but above the others.
    BringToTop({m_board.GetReliefMarker(), piece->image});
    piece->SetColor(m_board.GetReliefSelectColor());
    m_board.FireReliefEvent("OnSelect");
}

void CReliefPlay::DragUpdate(const SDragGestureEventInfo* info)
{
    if (!info || !m_selection || !m_board.IsReliefPlayable())
        return;
    const vec2 cell = m_board.GetReliefCellSize();
    if (cell.x <= 0.0f || cell.y <= 0.0f)
        return;
    const int columns = m_board.GetReliefColumns();
    const int rows = m_board.GetReliefRows();
    const SReliefDragPlace place = ReliefDragPlace(m_board.ReliefToLocal(ReliefDragPoint(*info)), cell, columns, rows);
    m_selection->PlaceAt(place.pieceAt);
    // A column or row equal to the grid's count means the pointer is past the right or bottom
    // edge, and the marker hides. Past the left or top edge the index is held at 0, so the marker
    // stays on the first cell.
    if (const std::shared_ptr<IGfxImage2D> marker = m_board.GetReliefMarker())
        marker->SetTransform(place.column < columns && place.row < rows
                                 ? TranslationMatrix(static_cast<float>(place.column) * cell.x,
                                                     static_cast<float>(place.row) * cell.y)
                                 : kReliefPlayHidden);
}

void CReliefPlay::DragEnd(const SDragGestureEventInfo* info)
{
    if (!info || !m_selection || !m_board.IsReliefPlayable())
        return;
    const std::shared_ptr<CHOReliefPiece> selected = m_selection;
    // The dragged piece is excluded because it rests under the pointer and could be found as its
    // own partner.
    const std::shared_ptr<CHOReliefPiece> found =
        FindReliefPieceAtPoint(m_board.GetReliefPieces(), m_board.GetReliefCellSize(),
                               m_board.ReliefToLocal(ReliefDragPoint(*info)), selected);
    if (found)
    {
        selected->SwapWith(found);
        // SwapWith aims the other piece at the spot where the dragged one was let go, so its
        // target is replaced with the drag's start. This also covers a piece dropped exactly on
        // the other, where SwapWith starts no glide.
        found->GlideTo(m_dragStart);
        m_board.PlayReliefSwapSound();
    }
    else
        selected->GlideTo(m_dragStart);
    BringToTop({selected->image, found ? found->image : nullptr});
    Deselect(found ? "OnSwap" : "OnDeselect");
    m_board.OnReliefArranged(false);
}
} // namespace Tarvo
