/*
 * Keeps a tile kind's textures and flags and hands the textures out in rotation through a cursor
 * that belongs to the type object, so all callers of GetNextTexture share one sequence. The rest
 * is an editor tool driven by a property: OnPropertyChange sees the request flag go up, lowers it
 * and calls GenerateHitmap. That method picks a base picture, decodes it, writes the hit map and
 * only then stores its name in the "Hitmap file" field. A step that fails ends the run and leaves
 * the field as it was.
 */
#include "minigames/mahjong/MahjongPieceType.h"

#include "core/Kelm.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "objects/HitmapImage.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "resources/ImageDecoders.h"
#include "values/TextUtils.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMahjongPieceType, 0)

namespace
{
// Group and name are used both to register the field and to find its property in OnPropertyChange,
// so the two places must keep the same strings.
constexpr const char* kMahjongHitmapGroup = "Hitmap Generation";
constexpr const char* kMahjongGenerateHitmap = "Generate hitmap";
// A run of file-name characters, then the extension in capitals.
constexpr const char* kMahjongPngBase = R"([^\\/:\*\?"<>\|]+[.]PNG)";
constexpr const char* kMahjongDdsBase = R"([^\\/:\*\?"<>\|]+[.]DDS)";

// The pattern occurs somewhere in the name.
bool MahjongNameHas(IKelm& core, const char* pattern, const std::string& name)
{
    return !core.RegexFindAll(pattern, name).empty();
}
} // namespace

bool CMahjongPieceType::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMahjongPieceType;
    AddImageFileField(type, CreateClassVectorField("", "Textures", &C::m_textures));
    type->AddField(CreateClassField("", "HO item", &C::m_hoItem));
    type->AddField(CreateClassField("", "Special final item", &C::m_specialFinal));
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Hitmap file", &C::m_hitmapFile)), kFieldFileName),
        "Provide a filename of a hitmap file.");
    SetFieldDescription(type->AddField(CreateClassField(kMahjongHitmapGroup, kMahjongGenerateHitmap, &C::m_generateHitmap)),
                        "When this flag is selected, a hitmap will be generated.");
    SetFieldDescription(
        ApplyFieldFlags(SetFieldIntOption(type->AddField(CreateClassField(kMahjongHitmapGroup, "Generation quality",
                                                                          &C::m_generationQuality)),
                                          0),
                        0x40),
        "Select the desired hitmap generation quality from the drop-down list.");
    SetFieldDescription(ApplyFieldFlags(type->AddField(CreateClassField(kMahjongHitmapGroup, "Hitmap generation base",
                                                                        &C::m_hitmapBase)),
                                        kFieldFileName),
                        "An image file name to use as a base for hitmap generation.");
    return true;
}

CMahjongPieceType::CMahjongPieceType() = default;
CMahjongPieceType::~CMahjongPieceType() = default;

const std::string& CMahjongPieceType::GetTexture(unsigned index) const
{
    // Allocated once and never freed, so the reference returned for a bad index stays valid even
    // while other statics are being destroyed at exit.
    static const std::string* const none = new std::string;
    return index < m_textures.size() ? m_textures[index] : *none;
}

// Returns a reference into m_textures, which holds only until SetTextures replaces the list. With
// three textures and the cursor at 2 the third is returned and the cursor becomes (2 + 1) % 3 = 0.
const std::string& CMahjongPieceType::GetNextTexture()
{
    if (m_textures.empty())
        return GetTexture(0);
    // SetTextures leaves the cursor alone, so after a switch to a shorter list it may point past
    // the end; the round then starts again at the first texture.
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

void CMahjongPieceType::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject::OnPropertyChange(field);
    if (!field || field->GetName() != kMahjongGenerateHitmap)
        return;
    // The value is read through the property and must be true. Lowering the flag is a change too,
    // and if it is reported here again, the false value ends that call before a second hit map is
    // made.
    const std::shared_ptr<IProperty> flag = FindProperty(kMahjongGenerateHitmap, kMahjongHitmapGroup);
    bool requested = false;
    if (!flag || !flag->GetValue(requested) || !requested)
        return;
    // A one-shot request: the flag is down again before anything is written.
    flag->SetValue(false);
    m_generateHitmap = false;
    GenerateHitmap();
}

void CMahjongPieceType::GenerateHitmap()
{
    // An explicit base wins over the first texture. With neither set, GetTexture(0) gives an empty
    // name and nothing is done or logged.
    const std::string base = !m_hitmapBase.empty() ? m_hitmapBase : GetTexture(0);
    if (base.empty())
        return;
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IFileSystem> files = core ? core->GetFileSystem() : nullptr;
    // PNG is tested first and excludes DDS, so at most one of the two is true. Without a core both
    // stay false, which leads to the warning below.
    const bool png = core && MahjongNameHas(*core, kMahjongPngBase, base);
    const bool dds = core && !png && MahjongNameHas(*core, kMahjongDdsBase, base);
    // The game's files are known by their bare names: a name with a folder
    // that the file system does not know as such is looked up by its last part.
    std::string readName = base;
    if (files && !files->FileExists(readName) && files->FileExists(Util::GetFileName(base)))
        readName = Util::GetFileName(base);
    // A stream exists only if the core, the file system, a known extension and the file itself
    // were all there. The code after the check relies on this when it uses core and files without
    // testing them again.
    const std::shared_ptr<IStreamReader> stream =
        (png || dds) && files && files->FileExists(readName) ? files->ReadStreamEx(readName, true) : nullptr;
    if (!stream)
    {
        // This is also the message for a file that does not exist, not just for an unknown
        // extension.
        TARVO_LOG_WARNING(3, "%s %s", "Hitmap base file not supported:", base.c_str());
        return;
    }
    const std::shared_ptr<SImageData> picture = png ? PNG::Load(stream) : DDS::Load(stream);
    if (!picture)
        return;
    const CHitmapImage hitmap(picture, m_generationQuality == 0 ? 2 : 1);
    if (!hitmap.IsLoaded())
        return;
    // The name is built from the base as it was entered, folder included, while readName is what
    // was really opened: "A.PNG" gives "A_hitmap.bmp".
    const std::string hitmapName = core->RegexReplace(png ? "[.]PNG" : "[.]DDS", base, "_hitmap.bmp");
    // The field is set only after the write succeeded, so a failed run never points it at a file
    // that was not made.
    if (!WriteHitmapBeside(hitmap, *files, hitmapName, readName))
        return;
    if (const std::shared_ptr<IProperty> file = FindProperty("Hitmap file", ""))
        file->SetValue(hitmapName);
}
} // namespace Tarvo
