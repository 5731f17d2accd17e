#pragma once
// A headless level with sound: the engine's audio system on the loopback device, the real assets
// (sound files, catalogue, Sound template), an in-memory store with a fresh profile, a bus, a pool
// manager and a game manager whose Sound pool is filled from the template.

#include <memory>

#include <gtest/gtest.h>

#include "core/GameField.h"
#include "core/GameManager.h"
#include "data/InternalMember.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "events/EventManager.h"
#include "services/AudioManager.h"
#include "services/PoolManager.h"
#include "services/Sound.h"
#include "support/WorldFixture.h"

namespace AudioTest {

class AudioFixture : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        world.SetAssetsRoot(std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets");
        Engine::AudioOptions options;
        options.preferDevice = false;
        audio = world.AddSystem(std::make_unique<Engine::AudioSystem>(options));
        ASSERT_TRUE(audio->Ok());
        Engine::PlayerPrefs::Use(std::make_unique<Engine::KeyValueStore>());
        InternalMember::playerInfo.reset();
        InternalMember::SetCurrentLevel(std::nullopt);
        GameManager::ForgetCachedSettings();
        GameField::fieldObjects.clear();
        PoolManager::ForgetAllPools();
        Engine::Resources::ClearCache();
        InternalMember::LoadData();
    }
    void TearDown() override {
        world.Shutdown();
        PoolManager::ForgetAllPools();
        Engine::PlayerPrefs::Use(nullptr);
        InternalMember::playerInfo.reset();
        GameField::fieldObjects.clear();
    }

    /// Bus, pool manager, game manager (with the Sound template) and a field of `type`.
    void BuildLevel(StorageData::LevelType type = StorageData::LevelType::Basic) {
        bus = world.CreateGameObject("EventManager")->AddComponent<Utilities::EventManager>();
        world.CreateGameObject("PoolManager")->AddComponent<PoolManager>();
        Engine::GameObject* managerObject = world.CreateGameObject("GameManager");
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        manager->soundPrefab = world.Templates().Get("templates/Sound");
        managerObject->SetActive(true);
        field = world.CreateGameObject("GameField")->AddComponent<GameField>();
        field->type = type;
        Step();
    }

    /// A music player with `tracks`, its unpooled emitter as a child; created active.
    AudioManager* AddMusicPlayer(std::vector<std::string> tracks, bool randomStart = false) {
        Engine::GameObject* object = world.CreateGameObject("AudioManager");
        object->SetActive(false);
        Engine::GameObject* emitter = world.CreateGameObject("Music", &object->transform());
        emitter->AddComponent<Engine::AudioSource>();
        Sound* music = emitter->AddComponent<Sound>();
        music->unPooledSound = true;
        auto* player = object->AddComponent<AudioManager>();
        player->tracks = std::move(tracks);
        player->startPlayFrom.assign(player->tracks.size(), 0.0f);
        player->PlayRandomAudioClip = randomStart;
        player->PlayFromRandomAudioClip = randomStart;
        player->musicSound = music;
        object->SetActive(true);
        return player;
    }

    Pool<Sound>* SoundPool() const { return PoolManager::GetPool<Sound>(); }

    static SoundSetting Definition(const char* track, bool loop = false) {
        SoundSetting setting;
        setting.name = track;
        setting.tracks = {std::string("sounds/") + track};
        setting.loop = loop;
        return setting;
    }

    Engine::AudioSystem* audio = nullptr;
    Utilities::EventManager* bus = nullptr;
    GameManager* manager = nullptr;
    GameField* field = nullptr;
};

}  // namespace AudioTest
