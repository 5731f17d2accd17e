// Sound mixed through the loopback device and measured.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/scene/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace {

using Engine::Vector3;

class AudioTest : public ::testing::Test {
protected:
    void Open(int voices = 32) {
        Engine::AudioOptions options;
        options.preferDevice = false;
        options.maxVoices = voices;
        audio = world.AddSystem(std::make_unique<Engine::AudioSystem>(options));
        ASSERT_TRUE(audio->Ok());
        ASSERT_TRUE(audio->UsingLoopback());
        std::vector<float> tone(static_cast<size_t>(audio->SampleRate()));  // one second of 440 Hz at half volume
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / audio->SampleRate());
        clip = Engine::AudioClip::FromSamples(tone, audio->SampleRate(), "tone");
        world.CreateGameObject("Listener")->AddComponent<Engine::AudioListener>();
    }

    Engine::AudioSource* Source(const Vector3& position, float blend, int priority = 128) {
        Engine::GameObject* object = world.CreateGameObject("Source");
        object->transform().SetPosition(position);
        auto* source = object->AddComponent<Engine::AudioSource>();
        source->SetClip(clip);
        source->spatialBlend = blend;
        source->minDistance = 1.0f;
        source->maxDistance = 10.0f;
        source->priority = priority;
        return source;
    }

    /// Peak level of the left and right channels over `frames` mixed frames.
    std::pair<float, float> Peaks(int frames = 4410) {
        world.Tick(1.0f / 60.0f);  // lets the system place the sources
        std::vector<float> mixed;
        audio->RenderSamples(frames, mixed);
        float left = 0, right = 0;
        for (size_t i = 0; i + 1 < mixed.size(); i += 2) {
            left = std::max(left, std::fabs(mixed[i]));
            right = std::max(right, std::fabs(mixed[i + 1]));
        }
        return {left, right};
    }

    Engine::World world;
    Engine::AudioSystem* audio = nullptr;
    std::shared_ptr<Engine::AudioClip> clip;
};

TEST_F(AudioTest, PositionDistanceAndBlendShapeTheMix) {
    struct Case {
        const char* name;
        Vector3 position;
        float blend;
        bool silent;
        bool rightLouder;  // else both channels alike
    };
    const Case cases[] = {
        {"3D to the right", {3, 0, 0}, 1.0f, false, true},
        {"3D beyond its maximum distance", {30, 0, 0}, 1.0f, true, false},
        {"2D far away", {30, 0, 0}, 0.0f, false, false},
    };
    Open();
    for (const Case& c : cases) {
        Engine::AudioSource* source = Source(c.position, c.blend);
        source->loop = true;
        source->Play();
        ASSERT_TRUE(source->IsPlaying()) << c.name;
        const auto [left, right] = Peaks();
        if (c.silent) {
            EXPECT_LT(std::max(left, right), 1e-4f) << c.name;
        } else if (c.rightLouder) {
            EXPECT_GT(right, 0.05f) << c.name;
            EXPECT_GT(right, 2.0f * left) << c.name;
        } else {
            EXPECT_GT(left, 0.05f) << c.name;
            EXPECT_NEAR(left, right, 0.02f) << c.name;
        }
        source->Stop();
        EXPECT_FALSE(source->IsPlaying());
    }
}

TEST_F(AudioTest, FinishedSourcesStopAndKnowTheirPosition) {
    Open();
    Engine::AudioSource* source = Source({0, 0, 0}, 0.0f);
    source->Play();
    EXPECT_NEAR(clip->Length(), 1.0f, 1e-4f);
    for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60.0f);  // the loopback mixes each frame's time
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.5f, 0.05f);
    for (int i = 0; i < 40; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, VoiceLimitKeepsTheMostImportantSounds) {
    Open(2);
    Engine::AudioSource* low = Source({0, 0, 0}, 0.0f, 200);
    Engine::AudioSource* high = Source({0, 0, 0}, 0.0f, 10);
    Engine::AudioSource* middle = Source({0, 0, 0}, 0.0f, 100);
    Engine::AudioSource* lowest = Source({0, 0, 0}, 0.0f, 250);
    for (auto* s : {low, high, middle, lowest}) s->Play();
    EXPECT_FALSE(low->IsPlaying()) << "dropped for the middle one";
    EXPECT_TRUE(high->IsPlaying());
    EXPECT_TRUE(middle->IsPlaying());
    EXPECT_FALSE(lowest->IsPlaying()) << "less important than everything playing";
    const auto [left, right] = Peaks();
    EXPECT_GT(left, 0.5f) << "both kept voices sound";
}

}  // namespace

// A world torn down while its sounds play frees the sources without disabling them; the audio
// system (destroyed after the objects) must not touch them. Under AddressSanitizer a dangling
// voice table shows here as a use after free.
TEST(AudioTeardownTest, AWorldTornDownWhileSoundsPlayLeavesNoDanglingVoice) {
    auto world = std::make_unique<Engine::World>();
    Engine::AudioOptions options;
    options.preferDevice = false;
    Engine::AudioSystem* audio = world->AddSystem(std::make_unique<Engine::AudioSystem>(options));
    ASSERT_TRUE(audio->Ok());
    std::vector<float> tone(4410, 0.25f);
    auto clip = Engine::AudioClip::FromSamples(tone, audio->SampleRate(), "tone");
    for (int i = 0; i < 3; ++i) {
        auto* source = world->CreateGameObject("Source")->AddComponent<Engine::AudioSource>();
        source->SetClip(clip);
        source->loop = true;
        source->Play();
        ASSERT_TRUE(source->IsPlaying());
    }
    world->Tick(1.0f / 60.0f);
    world.reset();
}
