/*
 * Turns a road spline into static roadside scenery. Start colours the camera's sky and fog and the
 * road mesh for the theme, then Rebuild cuts the road into chunks and scatters seeded random props
 * on both sides. The prop functions each add shapes to a ModelBuilder and return a ground radius;
 * a prop is kept only when that circle stays clear of the centre line (LineGrid) and of the
 * springboard flight paths (InLanding). Kept props are merged per chunk into a lit and a glowing
 * mesh, each with a far version. The spline, keepClear_ and landings_ must be settled before the
 * first prop is tried, because those tests read them.
 */
#include "road/RoadScenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/math/SplinePathComponent.h"
#include "engine/scene/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RoadMeshCreator.h"
#include "road/ModelBuilder.h"
#include "road/RoadGameField.h"

using namespace Engine;

ENGINE_REGISTER_COMPONENT(RoadScenery);

namespace {

// Takes 0xRRGGBB and ignores the top byte, with alpha fixed at 1. For example 0xff8000 gives red
// 1, green 128/255 = 0.502 and blue 0.
constexpr Color Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

// Small, fast and the same on every platform: the placement must not change between builds.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // One SplitMix64 step: the state advances by a fixed odd amount and a mixed copy is returned.
    // It relies on unsigned 64-bit wrap-around, so the types must stay unsigned. Each call moves
    // the state on once, which makes the order of draws part of the result.
    uint64_t Bits() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 24 bits, which a float holds exactly, and divides by 2^24. The largest result
    // is 16777215/16777216, so 1 is never returned.
    float Next() { return static_cast<float>(Bits() >> 40) / static_cast<float>(1ull << 24); }
    float Range(float a, float b) { return a + (b - a) * Next(); }
    // Because Next() stays below 1, a chance of 1 always succeeds and a chance of 0 never does. It
    // takes one draw either way.
    bool Chance(float p) { return Next() < p; }
    // Scales one draw to an index: with four items a draw of 0.6 gives 2.4, hence item 2. The min
    // keeps the index inside the array should the product round up to N.
    template <class T, size_t N>
    const T& Pick(const T (&items)[N]) { return items[std::min<size_t>(N - 1, static_cast<size_t>(Next() * N))]; }

private:
    uint64_t state_;
};

// Uses one draw to scale the three channels by the same factor, 0.92 to 1.08 by default, so a prop
// gets lighter or darker instead of changing hue. Channels are capped at 1 and alpha is left
// alone.
Color Jitter(Rng& rng, const Color& c, float amount = 0.08f) {
    const float f = 1.0f + rng.Range(-amount, amount);
    return {std::min(c.r * f, 1.0f), std::min(c.g * f, 1.0f), std::min(c.b * f, 1.0f), c.a};
}

// The colours go to the road mesh and the camera, and skyHorizon serves as the fog colour too. The
// prop rates are averages before Rebuild applies density and a random factor, and they count
// tries, not props that end up standing.
struct ThemeLook {
    Color ground, verge, farGround, skyTop, skyHorizon;
    float skyAngle;  // degrees above the horizon where the sky reaches its top colour
    // Props per 100 m on each side: near the road, a little further out, far away, ground patches.
    float near, mid, far, patches;
};

// The looks are static, so the returned reference stays valid for the whole run. Any theme other
// than Desert gets the countryside look.
const ThemeLook& LookOf(SceneryTheme theme) {
    // After the five colours come the sky angle and then the rates near, mid, far and patches:
    // here 24 degrees, then 9, 1.6, 2.4 and 1.2 tries per 100 m on each side.
    static const ThemeLook countryside{Hex(0x6cc644), Hex(0xd8c28e), Color(0.66f, 0.8f, 0.62f, 1.0f),
                                       Hex(0x2474e0), Hex(0xf3f0dc), 24.0f, 9.0f, 1.6f, 2.4f, 1.2f};
    static const ThemeLook desert{Hex(0xe2b66f), Hex(0xb79b7f), Color(0.96f, 0.74f, 0.6f, 1.0f),
                                  Hex(0x4a4aa8), Hex(0xffa45c), 30.0f, 5.0f, 1.4f, 2.2f, 0.8f};
    return theme == SceneryTheme::Desert ? desert : countryside;
}

// --- Props. Each stands on `p` (ground level), turned by `yaw` degrees. --------------------------

Vector3 Turn(float yaw, const Vector3& v) { return Euler(0.0f, yaw, 0.0f) * v; }

// At scale 1 the trunk is 1.6 m tall and the main crown 3 m wide, with a returned radius of 1.6 m.
// The number of draws varies, since the second crown's colour is drawn only when that crown is
// made; callers must therefore replay the generator from the same state to get the same tree.
float RoundTree(ModelBuilder& b, Rng& rng, const Vector3& p) {
    const float s = rng.Range(0.8f, 1.3f);
    const Color leaves[] = {Hex(0x43a047), Hex(0x66bb6a), Hex(0x2e7d32), Hex(0x7cb342)};
    const float trunk = 1.6f * s;
    b.Cylinder(p + Vector3(0, trunk * 0.5f, 0), {0.4f * s, trunk, 0.4f * s}, Hex(0x8d6e63), {}, 6);
    const Color c = Jitter(rng, rng.Pick(leaves));
    b.Sphere(p + Vector3(0, trunk + 1.3f * s, 0), Vector3(3.0f * s, 2.9f * s, 3.0f * s), c, 5, 8);
    if (rng.Chance(0.5f)) b.Sphere(p + Vector3(0.7f * s, trunk + 0.8f * s, 0.3f * s), Vector3(1.9f * s), Jitter(rng, c), 4, 7);
    return 1.6f * s;
}

