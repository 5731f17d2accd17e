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

// Plays sounds without an audio device and checks them by peak level, play state or play time. In
// the fixture's tests Open comes first, since it adds the audio system and builds the clip that
// Source hands out; Peaks then ticks the world and mixes frames to measure. The later tests build
// their own worlds: one runs the same plays with and without mixing and compares them every frame,
// the other destroys a world in mid-play. The worlds own the systems and sources, so the raw
// pointers are good only while their world lives.
class AudioTest : public ::testing::Test {
protected:
    void Open(int voices = 32) {
        Engine::AudioOptions options;
        options.preferDevice = false;
        options.maxVoices = voices;
        audio = world.AddSystem(std::make_unique<Engine::AudioSystem>(options));
        ASSERT_TRUE(audio->Ok());
        ASSERT_TRUE(audio->UsingLoopback());
        // One mono sample per output frame, so the clip lasts one second whatever rate the system
        // runs at.
        std::vector<float> tone(static_cast<size_t>(audio->SampleRate()));  // one second of 440 Hz at half volume
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / audio->SampleRate());
        clip = Engine::AudioClip::FromSamples(tone, audio->SampleRate(), "tone");
        world.CreateGameObject("Listener")->AddComponent<Engine::AudioListener>();
    }

    // The clip must exist by now, so Open has to run before this. With a range of 1 to 10, a
    // source at distance 3 is heard and one at 30 is out of reach. A smaller priority number means
    // a more important sound.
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
        // At 44100 Hz the default 4410 frames are 0.1 s, or 44 periods of the tone, enough to
        // catch its peak. Playback moves on by these frames as well as by the tick above.
        audio->RenderSamples(frames, mixed);
        float left = 0, right = 0;
        // The samples are interleaved, left then right.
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
            // Being louder is not enough: panning has to favour the right channel by more than two
            // to one.
            EXPECT_GT(right, 2.0f * left) << c.name;
        } else {
            EXPECT_GT(left, 0.05f) << c.name;
            // With blend 0 the position must not matter, so even at distance 30 the channels match
            // and the sound is not faded out.
            EXPECT_NEAR(left, right, 0.02f) << c.name;
        }
        // Stopped before the next case, so that each measurement hears a single source.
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
    // 30 ticks of 1/60 s are 0.5 s; the tolerance allows about three frames.
    EXPECT_NEAR(source->Time(), 0.5f, 0.05f);
    // 70 ticks in all make about 1.17 s, past the end of the one-second clip, which does not loop.
    for (int i = 0; i < 40; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, VoiceLimitKeepsTheMostImportantSounds) {
    Open(2);
    Engine::AudioSource* low = Source({0, 0, 0}, 0.0f, 200);
    Engine::AudioSource* high = Source({0, 0, 0}, 0.0f, 10);
    Engine::AudioSource* middle = Source({0, 0, 0}, 0.0f, 100);
    Engine::AudioSource* lowest = Source({0, 0, 0}, 0.0f, 250);
    // The order of the calls matters. Low (200) and high (10) fill the two voices, middle (100)
    // takes over low's voice, and lowest (250) finds only more important sounds and is refused.
    for (auto* s : {low, high, middle, lowest}) s->Play();
    EXPECT_FALSE(low->IsPlaying()) << "dropped for the middle one";
    EXPECT_TRUE(high->IsPlaying());
    EXPECT_TRUE(middle->IsPlaying());
    EXPECT_FALSE(lowest->IsPlaying()) << "less important than everything playing";
    const auto [left, right] = Peaks();
    // One voice of the half-volume tone peaks at 0.5. The two kept voices start together and so
    // add up in phase, which is the only way above that.
    EXPECT_GT(left, 0.5f) << "both kept voices sound";
}

}  // namespace

