/*
 * Writes a particle effect's object hierarchy to a stream or file and builds it again from there.
 * The layout is a four-byte XML size, the XML of the objects, then, when the root's mode is 1, one
 * curve section per emitter or particle object below the root. The sections carry no object names,
 * so saving and loading must both walk the tree through CollectParticleObjects and meet the
 * objects in the same order. Save and Load only open the file and leave the format to SaveToStream
 * and LoadFromStream.
 */
#include "effects/ParticleEffectFiles.h"

#include "core/Kelm.h"
#include "values/TextUtils.h"
#include "effects/Curve.h"
#include "effects/ParticleClasses.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"

#include <cstdint>

namespace Tarvo::ParticleEffectFiles
{
namespace
{
constexpr const char* kModeProperty = "Particle effect mode";
constexpr const char* kUseCurveProperty = "Use Curve";
// Curves per parameter a stored effect may hold (a parameter has at most four components).
constexpr int32_t kMaxCurvesPerParameter = 64;
// Bytes every stored parameter needs at least: its name's count and its curve count.
constexpr uint64_t kMinParameterBytes = 8;

// The system class is ruled out by its full name because "CParticleSystem" also contains
// "CParticle". The choice decides which objects own a section in the stored data, so a change here
// shifts every later section of files already written.
bool IsCurveObjectClass(const std::string& className)
{
    return className != "CParticleSystem" &&
           (className.find("CEmitter") != std::string::npos || className.find("CParticle") != std::string::npos);
}

// The curve-parameter operations of a curve object: an object whose class name
// names an emitter answers as an emitter, every other one as a particle
// object. An object that is neither answers with no parameters and takes no curves.
class CCurveObject
{
public:
    explicit CCurveObject(const std::shared_ptr<IHierarchyObject>& object)
    {
        // Only one of the two pointers is ever set. If the cast fails both stay null, and the
        // object then stores a section with a count of 0.
        if (object->GetClassName().find("CEmitter") != std::string::npos)
            m_emitter = std::dynamic_pointer_cast<CEmitter2D>(object);
        else
            m_particle = std::dynamic_pointer_cast<CParticle2D>(object);
    }

    uint32_t GetParameterCount() const
    {
        return m_emitter ? m_emitter->GetCurveParameterCount()
                         : (m_particle ? m_particle->GetCurveParameterCount() : 0);
    }
    std::string GetParameterName(uint32_t index) const
    {
        return m_emitter ? m_emitter->GetCurveParameterName(index)
                         : (m_particle ? m_particle->GetCurveParameterName(index) : std::string());
    }
    CurveList GetCurves(const std::string& parameter) const
    {
        return m_emitter ? m_emitter->GetCurves(parameter)
                         : (m_particle ? m_particle->GetCurves(parameter) : CurveList());
    }
    void SetCurves(const std::string& parameter, const CurveList& curves) const
    {
        if (m_emitter)
            m_emitter->SetCurves(parameter, curves);
        else if (m_particle)
            m_particle->SetCurves(parameter, curves);
    }

private:
    std::shared_ptr<CEmitter2D> m_emitter;
    std::shared_ptr<CParticle2D> m_particle;
};

// The parameter name goes in as the second argument of FindProperty, so each parameter has its own
// switch. A parameter without that property counts as not using a curve and is left out of the
// stored section.
bool UsesCurve(IHierarchyObject& object, const std::string& parameter)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(kUseCurveProperty, parameter);
    return property && property->GetValueAsBool();
}

// A root without the mode property counts as mode 1, so its curve sections are both written and
// read.
int GetEffectMode(IHierarchyObject& root)
{
    const std::shared_ptr<IProperty> property = root.FindProperty(kModeProperty, "");
    return property ? property->GetValueAsInt() : 1;
}

std::vector<std::shared_ptr<IHierarchyObject>> CollectCurveObjects(IHierarchyObject& root)
{
    std::vector<std::shared_ptr<IHierarchyObject>> list;
    for (int i = 0; i < root.GetChildCount(); ++i)
        if (const std::shared_ptr<IHierarchyObject> child = root.GetChild(i))
            CollectParticleObjects(list, child);
    return list;
}

// Null without a current kelm. LoadFromStream then still returns the objects and leaves the curve
// sections unread.
std::shared_ptr<ICurveManager> GetCurveManager()
{
    IKelm* kelm = CKelm::GetCurrent();
    return kelm != nullptr ? kelm->GetCurveManager() : nullptr;
}

std::shared_ptr<IFileSystem> GetFileSystem()
{
    IKelm* kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetFileSystem() : nullptr;
}

// Writes the curve section of one object; true when every byte was taken.
bool WriteCurveSection(IStreamWriter& writer, const std::shared_ptr<IStreamWriter>& shared,
                       const std::shared_ptr<IHierarchyObject>& object)
{
    const CCurveObject curveObject(object);
    // The names are gathered first because their number is stored ahead of the entries.
    std::vector<std::string> kept;
    const uint32_t count = curveObject.GetParameterCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const std::string name = curveObject.GetParameterName(i);
        if (UsesCurve(*object, name))
            kept.push_back(name);
    }
    bool ok = writer.WriteS32(int32_t(kept.size())) == 4;
    for (const std::string& name : kept)
    {
        const CurveList curves = curveObject.GetCurves(name);
        // A stored string is a four-byte count and then its characters: "Size" must report 8. Once
        // one write falls short, ok keeps every later one from running.
        ok = ok && writer.WriteString(name) == int(4 + name.size());
        ok = ok && writer.WriteS32(int32_t(curves.size())) == 4;
        for (const std::shared_ptr<ICurve>& curve : curves)
        {
            // Each curve is preceded by a mark, 1 or 0. A null curve is stored as a bare 0, so the
            // curves after it keep their index when read.
            ok = ok && writer.WriteS32(curve ? 1 : 0) == 4;
            if (curve)
                ok = ok && curve->Save(shared);
        }
    }
    return ok;
}