float PineTree(ModelBuilder& b, Rng& rng, const Vector3& p) {
    const float s = rng.Range(0.8f, 1.4f);
    b.Cylinder(p + Vector3(0, 0.6f * s, 0), {0.35f * s, 1.2f * s, 0.35f * s}, Hex(0x795548), {}, 6);
    const Color c = Jitter(rng, Hex(0x2e7d32));
    b.Cone(p + Vector3(0, 1.0f * s, 0), 3.0f * s, 3.0f * s, c, 8);
    b.Cone(p + Vector3(0, 2.6f * s, 0), 2.2f * s, 2.6f * s, Jitter(rng, c), 8);
    return 1.5f * s;
}

// The ball's centre is 0.35 m up at scale 1 while its half height is 0.55 m, so it sits 0.2 m deep
// in the ground and shows no gap underneath.
float Bush(ModelBuilder& b, Rng& rng, const Vector3& p, const Color& base) {
    const float s = rng.Range(0.7f, 1.3f);
    b.Sphere(p + Vector3(0, 0.35f * s, 0), Vector3(1.6f * s, 1.1f * s, 1.5f * s), Jitter(rng, base), 4, 7);
    return 0.8f * s;
}

float Rock(ModelBuilder& b, Rng& rng, const Vector3& p, const Color& base) {
    const float s = rng.Range(0.6f, 1.8f);
    b.Sphere(p + Vector3(0, 0.2f * s, 0), Vector3(1.6f * s, 1.0f * s, 1.3f * s), Jitter(rng, base), 3, 6,
             {rng.Range(-10, 10), rng.Range(0, 360), rng.Range(-10, 10)});
    return 0.8f * s;
}

float Cactus(ModelBuilder& b, Rng& rng, const Vector3& p) {
    const float s = rng.Range(0.8f, 1.4f);
    const Color c = Jitter(rng, Hex(0x558b2f));
    const float h = 3.0f * s;
    b.Cylinder(p + Vector3(0, h * 0.5f, 0), {0.55f * s, h, 0.55f * s}, c, {}, 8);
    b.Sphere(p + Vector3(0, h, 0), Vector3(0.55f * s), c, 3, 8);
    const float yaw = rng.Range(0, 360);
    // The first side always gets an arm; the second is left out three times in ten. The side test
    // comes first, so no chance is drawn for the first arm.
    for (const float side : {-1.0f, 1.0f}) {
        if (side > 0 && rng.Chance(0.3f)) continue;
        const float armY = h * rng.Range(0.35f, 0.6f);
        // The arm stands 0.6 m from the trunk's axis at scale 1, and the box at half that offset
        // bridges the gap. The arm's outer edge is at 0.6 + 0.2 = 0.8 m, inside the returned 0.9
        // m.
        const Vector3 out = Turn(yaw, Vector3(side * 0.6f * s, 0, 0));
        b.Box(p + Vector3(0, armY, 0) + out * 0.5f, {0.4f * s, 0.35f * s, 0.4f * s}, c, {0, yaw, 0});
        b.Cylinder(p + Vector3(0, armY + 0.5f * s, 0) + out, {0.4f * s, 1.0f * s, 0.4f * s}, c, {}, 8);
        b.Sphere(p + Vector3(0, armY + 1.0f * s, 0) + out, Vector3(0.4f * s), c, 3, 8);
    }
    return 0.9f * s;
}

