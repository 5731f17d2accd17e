/*
 * Answers lookups with linear scans over the catalogue's vectors, so the first match in stored
 * order wins and later duplicates are unreachable. A by-name request for music or environment
 * sounds goes to the game-sound search and does not look at those two lists. Growing or reordering
 * a vector can invalidate pointers handed out earlier. AssignKeyNames rewrites the names the
 * by-name search compares, so it belongs before the first such lookup.
 */
#include "services/Sounds.h"

const SoundSetting* Sounds::GetSoundByOrName(PlayOn type, std::string_view name) const {
    if (type == PlayOn::ByName) return GetSoundByName(name);
    for (const SoundSetting& setting : activateSounds) {
        if (setting.type == type) return &setting;
    }
    return nullptr;
}

const SoundSetting* Sounds::GetSoundByName(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (const SoundSetting& setting : activateSounds) {
        if (setting.name == name) return &setting;
    }
    return nullptr;
}

const SoundSetting* Sounds::GetMusic(MusicSounds musicSound, std::string_view name) const {
    if (musicSound == MusicSounds::None) return nullptr;
    if (musicSound == MusicSounds::ByName) return GetSoundByName(name);
    for (const MusicSoundSetting& setting : music) {
        if (setting.musicType == musicSound) return &setting;
    }
    return nullptr;
}

const SoundSetting* Sounds::GetEnvironmentSounds(EnvironmentSounds environmentSound, std::string_view name) const {
    if (environmentSound == EnvironmentSounds::None) return nullptr;
    if (environmentSound == EnvironmentSounds::ByName) return GetSoundByName(name);
    for (const EnvironmentSetting& setting : environmentSounds) {
        if (setting.environmentType == environmentSound) return &setting;
    }
    return nullptr;
}

void Sounds::AssignKeyNames() {
    for (SoundSetting& setting : activateSounds) {
        // ByName entries keep their authored name, because GetSoundByName has nothing else to tell
        // them apart.
        if (setting.type != PlayOn::ByName) setting.name = std::string(Engine::EnumToString(setting.type));
    }
}