// A curve for an absent or unreadable stored curve: a new spline with the single knot (0, 0).
std::shared_ptr<ICurve> MakeStandInCurve(ICurveManager& manager)
{
    std::shared_ptr<ICurve> curve = manager.CreateCurve("", "", kCurveCatmullRom);
    if (curve)
        curve->AddKnot(vec2(0.0f, 0.0f));
    return curve;
}

// Reads the curve sections of every curve object; false (logged) when the
// data ends early or holds a bad count, which ends the reading.
bool ReadCurveSections(const std::shared_ptr<IStreamReader>& reader, ICurveManager& manager,
                       const std::vector<std::shared_ptr<IHierarchyObject>>& objects)
{
    const std::string& source = reader->GetName();
    for (const std::shared_ptr<IHierarchyObject>& object : objects)
    {
        int32_t count = 0;
        // Tested afresh for each object: data that ends exactly between two sections is accepted,
        // and the remaining objects keep the curves they have. One to three leftover bytes are an
        // error instead.
        if (reader->GetRemaining() == 0)
            return true; // no sections stored (or the XML ran to the end)
        if (reader->ReadS32(count) != 4)
        {
            TARVO_LOG_ERROR(1, "Particle effect '%s': curve section of '%s' is cut short", source.c_str(),
                            object->GetName().c_str());
            return false;
        }
        // The product is taken in 64 bits so that a huge count can't wrap round and pass. With 20
        // bytes left a count of 2 (16 bytes) passes and 3 (24 bytes) is refused before any entry
        // is read.
        if (count < 0 || uint64_t(count) * kMinParameterBytes > reader->GetRemaining())
        {
            TARVO_LOG_ERROR(1, "Particle effect '%s': bad curve parameter count %d for '%s'", source.c_str(), count,
                            object->GetName().c_str());
            return false;
        }
        const CCurveObject curveObject(object);
        for (int32_t p = 0; p < count; ++p)
        {
            std::string name;
            int32_t curveCount = 0;
            const uint32_t nameStart = reader->GetPosition();
            // The position must have moved by the four count bytes plus the length of the name
            // received, which catches a name whose characters ran out. A name of 5 characters has
            // to advance the reader by 9.
            if (reader->ReadString(name) < 4 || reader->GetPosition() - nameStart != 4 + name.size() ||
                reader->ReadS32(curveCount) != 4)
            {
                TARVO_LOG_ERROR(1, "Particle effect '%s': curve parameter of '%s' is cut short", source.c_str(),
                                object->GetName().c_str());
                return false;
            }
            // Every curve has at least its four-byte mark, so 10 curves need 40 bytes still
            // unread. The check comes before the reserve, which keeps a bad count from asking for
            // a large allocation.
            if (curveCount < 0 || curveCount > kMaxCurvesPerParameter ||
                uint64_t(curveCount) * 4 > reader->GetRemaining())
            {
                TARVO_LOG_ERROR(1, "Particle effect '%s': bad curve count %d for '%s' of '%s'", source.c_str(),
                                curveCount, name.c_str(), object->GetName().c_str());
                return false;
            }
            CurveList curves;
            curves.reserve(size_t(curveCount));
            for (int32_t c = 0; c < curveCount; ++c)
            {
                int32_t present = 0;
                if (reader->ReadS32(present) != 4)
                {
                    TARVO_LOG_ERROR(1, "Particle effect '%s': curves of '%s' of '%s' are cut short", source.c_str(),
                                    name.c_str(), object->GetName().c_str());
                    return false;
                }
                std::shared_ptr<ICurve> curve;
                if (present != 0)
                    curve = manager.CreateCurveFromObject(reader, "");
                // Covers both a mark of 0 and a curve the manager couldn't create. Skipping the
                // entry would move the following curves to the wrong component.
                if (!curve)
                    curve = MakeStandInCurve(manager);
                curves.push_back(std::move(curve));
            }
            // Curves are handed over only after all of the parameter's entries were read, so data
            // cut short inside a parameter leaves that one untouched while earlier ones stay set.
            // A count of 0 changes nothing on the object.
            if (curveCount != 0)
                curveObject.SetCurves(name, curves);
        }
    }
    return true;
}

