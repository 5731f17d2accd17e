#pragma once
// The autoplay bot (roadgame --autoplay): an input back end that plays like a person. Every few
// frames it looks at what a player sees (the lanes, the traffic cars ahead and their kind, the
// boosters ahead, the police car behind, the windows on screen) and answers with touches: a
// swipe toward a car of the player's own kind (a merge), away from other kinds (a crash) and out
// of the police car's lane, toward a booster; a tap on "Next" or "Replay" when a result window
// shows, a tap on the background to close the start windows. It never changes game state
// itself: every decision reaches the game through the same pointer events as a finger.
//
// Skill 0..1 weakens it: a longer reaction time, a shorter look ahead and, now and then, a
// random lane choice, a misread colour (it steers into a car it takes for its own kind), a merge
// it does not notice and a swipe into a lane with a car beside it. The bot's own random source is
// seeded from the run's seed, so a seeded autoplay run is repeatable and leaves the game's random
// sequence untouched.

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/input/InputBackend.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

namespace Engine {
class GameObject;
class World;
}  // namespace Engine

class Booster;
class Car;
class GameManager;
class PoliceCarManager;
class PopUpWindow;
class Roadway;

class Autoplay : public Engine::InputBackend {
public:
    struct Settings {
        /// 0 = the weakest player, 1 = the best.
        float skill = 1.0f;
        uint64_t seed = 0;
        /// Screen size in pixels (the touches' space).
        int screenWidth = 1080;
        int screenHeight = 1920;
    };

    Autoplay(Engine::World& world, Settings settings);

    void Poll(Engine::InputState& state) override;

    /// Frames between two looks at the road (reaction time), from the skill.
    int ReactionFrames() const { return reactionFrames_; }
    /// Metres of road ahead the bot weighs, from the skill.
    float LookAhead() const { return lookAhead_; }

private:
    // One pointer action of a gesture, played one per frame.
    struct Step {
        enum class Kind { Down, Move, Up, Wait } kind = Kind::Wait;
        Engine::Vector2 position{0.0f};
    };
    static constexpr size_t MAX_STEPS = 16;
    static constexpr size_t MAX_LANES = 8;

    void Decide();
    /// Refreshes the list of the scene's windows when the scene changed, and every few decisions.
    void FindWindows();
    /// Taps a button of a shown window; true when a window needed an answer.
    bool AnswerWindows();
    void Steer();
    /// Lane scores of the road ahead: higher is better.
    void ScoreLanes(const Car& player, const Roadway& road, std::array<float, MAX_LANES>& score, size_t lanes);
    /// The scene's police manager in play, or nullptr.
    const PoliceCarManager* Police();
    /// Whether a car of another kind is beside or just ahead in `lane` (no room to move in).
    bool Blocked(const Car& player, int32_t lane) const;
    /// Finger to the right (+1) or left (-1): the car moves one lane that way.
    void QueueSwipe(int direction);
    void QueueTap(const Engine::Vector2& position);
    /// True with `probability`, from the bot's own random source.
    bool Chance(float probability);
    void Queue(Step::Kind kind, const Engine::Vector2& position);
    static Engine::GameObject* FindDescendant(Engine::GameObject& root, const char* name);

    Engine::World& world_;
    Settings settings_;
    int reactionFrames_ = 6;
    float lookAhead_ = 50.0f;
    float mistakeChance_ = 0.0f;
    float misreadChance_ = 0.0f;
    float missedMergeChance_ = 0.0f;
    float carelessChance_ = 0.0f;
    std::mt19937_64 random_;
    std::array<Step, MAX_STEPS> steps_{};
    size_t stepCount_ = 0;
    size_t stepNext_ = 0;
    int wait_ = 0;
    // The scene's windows, found again after a scene change and every WINDOW_LOOKUP_EVERY decisions.
    static constexpr int WINDOW_LOOKUP_EVERY = 50;
    std::vector<Engine::Ref<PopUpWindow>> windows_;
    Engine::Ref<GameManager> sceneManager_;
    int windowLookups_ = 0;
    // The boosters, pooled ones too, found again every BOOSTER_LOOKUP_FRAMES frames.
    static constexpr int64_t BOOSTER_LOOKUP_FRAMES = 30;
    std::vector<Engine::Ref<Booster>> boosters_;
    int64_t boostersFoundAt_ = -1;
    Engine::Ref<PoliceCarManager> police_;
    int64_t frame_ = 0;
};
