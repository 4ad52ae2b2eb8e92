// Audio file access: plain files and engine streams behave alike (sizes,
// reads, skips and seeks at the edges), and the engine's file system finds
// audio inside packages where plain files do not.
#include "audio/AudioFileAccess.h"
#include "audio/DecoderTestSupport.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "support/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Tarvo;
using namespace Tarvo::Test;
namespace fs = std::filesystem;

namespace
{
Bytes Content()
{
    Bytes bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    return bytes;
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}
} // namespace

// Both kinds of file: size, name, reads, skips and seeks at and beyond the
// edges, failures leaving the position.
TEST(AudioFileAccess, PlainFilesAndEngineStreamsBehaveAlike)
{
    TempDir dir;
    WriteFile(dir / "Game/tone.wav", Content());
    auto fileSystem = MakeFileSystem(dir / "Game");
    ASSERT_NE(fileSystem, nullptr);
    cAudioFileSystem plain;
    CAudio2FileSystem engine(fileSystem);
    const std::pair<const char*, std::shared_ptr<IAudioFile>> files[] = {
        {"plain", plain.Open((dir / "Game/tone.wav").c_str())},
        {"engine", engine.Open("tone.wav")},
    };
    for (const auto& [kind, file] : files)
    {
        SCOPED_TRACE(kind);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->IsOpen());
        EXPECT_EQ(file->GetSize(), 100);
        EXPECT_NE(std::string(file->GetName()).find("tone.wav"), std::string::npos);
        uint8_t buffer[200] = {};
        EXPECT_EQ(file->Read(buffer, 10), 10);
        EXPECT_EQ(buffer[9], 9);
        EXPECT_EQ(file->Tell(), 10);
        EXPECT_EQ(file->Read(buffer, 0), 0);
        EXPECT_EQ(file->Read(buffer, -4), 0);
        // Skip exactly to the end works; one byte further fails and stays.
        EXPECT_TRUE(file->Skip(90));
        EXPECT_EQ(file->Tell(), 100);
        EXPECT_EQ(file->Read(buffer, 10), 0);
        EXPECT_FALSE(file->Skip(1));
        EXPECT_EQ(file->Tell(), 100);
        EXPECT_TRUE(file->Skip(-100));
        EXPECT_EQ(file->Tell(), 0);
        EXPECT_FALSE(file->Skip(-1));
        EXPECT_EQ(file->Tell(), 0);
        // Seeks: from the end, from the current position, refused origins
        // and targets outside the file.
        EXPECT_EQ(file->Seek(0, AudioSeekOrigin::End), 0);
        EXPECT_EQ(file->Tell(), 100);
        EXPECT_EQ(file->Seek(-10, AudioSeekOrigin::End), 0);
        EXPECT_EQ(file->Tell(), 90);
        EXPECT_EQ(file->Seek(-5, AudioSeekOrigin::Current), 0);
        EXPECT_EQ(file->Tell(), 85);
        EXPECT_EQ(file->Seek(0, 3), -1);
        EXPECT_EQ(file->Seek(1, AudioSeekOrigin::End), -1);
        EXPECT_EQ(file->SeekTo(-1), -1);
        EXPECT_EQ(file->SeekTo(101), -1);
        EXPECT_EQ(file->Tell(), 85);
        EXPECT_EQ(file->Read(buffer, 200), 15);
        EXPECT_EQ(buffer[0], 85);
        EXPECT_EQ(file->SeekTo(100), 0);
    }

    EXPECT_EQ(plain.Open((dir / "Game/missing.wav").c_str()), nullptr);
    EXPECT_EQ(plain.Open(nullptr), nullptr);
    EXPECT_EQ(engine.Open("missing.wav"), nullptr);
    EXPECT_EQ(engine.Open(nullptr), nullptr);
    EXPECT_EQ(CAudio2FileSystem(nullptr).Open("tone.wav"), nullptr);
}

// Without a file every operation fails quietly.
TEST(AudioFileAccess, NoFileMeansNothingWorks)
{
    CAudio2File stream(nullptr);
    cAudioFile plain;
    for (IAudioFile* file : {static_cast<IAudioFile*>(&stream), static_cast<IAudioFile*>(&plain)})
    {
        uint8_t byte = 0;
        EXPECT_FALSE(file->IsOpen());
        EXPECT_EQ(file->GetSize(), 0);
        EXPECT_EQ(file->Tell(), 0);
        EXPECT_STREQ(file->GetName(), "");
        EXPECT_EQ(file->Read(&byte, 1), 0);
        EXPECT_FALSE(file->Skip(0));
        EXPECT_EQ(file->Seek(0, AudioSeekOrigin::Start), -1);
        EXPECT_EQ(file->SeekTo(0), -1);
    }
    EXPECT_FALSE(plain.OpenFile("/nonexistent/folder/sound.wav"));
    plain.CloseFile();
    EXPECT_STREQ(plain.GetName(), "");
}

// A sound that exists only inside a package opens through the engine's file
// system and not as a plain file.
TEST(AudioFileAccess, PackagedSoundsOpenThroughTheEngineFileSystem)
{
    TempDir dir;
    WriteFile(dir / "Game/packed.wav", Content());
    {
        auto builder = MakeFileSystem(dir / "Game");
        ASSERT_NE(builder, nullptr);
        ASSERT_TRUE(builder->CreatePackages("", true, false, false));
    }
    ASSERT_TRUE(fs::exists(dir / "Game.kls"));
    fs::remove(dir / "Game/packed.wav");
    auto fileSystem = MakeFileSystem(dir / "Game");
    ASSERT_NE(fileSystem, nullptr);

    const auto file = CAudio2FileSystem(fileSystem).Open("packed.wav");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetSize(), 100);
    uint8_t buffer[100] = {};
    EXPECT_EQ(file->Read(buffer, 100), 100);
    EXPECT_EQ(buffer[99], 99);
    cAudioFileSystem plain;
    EXPECT_EQ(plain.Open("packed.wav"), nullptr);
    EXPECT_EQ(plain.Open((dir / "Game/packed.wav").c_str()), nullptr);
}
