// The sound catalogue, the pooled emitters and the music player on a headless level with sound.

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "events/Constants.h"
#include "support/AudioFixture.h"
#include "services/Sounds.h"
#include "support/LogCapture.h"

namespace AudioTest {
namespace {

using StorageData::LevelType;

// Checks sound from definition to playback, on levels that the fixture builds. Catalogue lookups
// yield a SoundSetting; Sound::Play asks for permission, takes an emitter from the pool and starts
// it, and the emitter returns when playback ends or is stopped. AudioManager stands beside this
// with one unpooled emitter, on which it works through a list of tracks. The profile's sound and
// music flags decide what may be heard, so tests about starting with a flag off set it before the
// scene is built. Frames are stepped by hand, which makes the timings repeatable.
class SoundTest : public AudioFixture {};

TEST_F(SoundTest, TheCatalogueAssetAnswersEveryLookupForm) {
    const Sounds* catalogue = GameManager::Sounds();
    ASSERT_NE(catalogue, nullptr) << "Settings/SoundsSettings must load";
    struct Case {
        const char* what;
        const SoundSetting* found;
        const char* track;  // nullptr: nothing found
    };
    // The key decides first and the name counts only with ByName: CrashCar wins over "ignored",
    // and None yields nothing although a name is given. A key without an entry gives null, not the
    // Default sound.
    const Case cases[] = {
        {"by key", catalogue->GetSoundByOrName(PlayOn::CrashCar, "ignored"), "sounds/crash.wav"},
        {"keyed sounds carry their key's name", catalogue->GetSoundByName("MergePop"), "sounds/merge_pop.wav"},
        {"ByName looks the name up", catalogue->GetSoundByOrName(PlayOn::ByName, "PoliceSiren"), "sounds/police_siren.wav"},
        {"an empty name finds nothing", catalogue->GetSoundByName(""), nullptr},
        {"an unknown name finds nothing", catalogue->GetSoundByOrName(PlayOn::ByName, "NoSuchSound"), nullptr},
        {"a key without an entry", catalogue->GetSoundByOrName(PlayOn::MonsterDie, ""), nullptr},
        {"music by key", catalogue->GetMusic(MusicSounds::ChinaAttack, ""), "sounds/music_drive.wav"},
        {"music None", catalogue->GetMusic(MusicSounds::None, "MainMenuTheme"), nullptr},
        {"music ByName searches the game sounds", catalogue->GetMusic(MusicSounds::ByName, "UiSound"), "sounds/ui_click.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.track) {
            EXPECT_EQ(c.found, nullptr);
            continue;
        }
        ASSERT_NE(c.found, nullptr);
        ASSERT_FALSE(c.found->tracks.empty());
        EXPECT_EQ(c.found->tracks.front(), c.track);
    }
    // Every key the road game plays has a definition whose files exist.
    for (PlayOn key : {PlayOn::Default, PlayOn::UiSound, PlayOn::TimerAlarm, PlayOn::OnWin, PlayOn::OnLose,
                       PlayOn::CollectSpecialItem3, PlayOn::CrashCar, PlayOn::PoliceRadio, PlayOn::MergePop,
                       PlayOn::Finish, PlayOn::PoliceSiren}) {
        const SoundSetting* setting = catalogue->GetSoundByOrName(key, "");
        ASSERT_NE(setting, nullptr) << Engine::EnumToString(key);
        // Tracks are paths relative to the assets root. Loading each one finds a missing or
        // unreadable file here, before a level tries to play it.
        for (const std::string& track : setting->tracks) {
            EXPECT_NE(Engine::AudioClip::Load(world.AssetsRoot() / track), nullptr) << track;
        }
    }
}

TEST_F(SoundTest, ThePermissionGatesEveryPlay) {
    struct Case {
        const char* what;
        bool soundsOn;
        LevelType field;
        bool plays;
    };
    const Case cases[] = {
        {"sound on, a level", true, LevelType::Basic, true},
        {"sound off in the profile", false, LevelType::Basic, false},
        {"the main menu", true, LevelType::MainMenu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the fixture by hand so that each row starts with a fresh world and pool. The
        // calls stay balanced, because the framework's own SetUp precedes the loop and its
        // TearDown follows it.
        TearDown();
        SetUp();
        // Set before BuildLevel, so that the level already starts with this row's permission.
        InternalMember::playerInfo->soundsOn = c.soundsOn;
        BuildLevel(c.field);
        ASSERT_NE(SoundPool(), nullptr);
        const int idle = SoundPool()->Count();
        EXPECT_EQ(idle, 50) << "the manager makes 50 emitters in advance";
        const SoundSetting crash = Definition("crash.wav");
        Sound* byDefinition = Sound::Play(&crash, Engine::Vector3(1, 0, 0));
        Sound* byKey = Sound::Play(PlayOn::CrashCar, Engine::Vector3(0.0f));
        EXPECT_EQ(byDefinition != nullptr, c.plays);
        EXPECT_EQ(byKey != nullptr, c.plays);
        // Two allowed plays take the pool from 50 to 48. When refused it stays at 50, so the
        // permission must be checked before an emitter is taken.
        EXPECT_EQ(SoundPool()->Count(), c.plays ? idle - 2 : idle) << "a refused play takes no emitter";
        if (c.plays) {
            EXPECT_TRUE(byDefinition->IsPlaying());
            EXPECT_EQ(byDefinition->transform().Position(), Engine::Vector3(1, 0, 0));
            EXPECT_EQ(byDefinition->audioSource->spatialBlend, 1.0f) << "local definitions are 3D";
            EXPECT_EQ(byDefinition->audioSource->maxDistance, crash.dist.y);
        }
    }
}

TEST_F(SoundTest, EmittersGoBackToThePoolWhenPlaybackEndsButLoopsKeepTheirs) {
    BuildLevel();
    const SoundSetting shortSound = Definition("merge_pop.wav");  // 0.09 s
    const SoundSetting siren = Definition("police_siren.wav", true);
    // Playing this still yields an emitter, not null; the lack of tracks only shows in how soon
    // the emitter comes back.
    const SoundSetting empty;  // no tracks
    Sound* pop = Sound::Play(&shortSound);
    Sound* looping = Sound::Play(&siren);
    Sound* silent = Sound::Play(&empty);
    ASSERT_TRUE(pop && looping && silent);
    EXPECT_TRUE(pop->gameObject()->ActiveSelf());
    // Counted while all three emitters are out, so the return of pop and silent must raise it by
    // at least two.
    const int idle = SoundPool()->Count();

    // Looks for the emitter itself in the idle list, because the count alone would not tell which
    // one came back.
    const auto isIdle = [this](const Sound* sound) {
        return std::any_of(SoundPool()->Objects.begin(), SoundPool()->Objects.end(),
                           [sound](const Engine::Ref<Sound>& entry) { return entry.Get() == sound; });
    };
    Step();
    EXPECT_TRUE(isIdle(silent)) << "a definition without tracks gives its emitter back on the next frame";
    EXPECT_FALSE(isIdle(pop));
    StepSeconds(0.5f);
    EXPECT_FALSE(pop->gameObject()->ActiveSelf()) << "a finished sound returns its emitter";
    EXPECT_TRUE(isIdle(pop));
    EXPECT_GE(SoundPool()->Count(), idle + 2);
    StepSeconds(2.5f);  // more than two periods of the siren
    EXPECT_TRUE(looping->gameObject()->ActiveSelf());
    EXPECT_TRUE(looping->IsPlaying());

    looping->Stop();
    EXPECT_FALSE(looping->gameObject()->ActiveSelf());
    const int afterStop = SoundPool()->Count();
    // Pool::Put lists an object again if it is put twice, so Stop has to notice that this emitter
    // is already idle. A double entry would let two later plays share one emitter.
    looping->Stop();
    EXPECT_EQ(SoundPool()->Count(), afterStop) << "stopping an idle emitter again must not list it twice";
}

TEST_F(SoundTest, AnAttachedSoundFollowsItsObjectAndLeavesThePoolWithIt) {
    BuildLevel();
    Engine::GameObject* car = world.CreateGameObject("Car");
    car->transform().SetPosition(Engine::Vector3(5, 0, 0));
    const SoundSetting siren = Definition("police_siren.wav", true);
    Sound* sound = Sound::Play(&siren, &car->transform(), {}, 0.0f);
    ASSERT_NE(sound, nullptr);
    // The car moves after the sound has started, so matching positions mean that the emitter
    // follows it, not that it copied the position once.
    car->transform().SetPosition(Engine::Vector3(5, 0, 20));
    EXPECT_EQ(sound->transform().Position(), Engine::Vector3(5, 0, 20));

    // Stopped first, so that the emitter is idle in the pool yet still attached to the car when
    // the car is destroyed.
    sound->Stop();
    ASSERT_TRUE(std::any_of(SoundPool()->Objects.begin(), SoundPool()->Objects.end(),
                            [sound](const Engine::Ref<Sound>& idle) { return idle.Get() == sound; }));
    // A weak reference, because the raw pointer dangles once the Step has freed the emitter.
    const Engine::Ref<Sound> kept = sound;
    world.Destroy(car);
    Step();
    EXPECT_FALSE(kept) << "the emitter goes with its object";
    // Stricter than what a plain pool promises: Take would skip a dead entry, but here the entry
    // must be gone from the list.
    for (const Engine::Ref<Sound>& idle : SoundPool()->Objects) EXPECT_TRUE(idle) << "no dead idle entries";
}

TEST_F(SoundTest, AStartOffsetWrapsAroundTheClipLength) {
    BuildLevel();
    const SoundSetting music = Definition("music_drive.wav", true);
    Sound* sound = Sound::Play(&music, nullptr, {}, 0.0f);
    ASSERT_NE(sound, nullptr);
    const float length = sound->audioSource->GetClip()->Length();
    // Both expected times, 2.5 and 1.25, must lie inside the clip, or the wrap could not be told
    // from other results.
    ASSERT_GT(length, 3.0f);
    // One full length is taken off, which leaves 2.5 s. The 1.25 s further down is shorter than
    // the clip and stays as given.
    sound->InitAndPlay(&music, {}, length + 2.5f);
    EXPECT_NEAR(sound->audioSource->Time(), 2.5f, 0.01f);
    sound->InitAndPlay(&music, {}, 1.25f);
    EXPECT_NEAR(sound->audioSource->Time(), 1.25f, 0.01f);
}

TEST_F(SoundTest, StopAllSoundsSparesTheMusicOnlyWhenAsked) {
    BuildLevel();
    AudioManager* player = AddMusicPlayer({"sounds/music_drive.wav"});
    Sound* music = player->musicSound.Get();
    ASSERT_TRUE(music->IsPlaying()) << "the player starts its playlist when created";
    const SoundSetting siren = Definition("police_siren.wav", true);
    Sound* effect = Sound::Play(&siren);
    ASSERT_NE(effect, nullptr);

    // With false only the effect is stopped and its emitter deactivated; the music goes on
    // undisturbed.
    AudioManager::StopAllSounds(false);
    EXPECT_FALSE(effect->gameObject()->ActiveSelf());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->gameObject()->ActiveSelf());

    AudioManager::StopAllSounds(true);
    // Now the music stops too, but its object stays active. Deactivation belongs to the return to
    // the pool, which this emitter does not take part in.
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(music->gameObject()->ActiveSelf()) << "the unpooled music emitter never enters the pool";
    for (const Engine::Ref<Sound>& idle : SoundPool()->Objects) EXPECT_NE(idle.Get(), music);
}

TEST_F(SoundTest, TheSoundSwitchStopsEverythingAndTheMusicSwitchMutesTheMusic) {
    BuildLevel();
    AudioManager* player = AddMusicPlayer({"sounds/music_drive.wav"});
    Sound* music = player->musicSound.Get();
    ASSERT_TRUE(music->IsPlaying());

    // The click flips the profile flag and disables the music's audio source. The player's object
    // stays as it is, unlike with the sound switch below.
    bus->TriggerEvent(Utilities::Constants::ON_MUSIC_BUTTON_CLICK);
    EXPECT_FALSE(InternalMember::playerInfo->musicOn);
    EXPECT_FALSE(music->audioSource->Enabled());
    EXPECT_FALSE(music->IsPlaying()) << "a disabled output stops";
    bus->TriggerEvent(Utilities::Constants::ON_MUSIC_BUTTON_CLICK);
    EXPECT_TRUE(music->audioSource->Enabled());

    const SoundSetting siren = Definition("police_siren.wav", true);
    Sound* effect = Sound::Play(&siren);
    ASSERT_NE(effect, nullptr);
    bus->TriggerEvent(Utilities::Constants::ON_VOLUME_BUTTON_CLICK);
    EXPECT_FALSE(InternalMember::playerInfo->soundsOn);
    EXPECT_FALSE(effect->gameObject()->ActiveSelf());
    EXPECT_FALSE(player->gameObject()->ActiveSelf()) << "the music player's object follows the sound switch";
    // The flag now refuses new plays as well, so nothing starts after the switch has silenced what
    // was running.
    EXPECT_EQ(Sound::Play(&siren), nullptr);
    // The player's object is inactive when this event arrives, so whatever turns it back on has to
    // react while that object is off.
    bus->TriggerEvent(Utilities::Constants::ON_VOLUME_BUTTON_CLICK);
    EXPECT_TRUE(player->gameObject()->ActiveSelf());
}

TEST_F(SoundTest, MusicOffInTheProfileKeepsTheMusicOffAtTheNextSceneStart) {
    InternalMember::playerInfo->musicOn = false;
    // The scene is put together by hand in this order so that the music player already exists when
    // the GameManager starts and applies the profile's flag.
    bus = world.CreateGameObject("EventManager")->AddComponent<Utilities::EventManager>();
    AudioManager* player = AddMusicPlayer({"sounds/music_drive.wav"});
    Engine::GameObject* managerObject = world.CreateGameObject("GameManager");
    // Kept inactive during assembly, so that soundPrefab is already set when the manager becomes
    // active.
    managerObject->SetActive(false);
    managerObject->AddComponent<GameManager>()->soundPrefab = world.Templates().Get("templates/Sound");
    managerObject->SetActive(true);
    Step();
    EXPECT_FALSE(player->musicSound->audioSource->Enabled());
    EXPECT_FALSE(player->musicSound->IsPlaying());
}

class MusicPlayerTest : public AudioFixture {};

TEST_F(MusicPlayerTest, RandomAndNextClipsFollowThePlaylistRules) {
    BuildLevel();
    AudioManager* player = AddMusicPlayer({});
    struct Case {
        std::vector<std::string> tracks;
        std::string withOut;
        std::vector<std::string> allowed;  // empty: ""
    };
    // The excluded track is never returned, even if it is the only one; the result is then an
    // empty string. A name that is not in the list excludes nothing, as with "b" against {"a"}.
    const Case cases[] = {
        {{}, "", {}},
        {{"a"}, "a", {}},
        {{"a"}, "b", {"a"}},
        {{"a", "b"}, "a", {"b"}},
        {{"a", "b"}, "b", {"a"}},
        {{"a", "b", "c"}, "c", {"a", "b"}},
    };
    for (const Case& c : cases) {
        player->tracks = c.tracks;
        // The choice is random, so one draw proves little. If the excluded track of the last row
        // were still drawn evenly among three, 40 draws would miss it less than once in ten
        // million runs.
        for (int draw = 0; draw < 40; ++draw) {
            const std::string clip = player->GetRandomClip(c.withOut);
            if (c.allowed.empty()) {
                EXPECT_EQ(clip, "");
            } else {
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), clip), c.allowed.end())
                    << clip << " without " << c.withOut;
            }
        }
    }
    player->tracks = {"a", "b", "c"};
    player->currentAudioClip.clear();
    // The argument is the index of the current track and the result is the one after it: -1 gives
    // index 0, 0 gives 1, and 2 gives 3, which wraps to 0 in a list of three.
    EXPECT_EQ(player->GetNextClip(-1), "a") << "no current clip: the first track";
    EXPECT_EQ(player->GetNextClip(0), "b");
    EXPECT_EQ(player->GetNextClip(2), "a") << "wraps";
    std::vector<std::string> order;
    // PlayNextTrack finds its place from the current clip's name and moves it on with each call,
    // so starting at "b" the first result is "c".
    player->currentAudioClip = "b";
    for (int i = 0; i < 4; ++i) order.push_back(player->PlayNextTrack());
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b", "c"}));
}

