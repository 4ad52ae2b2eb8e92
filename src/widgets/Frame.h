#pragma once
// CFrame: a nine-part frame. Four corner images keep their size, four edge
// images stretch between them (reaching 2 pixels under each corner) and an
// optional background is inset by "Margin"; every piece is an image drawable
// that exists while its texture name is set. CFrameDecorator pins another 2D
// object to a corner of the nearest frame above it, or to a point along an
// edge at a distance or a percentage of the edge (widgets/WidgetGeometry.h).
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Widget.h"
#include "widgets/WidgetGeometry.h"

#include <array>
#include <memory>
#include <string>

namespace Tarvo
{
class CFrameDecorator;
class IGfxImage2D;

class CFrame : public CWidget
{
    TARVO_DECLARE_CLASS(CFrame, CWidget)

public:
    CFrame();
    ~CFrame() override;

    virtual bool ApplyCreationDefaults();
    void UpdatePiece(int piece, bool fitSize);
    void UpdatePieces();
    void UpdateBackground();
    void FitToObject(const std::shared_ptr<CHierarchyObject2D>& object);
    bool FitToSize(float width, float height);
    void Layout();
    void ApplyDecorators();
    void ApplyDecorator(const std::shared_ptr<CFrameDecorator>& decorator);

    const std::shared_ptr<IGfxImage2D>& GetPieceImage(int piece) const { return m_pieceImages[size_t(piece)]; }
    const std::shared_ptr<IGfxImage2D>& GetBackgroundImage() const { return m_background; }
    const vec2& GetPieceSize(int piece) const { return m_pieces[size_t(piece)].size; }

    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void ApplyDrawOrder(bool changed) override;
    void UpdateHelpers() override;

    // A piece's texture and size (the fields "<piece> Texture", "<piece> Size").
    struct SPiece
    {
        std::string texture;
        vec2 size;
    };

private:
    // A piece by index (the record the piece's fields reach).
    SPiece& Piece(int piece) { return m_pieces[size_t(piece)]; }

    std::string m_backgroundTexture;
    vec2 m_margin;
    std::array<SPiece, kFramePieceCount> m_pieces{};
    // The records of the pieces, one member each, as the reflected fields reach them.
    SPiece* m_piece0 = &m_pieces[0];
    SPiece* m_piece1 = &m_pieces[1];
    SPiece* m_piece2 = &m_pieces[2];
    SPiece* m_piece3 = &m_pieces[3];
    SPiece* m_piece4 = &m_pieces[4];
    SPiece* m_piece5 = &m_pieces[5];
    SPiece* m_piece6 = &m_pieces[6];
    SPiece* m_piece7 = &m_pieces[7];
    std::shared_ptr<IGfxImage2D> m_background;
    std::array<std::shared_ptr<IGfxImage2D>, kFramePieceCount> m_pieceImages;
};

class CFrameDecorator : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CFrameDecorator, CHierarchyObject)

public:
    // Places the target against the frame; nothing without either.
    void ApplyToFrame(const std::shared_ptr<CHierarchyObject2D>& frame);
    // The nearest frame above applies this decorator.
    void Reposition();
    void SetTarget(const std::shared_ptr<CHierarchyObject2D>& target);
    void SetPositioning(int positioning, float offset);

    void OnCreate(bool loading) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    reference_ptr<CHierarchyObject2D> m_target;
    int m_positioning = 0x31;
    float m_offset = 0.0f;
};

void RegisterFrameClasses();
} // namespace Tarvo