void FinalizeQuietly(const std::shared_ptr<IHierarchy>& hierarchy)
{
    if (hierarchy)
        hierarchy->Finalize();
}
} // namespace

void CollectParticleObjects(std::vector<std::shared_ptr<IHierarchyObject>>& list,
                            const std::shared_ptr<IHierarchyObject>& object)
{
    // Pre-order without recursion: the stack holds what is still to visit,
    // next object on top.
    std::vector<std::shared_ptr<IHierarchyObject>> stack;
    if (object)
        stack.push_back(object);
    while (!stack.empty())
    {
        const std::shared_ptr<IHierarchyObject> current = std::move(stack.back());
        stack.pop_back();
        if (!current)
            continue;
        // An object that doesn't match is only left out of the list; its children are still
        // visited.
        if (IsCurveObjectClass(current->GetClassName()))
            list.push_back(current);
        // Pushed last to first so that the first child is popped first. For A with children B and
        // C the stack gets C, then B, and the visit runs A, B, C.
        for (int i = current->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(current->GetChild(i));
    }
}

bool SaveToStream(const std::shared_ptr<IHierarchy>& hierarchy, const std::shared_ptr<IStreamWriter>& writer)
{
    if (!hierarchy || !writer)
    {
        TARVO_LOG_ERROR(1, "Can't save a particle effect without %s", hierarchy ? "a stream" : "a hierarchy");
        return false;
    }
    if (!hierarchy->HasRoot())
    {
        TARVO_LOG_ERROR(1, "Can't save particle effect '%s': it has no root", hierarchy->GetName().c_str());
        return false;
    }
    // The XML tree is built before the first write, so a failure up to here leaves the stream as
    // it was.
    const std::shared_ptr<IXMLNode> node = CreateXMLNode();
    if (!node || !hierarchy->SaveRootToNode(node))
    {
        TARVO_LOG_ERROR(1, "Can't save particle effect '%s': its objects can't be written as XML",
                        hierarchy->GetName().c_str());
        return false;
    }
    // The size isn't known until the XML is written, so a 0 holds its place and is overwritten
    // below. The position is remembered because the stream need not be at its start.
    const uint32_t sizePosition = writer->GetPosition();
    bool ok = writer->WriteS32(0) == 4;
    ok = ok && node->SaveToStream(writer);
    if (ok)
    {
        // The placeholder's own four bytes are not counted: from position 10 to 114 the XML is 100
        // bytes long.
        const uint32_t xmlSize = writer->GetPosition() - sizePosition - 4;
        // Lowest byte first: a size of 300 (0x12C) becomes 2C 01 00 00. It has to match the order
        // in which ReadS32 takes the number on loading.
        const uint8_t bytes[4] = {uint8_t(xmlSize), uint8_t(xmlSize >> 8), uint8_t(xmlSize >> 16),
                                  uint8_t(xmlSize >> 24)};
        // The size is read back as a signed number and a negative one is refused, so anything
        // above INT32_MAX fails here, before the patch.
        ok = xmlSize <= uint32_t(INT32_MAX) && writer->WriteAt(bytes, 4, sizePosition) == 4;
    }
    const std::shared_ptr<IHierarchyObject> root = hierarchy->GetRoot();
    if (ok && root && GetEffectMode(*root) == 1)
        for (const std::shared_ptr<IHierarchyObject>& object : CollectCurveObjects(*root))
            ok = ok && WriteCurveSection(*writer, writer, object);
    if (!ok)
        TARVO_LOG_ERROR(1, "Failed to write particle effect '%s'", hierarchy->GetName().c_str());
    return ok;
}

bool Save(const std::shared_ptr<IHierarchy>& hierarchy, const std::string& folder, const std::string& fileName)
{
    const std::shared_ptr<IFileSystem> fileSystem = GetFileSystem();
    const std::shared_ptr<IStreamWriter> writer = fileSystem ? fileSystem->WriteStream(fileName, folder, 0) : nullptr;
    if (!writer)
    {
        TARVO_LOG_ERROR(1, "Can't save particle effect %s: no file to write in '%s'", fileName.c_str(),
                        folder.c_str());
        return false;
    }
    const bool written = SaveToStream(hierarchy, writer);
    if (!written)
    {
        // What was written stays out of place: the previous file is kept.
        writer->Discard();
        return false;
    }
    // Closing can fail after every write succeeded, so its result is part of the answer.
    const bool closed = writer->Close();
    if (written && !closed)
        TARVO_LOG_ERROR(1, "Particle effect %s was not written whole", fileName.c_str());
    return written && closed;
}

std::shared_ptr<IHierarchy> LoadFromStream(const std::shared_ptr<IStreamReader>& reader, bool scope,
                                           bool preferBinary)
{
    if (!reader)
        return nullptr;
    std::shared_ptr<IHierarchy> hierarchy = CreateHierarchy(preferBinary);
    if (!hierarchy)
        return nullptr;
    hierarchy->SetGuidScope(scope ? 1 : 0);
    const std::string& source = reader->GetName();

    int32_t xmlSize = 0;
    // The sign is tested before the cast, which would turn -1 into 4294967295. The XML can't be
    // longer than what follows the size field.
    if (reader->ReadS32(xmlSize) != 4 || xmlSize < 0 || uint32_t(xmlSize) > reader->GetRemaining())
    {
        TARVO_LOG_ERROR(1, "Particle effect '%s' has a bad XML size %d", source.c_str(), xmlSize);
        FinalizeQuietly(hierarchy);
        return nullptr;
    }
    const std::shared_ptr<IXMLNode> node = CreateXMLNode();
    if (!node || !node->LoadFromStream(reader, uint32_t(xmlSize)))
    {
        TARVO_LOG_ERROR(1, "Particle effect '%s': its XML can't be read", source.c_str());
        FinalizeQuietly(hierarchy);
        return nullptr;
    }
    hierarchy->SetName(Util::GetFileBaseName(source));
    if (!hierarchy->LoadFromNodeCleared(node, true))
    {
        TARVO_LOG_ERROR(1, "Particle effect '%s': its objects can't be loaded", source.c_str());
        FinalizeQuietly(hierarchy);
        return nullptr;
    }

    const std::shared_ptr<ICurveManager> curveManager = GetCurveManager();
    if (!hierarchy->HasRoot() || !curveManager)
        return hierarchy;
    const std::shared_ptr<IHierarchyObject> root = hierarchy->GetRoot();
    // Only mode 1 stores curve sections; other modes have nothing after the XML.
    if (!root || GetEffectMode(*root) != 1)
        return hierarchy;
    // The result isn't used: broken curve data is logged, and the hierarchy is still returned with
    // the curves set up to that point.
    ReadCurveSections(reader, *curveManager, CollectCurveObjects(*root));
    return hierarchy;
}

std::shared_ptr<IHierarchy> Load(const std::string& fileName, bool scope, bool preferBinary)
{
    if (fileName.empty())
        return nullptr;
    const std::shared_ptr<IFileSystem> fileSystem = GetFileSystem();
    const std::shared_ptr<IStreamReader> reader = fileSystem ? fileSystem->ReadStreamEx(fileName, true) : nullptr;
    if (!reader)
        return nullptr;
    return LoadFromStream(reader, scope, preferBinary);
}

// With an empty folder the new hierarchy comes back without name, root or file. Otherwise it is
// returned whether or not Save succeeded.
std::shared_ptr<IHierarchy> CreateParticleSystem(const std::string& folder, const std::string& fileName, int mode)
{
    std::shared_ptr<IHierarchy> hierarchy = CreateHierarchy(true);
    if (!hierarchy || folder.empty())
        return hierarchy;
    const std::string name = Util::RemoveExtension(fileName);
    hierarchy->SetName(name);
    // The mode has to be set before Save, which reads it from the root to decide about curve
    // sections. The new root has no children yet, so no section is written in any mode.
    if (const std::shared_ptr<IHierarchyObject> root = hierarchy->CreateObject(name, "CParticleSystem", nullptr))
        if (const std::shared_ptr<IProperty> property = root->FindProperty(kModeProperty, ""))
            property->SetValue(mode);
    Save(hierarchy, folder, fileName);
    return hierarchy;
}
} // namespace Tarvo::ParticleEffectFiles