// Voices followed without mixing must start, move, loop and end exactly as the loopback mixer
// plays them: a headless run and a mixed one of the same game see the same sounds finish on the
// same frames (a finished track moves the playlist on and draws a random number). The same plays
// run in a mixed world and an unmixed one; every frame both must agree on whether each source
// plays and where it is, to the bit.
TEST(AudioFollowTest, UnmixedVoicesKeepTheMixersTime) {
    struct Case {
        const char* name;
        int rate;
        float seconds;  // clip length
        int channels;
        float pitch;
        float offset;  // start position
        bool loop;
        int startFrame;
        int changeFrame = -1;  // then: pitch ramp, loop off or a jump, by case
        float jumpTo = -1.0f;
    };
    // The lengths are chosen for their edges. The lowest pitch stretches 22 samples to about 0.1
    // s, or six frames, and the 80 samples at 8000 Hz end within a single frame. The empty clip
    // set to loop must end too, as every case has to be finished after the run.
    const Case cases[] = {
        {"a short effect at half the output rate", 22050, 0.3f, 1, 1.0f, 0.0f, false, 0},
        {"music at a quarter rate from an offset", 11025, 0.6f, 1, 1.0f, 0.137f, false, 3},
        {"a pitch the fixed-point step rounds", 44100, 0.4f, 1, 0.97f, 0.0f, false, 1},
        {"a rate and pitch that divide unevenly", 48000, 0.5f, 2, 1.3f, 0.05f, false, 2},
        {"a loop with a ramping pitch, then let run out", 22050, 0.25f, 1, 0.8f, 0.0f, true, 0, 40},
        {"a jump while playing, then one past the end", 22050, 0.9f, 1, 1.0f, 0.0f, false, 5, 12, 0.6f},
        {"an offset at the end plays from the start", 22050, 0.2f, 1, 1.0f, 0.2f, false, 4},
        {"a clip shorter than a frame", 8000, 0.01f, 1, 1.0f, 0.0f, false, 6},
        {"the lowest pitch", 22050, 0.001f, 1, 0.01f, 0.0f, false, 0},
        {"an empty clip", 22050, 0.0f, 1, 1.0f, 0.0f, false, 2},
        {"an empty clip set to loop", 22050, 0.0f, 1, 1.0f, 0.0f, true, 3},
    };
    Engine::World mixedWorld;
    Engine::World followedWorld;
    Engine::AudioOptions mixedOptions;
    mixedOptions.preferDevice = false;
    Engine::AudioSystem* mixed = mixedWorld.AddSystem(std::make_unique<Engine::AudioSystem>(mixedOptions));
    Engine::AudioOptions followedOptions = mixedOptions;
    // The only setting that differs between the two worlds, so a mismatch can come only from
    // following instead of mixing.
    followedOptions.mix = false;
    Engine::AudioSystem* followed = followedWorld.AddSystem(std::make_unique<Engine::AudioSystem>(followedOptions));
    ASSERT_TRUE(mixed->Ok() && mixed->Mixing() && mixed->UsingLoopback());
    ASSERT_TRUE(followed->Ok());
    ASSERT_FALSE(followed->Mixing());
    ASSERT_FALSE(followed->UsingLoopback());

    // Index 0 is the source in the mixed world, index 1 its twin in the unmixed one.
    struct Pair {
        const Case* c;
        Engine::AudioSource* sources[2];
    };
    std::vector<Pair> pairs;
    for (const Case& c : cases) {
        // Rounded, because a float product such as 0.3 × 22050 may fall just short of the whole
        // number.
        const auto frames = static_cast<size_t>(std::lround(c.seconds * static_cast<float>(c.rate)));
        // The value of the samples is of no account here; only their number affects the timing.
        std::vector<int16_t> samples(frames * static_cast<size_t>(c.channels), 1000);
        auto clip = std::make_shared<Engine::AudioClip>(std::move(samples), c.channels, c.rate, c.name);
        Pair pair{&c, {}};
        for (int side = 0; side < 2; ++side) {
            Engine::World& world = side == 0 ? mixedWorld : followedWorld;
            auto* source = world.CreateGameObject(c.name)->AddComponent<Engine::AudioSource>();
            source->SetClip(clip);
            source->pitch = c.pitch;
            source->loop = c.loop;
            pair.sources[side] = source;
        }
        pairs.push_back(pair);
    }
    int plays = 0;
    int finishes = 0;
    for (int frame = 0; frame < 150; ++frame) {
        for (Pair& pair : pairs) {
            const Case& c = *pair.c;
            // Both twins get the same calls before either world ticks, so neither is a frame
            // ahead.
            for (Engine::AudioSource* source : pair.sources) {
                if (frame == c.startFrame) {
                    source->SetTime(c.offset);
                    source->Play();
                }
                if (c.changeFrame < 0 || frame < c.changeFrame) continue;
                if (c.loop) {
                    // The engine's ramp: the pitch climbs every frame, then the loop is let go.
                    source->pitch += 0.013f;
                    // Frames 40 to 70 add 31 steps, taking the pitch from 0.8 to about 1.2 by the
                    // time the loop is let go. It keeps climbing afterwards.
                    if (frame == c.changeFrame + 30) source->loop = false;
                } else if (frame == c.changeFrame) {
                    source->SetTime(c.jumpTo);
                } else if (frame == c.changeFrame + 3) {
                    // Past the end of the 0.9 s clip: both worlds must treat such a time alike.
                    source->SetTime(5.0f);
                }
            }
        }
        mixedWorld.Tick(1.0f / 60.0f);
        followedWorld.Tick(1.0f / 60.0f);
        for (const Pair& pair : pairs) {
            const bool playing = pair.sources[0]->IsPlaying();
            ASSERT_EQ(playing, pair.sources[1]->IsPlaying()) << pair.c->name << " at frame " << frame;
            // Compared exactly, without a tolerance, so the smallest drift fails on the frame
            // where it first shows.
            ASSERT_EQ(pair.sources[0]->Time(), pair.sources[1]->Time()) << pair.c->name << " at frame " << frame;
            plays += playing ? 1 : 0;
        }
    }
    for (const Pair& pair : pairs) {
        finishes += pair.sources[0]->IsPlaying() ? 0 : 1;
        EXPECT_FALSE(pair.sources[1]->IsPlaying()) << pair.c->name << " still plays unmixed";
    }
    EXPECT_EQ(finishes, static_cast<int>(pairs.size())) << "every case ends within the frames run";
    // Guards against an empty success: two sources that never played would agree on every frame
    // too.
    EXPECT_GT(plays, 200) << "the cases played over many frames";
    mixedWorld.Shutdown();
    followedWorld.Shutdown();
}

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
        // Looping keeps all three voices in use up to the moment the world goes.
        source->loop = true;
        source->Play();
        ASSERT_TRUE(source->IsPlaying());
    }
    world->Tick(1.0f / 60.0f);
    // This is the check itself, with no expectation after it: the test fails by crashing or by a
    // sanitizer report.
    world.reset();
}
