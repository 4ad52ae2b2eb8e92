#pragma once
// The editable form of a particle effect: a small scene hierarchy (a
// CParticleSystem root with CEmitter2D and CParticle2D objects below it)
// stored as XML with a binary tail of curves.
//
// Stream layout (integers 32-bit little-endian signed; a string is a 32-bit
// byte count and the bytes):
//   s32 xmlSize      bytes of XML that follow (0: the XML runs to the end)
//   xmlSize bytes    the hierarchy as XML (the root and everything below it)
//   curve sections   only when the effect mode is 1: one per curve object
// Curve objects: the root's descendants in pre-order whose class name
// contains "CEmitter" or "CParticle" (never the class "CParticleSystem").
// Effect mode: the root's "Particle effect mode" property; 1 without one.
// Curve section: s32 count of the parameters that follow; per parameter its
// name, s32 curve count, and per curve s32 present (1 or 0) followed, when 1,
// by the curve record (effects/Curve.h). A parameter is written when its
// "<parameter>.Use Curve" property is true; an emitter gives it no curves.
//
// Reading checks every count against the bytes left: a negative XML size or
// count, or one larger than the data can hold, is an error (logged). Errors
// in the XML part give an empty result; errors in the curve tail stop the
// curve reading and keep the curves read so far.
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IHierarchy;
class IHierarchyObject;
class IStreamReader;
class IStreamWriter;

namespace ParticleEffectFiles
{
// A new editor hierarchy. With an empty folder it has no root and nothing is
// saved. Otherwise the hierarchy and its new CParticleSystem root are named
// after fileName without its extension, the root's effect mode is set to
// mode, and the effect is saved as fileName in folder (a failed save is
// logged; the hierarchy is returned all the same). Empty only when no
// hierarchy can be made.
std::shared_ptr<IHierarchy> CreateParticleSystem(const std::string& folder, const std::string& fileName, int mode);

// Reads an effect from the reader's position into a new hierarchy (an editor
// hierarchy when preferBinary is set; GUID scope 1 when scope is set) named
// after the reader's file base name. Empty (logged) without a reader and when
// the XML part cannot be read.
std::shared_ptr<IHierarchy> LoadFromStream(const std::shared_ptr<IStreamReader>& reader, bool scope,
                                           bool preferBinary);

// Opens fileName through the engine's file system and reads it; empty for an
// empty name (the file system is not asked) or a file that does not open.
std::shared_ptr<IHierarchy> Load(const std::string& fileName, bool scope, bool preferBinary);

// Writes the effect. False (logged) without hierarchy, writer or root, when
// the XML cannot be made, and when any byte was not taken by the writer.
bool SaveToStream(const std::shared_ptr<IHierarchy>& hierarchy, const std::shared_ptr<IStreamWriter>& writer);

// Writes the effect as fileName in folder through the engine's file system and
// closes the file; true only when the file opened, every byte was written and
// the close succeeded.
bool Save(const std::shared_ptr<IHierarchy>& hierarchy, const std::string& folder, const std::string& fileName);

// Appends the object when it is a curve object (see above), then does the same
// for its descendants in pre-order.
void CollectParticleObjects(std::vector<std::shared_ptr<IHierarchyObject>>& list,
                            const std::shared_ptr<IHierarchyObject>& object);
} // namespace ParticleEffectFiles
} // namespace Tarvo
