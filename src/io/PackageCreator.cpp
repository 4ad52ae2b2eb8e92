#include "io/PackageCreator.h"

#include "io/EngineHost.h"
#include "values/TextUtils.h"
#include "io/DurableWrite.h"
#include "io/FileStream.h"
#include "io/FileSystem.h"
#include "io/FileSystemIterator.h"
#include "io/MemoryStream.h"
#include "io/PackageLoader.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Profiler.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <typeinfo>

namespace Tarvo
{
namespace
{
// Bytes copied, checked or read back at a time: small enough to stay in the
// cache and to need no fresh pages per package.
constexpr size_t kChunkSize = 64 * 1024;
constexpr uint64_t kMaxField = std::numeric_limits<uint32_t>::max();

bool IsIgnoredFolder(const std::string& name)
{
    return name == ".svn" || name == "." || name == "..";
}

// Checks a written package: the file holds exactly the bytes written (their
// check value and size), read in chunks (a package may be far larger than
// the memory at hand), and its structure reads back as the loader would with
// the expected number of entries. The trailer's digest was computed from the
// same bytes, so equal bytes carry a sound trailer.
bool VerifyPackage(const DurableReadAt& readAt, uint64_t size, const SPackageFormat& format,
                   size_t expectedEntries, const SByteCheck& written)
{
    SByteCheck read;
    // Not zeroed: every byte used is read first.
    const size_t chunkSize = size_t(std::min<uint64_t>(size, kChunkSize));
    const std::unique_ptr<uint8_t[]> chunk(new uint8_t[chunkSize > 0 ? chunkSize : 1]);
    for (uint64_t done = 0; done < size;)
    {
        const int64_t want = int64_t(std::min<uint64_t>(size - done, chunkSize));
        if (readAt(chunk.get(), want, done) != want)
        {
            TARVO_LOG_ERROR(1, "The package written cannot be read back.");
            return false;
        }
        read.Update(chunk.get(), size_t(want));
        done += uint64_t(want);
    }
    if (read.GetSize() != written.GetSize() || read.GetValue() != written.GetValue())
    {
        TARVO_LOG_ERROR(1, "The package written does not pass its integrity check.");
        return false;
    }
    std::vector<SPackageEntryRecord> entries;
    std::string reason;
    if (!ParsePackageEntries(readAt, size, format, entries, reason))
    {
        TARVO_LOG_ERROR(1, "The package written cannot be read back: %s", reason.c_str());
        return false;
    }
    if (entries.size() != expectedEntries)
    {
        TARVO_LOG_ERROR(1, "The package written holds %zu entries instead of %zu.", entries.size(),
                        expectedEntries);
        return false;
    }
    return true;
}
// The folder a root names: a root that is a symbolic link is followed (links
// inside the tree never are). Empty when the links do not end.
std::string FollowRootLinks(const std::string& rootDir)
{
    constexpr int kMaxHops = 16;
    std::string path = Platform::ResolvePath(rootDir);
    for (int hop = 0; hop < kMaxHops; ++hop)
    {
        const std::string target = Os::ReadLink(path);
        if (target.empty())
            return path;
        const size_t slash = path.rfind('/');
        path = target[0] == '/' || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
    }
    return std::string();
}
} // namespace

IPackageFactory::~IPackageFactory() = default;

CPackageCreator::CPackageCreator() : CPackageCreator(GetCurrentPackageFormat()) {}

CPackageCreator::CPackageCreator(SPackageFormat format) : m_format(std::move(format)), m_digest(m_format.keys)
{
    if (!m_format.keys)
        m_format.keys = GetBuiltInPackageKeys();
}

CPackageCreator::CPackageCreator(const std::string& name, const std::string& folder)
    : CPackageCreator(name, folder, GetCurrentPackageFormat())
{
}

CPackageCreator::CPackageCreator(const std::string& name, const std::string& folder, SPackageFormat format)
    : CPackageCreator(name, folder, std::move(format), SDurableWriteOptions())
{
}

CPackageCreator::CPackageCreator(const std::string& name, const std::string& folder, SPackageFormat format,
                                 const SDurableWriteOptions& writeOptions)
    : CPackageCreator(std::move(format))
{
    m_writeOptions.keepBackup = writeOptions.keepBackup;
    m_writeOptions.backupSuffix = writeOptions.backupSuffix;
    m_writeOptions.backupPath = writeOptions.backupPath;
    m_writeOptions.ops = writeOptions.ops;
    m_writeOptions.overlapSync = writeOptions.overlapSync;
    if (OpenOutput(folder + name + "." + kPackageExtension))
    {
        uint8_t header[kPackageHeaderSize];
        BuildPackageHeader(header, 0);
        if (!WritePiece(header, sizeof(header)))
            FailOutput();
    }
}

CPackageCreator::~CPackageCreator()
{
    if (m_output)
        m_output->Discard();
}

bool CPackageCreator::HasOutput() const
{
    return m_output != nullptr;
}

bool CPackageCreator::OpenOutput(const std::string& path)
{
    m_output.reset();
    m_failed = false;
    m_outputPath = path;
    // Grown to what the entries need when they are added (up to kChunkSize):
    // a small package zeroes no megabyte.
    m_entryCount = 0;
    SDurableWriteOptions options = m_writeOptions;
    options.verify = m_verify;
    if (m_verify)
        options.verifier = [this](const DurableReadAt& readAt, uint64_t size)
        { return VerifyPackage(readAt, size, m_format, m_entryCount, m_written); };
    auto output = std::make_unique<CDurableFileWriter>(path, std::move(options));
    if (!output->Open())
        return false;
    m_output = std::move(output);
    m_written = SByteCheck();
    if (!m_format.mobile)
        m_digest.InitRandom();
    return true;
}

bool CPackageCreator::FailOutput()
{
    m_failed = true;
    return false;
}

bool CPackageCreator::WritePiece(uint8_t* data, size_t count)
{
    if (!m_output || m_failed)
        return false;
    ScramblePackageData(data, count, m_format);
    return WriteScrambled(data, count);
}

bool CPackageCreator::WriteScrambled(const uint8_t* data, size_t count)
{
    if (!m_output || m_failed)
        return false;
    if (!m_format.mobile)
        m_digest.Update(data, count);
    if (count > 0 && m_output->Write(data, uint32_t(count)) != int(count))
        return FailOutput();
    m_written.Update(data, count);
    return true;
}

bool CPackageCreator::WriteTrailer()
{
    uint32_t first = m_digest.GetValue();
    uint32_t second = m_digest.GetSeed();
    if (m_format.mobile)
    {
        first = m_format.keys->mobileMarker[0];
        second = m_format.keys->mobileMarker[1];
    }
    if (m_output->WriteU32(first) != 4 || m_output->WriteU32(second) != 4)
        return FailOutput();
    uint8_t trailer[8];
    for (int i = 0; i < 4; ++i)
    {
        trailer[i] = uint8_t(first >> (8 * i));
        trailer[4 + i] = uint8_t(second >> (8 * i));
    }
    m_written.Update(trailer, sizeof(trailer));
    return true;
}

bool CPackageCreator::Finish()
{
    bool ok = !m_failed && WriteTrailer();
    if (!ok)
    {
        m_output->Discard();
        m_output.reset();
        return false;
    }
    ok = m_output->Close();
    m_output.reset();
    return ok;
}

bool CPackageCreator::AddStream(const std::shared_ptr<IStreamReader>& source)
{
    if (!m_output || m_failed)
        return false;
    if (!source)
    {
        TARVO_LOG_ERROR(1, "No stream to add to package %s", m_outputPath.c_str());
        return FailOutput();
    }
    SPackageEntryRecord record;
    record.name = Util::GetFileName(source->GetName());
    record.size = source->GetSize();
    std::string reason;
    if (!IsValidPackageEntryName(record.name, &reason))
    {
        TARVO_LOG_ERROR(1, "Entry \"%s\" cannot be added to package %s: %s", record.name.c_str(),
                        m_outputPath.c_str(), reason.c_str());
        return FailOutput();
    }
    const uint64_t dataStart = uint64_t(m_output->GetPosition()) + kPackageRecordSize;
    if (dataStart + record.size + kPackageTrailerSize > kMaxField)
    {
        TARVO_LOG_ERROR(1, "Package %s would grow beyond 4 GiB with entry \"%s\"", m_outputPath.c_str(),
                        record.name.c_str());
        return FailOutput();
    }
    record.offset = uint32_t(dataStart);
    uint8_t raw[kPackageRecordSize];
    EncodePackageRecord(record, raw);
    if (!WritePiece(raw, sizeof(raw)))
        return false;

    source->Seek(0);
    uint32_t left = record.size;
    if (m_chunk.size() < std::min<size_t>(left, kChunkSize))
        m_chunk.resize(std::min<size_t>(left, kChunkSize));
    // A memory stream (exactly that class: another may give its reads a
    // meaning of its own) is read in place, each piece scrambled on its way
    // into the chunk.
    uint32_t available = 0;
    const auto& sourceObject = *source;
    const auto* memory = typeid(sourceObject) == typeid(CMemoryStreamReader)
                             ? static_cast<const CMemoryStreamReader*>(source.get())
                             : nullptr;
    const uint8_t* in = memory != nullptr ? memory->PeekRemaining(available) : nullptr;
    if (in != nullptr && available >= left)
    {
        while (left > 0)
        {
            const uint32_t want = uint32_t(std::min<size_t>(left, m_chunk.size()));
            const Profiler::Scope section("Encrypt and Hash");
            ScrambleCopyPackageData(m_chunk.data(), in, want, m_format);
            if (!WriteScrambled(m_chunk.data(), want))
                return false;
            in += want;
            left -= want;
        }
        source->Seek(record.size);
    }
    while (left > 0)
    {
        const uint32_t want = uint32_t(std::min<size_t>(left, m_chunk.size()));
        const int got = source->Read(m_chunk.data(), want);
        if (got != int(want))
        {
            TARVO_LOG_ERROR(1, "Stream \"%s\" delivered %u of its %u bytes; package %s is not written.",
                            record.name.c_str(), record.size - left + uint32_t(std::max(got, 0)), record.size,
                            m_outputPath.c_str());
            return FailOutput();
        }
        {
            const Profiler::Scope section("Encrypt and Hash");
            if (!WritePiece(m_chunk.data(), want))
                return false;
        }
        left -= want;
    }
    ++m_entryCount;
    return true;
}

void CPackageCreator::StartSync()
{
    if (m_output && !m_failed)
        m_output->StartSync();
}

bool CPackageCreator::SavePackage()
{
    if (!m_output)
    {
        TARVO_LOG_ERROR(0, "Null package stream!");
        return false;
    }
    return Finish();
}

bool CPackageCreator::WriteTable(const std::string& outputPath, const std::vector<SSourceFile>& files)
{
    const uint64_t count = files.size();
    uint64_t offset = kPackageHeaderSize + count * kPackageRecordSize;
    std::vector<SPackageEntryRecord> records;
    records.reserve(files.size());
    for (const auto& file : files)
    {
        std::string reason;
        if (!IsValidPackageEntryName(file.name, &reason))
        {
            TARVO_LOG_ERROR(1, "File %s cannot be packed: %s", file.path.c_str(), reason.c_str());
            return false;
        }
        if (offset + file.size + kPackageTrailerSize > kMaxField)
        {
            TARVO_LOG_ERROR(1, "Package %s.%s would grow beyond 4 GiB", outputPath.c_str(),
                            kPackageExtension);
            return false;
        }
        records.push_back(SPackageEntryRecord{file.name, uint32_t(offset), uint32_t(file.size)});
        offset += file.size;
    }

    if (!OpenOutput(outputPath + "." + kPackageExtension))
        return false;
    m_entryCount = files.size();
    uint8_t header[kPackageHeaderSize];
    BuildPackageHeader(header, uint32_t(count));
    if (!WritePiece(header, sizeof(header)))
        return Finish();
    for (const auto& record : records)
    {
        uint8_t raw[kPackageRecordSize];
        EncodePackageRecord(record, raw);
        if (!WritePiece(raw, sizeof(raw)))
            return Finish();
    }
    for (size_t i = 0; i < files.size(); ++i)
    {
        CStreamReader source(files[i].path);
        if (!source.Initialize(true))
        {
            FailOutput();
            return Finish();
        }
        if (source.GetSize() != files[i].size)
        {
            TARVO_LOG_ERROR(1, "File %s changed its size while it was packed.", files[i].path.c_str());
            FailOutput();
            return Finish();
        }
        uint64_t left = files[i].size;
        if (m_chunk.size() < std::min<uint64_t>(left, kChunkSize))
            m_chunk.resize(size_t(std::min<uint64_t>(left, kChunkSize)));
        while (left > 0)
        {
            const uint32_t want = uint32_t(std::min<uint64_t>(left, m_chunk.size()));
            const int got = source.Read(m_chunk.data(), want);
            if (got != int(want))
            {
                TARVO_LOG_ERROR(1, "File %s could not be read whole.", files[i].path.c_str());
                FailOutput();
                return Finish();
            }
            if (!WritePiece(m_chunk.data(), want))
                return Finish();
            left -= want;
        }
    }
    return Finish();
}

bool CPackageCreator::Create(const std::string& rootDir)
{
    return Create(rootDir, MakeEnginePackageSelection());
}

bool CPackageCreator::Create(const std::string& rootDir, const SPackageSelection& selection)
{
    m_collected.clear();
    if (rootDir.empty())
        return false;

    // Breadth-first walk of the tree; links below the root are never followed.
    const std::string walkRoot = FollowRootLinks(rootDir);
    if (walkRoot.empty())
    {
        TARVO_LOG_ERROR(1, "Package for root directory %s was not created: its links do not end in a folder",
                        rootDir.c_str());
        return false;
    }
    std::vector<SSourceFile> found;
    std::vector<std::string> work{walkRoot};
    for (size_t i = 0; i < work.size(); ++i)
    {
        CFileSystemIterator iterator(work[i], true);
        SDirectoryEntry entry;
        while (iterator.FindNextEntry(entry))
        {
            if (entry.isDirectory)
            {
                if (!IsIgnoredFolder(entry.name))
                    work.push_back(work[i] + "/" + entry.name);
            }
            else if (entry.isFile && entry.size != 0)
            {
                found.push_back(SSourceFile{work[i] + "/" + entry.name, entry.name, entry.size});
            }
        }
    }

    SPackageSelection rules = selection;
    if (!rules.fileExists)
    {
        auto names = std::make_shared<std::set<std::string, StringLess>>();
        for (const auto& file : found)
            names->insert(file.name);
        rules.fileExists = [names](const std::string& name) { return names->count(name) != 0; };
    }
    for (const auto& file : found)
    {
        if (!CanAddToPackage(file.name, rules, file.path))
            continue;
        std::string reason;
        if (!IsValidPackageEntryName(file.name, &reason))
        {
            TARVO_LOG_ERROR(1, "File %s is not packed: %s", file.path.c_str(), reason.c_str());
            continue;
        }
        m_collected.push_back(file);
    }
    if (m_collected.empty())
        return true;

    if (!WriteTable(rootDir, m_collected))
    {
        TARVO_LOG_ERROR(1, "Package for root directory %s was not created", rootDir.c_str());
        return false;
    }
    TARVO_LOG_INFO(1, "Package for root directory %s was created correctly", rootDir.c_str());
    return true;
}

bool CPackageCreator::CanAddToPackage(const std::string& fileName, const SPackageSelection& selection,
                                      const std::string& path)
{
    if (selection.acceptAll)
        return true;
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string base = fileName.substr(0, dot);
    const std::string extension = fileName.substr(dot + 1);
    auto is = [&extension](const char* candidate) { return Util::EqualsNoCase(extension, candidate); };
    auto listed = [&selection](const std::string& name)
    { return !selection.isListed || selection.isListed(name); };
    auto exists = [&selection](const std::string& name)
    { return selection.fileExists && selection.fileExists(name); };

    if (is("desc"))
        return true;
    if (is("pvr") || is("pkm") || is("dds"))
    {
        std::string lower = base;
        Util::ToLowerAscii(lower);
        if (lower.find("font_") != std::string::npos)
        {
            if (is("pvr"))
                return selection.iOS || selection.android;
            if (is("pkm"))
                return selection.android;
            return !selection.iOS;
        }
        return true;
    }
    if (is("png") || is("jpg") || is("bmp"))
    {
        if (selection.isAtlasImage && selection.isAtlasImage(fileName))
            return false;
        return listed(fileName);
    }
    const bool cafDevice = selection.iOS || selection.kindle || selection.metro;
    if (is("snd") || (is("caf") && cafDevice) || (is("wav") && !cafDevice))
        return listed(fileName);
    if (is("ogg") && !selection.iOS)
        return listed(fileName);
    if (is("kelmbin"))
        return true;
    // A scene ships in its compiled twin when it has one, else as written:
    // refusing a scene without a twin would leave the release without it.
    if (is("kelmmap"))
        return !exists(base + ".kelmbin");
    if (is("kelmimage") || is("tarvoeffect"))
        return true;
    if (is("kelm_effect"))
        return !exists(base + ".tarvoeffect");
    if (is("ogv"))
        return listed(fileName) && !exists(base + ".webm");
    if (is("webm"))
    {
        const size_t alpha = base.rfind("_alpha");
        const std::string plain = alpha == std::string::npos ? base : base.substr(0, alpha);
        return listed(plain + ".ogv") || listed(plain + ".webm");
    }
    if (is("tarvomovie"))
        return listed(fileName);
    if (is("xml"))
    {
        std::shared_ptr<IStreamReader> reader;
        if (selection.openFile)
        {
            reader = selection.openFile(fileName);
        }
        else if (!path.empty())
        {
            auto file = std::make_shared<CStreamReader>(path);
            if (file->Initialize(false))
                reader = file;
        }
        if (!reader)
        {
            TARVO_LOG_WARNING(2, "PackageCreator: can not open file: %s", fileName.c_str());
            return true;
        }
        char start[11] = {};
        const int got = reader->Read(start, sizeof(start));
        return !(got == int(sizeof(start)) && Util::EqualsNoCase(std::string_view(start, 11), "<Group name"));
    }
    if (is("kelmfont") || is("lipbcha") || is("lipbtex"))
        return true;
    // The font files the font scripts name (glyph pages are made at run time)
    // and the engine's curve packages: a release without them draws no text
    // and plays no curve.
    if (is("ttf") || is("otf") || is("curves"))
        return true;
    if (is("kelmproject"))
        return !exists(fileName.substr(0, fileName.size() - 7) + "binproj");
    if (is("kelmbinproj") || is("tarvoatlas"))
        return true;
    return false;
}

SPackageSelection MakeEnginePackageSelection()
{
    SPackageSelection selection;
    IEngineHost* host = EngineHost::Get();
    const int deviceType = host != nullptr ? host->GetDeviceType() : -1;
    selection.iOS = deviceType == 2;
    selection.android = deviceType == 3;
    if (host != nullptr && host->IsRunning())
    {
        const std::string name = host->GetDeviceName();
        selection.kindle = name == "kindle_fire";
        selection.metro = name == "metro";
        if (const std::shared_ptr<IFileSystem> fileSystem = host->GetFileSystem())
        {
            const std::weak_ptr<IFileSystem> weak = fileSystem;
            selection.fileExists = [weak](const std::string& name)
            {
                const auto system = weak.lock();
                return system && system->FileExists(name);
            };
            selection.openFile = [weak](const std::string& name) -> std::shared_ptr<IStreamReader>
            {
                const auto system = weak.lock();
                return system ? system->ReadStreamEx(name, false) : nullptr;
            };
        }
    }
    // Images the atlases hold (alone or as the pieces of a wide image) are
    // drawn from the atlas textures and stay out; pictures, sounds and movies
    // go in only when the core's resource list knows them.
    if (host != nullptr && host->IsRunning())
    {
        selection.isAtlasImage = [](const std::string& name)
        {
            IEngineHost* const current = EngineHost::Get();
            return current != nullptr && current->IsAtlasImage(name);
        };
        selection.isListed = [](const std::string& name)
        {
            IEngineHost* const current = EngineHost::Get();
            return current == nullptr || current->IsResourceListed(name);
        };
    }
    return selection;
}
} // namespace Tarvo