// A low house: walls, a pitched or flat roof, a door and windows (lit at dusk).
float House(ModelBuilder& b, ModelBuilder& glow, Rng& rng, const Vector3& p, float yaw, bool desert) {
    const float w = rng.Range(5.0f, 8.0f), d = rng.Range(4.5f, 6.5f), h = rng.Range(2.8f, 3.8f);
    const Color walls[] = {Hex(0xfff3e0), Hex(0xffe0b2), Hex(0xf8bbd0), Hex(0xbbdefb), Hex(0xfff9c4), Hex(0xe1bee7)};
    const Color adobe[] = {Hex(0xd7a86e), Hex(0xc98e5a), Hex(0xe0b98a), Hex(0xb97a56)};
    const Color wall = Jitter(rng, desert ? rng.Pick(adobe) : rng.Pick(walls), 0.05f);
    b.Box(p + Vector3(0, h * 0.5f, 0), {w, h, d}, wall, {0, yaw, 0});
    if (desert) {
        b.Box(p + Vector3(0, h + 0.15f, 0), {w + 0.2f, 0.3f, d + 0.2f}, Jitter(rng, wall, 0.1f), {0, yaw, 0});
    } else {
        const Color roofs[] = {Hex(0xe57373), Hex(0x8d6e63), Hex(0x546e7a), Hex(0xef6c00)};
        const Color roof = Jitter(rng, rng.Pick(roofs), 0.05f);
        const float rh = rng.Range(1.2f, 2.0f);
        // Two ramps back to back make the pitched roof, ridge along the house's width.
        b.Wedge(p + Vector3(0, h, 0) + Turn(yaw, Vector3(0, 0, -d * 0.27f)), {w + 0.4f, rh, d * 0.55f}, roof, {0, yaw, 0});
        // Each ramp is 0.55 of the depth and centred 0.27 of it from the middle. For a 6 m deep
        // house one spans -3.27 to 0.03 m and the other mirrors it, so they overlap slightly at
        // the ridge and overhang the walls by 0.27 m.
        b.Wedge(p + Vector3(0, h, 0) + Turn(yaw, Vector3(0, 0, d * 0.27f)), {w + 0.4f, rh, d * 0.55f}, roof, {0, yaw + 180.0f, 0});
    }
    // Door and windows on both long sides.
    const Color window = desert ? Color(1.0f, 0.8f, 0.42f, 1.0f) : Hex(0x37474f);
    ModelBuilder& windows = desert ? glow : b;
    // From far away only their outer faces show: one quad each instead of a thin box.
    const bool far = b.Detail() == ModelDetail::Far;
    for (const float side : {-1.0f, 1.0f}) {
        // The extra 0.02 m puts the outer face of a pane in front of the wall, so the two surfaces
        // do not flicker against each other.
        const float z = side * (d * 0.5f + 0.02f);
        // Here x and y are the pane's centre in the house's frame, and the builder is passed in
        // because door and windows may go to different meshes.
        auto pane = [&](ModelBuilder& into, float x, float y, float pw, float ph, const Color& c) {
            if (!far) {
                into.Box(p + Turn(yaw, Vector3(x, y, z)), {pw, ph, 0.05f}, c, {0, yaw, 0});
                return;
            }
            // The face lies where the thin box's outer side would be, half of its 0.05 m thickness
            // further out. Multiplying hx by side swaps left and right on the back wall, which
            // keeps the corner order, and so the visible side, pointing outwards on both walls.
            const float face = z + side * 0.025f, hx = pw * 0.5f * side, hy = ph * 0.5f;
            into.Quad(p + Turn(yaw, Vector3(x + hx, y - hy, face)), p + Turn(yaw, Vector3(x - hx, y - hy, face)),
                      p + Turn(yaw, Vector3(x - hx, y + hy, face)), p + Turn(yaw, Vector3(x + hx, y + hy, face)),
                      Turn(yaw, Vector3(0, 0, side)), c);
        };
        pane(b, -w * 0.25f, 0.9f, 0.9f, 1.8f, Hex(0x5d4037));
        for (const float x : {0.05f, 0.3f}) pane(windows, x * w, h * 0.55f, 0.9f, 0.8f, window);
    }
    // Half the diagonal of a slightly enlarged floor plan plus a margin, so the walls stay inside
    // the circle at any yaw. A house 8 by 6 m gives 0.5 * hypot(8.4, 6.2) + 0.1, about 5.3 m.
    return 0.5f * std::hypot(w + 0.4f, d + 0.2f) + 0.1f;
}

// Takes no random draws. towardsRoad is +1 or -1 and sets the side the lamp arm points to. The
// returned radius covers just the pole at the ground; the crossbar, arm and lamp overhead do not
// count towards the clearance.
float Post(ModelBuilder& b, ModelBuilder& glow, const Vector3& p, float towardsRoad, bool desert) {
    if (desert) {
        // Wooden telephone pole with a crossbar.
        b.Cylinder(p + Vector3(0, 3.5f, 0), {0.22f, 7.0f, 0.22f}, Hex(0x6d4c41), {}, 6);
        b.Box(p + Vector3(0, 6.5f, 0), {0.14f, 0.14f, 1.8f}, Hex(0x5d4037));
        return 0.2f;
    }
    b.Cylinder(p + Vector3(0, 3.0f, 0), {0.16f, 6.0f, 0.16f}, Hex(0x90a4ae), {}, 6);
    b.Box(p + Vector3(towardsRoad * 0.5f, 5.95f, 0), {1.1f, 0.1f, 0.12f}, Hex(0x90a4ae));
    b.Box(p + Vector3(towardsRoad * 1.0f, 5.85f, 0), {0.5f, 0.14f, 0.28f}, Hex(0x607d8b));
    // The lamp housing ends at 5.85 - 0.07 = 5.78 m and this plate's top is at 5.76 + 0.02 = 5.78
    // m, so the light sits flush under it.
    glow.Box(p + Vector3(towardsRoad * 1.0f, 5.76f, 0), {0.4f, 0.04f, 0.22f}, Color(1.0f, 0.95f, 0.75f, 1.0f));
    return 0.2f;
}