TEST_F(MusicPlayerTest, ThePlaylistMovesOnWhenATrackStopsAndHonoursStartOffsets) {
    BuildLevel();
    AudioManager* player = AddMusicPlayer({"sounds/music_drive.wav", "sounds/win.wav"});
    Sound* music = player->musicSound.Get();
    EXPECT_EQ(player->currentAudioClip, "sounds/music_drive.wav");
    ASSERT_TRUE(music->IsPlaying());

    // Stops the audio source directly, which to the watcher looks the same as a track that has run
    // out.
    music->audioSource->Stop();
    // 1.1 s covers the look at one second but not the one at two, so the track changes once only.
    StepSeconds(1.1f);  // the watcher looks one second after the player was created, then every second
    EXPECT_EQ(player->currentAudioClip, "sounds/win.wav") << "the watcher plays the next track";
    EXPECT_EQ(music->audioSource->clip, "sounds/win.wav");
    EXPECT_TRUE(music->IsPlaying());

    // win.wav lasts 0.54 s, so at the next look it has ended and the playlist wraps to the start.
    StepSeconds(1.0f);
    EXPECT_EQ(player->currentAudioClip, "sounds/music_drive.wav");

    // Offsets pair with tracks by position: 3.0 belongs to music_drive.wav and 0.0 to win.wav.
    // Play finds the offset through the track's name.
    player->startPlayFrom = {3.0f, 0.0f};
    player->Play("sounds/music_drive.wav");
    EXPECT_NEAR(music->audioSource->Time(), 3.0f, 0.01f);
}

