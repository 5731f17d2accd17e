#pragma once
// Scenery along the road: trees, bushes, rocks, lamp or telephone posts, low buildings and far
// hills (or cacti, adobe houses and mesas in the desert), placed from the road's spline with a
// fixed seed so a level looks the same every run. Nothing stands on the road or its verge. The
// props of each chunk of road are merged into one lit mesh (and one unlit mesh for what glows:
// lamps, lit windows), so the whole scenery costs one or two draws per chunk. Each chunk also has a
// cheaper far version (coarser round props, no marker posts) drawn once it is far and fogged.
//
//   {"type": "RoadScenery", "theme": "Countryside", "seed": 7}
//
// Without a `path` it uses the scene's RoadMeshCreator (or else its first SplinePathComponent).
// It also gives the road the theme's verge and ground colours and the main camera the theme's
// sky and fog colours (and fog distances when the camera has none), unless told not to. It builds when the level starts (after every object was created).

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/Ref.h"
#include "engine/render/Mesh.h"

namespace Engine {
class RoadMeshCreator;
class SplinePath;
class SplinePathComponent;
}  // namespace Engine

/// Palette and set of props.
enum class SceneryTheme { Countryside, Desert };

template <>
struct Engine::EnumNames<SceneryTheme> {
    using E = SceneryTheme;
    static constexpr std::array<std::pair<E, const char*>, 2> values{{{E::Countryside, "Countryside"}, {E::Desert, "Desert"}}};
};

class RoadScenery : public Engine::Component {
public:
    /// The road's spline; empty = the scene's road.
    Engine::Ref<Engine::SplinePathComponent> path;
    /// "Countryside" (green, trees, houses, hills) or "Desert" (sand, cacti, adobe, mesas, dusk sky).
    SceneryTheme theme = SceneryTheme::Countryside;
    /// Seed of the placement: the same seed gives the same scenery.
    int seed = 1;
    /// Multiplies the number of props (1 = the theme's usual amount, 0 = none).
    float density = 1.0f;
    /// Length of one scenery chunk along the road, metres.
    float chunkLength = 100.0f;
    /// Distance between posts along each side, metres (0 = none).
    float postSpacing = 60.0f;
    /// Extra room kept free beyond the road's verge, metres.
    float clearance = 1.5f;
    /// Length of the corridor kept free beyond each springboard, along its launch direction, and
    /// its half width, metres: the car flies there and the camera follows it.
    float landingLength = 170.0f;
    float landingHalfWidth = 26.0f;
    /// How far from the road the far hills reach, metres.
    float farReach = 380.0f;
    /// Gives the road the theme's verge and ground colours.
    bool restyleRoad = true;
    /// Gives the main camera the theme's sky gradient and a fog of the horizon's colour.
    bool applySky = true;
    /// Distance from the camera to a chunk's middle from which the chunk draws its far version:
    /// fewer segments on small round props, no marker posts (0 = always the full version).
    float farDetailDistance = 160.0f;
    /// Distance fog the main camera gets when it has none of its own, metres (off while
    /// fogEnd <= fogStart).
    float fogStart = 120.0f;
    float fogEnd = 480.0f;

    void Reflect(Engine::FieldVisitor& v) override;
    void Start() override;

    /// Places and builds again (after a change of seed, theme or path).
    void Rebuild();

    /// Where a prop went: ground position, footprint radius and distance along the road.
    struct Placement {
        Engine::Vector3 position{0.0f};
        float radius = 0.0f;
        float along = 0.0f;
    };
    const std::vector<Placement>& Placements() const { return placements_; }
    struct Chunk {
        float from = 0.0f;
        float to = 0.0f;
        Engine::Ref<Engine::GameObject> object;
        std::shared_ptr<Engine::Mesh> lit;
        std::shared_ptr<Engine::Mesh> glow;
        /// The cheaper versions drawn beyond `farDetailDistance`.
        std::shared_ptr<Engine::Mesh> farLit;
        std::shared_ptr<Engine::Mesh> farGlow;
    };
    const std::vector<Chunk>& Chunks() const { return chunks_; }
    /// Half the width kept free around the centre line: the road's verge edge plus `clearance`.
    float KeepClear() const { return keepClear_; }
    /// The spline in use (after Rebuild), or nullptr.
    Engine::SplinePathComponent* UsedPath() const { return used_.Get(); }

private:
    Engine::RoadMeshCreator* FindCreator() const;

    /// A springboard's place and launch direction (flat), from the scene's road field.
    struct Landing {
        Engine::Vector3 origin{0.0f};
        Engine::Vector3 ahead{0.0f, 0.0f, 1.0f};
    };
    std::vector<Landing> FindLandings(const Engine::SplinePath& line) const;
    bool InLanding(const Engine::Vector3& ground, float radius) const;

    std::vector<Placement> placements_;
    std::vector<Landing> landings_;
    std::vector<Chunk> chunks_;
    Engine::Ref<Engine::GameObject> container_;
    Engine::Ref<Engine::SplinePathComponent> used_;
    float keepClear_ = 0.0f;
};