// A white roadside marker post with a red reflector facing the traffic.
float Marker(ModelBuilder& b, ModelBuilder& glow, const Vector3& p, float yaw) {
    b.Box(p + Vector3(0, 0.5f, 0), {0.12f, 1.0f, 0.12f}, Hex(0xf5f5f5), {0, yaw, 0});
    // The plate is centred 0.065 m behind the post's axis and is 0.02 m thick, so it stands 0.015
    // m out of the post, whose half width is 0.06 m. With yaw along the road, the negative z side
    // looks back at cars driving forward.
    glow.Box(p + Vector3(0, 0.82f, 0) + Turn(yaw, Vector3(0, 0, -0.065f)), {0.08f, 0.16f, 0.02f}, Hex(0xff3d2e), {0, yaw, 0});
    return 0.1f;
}

float Hill(ModelBuilder& b, Rng& rng, const Vector3& p, float yaw, bool desert) {
    if (desert) {
        if (rng.Chance(0.55f)) {
            // Mesa: a flat-topped block of red rock with a lighter cap.
            const float dia = rng.Range(30.0f, 70.0f), h = rng.Range(12.0f, 28.0f);
            const Color rock = Jitter(rng, Hex(0xc1693c), 0.06f);
            // The block is sunk 2 m so that uneven ground does not uncover its base. With h = 20
            // it spans -2 to 18 m, and the cap spans 17.9 to 19.1 m, overlapping it by 0.1 m so no
            // gap shows.
            b.Cylinder(p + Vector3(0, h * 0.5f - 2.0f, 0), {dia, h, dia * rng.Range(0.6f, 1.0f)}, rock, {0, yaw, 0}, 7);
            b.Cylinder(p + Vector3(0, h - 1.5f, 0), {dia * 0.96f, 1.2f, dia * 0.6f}, Jitter(rng, Hex(0xd89a6a), 0.05f), {0, yaw, 0}, 7);
            return dia * 0.5f;
        }
        const float w = rng.Range(40.0f, 90.0f);
        // Only the upper part of a flattened ball shows: for w = 50 it is 14 m high with its
        // centre 4 m down, leaving a dune 3 m tall.
        b.Sphere(p + Vector3(0, -w * 0.08f, 0), {w, w * 0.28f, w * 0.6f}, Jitter(rng, Hex(0xe8bd78), 0.04f), 5, 10, {0, yaw, 0});
        return w * 0.5f;
    }
    const float w = rng.Range(50.0f, 110.0f), h = rng.Range(14.0f, 30.0f);
    const Color greens[] = {Hex(0x58a83c), Hex(0x6fb84a), Hex(0x4e9a3a)};
    // The centre lies 0.2 h below ground and the half height is 0.7 h, so the visible hill is half
    // of h: 10 m for h = 20.
    b.Sphere(p + Vector3(0, -h * 0.2f, 0), {w, h * 1.4f, w * rng.Range(0.5f, 0.8f)}, Jitter(rng, rng.Pick(greens), 0.04f), 6, 10, {0, yaw, 0});
    return w * 0.5f;
}

// A patch of field or dry ground lying flat on the grass: the wide view from the air is a
// patchwork, not one green sheet.
float Patch(ModelBuilder& b, Rng& rng, const Vector3& p, float yaw, bool desert) {
    const float w = rng.Range(14.0f, 32.0f), d = rng.Range(18.0f, 45.0f);
    const Color fields[] = {Hex(0x8bc34a), Hex(0x4f9a33), Hex(0xcfd25a), Hex(0x5a9e3a), Hex(0xdcc45e)};
    const Color sands[] = {Hex(0xd9a860), Hex(0xebc585), Hex(0xcf9a5a)};
    const Color c = Jitter(rng, desert ? rng.Pick(sands) : rng.Pick(fields), 0.03f);
    // Centred 0.1 m down and 0.3 m thick, the slab's top is 0.05 m above the ground. That keeps it
    // from flickering against the grass, while the rest is buried.
    b.Box(p + Vector3(0, -0.1f, 0), {w, 0.3f, d}, c, {0, yaw, 0});
    return 0.5f * std::hypot(w, d);
}

// The centre line as points in the ground plane, every metre, to measure how far a prop is from
// any part of the road (the other leg of a hairpin too, not just the stretch it was placed by).
std::vector<Vector2> GroundLine(const SplinePath& path) {
    std::vector<Vector2> out;
    const auto how = path.IsClosed() ? EndOfPathInstruction::Loop : EndOfPathInstruction::Stop;
    for (float d = 0.0f; d < path.Length(); d += 1.0f) {
        const Vector3 q = path.PointAtDistance(d, how);
        out.emplace_back(q.x, q.z);
    }
    // The loop stops short of the full length, so the end is added by itself. A 10.5 m path gives
    // points at 0 to 10 and one more at 10.5, and neighbours are never more than 1 m apart along
    // the road.
    const Vector3 end = path.PointAtDistance(path.Length(), EndOfPathInstruction::Stop);
    out.emplace_back(end.x, end.z);
    return out;
}