TEST_F(MusicPlayerTest, MismatchedOffsetsAreReportedAndNothingPlaysWithSoundOff) {
    InternalMember::playerInfo->soundsOn = false;
    BuildLevel();
    TestSupport::LogCapture capture;
    Engine::GameObject* object = world.CreateGameObject("AudioManager");
    // The player checks its lists when it becomes active, so tracks, offsets and emitter have to
    // be in place before that.
    object->SetActive(false);
    Engine::GameObject* emitter = world.CreateGameObject("Music", &object->transform());
    emitter->AddComponent<Engine::AudioSource>();
    Sound* music = emitter->AddComponent<Sound>();
    music->unPooledSound = true;
    auto* player = object->AddComponent<AudioManager>();
    player->tracks = {"sounds/music_drive.wav", "sounds/music_cruise.wav"};
    // One offset for two tracks is the mismatch under test.
    player->startPlayFrom = {1.0f};
    player->musicSound = music;
    object->SetActive(true);
    // The text is compared literally, spelling included, so changing the message means changing it
    // here too.
    EXPECT_EQ(capture.CountContaining("[ AudioManager ] : Lenght of tracks list != tracks list"), 1);
    EXPECT_FALSE(music->IsPlaying());
    // Neither the mismatch nor the muted profile keeps the player from registering as the
    // instance.
    EXPECT_EQ(AudioManager::Instance(), player);
}

}  // namespace
}  // namespace AudioTest
