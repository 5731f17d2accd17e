#pragma once
// What the sound services need from the game: whether sound may play now, and the sound
// catalogue. The game fills it in (its game manager does, when the game is linked), so the
// services never include the game and the dependencies point one way: core → services.
// Without a game, sound may play and there is no catalogue.

class Sounds;

struct SoundPolicy {
    /// Sound may play now (switched on in the profile, not muted by the current screen).
    bool (*canPlaySound)() = nullptr;
    /// The loaded sound catalogue, or nullptr while there is none.
    const Sounds* (*catalogue)() = nullptr;

    /// Replaces the answers; members left nullptr fall back to the defaults above.
    static void Fill(const SoundPolicy& policy);
    static bool CanPlaySound();
    static const Sounds* Catalogue();
};