// The ground line's points sorted into square cells, so a prop's nearest-point test looks only at
// the cells around it instead of along the whole road.
class LineGrid {
public:
    explicit LineGrid(const std::vector<Vector2>& points) {
        if (points.empty()) return;
        low_ = high_ = points.front();
        for (const Vector2& q : points) {
            low_ = glm::min(low_, q);
            high_ = glm::max(high_, q);
        }
        columns_ = Cell(high_.x - low_.x) + 1;
        rows_ = Cell(high_.y - low_.y) + 1;
        starts_.assign(static_cast<size_t>(columns_ * rows_) + 1, 0);
        // A counting sort in three passes. Counts are stored one slot late, so the running sum
        // turns them into start positions: cells with 2, 0 and 3 points give starts 0, 2, 2, 5,
        // and cell c owns starts_[c] up to starts_[c + 1].
        for (const Vector2& q : points) ++starts_[Index(q) + 1];
        for (size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
        points_.resize(points.size());
        // A working copy of the start positions, moved on as each cell fills, so starts_ itself
        // stays intact. The last entry is only an end mark and is left out.
        std::vector<size_t> fill(starts_.begin(), starts_.end() - 1);
        for (const Vector2& q : points) points_[fill[Index(q)]++] = q;
    }

    /// Whether the nearest point of the line is closer than `reach` to `p` (on the ground plane).
    bool Within(const Vector3& p, float reach) const {
        // Stands for no point found: its root, 1e9, is above any sensible reach. An empty line, a
        // reach of 0 or less, or a search window wholly outside the grid therefore answers false.
        float best = 1e18f;
        if (!points_.empty() && reach > 0.0f) {
            // One spare cell on each side keeps every point nearer than `reach` in the search.
            const long x0 = std::max(Cell(p.x - reach - low_.x) - 1, 0L);
            const long x1 = std::min(Cell(p.x + reach - low_.x) + 1, columns_ - 1);
            const long y0 = std::max(Cell(p.z - reach - low_.y) - 1, 0L);
            const long y1 = std::min(Cell(p.z + reach - low_.y) + 1, rows_ - 1);
            for (long y = y0; y <= y1; ++y) {
                for (long x = x0; x <= x1; ++x) {
                    const size_t cell = static_cast<size_t>(y * columns_ + x);
                    for (size_t i = starts_[cell]; i < starts_[cell + 1]; ++i) {
                        // The cells only narrow the search and may hold points beyond reach, so
                        // the true distance still decides. Squares are compared here and the
                        // single root is taken at the end.
                        const float dx = points_[i].x - p.x, dz = points_[i].y - p.z;
                        best = std::min(best, dx * dx + dz * dz);
                    }
                }
            }
        }
        return std::sqrt(best) < reach;
    }

private:
    static constexpr float CELL = 16.0f;
    static long Cell(float offset) {
        // Clamping first keeps the conversion to long defined for huge offsets. Floor is needed
        // for places left of the grid: -3 m gives cell -1, where plain truncation would give 0.
        return static_cast<long>(std::floor(std::clamp(offset / CELL, -1e6f, 1e6f)));
    }
    // Valid only for points inside the bounding box, such as those the grid was built from;
    // another point could give an index outside starts_.
    size_t Index(const Vector2& q) const {
        return static_cast<size_t>(Cell(q.y - low_.y) * columns_ + Cell(q.x - low_.x));
    }
    Vector2 low_{0.0f};
    Vector2 high_{0.0f};
    long columns_ = 0;
    long rows_ = 0;
    // Holds one entry more than there are cells, so the last cell has an end position as well.
    std::vector<size_t> starts_;
    std::vector<Vector2> points_;
};

}  // namespace

// Passes on only the settings; what Rebuild works out, such as the chunks, placements and
// landings, is not listed.
void RoadScenery::Reflect(FieldVisitor& v) {
    Component::Reflect(v);
    v("path", path);
    v("theme", theme);
    v("seed", seed);
    v("density", density);
    v("chunkLength", chunkLength);
    v("postSpacing", postSpacing);
    v("clearance", clearance);
    v("landingLength", landingLength);
    v("landingHalfWidth", landingHalfWidth);
    v("farReach", farReach);
    v("farDetailDistance", farDetailDistance);
    v("restyleRoad", restyleRoad);
    v("applySky", applySky);
    v("fogStart", fogStart);
    v("fogEnd", fogEnd);
}

// With a path set, only a creator on that same object counts, and the result is nullptr when it
// has none. Without a path, one is looked up in the whole scene.
RoadMeshCreator* RoadScenery::FindCreator() const {
    if (SplinePathComponent* p = path.Get()) return p->gameObject()->GetComponent<RoadMeshCreator>();
    return GetWorld().FindObjectOfType<RoadMeshCreator>();
}

// The road is recoloured and rebuilt before the props, since Rebuild asks its creator for the
// verge edge and the ground height.
void RoadScenery::Start() {
    const ThemeLook& look = LookOf(theme);
    if (applySky) {
        if (Camera* camera = Camera::Main()) {
            camera->clearFlags = CameraClear::SkyGradient;
            camera->skyTopColor = look.skyTop;
            camera->backgroundColor = look.skyHorizon;
            camera->skyGradientAngle = look.skyAngle;
            // The far road and props melt into the horizon instead of ending against the sky.
            camera->fogColor = look.skyHorizon;
            // Fog that is already switched on keeps its own distances and takes only the colour.
            // An empty or reversed range leaves the fog distances untouched.
            if (!camera->FogEnabled() && fogEnd > fogStart) {
                camera->fogStart = fogStart;
                camera->fogEnd = fogEnd;
            }
        }
    }
    if (restyleRoad) {
        if (RoadMeshCreator* creator = FindCreator()) {
            // Compared before the new colours are written, so a road that already has the theme's
            // colours is not built a second time.
            const bool changed = !(creator->grassColor == look.ground && creator->vergeColor == look.verge &&
                                   creator->farGroundColor == look.farGround);
            creator->grassColor = look.ground;
            creator->vergeColor = look.verge;
            creator->farGroundColor = look.farGround;
            if (changed) creator->Rebuild();
        }
    }
    Rebuild();
}

