// Sound clips described for a data folder: built only in a form the player
// reads, refused with the reason otherwise.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

using namespace DataBuilder;

namespace
{
class AudioAssets : public ::testing::Test
{
protected:
    void SetUp() override { InitializeDataBuilderClasses(); }

    // Builds one clip of the given description keys; the clip read back from
    // the built file, or null (errors in m_Errors).
    AudioClip* Build(const std::string& clipKeys)
    {
        const std::string path = m_Temp.Join("clip.json");
        std::ofstream(path) << R"({ "levels": [ { "scene": [], "sharedAssets": [
            { "class": "AudioClip", "name": "Hum", "localID": 5, )"
                            << clipKeys << " } ] } ] }";
        DataFolderBuilder builder;
        if (!builder.BuildFolder(path, m_Temp.Join("Data")))
        {
            m_Errors = builder.GetErrors();
            return nullptr;
        }
        m_File = std::make_unique<SerializedFile>();
        if (!m_File->OpenFile(m_Temp.Join("Data/sharedassets0.assets"), ResourceImageGroup(), 7168, 2, 0))
            return nullptr;
        Object* object = nullptr;
        m_File->ReadObject(5, 90005, kCreateObjectDefault, false, object);
        m_Clip = dynamic_pptr_cast<AudioClip>(object);
        return m_Clip;
    }
    void TearDown() override
    {
        if (m_Clip != nullptr)
            DestroyObjectWithChecks(m_Clip);
    }

    TestSupport::TempFolder m_Temp{"audio_assets"};
    std::unique_ptr<SerializedFile> m_File;
    AudioClip* m_Clip = nullptr;
    std::vector<std::string> m_Errors;
};
} // namespace

// The player reads a streamed clip's bytes from a resource file the builder
// does not write: built, it would load silent with a mismatched read.
TEST_F(AudioAssets, AClipStreamedFromAResourceFileIsRefusedWithTheReason)
{
    const char* cases[] = {
        R"("fields": { "m_Name": "Hum", "m_Stream": 2, "m_AudioData": [82, 73, 70, 70, 1, 2, 3, 4] })",
        R"("generated": "tone 440 0.1", "fields": { "m_Stream": 2 })",
        R"("fields": { "m_Name": "Hum", "m_Stream": 2 })",
    };
    for (const char* keys : cases)
    {
        SCOPED_TRACE(keys);
        m_Errors.clear();
        EXPECT_EQ(Build(keys), nullptr);
        ASSERT_EQ(m_Errors.size(), 1u);
        EXPECT_NE(m_Errors[0].find("object 'Hum' (AudioClip)"), std::string::npos) << m_Errors[0];
        EXPECT_NE(m_Errors[0].find("m_Stream: 2 streams the clip from a resource file"), std::string::npos)
            << m_Errors[0];
    }
}

TEST_F(AudioAssets, ClipsKeptInMemoryAreBuiltAsThePlayerReadsThem)
{
    for (int kind : {AudioClip::kDecompressOnLoad, AudioClip::kCompressedInMemory})
    {
        SCOPED_TRACE(kind);
        AudioClip* clip =
            Build(R"("generated": "tone 440 0.1", "fields": { "m_Stream": )" + std::to_string(kind) + " }");
        ASSERT_NE(clip, nullptr) << (m_Errors.empty() ? "" : m_Errors[0]);
        EXPECT_EQ(clip->GetLoadKind(), kind);
        EXPECT_GT(clip->GetAudioData().size(), 8000u) << "the WAV bytes of 0.1 s";
        EXPECT_TRUE(clip->GetResourcePath().empty());
        DestroyObjectWithChecks(m_Clip);
        m_Clip = nullptr;
    }
}

// A chord of tones: each frequency at an equal share of the peak; a list the
// builder cannot read is refused with the form it expects.
TEST_F(AudioAssets, GeneratedTonesSoundTogether)
{
    AudioClip* clip = Build(R"("generated": "tone 300+6000 0.1")");
    ASSERT_NE(clip, nullptr) << (m_Errors.empty() ? "" : m_Errors[0]);
    const DynamicArray<uint8_t>& data = clip->GetAudioData();
    ASSERT_EQ(data.size(), 44u + 2u * 4410u);
    int peak = 0;
    for (size_t i = 0; i < 4410; ++i)
        peak = std::max(peak, std::abs(int(int16_t(data[44 + 2 * i] | data[45 + 2 * i] << 8))));
    EXPECT_GT(peak, 15000) << "the tones do not add up";
    EXPECT_LE(peak, 16384) << "two tones share half of full scale";
    DestroyObjectWithChecks(m_Clip);
    m_Clip = nullptr;
    for (const char* kind : {"tone 300+ 1", "tone 300+abc 1", "tone 10+300 1"})
    {
        m_Errors.clear();
        EXPECT_EQ(Build(std::string(R"("generated": ")") + kind + "\""), nullptr) << kind;
        ASSERT_EQ(m_Errors.size(), 1u) << kind;
        EXPECT_NE(m_Errors[0].find("tone"), std::string::npos) << m_Errors[0];
    }
}
