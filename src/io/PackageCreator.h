#pragma once
// Writing packages (see PackageFormat.h for the format).
//
// Two ways:
// - CPackageCreator::Create builds "<folder>.kls" from a folder tree in the
//   table layout, keeping the files that CanAddToPackage accepts;
// - an IPackageFactory (CPackageCreator with a name and a folder) appends
//   entries from streams in the chained layout and finishes with
//   SavePackage; save games are written so.
// Either way the package is written through the durable writer: the file on
// disk is replaced only when the whole package was written, synced and
// checked, so a failed or interrupted write leaves the previous package intact.
#include "io/DurableWrite.h"
#include "io/ByteCheck.h"
#include "io/PackageFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamReader;
class CDurableFileWriter;

class IPackageFactory
{
public:
    virtual ~IPackageFactory();
    // Appends one entry: the source's whole content (from its start) under the
    // file name of its GetName. False when no output is open, the name is not
    // a valid entry name, the source delivers fewer bytes than its size, or a
    // write fails; the package can then no longer be saved.
    virtual bool AddStream(const std::shared_ptr<IStreamReader>& source) = 0;
    // Writes the trailer and puts the package in place. False ("Null package
    // stream!" without an output) when anything failed; the previous file of
    // that name is then unchanged.
    virtual bool SavePackage() = 0;
};

// What decides which files of a folder tree go into a package.
struct SPackageSelection
{
    // Platform flags of the device the package is built for.
    bool iOS = false;
    bool android = false;
    bool kindle = false;
    bool metro = false;
    // Pack every file whose size is not 0, without the rules below.
    bool acceptAll = false;
    // The resource list knows the name. Unset: every name is listed (outside
    // the game there is no resource list).
    std::function<bool(const std::string& name)> isListed;
    // The atlases hold the image, or it is a piece of a wide texture. Unset: none.
    std::function<bool(const std::string& name)> isAtlasImage;
    // A file of that name exists. Unset: any file of the tree being packed.
    std::function<bool(const std::string& name)> fileExists;
    // Opens a file by name (for the check of XML files). Unset: the file in the tree.
    std::function<std::shared_ptr<IStreamReader>(const std::string& name)> openFile;
};

// The selection of the running engine: device flags of the current device,
// file lookups through the core's file system.
SPackageSelection MakeEnginePackageSelection();

class CPackageCreator : public IPackageFactory
{
public:
    // No output (for Create); the current device's format.
    CPackageCreator();
    explicit CPackageCreator(SPackageFormat format);
    // Opens the output folder + name + ".kls" and writes the header of the
    // chained layout; the package replaces that file when SavePackage succeeds.
    CPackageCreator(const std::string& name, const std::string& folder);
    CPackageCreator(const std::string& name, const std::string& folder, SPackageFormat format);
    // The same with the durable write's backup rotation, system calls and
    // syncs taken from writeOptions (keepBackup, backupSuffix, backupPath,
    // ops, overlapSync); the verification stays the package's own.
    CPackageCreator(const std::string& name, const std::string& folder, SPackageFormat format,
                    const SDurableWriteOptions& writeOptions);
    // An output that was not saved is discarded (the previous file stays).
    ~CPackageCreator() override;
    CPackageCreator(const CPackageCreator&) = delete;
    CPackageCreator& operator=(const CPackageCreator&) = delete;

    bool AddStream(const std::shared_ptr<IStreamReader>& source) override;
    bool SavePackage() override;
    // Starts syncing the entries added so far while the next ones are made
    // (see CDurableFileWriter::StartSync; only with overlapSync).
    void StartSync();
    // True while an output is open.
    bool HasOutput() const;

    // Builds rootDir + ".kls" from the folder tree rootDir (breadth-first walk,
    // folders ".svn" and links never entered, files of size 0 never packed).
    // A rootDir that is itself a symbolic link is followed to its folder; the
    // package still goes beside rootDir.
    // No accepted file: nothing is written and the result is true.
    bool Create(const std::string& rootDir);
    bool Create(const std::string& rootDir, const SPackageSelection& selection);
    // Builds the package at outputPath + ".kls" from the files given (table
    // layout, in this order). Each: the path on disk and the entry name.
    struct SSourceFile
    {
        std::string path;
        std::string name;
        uint64_t size = 0;
    };
    bool WriteTable(const std::string& outputPath, const std::vector<SSourceFile>& files);

    // The rules that decide whether a file of the tree is packed. path is the
    // file on disk (for the XML check when selection.openFile is unset).
    static bool CanAddToPackage(const std::string& fileName, const SPackageSelection& selection,
                                const std::string& path = std::string());

    // Whether SavePackage and Create read the written package back before it
    // replaces the old file (default on): the bytes read must be the bytes
    // written (compared through their check value, so nothing is kept) and
    // the structure must parse with the expected number of entries.
    void SetVerify(bool verify) { m_verify = verify; }
    // The files Create packed last, in the order written (for reports).
    const std::vector<SSourceFile>& GetCollected() const { return m_collected; }

private:
    bool OpenOutput(const std::string& path);
    bool WritePiece(uint8_t* data, size_t count);
    // The rest of WritePiece for bytes already scrambled.
    bool WriteScrambled(const uint8_t* data, size_t count);
    bool WriteTrailer();
    bool Finish();
    bool FailOutput();

    SPackageFormat m_format;
    SPackageDigest m_digest;
    // The check value of every byte handed to the output, in order.
    SByteCheck m_written;
    std::unique_ptr<CDurableFileWriter> m_output;
    std::string m_outputPath;
    std::vector<uint8_t> m_chunk;
    std::vector<SSourceFile> m_collected;
    size_t m_entryCount = 0; // entries the finished package must hold
    bool m_failed = false;
    bool m_verify = true;
    SDurableWriteOptions m_writeOptions;
};
} // namespace Tarvo