// Gives an empty list in a scene without a RoadGameField, in which case no flight path is kept
// free.
std::vector<RoadScenery::Landing> RoadScenery::FindLandings(const SplinePath& line) const {
    std::vector<Landing> landings;
    const RoadGameField* field = GetWorld().FindObjectOfType<RoadGameField>();
    if (!field) return landings;
    for (float at : field->PossibleFinishes()) {
        // Placed the way the field places its springboard: on the centre line, looping.
        const SplinePath::Frame f = line.FrameAtDistance(at, EndOfPathInstruction::Loop);
        Vector3 ahead(f.direction.x, 0.0f, f.direction.z);
        const float flat = glm::length(ahead);
        // A direction that is almost vertical has no usable heading on the ground, and dividing by
        // its length would blow up. Written as a negation, the test skips NaN too.
        if (!(flat > 1e-4f)) continue;
        landings.push_back({f.point, ahead / flat});
    }
    return landings;
}

// Tests a circle against a strip on the ground that runs from 20 m before each landing's origin to
// landingLength beyond it, and landingHalfWidth to either side. Height is ignored.
bool RoadScenery::InLanding(const Vector3& ground, float radius) const {
    for (const Landing& landing : landings_) {
        const Vector3 offset(ground.x - landing.origin.x, 0.0f, ground.z - landing.origin.z);
        const float along = glm::dot(offset, landing.ahead);
        // The sideways distance from the flight line. With ahead = (0, 0, 1) and an offset of (5,
        // 0, 30), along is 30 and across is 5.
        const float across = std::fabs(offset.x * landing.ahead.z - offset.z * landing.ahead.x);
        if (along > -20.0f - radius && along < landingLength + radius && across < landingHalfWidth + radius) return true;
    }
    return false;
}

