#include "minigames/mahjong/MahjongPieceType.h"

#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMahjongPieceType, 0)

bool CMahjongPieceType::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMahjongPieceType;
    AddImageFileField(type, CreateClassVectorField("", "Textures", &C::m_textures));
    type->AddField(CreateClassField("", "HO item", &C::m_hoItem));
    type->AddField(CreateClassField("", "Special final item", &C::m_specialFinal));
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Hitmap file", &C::m_hitmapFile)), kFieldFileName),
        "Provide a filename of a hitmap file.");
    return true;
}

CMahjongPieceType::CMahjongPieceType() = default;
CMahjongPieceType::~CMahjongPieceType() = default;

const std::string& CMahjongPieceType::GetTexture(unsigned index) const
{
    static const std::string* const none = new std::string;
    return index < m_textures.size() ? m_textures[index] : *none;
}

const std::string& CMahjongPieceType::GetNextTexture()
{
    if (m_textures.empty())
        return GetTexture(0);
    if (m_cursor >= m_textures.size())
        m_cursor = 0;
    const std::string& texture = m_textures[m_cursor];
    m_cursor = (m_cursor + 1) % unsigned(m_textures.size());
    return texture;
}

bool CMahjongPieceType::FindTexture(const std::string& name) const
{
    for (const std::string& texture : m_textures)
        if (texture == name)
            return true;
    return false;
}
} // namespace Tarvo
