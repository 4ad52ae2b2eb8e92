#pragma once
// CMahjongPieceType: one kind of mahjong tile, placed below the board by
// content. Its "Textures" are what the pieces of a pair of this kind show,
// handed out in turn (A, B, C, A, ...; the cursor starts at 0 for every
// loaded type and is not saved); two pieces match when one type holds both
// textures. "HO item" makes its pairs stand for items of the surrounding
// hidden-object scene; "Special final item" makes it the locked pair dealt
// last. "Hitmap file" is given to the pieces dealt with the type.
//
// An editor tool: switching "Generate hitmap" on (it reads false again at
// once) turns "Hitmap generation base", or else the first texture, into a
// one-bit hit map "<name>_hitmap.bmp" beside the picture and puts that name
// in "Hitmap file". Only names with ".PNG" or ".DDS" in capitals are taken;
// another one logs "Hitmap base file not supported: <name>". "Generation
// quality" 0 halves the picture's size, any other value keeps it.
//
// Main thread only.
#include "scene/HierarchyObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo
{
class CMahjongPieceType : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CMahjongPieceType, CHierarchyObject)

public:
    CMahjongPieceType();
    ~CMahjongPieceType() override;

    bool IsHOItem() const { return m_hoItem; }
    bool IsSpecialFinalItem() const { return m_specialFinal; }
    const std::string& GetHitmapFile() const { return m_hitmapFile; }
    unsigned GetTextureCount() const { return unsigned(m_textures.size()); }
    // The texture at the index; an empty name past the end.
    const std::string& GetTexture(unsigned index) const;
    // The texture at the cursor, which then moves on (wrapping); an empty
    // name for a type without textures.
    const std::string& GetNextTexture();
    // An entry of "Textures" is exactly the name.
    bool FindTexture(const std::string& name) const;

    void SetTextures(std::vector<std::string> textures) { m_textures = std::move(textures); }
    void SetHOItem(bool on) { m_hoItem = on; }
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void SetSpecialFinalItem(bool on) { m_specialFinal = on; }

private:
    bool m_hoItem = false;
    bool m_specialFinal = false;
    std::vector<std::string> m_textures;
    unsigned m_cursor = 0;
    std::string m_hitmapFile;
    bool m_generateHitmap = false;
    int32_t m_generationQuality = 0;
    std::string m_hitmapBase;

    void GenerateHitmap();
};
} // namespace Tarvo