// May be called again at any time: it throws away the earlier scenery first. The lists are emptied
// before the checks, so after an early return they do not describe objects that are gone.
void RoadScenery::Rebuild() {
    if (container_) GetWorld().Destroy(container_.Get());
    container_ = nullptr;
    chunks_.clear();
    placements_.clear();
    const std::string where = "RoadScenery on '" + gameObject()->Name() + "': ";

    RoadMeshCreator* creator = FindCreator();
    // The spline is taken from path, then from the creator, then from anywhere in the scene. used_
    // records the outcome even when it is null.
    SplinePathComponent* spline = path.Get();
    if (!spline && creator) spline = creator->Path();
    if (!spline) spline = GetWorld().FindObjectOfType<SplinePathComponent>();
    used_ = spline;
    if (!spline) {
        Log::Error(where + "no road to place scenery along; set its path or add a road with a SplinePathComponent to the scene");
        return;
    }
    const SplinePath& line = spline->Path();
    if (!(line.Length() > 0.0f)) {
        Log::Error(where + "the road's path on '" + spline->gameObject()->Name() + "' has length 0; no scenery placed");
        return;
    }
    // A creator that belongs to another road would give the wrong verge and ground heights, so the
    // plain fallbacks below are used instead: for a road 8 m wide the verge then ends at 4 + 3 = 7
    // m.
    if (creator && creator->Path() != spline) creator = nullptr;
    const float verge = creator ? creator->VergeEdge() : spline->RoadWidth() * 0.5f + 3.0f;
    keepClear_ = verge + std::max(clearance, 0.0f);
    const bool desert = theme == SceneryTheme::Desert;
    const ThemeLook& look = LookOf(theme);
    // Height of the ground relative to the road at a signed sideways offset; without a creator it
    // is flat, 0.05 m below the centre line.
    auto groundAt = [&](float lateral) { return creator ? creator->GroundDrop(lateral) : -0.05f; };

    const float length = line.Length();
    // Guard rails against mistyped values: chunks of 10 m at least, at most ten times the props,
    // posts at least 5 m apart.
    const float step = chunkLength > 0.0f ? std::max(chunkLength, 10.0f) : 100.0f;
    const float posts = postSpacing > 0.0f ? std::max(postSpacing, 5.0f) : 0.0f;
    // The small subtraction stops a rounding error from adding a sliver of a chunk: 300.005 m in
    // steps of 100 gives 3, while 250 m also gives 3, with a last chunk of 50 m. There is at least
    // one chunk.
    const auto count = std::max(1, static_cast<int>(std::ceil(length / step - 1e-4f)));
    const auto how = line.IsClosed() ? EndOfPathInstruction::Loop : EndOfPathInstruction::Stop;
    const float amount = std::clamp(density, 0.0f, 10.0f);
    const LineGrid groundLine(GroundLine(line));
    landings_ = FindLandings(line);
    GameObject* container = GetWorld().CreateGameObject("Scenery", &transform());
    container_ = container;
    for (int i = 0; i < count; ++i) {
        Chunk chunk;
        chunk.from = static_cast<float>(i) * step;
        chunk.to = i + 1 == count ? length : static_cast<float>(i + 1) * step;
        // Props are built relative to the chunk's middle, which keeps vertex coordinates small.
        // The chunk object is later put at this same point without rotation, so the two must stay
        // in step.
        const Vector3 origin = line.PointAtDistance((chunk.from + chunk.to) * 0.5f, how);
        // Each chunk gets a generator of its own, so what is placed in one chunk does not alter
        // the draws in another. The cast to 32 bits gives negative seeds a defined value.
        Rng rng(static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 1000003ull + static_cast<uint64_t>(i));
        ModelBuilder lit, glow;
        ModelBuilder farLit(ModelDetail::Far), farGlow(ModelDetail::Far);

        // Tries one prop at a distance and lateral offset; keeps it only clear of the road: posts
        // may stand right beside the verge, everything else keeps `clearance` more room.
        auto placeClear = [&](float s, float lateral, float clear, auto&& build) {
            const SplinePath::Frame f = line.FrameAtDistance(s, how);
            const Vector3 ground = f.point + f.normal * lateral + Vector3(0, groundAt(lateral), 0);
            Rng trial = rng;
            ModelBuilder probeLit, probeGlow;
            const float radius = build(probeLit, probeGlow, trial, ground - origin, lateral);
            // A little slack covers the spacing of the measuring points along the line.
            if (groundLine.Within(ground, clear + radius + 0.05f)) return;
            if (InLanding(ground, radius)) return;
            // The far version of the same prop: the same draws from the generator, so it stands
            // where the full one stands with the same size and colours.
            Rng farTrial = rng;
            build(farLit, farGlow, farTrial, ground - origin, lateral);
            // Must come after the far build, which has to start from the same state as the full
            // one. Keeping the trial's state moves later props on to fresh draws.
            rng = trial;
            MeshFactory::Append(lit.Target(), probeLit.Target(), Matrix4(1.0f));
            MeshFactory::Append(glow.Target(), probeGlow.Target(), Matrix4(1.0f));
            // Recorded in world coordinates, unlike the meshes, which are relative to origin.
            placements_.push_back({ground, radius, s});
        };
        auto place = [&](float s, float lateral, auto&& build) { placeClear(s, lateral, keepClear_, build); };
        const float span = chunk.to - chunk.from;
        for (const float side : {-1.0f, 1.0f}) {
            // Posts at a steady spacing, staggered between the sides.
            if (posts > 0.0f) {
                const float offset = side > 0 ? posts * 0.5f : 0.0f;
                // Positions are counted from the start of the road, not of the chunk, so the
                // spacing runs on across borders. With 40 m spacing and offset 20, the chunk from
                // 100 to 200 m gets 100, 140 and 180. The end is exclusive, so a post on a border
                // is made once.
                for (auto k = static_cast<long>(std::ceil((chunk.from - offset) / posts));
                     static_cast<float>(k) * posts + offset < chunk.to; ++k) {
                    placeClear(static_cast<float>(k) * posts + offset, side * (verge + 1.0f), verge,
                          [&](ModelBuilder& b, ModelBuilder& g, Rng&, const Vector3& p, float) {
                              return Post(b, g, p, -side, desert);
                          });
                }
            }
            // Marker posts along the verge's edge in the countryside.
            if (!desert && posts > 0.0f) {
                const float spacing = posts * 0.4f;
                for (auto k = static_cast<long>(std::ceil(chunk.from / spacing)); static_cast<float>(k) * spacing < chunk.to; ++k) {
                    const float s = static_cast<float>(k) * spacing;
                    placeClear(s, side * (verge + 0.4f), verge, [&](ModelBuilder& b, ModelBuilder& g, Rng&, const Vector3& p, float) {
                        // Thinner than a pixel from far away: left out of the far version.
                        if (b.Detail() == ModelDetail::Far) return 0.1f;
                        const Vector3 dir = line.DirectionAtDistance(s, how);
                        // The yaw for a heading on the ground, measured from the z axis: direction
                        // (1, 0, 0) gives 90 degrees.
                        return Marker(b, g, p, std::atan2(dir.x, dir.z) * Mathf::Rad2Deg);
                    });
                }
            }
            // The number of tries, not of props. With a rate of 9, density 1 and a full 100 m, the
            // factor gives 6.3 to 11.7, so 6 to 12 tries on this side.
            const int nearCount = static_cast<int>(std::lround(look.near * amount * span / 100.0f * rng.Range(0.7f, 1.3f)));
            for (int n = 0; n < nearCount; ++n) {
                const float s = chunk.from + rng.Next() * span;
                // Multiplying two draws crowds props towards the road: the offset averages 0.25 *
                // 26 = 6.5 m past the 1.5 m margin, though it can reach almost 26 m.
                const float lateral = side * (keepClear_ + 1.5f + rng.Next() * rng.Next() * 26.0f);
                place(s, lateral, [&](ModelBuilder& b, ModelBuilder&, Rng& r, const Vector3& p, float) {
                    // One draw is split by rising thresholds, so each share is the difference
                    // between neighbours: in the desert 45% cacti, 30% rocks and 25% bushes.
                    // Builders must draw from r and not from rng, or the full and far versions
                    // would differ.
                    const float pick = r.Next();
                    if (desert) {
                        if (pick < 0.45f) return Cactus(b, r, p);
                        if (pick < 0.75f) return Rock(b, r, p, Hex(0xa1665e));
                        return Bush(b, r, p, Hex(0x9e9d24));
                    }
                    if (pick < 0.5f) return RoundTree(b, r, p);
                    if (pick < 0.72f) return PineTree(b, r, p);
                    if (pick < 0.9f) return Bush(b, r, p, Hex(0x388e3c));
                    return Rock(b, r, p, Hex(0x9e9e9e));
                });
            }
            const int midCount = static_cast<int>(std::lround(look.mid * amount * span / 100.0f * rng.Range(0.4f, 1.6f)));
            for (int n = 0; n < midCount; ++n) {
                const float s = chunk.from + rng.Next() * span;
                const float lateral = side * (keepClear_ + 14.0f + rng.Next() * 50.0f);
                place(s, lateral, [&](ModelBuilder& b, ModelBuilder& g, Rng& r, const Vector3& p, float) {
                    const Vector3 dir = line.DirectionAtDistance(s, how);
                    const float yaw = std::atan2(dir.x, dir.z) * Mathf::Rad2Deg + r.Range(-12.0f, 12.0f);
                    return House(b, g, r, p, yaw, desert);
                });
            }
            // Patches only where the ground is still level, close to the road.
            const int patchCount = static_cast<int>(std::lround(look.patches * amount * span / 100.0f * rng.Range(0.5f, 1.5f)));
            for (int n = 0; n < patchCount; ++n) {
                const float s = chunk.from + rng.Next() * span;
                // A large patch survives only far out: one of 24 by 32 m has a radius of 20 m, so
                // beside a straight road it needs an offset of just over 20 m past keepClear_.
                const float lateral = side * (keepClear_ + 12.0f + rng.Next() * 12.0f);
                place(s, lateral, [&](ModelBuilder& b, ModelBuilder&, Rng& r, const Vector3& p, float) {
                    const Vector3 dir = line.DirectionAtDistance(s, how);
                    return Patch(b, r, p, std::atan2(dir.x, dir.z) * Mathf::Rad2Deg + r.Range(-20.0f, 20.0f), desert);
                });
            }
            const int farCount = static_cast<int>(std::lround(look.far * amount * span / 100.0f * rng.Range(0.5f, 1.5f)));
            for (int n = 0; n < farCount; ++n) {
                const float s = chunk.from + rng.Next() * span;
                // The max keeps a band at least 10 m deep when farReach is under 80; a farReach of
                // 300 spreads the hills from 70 to 300 m past keepClear_.
                const float lateral = side * (keepClear_ + 70.0f + rng.Next() * std::max(farReach - 70.0f, 10.0f));
                place(s, lateral, [&](ModelBuilder& b, ModelBuilder&, Rng& r, const Vector3& p, float at) {
                    // What lies wholly under the ground is never seen, not even from the air. The
                    // ground falls away from the road, so the floor sits under its lowest point
                    // across the widest hill.
                    const float fall = std::max(0.0f, groundAt(at) - groundAt(at + side * 60.0f));
                    b.SetFloor(p.y - 1.0f - fall);
                    const float radius = Hill(b, r, p, r.Range(0, 360), desert);
                    // The far builder is shared by the whole chunk, so a floor left set would also
                    // apply to the props built after this one.
                    b.ClearFloor();
                    return radius;
                });
            }
        }
        chunk.lit = lit.Finish();
        chunk.glow = glow.Finish();
        chunk.farLit = farLit.Finish();
        chunk.farGlow = farGlow.Finish();
        GameObject* object = GetWorld().CreateGameObject("SceneryChunk " + std::to_string(i), &container->transform());
        object->transform().SetPositionAndRotation(origin, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        // A stretch with nothing on it (a short last chunk) draws nothing.
        if (!chunk.lit->indices.empty()) {
            auto* renderer = object->AddComponent<MeshRenderer>();
            renderer->SetMesh(chunk.lit);
            renderer->SetFarMesh(chunk.farLit, farDetailDistance);
        }
        if (!chunk.glow->indices.empty()) {
            GameObject* glowing = GetWorld().CreateGameObject("Glow", &object->transform());
            // The glowing mesh uses the same origin as the lit one, so its object must sit exactly
            // on its parent.
            glowing->transform().SetLocalPosition(Vector3(0.0f));
            auto* glowRenderer = glowing->AddComponent<MeshRenderer>();
            glowRenderer->SetMesh(chunk.glow);
            glowRenderer->SetFarMesh(chunk.farGlow, farDetailDistance);
            // Unlit keeps lamps, reflectors and desert windows bright whatever the scene's light.
            // This needs a material of its own, hence the separate object.
            glowRenderer->material.unlit = true;
            glowRenderer->castShadows = false;
        }
        chunk.object = object;
        // Moved in last, after the renderers have been given the meshes, because chunk is not
        // usable afterwards.
        chunks_.push_back(std::move(chunk));
    }
}
