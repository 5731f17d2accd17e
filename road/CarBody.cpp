/*
 * Turns a kind name and a style into the meshes and child objects that make up a car. Rebuild()
 * looks the kind up in a table, and ModelFor() hands back the cached model or has BuildModel()
 * assemble it from boxes, cylinders and rounded parts scaled by the style's CarBodyShape.
 * Rebuild() then hangs those meshes on named children, which it finds again and reuses on later
 * calls, hiding the ones the new look does not need. The model and trim caches last for the whole
 * process and are each guarded by a mutex, while the children belong to the single car. A new kind
 * needs a row in kKinds, and a new style needs a row in kShapes at the position of its enumerator.
 */
#include "road/CarBody.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"
#include "engine/render/MeshRenderer.h"
#include "road/Flicker.h"
#include "road/ModelBuilder.h"

using namespace Engine;

ENGINE_REGISTER_COMPONENT(CarBody);

namespace {

// Splits 0xRRGGBB into three bytes and scales each to 0..1, with alpha fixed at 1. Hex(0xfb8c00)
// gives r = 251/255 = 0.98, g = 140/255 = 0.55 and b = 0.
constexpr Color Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

// Scales the colour channels and keeps alpha. Nothing is clamped, so a factor above 1 could leave
// the 0..1 range; the callers here pass 0.6 to 0.78.
Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Selects the case in BuildCue(). Stripes, Police and Crown also alter the cabin or roof colour in
// BuildModel(), and Rebuild() takes Crown as the sign of the gold car and Police as the sign that
// a light bar mount is needed.
enum class Cue { Stripes, TaxiSign, RoofRack, RoofBox, Band, Chequer, Dots, SpareWheel, Police, Rocket, Crown };

struct KindLook {
    const char* name;
    Color paint;
    Color accent;
    Cue cue;
};

// The colours are the kinds' own: players merge by them.
const KindLook kKinds[] = {
    {"Red", Hex(0xe53935), Hex(0xf5f5f5), Cue::Stripes},
    {"Yellow", Hex(0xfdd835), Hex(0x212121), Cue::TaxiSign},
    {"White", Hex(0xf5f5f5), Hex(0x37474f), Cue::RoofRack},
    {"Green", Hex(0x43a047), Hex(0xeceff1), Cue::RoofBox},
    {"Blue", Hex(0x1e88e5), Hex(0xf5f5f5), Cue::Band},
    {"Orange", Hex(0xfb8c00), Hex(0x212121), Cue::Chequer},
    {"Purple", Hex(0x8e24aa), Hex(0xf5f5f5), Cue::Dots},
    {"Black", Hex(0x263238), Hex(0xb0bec5), Cue::SpareWheel},
    {"Police", Hex(0x263238), Hex(0xf5f5f5), Cue::Police},
    {"Rocket", Hex(0xcfd8dc), Hex(0xe53935), Cue::Rocket},
    {"Gold", Hex(0xe0a21a), Hex(0xfff3b0), Cue::Crown},
};
// Index of the "White" row in kKinds, the fallback for unknown names. It must be changed together
// with the order of the table.
constexpr int kWhite = 2;

const Color kGlass = Hex(0x1e2c3a);
const Color kTyre = Hex(0x1c1c1e);
const Color kHub = Hex(0xd7dde2);
const Color kTrim = Hex(0x37474f);
const Color kHeadLight{1.0f, 0.96f, 0.78f, 1.0f};
const Color kTailLight{1.0f, 0.12f, 0.1f, 1.0f};
const Color kPlayerRim = Hex(0x00e5ff);

// Exact, case-sensitive search through the table; -1 means unknown. The index is also the first
// half of the model cache key.
int KindIndex(std::string_view kind) {
    for (int i = 0; i < static_cast<int>(std::size(kKinds)); ++i) {
        if (kind == kKinds[i].name) return i;
    }
    return -1;
}

std::string KindList() {
    std::string out;
    for (const KindLook& k : kKinds) out += (out.empty() ? "" : ", ") + std::string(k.name);
    return out;
}

// One line per unknown kind name for the whole run, however many cars carry it.
void ReportUnknownKind(const CarBody& body) {
    static std::set<std::string> reported;
    // insert() reports false in `second` when the name was already in the set, which ends every
    // repeat here before a message is put together.
    if (!reported.insert(body.kind).second) return;
    Log::Error("CarBody on '" + (body.gameObject() ? body.gameObject()->Name() : std::string()) + "': unknown kind \"" +
               body.kind + "\"; use one of " + KindList() + " (drawn as White)");
}

// Indexed by the numeric value of CarBodyStyle, so the rows must stay in the order of the
// enumerators. For Van and Truck, roofZ and roofLength also have to agree with the boxes
// BuildModel() makes, because the roof cues are placed by them.
const CarBodyShape kShapes[] = {
    // width length height belt clearance wheelR wheelBase roofZ roofLength roofWidth
    {1.62f, 3.3f, 1.46f, 0.86f, 0.22f, 0.31f, 2.1f, -0.15f, 1.25f, 1.34f},   // Small
    {1.8f, 4.0f, 1.42f, 0.87f, 0.25f, 0.33f, 2.5f, -0.2f, 1.35f, 1.48f},    // Saloon
    {1.9f, 4.4f, 1.14f, 0.72f, 0.18f, 0.36f, 2.7f, -0.35f, 1.0f, 1.44f},      // Sports
    {2.0f, 4.9f, 2.16f, 1.2f, 0.3f, 0.37f, 3.1f, -0.45f, 4.0f, 1.94f},       // Van
    {2.3f, 7.2f, 3.2f, 1.4f, 0.4f, 0.46f, 4.6f, -1.1f, 5.0f, 2.3f},          // Truck
};

struct Model {
    std::shared_ptr<Mesh> body;
    std::shared_ptr<Mesh> lights;
    // Drawn instead from kFarDetailDistance on: coarser wheels and rounded parts.
    std::shared_ptr<Mesh> farBody;
    std::shared_ptr<Mesh> farLights;
};

// A car this far from the camera is a few dozen pixels wide and half fogged: a wheel of eight
// sides or a single bevel on the body looks the same as the full model there.
constexpr float kFarDetailDistance = 70.0f;

// Splits the styles into those with a separate bonnet, cabin and boot and those whose roof reaches
// the back; BuildModel() and BuildCue() have to agree on this.
bool Tall(CarBodyStyle style) { return style == CarBodyStyle::Van || style == CarBodyStyle::Truck; }

// Measures of the cabin of the car styles (the tall styles are one box or a cab and a box).
struct Cabin {
    float height, length, bottom;
};
// The cabin's foot is 0.7 longer than the roof, which gives the windscreen and rear window their
// slope. Saloon: height 1.42 - 0.87 = 0.55, length 1.35 + 0.7 = 2.05, standing at 0.87.
Cabin CabinOf(const CarBodyShape& s) { return {s.height - s.beltHeight, s.roofLength + 0.7f, s.beltHeight}; }

void BuildWheels(ModelBuilder& b, const CarBodyShape& s, CarBodyStyle style) {
    const float tyre = style == CarBodyStyle::Truck ? 0.38f : style == CarBodyStyle::Sports ? 0.34f : 0.28f;
    std::vector<float> axles{s.wheelBase * 0.5f, -s.wheelBase * 0.5f};
    if (style == CarBodyStyle::Truck) {
        // The truck does not use wheelBase: its axles are measured from the ends of the body, one
        // in front and two behind. With length 7.2 they land at z = 2.45, -2.35 and -1.3.
        axles = {s.length * 0.5f - 1.15f, -s.length * 0.5f + 1.25f, -s.length * 0.5f + 2.3f};
    }
    const float r = s.wheelRadius;
    for (const float z : axles) {
        for (const float side : {-1.0f, 1.0f}) {
            // Half the tyre's width is taken off so that its outer face ends 0.04 outside the
            // body, whatever the style's tyre width.
            const float x = side * (s.width * 0.5f - tyre * 0.5f + 0.04f);
            // A centre height equal to the radius puts the tyre's lowest point on the ground at y
            // = 0. The 90 degree turn about Z lays the cylinder's axis across the car.
            b.Cylinder({x, r, z}, {2.0f * r, tyre, 2.0f * r}, kTyre, {0, 0, 90}, 12);
            // Half the tyre's diameter and just as wide, but moved 0.015 outwards, so the hub's
            // face shows in front of the tyre instead of lying in the same plane.
            b.Cylinder({x + side * 0.015f, r, z}, {1.0f * r, tyre, 1.0f * r}, kHub, {0, 0, 90}, 8);
        }
    }
}

// Stripes, signs and patterns that tell the kinds apart without their colour.
void BuildCue(ModelBuilder& b, ModelBuilder& glow, const CarBodyShape& s, CarBodyStyle style, const KindLook& k) {
    const float halfL = s.length * 0.5f, halfW = s.width * 0.5f;
    const bool tall = Tall(style);
    const Cabin cabin = CabinOf(s);
    const float rearTop = tall ? s.height - 0.15f : s.beltHeight - 0.1f;
    const float rearBottom = s.clearance + 0.16f;
    // Height of the side markings: halfway between belt and roof on tall styles (Van: 1.68), and a
    // little above the middle of the lower body on the others (Saloon: 0.25 + 0.62 * 0.55 = 0.59).
    const float sideY = tall ? (s.beltHeight + s.height) * 0.5f : s.clearance + (s.beltHeight - s.clearance) * 0.55f;
    // The bonnet runs from 0.2 behind the nose to the foot of the cabin; for the Saloon that is z
    // = 1.8 back to 0.825. On tall styles bonnetBack is the nose itself, so front < back and the
    // checks below find no bonnet.
    const float bonnetFront = halfL - 0.2f, bonnetBack = tall ? halfL : s.roofZ + cabin.length * 0.5f;
    // The same for the boot: from -1.8 to -1.225 on the Saloon, and an empty span on tall styles.
    const float bootBack = -halfL + 0.2f, bootFront = tall ? -halfL : s.roofZ - cabin.length * 0.5f;
    switch (k.cue) {
        case Cue::Stripes:
        case Cue::Rocket: {
            // Two racing stripes (one wide one on the rocket) over bonnet, roof, boot and down the back.
            const float xs[2] = {-0.2f, 0.2f};
            const int count = k.cue == Cue::Rocket ? 1 : 2;
            const float w = k.cue == Cue::Rocket ? 0.34f : 0.2f;
            for (int i = 0; i < count; ++i) {
                const float x = count == 1 ? 0.0f : xs[i];
                b.Box({x, s.height + 0.004f, s.roofZ}, {w, 0.02f, s.roofLength - 0.05f}, k.accent);
                // The check keeps out boxes of negative length, which is what a style without a
                // bonnet would give.
                if (bonnetFront > bonnetBack) b.Box({x, s.beltHeight + 0.004f, (bonnetFront + bonnetBack) * 0.5f}, {w, 0.02f, bonnetFront - bonnetBack}, k.accent);
                if (bootFront > bootBack) b.Box({x, s.beltHeight + 0.004f, (bootFront + bootBack) * 0.5f}, {w, 0.02f, bootFront - bootBack}, k.accent);
                // Tall styles have no boot to carry the stripe, so it runs down the rear face
                // instead.
                if (tall) b.Box({x, (rearTop + rearBottom) * 0.5f, -halfL - 0.004f}, {w, rearTop - rearBottom, 0.02f}, k.accent);
            }
            if (k.cue == Cue::Rocket) {
                // A tail fin and a rocket nozzle that glows.
                const float finBase = tall ? s.height : s.beltHeight;
                // On tall styles the fin stands on the roof, 0.6 in front of its rear edge (Van:
                // -0.45 - 2.0 + 0.6 = -1.85). Otherwise it stands on the boot, 0.55 in front of
                // the tail.
                const float finZ = tall ? s.roofZ - s.roofLength * 0.5f + 0.6f : -halfL + 0.55f;
                b.Wedge({0, finBase - 0.02f, finZ}, {0.08f, 0.55f, 0.9f}, k.accent, {0, 180, 0});
                const float y = s.clearance + (s.beltHeight - s.clearance) * 0.5f;
                b.Cylinder({0, y, -halfL - 0.2f}, {0.52f, 0.44f, 0.52f}, Hex(0x455a64), {90, 0, 0}, 14);
                // The nozzle ends 0.42 behind the tail and this disc reaches to 0.435, so the glow
                // is visible at the mouth and not swallowed by the nozzle.
                glow.Cylinder({0, y, -halfL - 0.425f}, {0.36f, 0.02f, 0.36f}, Color(1.0f, 0.6f, 0.1f, 1.0f), {90, 0, 0}, 14);
            }
            break;
        }
        case Cue::TaxiSign:
            // A glowing roof sign on a black foot, with a chequered strip on the sides.
            b.Box({0, s.height + 0.03f, s.roofZ}, {0.82f, 0.06f, 0.4f}, k.accent);
            glow.Box({0, s.height + 0.19f, s.roofZ}, {0.74f, 0.26f, 0.32f}, Color(1.0f, 0.97f, 0.72f, 1.0f));
            for (int i = 0; i < 12; ++i) {
                const float z = -halfL * 0.7f + static_cast<float>(i) * s.length * 0.7f / 12.0f + 0.06f;
                // Only odd steps get a square, so the paint shows through between them: six
                // squares on each side, spread over 70% of the length.
                if (i % 2 == 0) continue;
                for (const float side : {-1.0f, 1.0f}) b.Box({side * (halfW + 0.004f), sideY, z}, {0.02f, 0.1f, s.length * 0.7f / 12.0f}, k.accent);
            }
            break;
        case Cue::RoofRack: {
            const float y = s.height + 0.08f;
            for (const float side : {-1.0f, 1.0f}) {
                const float x = side * (s.roofWidth * 0.5f - 0.12f);
                b.Box({x, y, s.roofZ}, {0.06f, 0.06f, s.roofLength * 0.92f}, k.accent);
                for (const float end : {-0.4f, 0.4f}) b.Box({x, s.height + 0.03f, s.roofZ + end * s.roofLength}, {0.08f, 0.07f, 0.08f}, k.accent);
            }
            for (const float f : {-0.35f, 0.0f, 0.35f}) b.Box({0, y + 0.02f, s.roofZ + f * s.roofLength}, {s.roofWidth - 0.2f, 0.05f, 0.07f}, k.accent);
            break;
        }
        case Cue::RoofBox:
            // The length is capped at 2.2 so that the long roofs do not get a giant box: the Van's
            // 4.0 * 0.92 = 3.68 becomes 2.2, while the Saloon keeps 1.24.
            b.Rounded({0, s.height + 0.2f, s.roofZ - 0.05f}, {s.roofWidth * 0.7f, 0.34f, std::min(s.roofLength * 0.92f, 2.2f)}, 0.14f, k.accent);
            b.Box({0, s.height + 0.02f, s.roofZ - 0.05f}, {s.roofWidth * 0.6f, 0.04f, s.roofLength * 0.6f}, kTrim);
            break;
        case Cue::Band:
            for (const float side : {-1.0f, 1.0f}) b.Box({side * (halfW + 0.005f), sideY, 0}, {0.02f, 0.14f, s.length * 0.86f}, k.accent);
            b.Box({0, sideY, -halfL - 0.005f}, {s.width * 0.78f, 0.14f, 0.02f}, k.accent);
            b.Box({0, sideY, halfL + 0.005f}, {s.width * 0.78f, 0.14f, 0.02f}, k.accent);
            break;
        case Cue::Chequer: {
            // Two rows of black and white squares round the sides and across the back.
            const float cell = 0.16f;
            const Color white = Hex(0xf5f5f5);
            for (int row = 0; row < 2; ++row) {
                const float y = sideY + (static_cast<float>(row) - 0.5f) * cell;
                // Rounding down keeps whole squares only. Small: 3.3 * 0.84 / 0.16 = 17.3, so 17
                // squares, counted from the rear; the remainder stays bare at the front.
                const int along = static_cast<int>(s.length * 0.84f / cell);
                for (int i = 0; i < along; ++i) {
                    const float z = -s.length * 0.42f + (static_cast<float>(i) + 0.5f) * cell;
                    // Adding the row shifts the second row by one square, so squares above each
                    // other differ in colour. Square 0 is dark in row 0 and white in row 1.
                    const Color& c = (i + row) % 2 ? white : k.accent;
                    for (const float side : {-1.0f, 1.0f}) b.Box({side * (halfW + 0.005f), y, z}, {0.02f, cell, cell}, c);
                }
                const int across = static_cast<int>(s.width * 0.76f / cell);
                for (int i = 0; i < across; ++i) {
                    const float x = -s.width * 0.38f + (static_cast<float>(i) + 0.5f) * cell;
                    const Color& c = (i + row) % 2 ? white : k.accent;
                    b.Box({x, y, -halfL - 0.005f}, {cell, cell, 0.02f}, c);
                }
            }
            break;
        }
        case Cue::Dots: {
            const float d = tall ? 0.5f : 0.32f;
            for (const float f : {-0.3f, 0.0f, 0.3f}) b.Cylinder({0, s.height + 0.005f, s.roofZ + f * s.roofLength}, {d, 0.02f, d}, k.accent, {}, 12);
            // A dot is placed only where the panel is longer than the dot is wide. The Saloon's
            // boot is 0.575 long and takes the 0.32 dot; the empty span of a tall style never
            // does.
            if (bootFront > bootBack + d) b.Cylinder({0, s.beltHeight + 0.005f, (bootFront + bootBack) * 0.5f}, {d, 0.02f, d}, k.accent, {}, 12);
            if (bonnetFront > bonnetBack + d) b.Cylinder({0, s.beltHeight + 0.005f, (bonnetFront + bonnetBack) * 0.5f}, {d, 0.02f, d}, k.accent, {}, 12);
            for (const float side : {-1.0f, 1.0f}) {
                for (const float f : {-0.28f, 0.0f, 0.28f}) b.Cylinder({side * (halfW + 0.005f), sideY, f * s.length}, {d * 0.8f, 0.02f, d * 0.8f}, k.accent, {0, 0, 90}, 12);
            }
            // The spacing is given for a body 1.8 wide and grows with the width: on the Truck 0.3
            // becomes 0.3 * 2.3 / 1.8 = 0.38.
            for (const float x : {-0.3f, 0.3f}) b.Cylinder({x * s.width / 1.8f, (rearTop + rearBottom) * 0.5f, -halfL - 0.005f}, {d * 0.7f, 0.02f, d * 0.7f}, k.accent, {90, 0, 0}, 12);
            break;
        }
        case Cue::SpareWheel: {
            const float y = tall ? s.beltHeight : s.clearance + (s.beltHeight - s.clearance) * 0.52f;
            // The wheel is at most 0.64 across and shrinks with a shallow body: Sports has 0.54
            // between clearance and belt, giving 0.57.
            const float dia = std::min(0.64f, (s.beltHeight - s.clearance) * 1.05f);
            b.Cylinder({0, y, -halfL - 0.1f}, {dia, 0.22f, dia}, kTyre, {90, 0, 0}, 14);
            // As deep as the tyre but 0.02 further back, so the hub stands out of it.
            b.Cylinder({0, y, -halfL - 0.12f}, {dia * 0.5f, 0.22f, dia * 0.5f}, k.accent, {90, 0, 0}, 10);
            break;
        }
        case Cue::Police: {
            // White doors and roof on the black body, a white band across the back.
            for (const float side : {-1.0f, 1.0f}) {
                b.Box({side * (halfW + 0.006f), (s.clearance + s.beltHeight) * 0.5f + 0.04f, 0.05f}, {0.03f, (s.beltHeight - s.clearance) * 0.62f, s.length * 0.42f}, k.accent);
            }
            b.Box({0, s.height + 0.004f, s.roofZ}, {s.roofWidth - 0.1f, 0.02f, s.roofLength - 0.1f}, k.accent);
            b.Box({0, rearTop - 0.08f, -halfL - 0.005f}, {s.width * 0.8f, 0.1f, 0.02f}, k.accent);
            break;
        }
        case Cue::Crown: {
            // A little crown on the roof.
            const float y = s.height;
            b.Cylinder({0, y + 0.06f, s.roofZ}, {0.5f, 0.12f, 0.5f}, k.accent, {}, 12);
            for (int i = 0; i < 5; ++i) {
                // Five points at steps of 72 degrees on a circle of radius 0.2. Each box is turned
                // with its angle and tilted by 45 degrees, so it stands on a corner.
                const float a = static_cast<float>(i) * 2.0f * Mathf::PI / 5.0f;
                b.Box({std::cos(a) * 0.2f, y + 0.2f, s.roofZ + std::sin(a) * 0.2f}, {0.08f, 0.2f, 0.08f}, k.accent, {0, -a * Mathf::Rad2Deg, 45});
            }
            break;
        }
    }
}

// Builds one look at one level of detail as two meshes: `b` collects what is lit and `glow` what
// is drawn unlit. It touches no shared state; ModelFor() calls it once for each detail and joins
// the results. The far slots of the returned Model are left null for that reason.
Model BuildModel(const KindLook& k, CarBodyStyle style, ModelDetail detail) {
    const CarBodyShape& s = CarBody::ShapeOf(style);
    ModelBuilder b(detail), glow(detail);
    const float halfL = s.length * 0.5f, halfW = s.width * 0.5f;
    const bool police = k.cue == Cue::Police;
    // Used only by the car styles, for the pillars and the cabin's foot. Police has a fixed dark
    // tone; the others darken their own paint.
    const Color cabinColor = police ? Hex(0x1b2327) : Shade(k.paint, k.cue == Cue::Stripes ? 0.78f : 0.72f);
    const Color roofColor = k.cue == Cue::Crown ? Hex(0xffd65c) : k.paint;
    // Lights sit a little above the middle of the lower body (Saloon: 0.59). The truck branch
    // replaces both heights, since its cab and cargo box are built differently.
    float lightY = s.clearance + (s.beltHeight - s.clearance) * 0.55f;
    float headY = lightY;

    if (!Tall(style)) {
        const float bodyH = s.beltHeight - s.clearance;
        const float radius = style == CarBodyStyle::Small ? 0.26f : 0.2f;
        b.Rounded({0, s.clearance + bodyH * 0.5f, 0}, {s.width, bodyH, s.length}, radius, k.paint, {}, 2);
        // Cabin: tinted glass all round under a roof in the paint, with dark pillars between.
        const Cabin c = CabinOf(s);
        const float slope = style == CarBodyStyle::Sports ? 0.34f : 0.22f;
        // The glass foot is moved forward by slope * 0.3 (0.102 on Sports, 0.066 otherwise), and
        // the same amount is passed with a minus sign for the top, which brings it back under the
        // roof panel centred on roofZ.
        b.Frustum({0, c.bottom - 0.03f, s.roofZ + slope * 0.3f}, {s.roofWidth, c.length}, {s.roofWidth - 0.18f, s.roofLength},
                  c.height - 0.03f, -slope * 0.3f, kGlass);
        // The panel is 0.08 thick and centred 0.04 below s.height, so its top is exactly at
        // s.height, the level on which BuildCue() sets every roof part.
        b.Rounded({0, s.height - 0.04f, s.roofZ}, {s.roofWidth - 0.1f, 0.08f, s.roofLength + 0.06f}, 0.035f, roofColor);
        for (const float side : {-1.0f, 1.0f}) {
            b.Box({side * (s.roofWidth * 0.5f - 0.06f), c.bottom + c.height * 0.5f - 0.04f, s.roofZ - 0.05f},
                  {0.08f, c.height - 0.06f, 0.14f}, cabinColor, {0, 0, side * -5.0f});
        }
        b.Box({0, c.bottom + 0.01f, s.roofZ + slope * 0.3f}, {s.roofWidth + 0.02f, 0.06f, c.length + 0.02f}, cabinColor);
        if (style == CarBodyStyle::Sports) {
            // A low lip at the back and a bonnet scoop line: it looks fast from behind.
            b.Box({0, s.beltHeight + 0.04f, -halfL + 0.18f}, {s.width * 0.86f, 0.06f, 0.22f}, Shade(k.paint, 0.6f));
            for (const float side : {-1.0f, 1.0f}) b.Box({side * (halfW + 0.004f), s.clearance + 0.22f, 0}, {0.02f, 0.1f, s.length * 0.5f}, kTrim);
        }
    } else if (style == CarBodyStyle::Van) {
        const float lowH = s.beltHeight - s.clearance;
        b.Rounded({0, s.clearance + lowH * 0.5f, 0}, {s.width, lowH, s.length}, 0.2f, k.paint);
        // The upper box starts 0.04 below the belt so that the two boxes overlap without a gap;
        // the extra 0.04 of height brings its top back to s.height. Van: 2.16 - 1.2 + 0.04 = 1.0.
        const float upH = s.height - s.beltHeight + 0.04f;
        // Leaves 0.9 for the short nose. The result, 2.45 - 0.9 = 1.55, equals roofZ + roofLength
        // / 2 = -0.45 + 2.0 from the shape table, so roof cues end with the roof; change them
        // together.
        const float upFront = halfL - 0.9f;
        const float upBack = -halfL + 0.02f;
        b.Rounded({0, s.beltHeight - 0.04f + upH * 0.5f, (upFront + upBack) * 0.5f}, {s.width * 0.97f, upH, upFront - upBack}, 0.2f, k.paint);
        b.Wedge({0, s.beltHeight - 0.05f, upFront + 0.25f}, {s.width * 0.9f, upH * 0.55f, 0.5f}, k.paint, {0, 180, 0});
        const float gy = s.beltHeight + upH * 0.42f;
        b.Box({0, gy, upFront + 0.004f}, {s.width * 0.84f, upH * 0.5f, 0.02f}, kGlass);
        for (const float side : {-1.0f, 1.0f}) {
            // 0.485 is half of the upper box's 0.97 share of the width, so the panes lie on its
            // sides and not on those of the wider lower body.
            b.Box({side * (s.width * 0.485f + 0.004f), gy, upFront - 0.55f}, {0.02f, upH * 0.45f, 0.8f}, kGlass);
            b.Box({side * (s.width * 0.485f + 0.004f), gy, upFront - 1.9f}, {0.02f, upH * 0.4f, 1.5f}, kGlass);
            b.Box({side * 0.42f, gy, upBack - 0.004f}, {0.66f, upH * 0.42f, 0.02f}, kGlass);
        }
        b.Box({0, s.beltHeight + upH * 0.45f, upBack - 0.006f}, {0.04f, upH * 0.85f, 0.02f}, kTrim);
    } else {
        // Truck: a chassis, a cab at the front and a cargo box behind it.
        b.Box({0, s.clearance + 0.1f, 0}, {s.width * 0.8f, 0.3f, s.length - 0.3f}, kTrim);
        // The cab's measures are fixed and do not follow kShapes. So are the window heights around
        // 2.02 below, which have to move with cabTop.
        const float cabLen = 2.05f, cabTop = 2.65f;
        const float cabZ = halfL - cabLen * 0.5f;
        b.Rounded({0, (s.clearance + cabTop) * 0.5f, cabZ}, {s.width, cabTop - s.clearance, cabLen}, 0.24f, k.paint);
        b.Box({0, 2.02f, halfL + 0.004f}, {s.width * 0.84f, 0.78f, 0.02f}, kGlass);
        for (const float side : {-1.0f, 1.0f}) b.Box({side * (halfW + 0.004f), 2.02f, cabZ + 0.25f}, {0.02f, 0.68f, 1.0f}, kGlass);
        b.Box({0, s.clearance + 0.55f, halfL + 0.006f}, {s.width * 0.6f, 0.3f, 0.02f}, kTrim);
        // The 0.12 gap separates cab and cargo box. The box runs from z = -3.6 to 1.43, which
        // matches the roof given in kShapes (-1.1 with length 5.0, so -3.6 to 1.4).
        const float boxFront = halfL - cabLen - 0.12f, boxBack = -halfL;
        const float boxBottom = s.clearance + 0.22f;
        b.Rounded({0, (boxBottom + s.height) * 0.5f, (boxFront + boxBack) * 0.5f}, {s.width, s.height - boxBottom, boxFront - boxBack}, 0.12f, k.paint);
        // Rear doors: a seam and two handles.
        b.Box({0, (boxBottom + s.height) * 0.5f, boxBack - 0.006f}, {0.04f, s.height - boxBottom - 0.2f, 0.02f}, kTrim);
        for (const float x : {-0.18f, 0.18f}) b.Box({x, boxBottom + 0.9f, boxBack - 0.01f}, {0.05f, 0.5f, 0.03f}, kHub);
        // The head lights go level with the grille on the cab (0.4 + 0.55 = 0.95). The tail lights
        // go lower, at 0.75, near the bottom edge of the cargo box, which begins at 0.62.
        headY = s.clearance + 0.55f;
        lightY = s.clearance + 0.35f;
    }

    // Bumpers.
    const float bumperY = s.clearance + 0.12f;
    b.Box({0, bumperY, halfL - 0.04f}, {s.width * 0.96f, 0.2f, 0.24f}, kTrim);
    b.Box({0, bumperY, -halfL + 0.04f}, {s.width * 0.96f, 0.2f, 0.24f}, kTrim);
    BuildWheels(b, s, style);
    // Gets both builders, because the taxi sign and the rocket nozzle add to the glowing mesh.
    // This has to come before the Finish() calls that turn the builders into meshes.
    BuildCue(b, glow, s, style, k);

    // Lights glow (unlit): head lights at the front, tail lights at the back.
    const float lx = halfW - (style == CarBodyStyle::Truck ? 0.3f : 0.42f);
    for (const float side : {-1.0f, 1.0f}) {
        glow.Box({side * lx, headY, halfL + 0.02f}, {0.34f, 0.14f, 0.06f}, kHeadLight);
        glow.Box({side * lx, lightY, -halfL - 0.02f}, {0.38f, 0.14f, 0.06f}, kTailLight);
    }
    return {b.Finish(), glow.Finish(), nullptr, nullptr};
}

// The mutex guards the map. Keys are the kind's index in kKinds and the style's number; entries
// are added and never removed.
struct ModelCache {
    std::mutex mutex;
    std::map<std::pair<int, int>, Model> models;
};
// A function-local static is created on first use, so the cache is ready even for a caller that
// runs during start-up.
ModelCache& Cache() {
    static ModelCache cache;
    return cache;
}

// Returns the cached model, building full and far versions on the first request. The lock is held
// during the build, so a second thread asking for the same look waits instead of building it
// again. The reference stays valid after unlocking because std::map does not move its entries when
// others are added.
const Model& ModelFor(int kindIndex, CarBodyStyle style) {
    ModelCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // A single lookup both finds and reserves the entry; `fresh` is true only when it was just
    // created and is still empty.
    auto [it, fresh] = cache.models.try_emplace({kindIndex, static_cast<int>(style)});
    if (fresh) {
        it->second = BuildModel(kKinds[kindIndex], style, ModelDetail::Full);
        Model far = BuildModel(kKinds[kindIndex], style, ModelDetail::Far);
        it->second.farBody = std::move(far.body);
        it->second.farLights = std::move(far.lights);
    }
    return it->second;
}

// The player's trim, one per style: a bright rim round the body and a glowing ring on the ground.
struct Trim {
    std::shared_ptr<Mesh> rim;
    std::shared_ptr<Mesh> ring;
};
const Trim& TrimFor(CarBodyStyle style) {
    static std::map<int, Trim> trims;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    Trim& t = trims[static_cast<int>(style)];
    // A null rim marks an entry that operator[] has just created; both meshes are set together at
    // the end.
    if (t.rim) return t;
    const CarBodyShape& s = CarBody::ShapeOf(style);
    ModelBuilder rim, ring;
    const float y = s.clearance + 0.2f, halfL = s.length * 0.5f, halfW = s.width * 0.5f;
    // `side` serves both axes: each pass adds one long and one cross bar at body height and the
    // same at the roof, so two passes close both rectangles.
    for (const float side : {-1.0f, 1.0f}) {
        rim.Box({side * (halfW + 0.02f), y, 0}, {0.04f, 0.07f, s.length * 0.9f}, kPlayerRim);
        rim.Box({0, y, side * (halfL + 0.02f)}, {s.width * 0.9f, 0.07f, 0.04f}, kPlayerRim);
        rim.Box({side * (s.roofWidth * 0.5f + 0.03f), s.height - 0.02f, s.roofZ}, {0.05f, 0.05f, s.roofLength}, kPlayerRim);
        rim.Box({0, s.height - 0.02f, s.roofZ + side * s.roofLength * 0.5f}, {s.roofWidth, 0.05f, 0.05f}, kPlayerRim);
    }
    // An ellipse band on the ground, a little wider than the car.
    const int segments = 40;
    // Half axes of the ring's centre line; `band` is added on both sides of it. Saloon: ax = 0.9 +
    // 0.55 = 1.45, so the ring covers x from 1.17 to 1.73.
    const float ax = halfW + 0.55f, az = halfL + 0.55f, band = 0.28f;
    const Color inner(kPlayerRim.r, kPlayerRim.g, kPlayerRim.b, 1.0f);
    // The same colour with alpha 0: the ring fades out towards its outer edge.
    const Color outer(kPlayerRim.r, kPlayerRim.g, kPlayerRim.b, 0.0f);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / segments;
        const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / segments;
        const Vector3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        // A point on the ellipse, moved inwards or outwards by `grow`. The height of 0.03 keeps
        // the ring from coinciding with ground at y = 0.
        auto at = [&](const Vector3& d, float grow) { return Vector3(d.x * (ax + grow), 0.03f, d.z * (az + grow)); };
        MeshVertex v[4];
        // The corners go round the quad, two on the inner edge and then two on the outer one; the
        // colours below rely on this order.
        v[0].position = at(d0, -band);
        v[1].position = at(d1, -band);
        v[2].position = at(d1, band);
        v[3].position = at(d0, band);
        v[0].color = v[1].color = inner;
        v[2].color = v[3].color = outer;
        for (MeshVertex& vertex : v) vertex.normal = Up();
        ring.Target().AddQuad(v[0], v[1], v[2], v[3]);
    }
    t.rim = rim.Finish();
    t.ring = ring.Finish();
    return t;
}

const char* kParts = "CarBodyParts";
constexpr int kSparkles = 6;

// A child of `parent` by name, made when missing; it takes the owner's layer.
GameObject* Child(Transform& parent, const std::string& name, int layer) {
    Transform* found = parent.Find(name);
    GameObject* object = found ? found->gameObject() : parent.gameObject()->GetWorld().CreateGameObject(name, &parent);
    object->SetLayer(layer);
    return object;
}

// Puts a mesh on the object and resets everything an earlier look may have left: far mesh,
// material and visibility. Callers must therefore set a far mesh or an emissive colour after this
// call, or it is wiped.
MeshRenderer* Show(GameObject& object, std::shared_ptr<Mesh> mesh, bool unlit, bool shadows, float alpha = 1.0f) {
    auto* renderer = object.GetComponent<MeshRenderer>();
    if (!renderer) renderer = object.AddComponent<MeshRenderer>();
    renderer->SetMesh(std::move(mesh));
    renderer->SetFarMesh(nullptr, 0.0f);
    renderer->material = Material{};
    renderer->material.unlit = unlit;
    renderer->material.color.a = alpha;
    renderer->castShadows = shadows;
    object.SetActive(true);
    return renderer;
}

// Deactivates the child and keeps it, so Show() can bring it back later. A child that was never
// made is simply ignored.
void Hide(Transform& parent, const std::string& name) {
    if (Transform* t = parent.Find(name)) t->gameObject()->SetActive(false);
}

}  // namespace

void CarBody::Reflect(FieldVisitor& v) {
    Component::Reflect(v);
    v("kind", kind);
    v("style", style);
    v("playerTrim", playerTrim);
}

// Only reports: `kind` keeps the unknown name, and the fallback to White happens in Rebuild().
void CarBody::OnValidate() {
    if (!IsKnownKind(kind)) ReportUnknownKind(*this);
}

void CarBody::Awake() { Rebuild(); }

// Leaves playerTrim as it is. Both fields are set before the single Rebuild(), so no mixed look is
// built in between.
void CarBody::SetLook(std::string newKind, CarBodyStyle newStyle) {
    kind = std::move(newKind);
    style = newStyle;
    Rebuild();
}

const CarBodyShape& CarBody::ShapeOf(CarBodyStyle style) {
    // Clamping keeps a number outside the enum from reading past the table: -1 gives Small and 9
    // gives Truck.
    const auto index = std::clamp(static_cast<int>(style), 0, static_cast<int>(std::size(kShapes)) - 1);
    return kShapes[index];
}

bool CarBody::IsKnownKind(std::string_view name) { return KindIndex(name) >= 0; }

Color CarBody::KindColor(std::string_view name) {
    const int index = KindIndex(name);
    return kKinds[index >= 0 ? index : kWhite].paint;
}

// Fills the cache by asking for each combination: 11 kinds times 5 styles make 55 models, each in
// two levels of detail. Looks that already exist cost only a lookup.
void CarBody::BuildAllModels() {
    for (int kind = 0; kind < static_cast<int>(std::size(kKinds)); ++kind) {
        for (int style = 0; style < static_cast<int>(std::size(kShapes)); ++style) {
            ModelFor(kind, static_cast<CarBodyStyle>(style));
            // Trims depend on the style alone, so one pass over the styles is enough.
            if (kind == 0) TrimFor(static_cast<CarBodyStyle>(style));
        }
    }
}

// Counts kind-and-style pairs: a full model and its far version are one entry, and the player's
// trims are not included.
size_t CarBody::CachedModelCount() {
    ModelCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    return cache.models.size();
}

// Safe to repeat: every part is found or created by name and then fully set again, or hidden. It
// needs the component to be on a game object, whose layer and transform it uses.
void CarBody::Rebuild() {
    int index = KindIndex(kind);
    if (index < 0) {
        ReportUnknownKind(*this);
        index = kWhite;
    }
    const Model& model = ModelFor(index, style);
    // The car holds its own shared pointers to the cached meshes, which BodyMesh() and
    // LightsMesh() return.
    body_ = model.body;
    lights_ = model.lights;
    const int layer = gameObject()->Layer();
    Transform& parts = Child(transform(), kParts, layer)->transform();
    MeshRenderer* bodyRenderer = Show(*Child(parts, "Body", layer), body_, false, true);
    // Must follow Show(), which clears the far mesh.
    bodyRenderer->SetFarMesh(model.farBody, kFarDetailDistance);
    const bool gold = kKinds[index].cue == Cue::Crown;
    // The gold car shines a little on its own: it reads as metal, not as yellow paint.
    if (gold) bodyRenderer->material.emissive = Color(0.07f, 0.045f, 0.0f, 1.0f);
    Show(*Child(parts, "Lights", layer), lights_, true, false)->SetFarMesh(model.farLights, kFarDetailDistance);

    if (playerTrim) {
        const Trim& trim = TrimFor(style);
        Show(*Child(parts, "PlayerTrim", layer), trim.rim, true, false);
        Show(*Child(parts, "PlayerRing", layer), trim.ring, true, false, 0.85f);
    } else {
        Hide(parts, "PlayerTrim");
        Hide(parts, "PlayerRing");
    }

    const CarBodyShape& s = Shape();
    // Built once, on the first Rebuild() of any car, and shared by all sparkles: three thin bars,
    // each turned by 45 degrees.
    static const std::shared_ptr<Mesh> star = [] {
        ModelBuilder b;
        const Color c(1.0f, 0.98f, 0.8f, 1.0f);
        b.Box({}, {0.5f, 0.06f, 0.06f}, c, {0, 0, 45});
        b.Box({}, {0.06f, 0.5f, 0.06f}, c, {0, 0, 45});
        b.Box({}, {0.06f, 0.06f, 0.5f}, c, {45, 0, 0});
        return b.Finish();
    }();
    // Spots around the body as fractions of the style's measures, so they move with the shape. The
    // first is at (0.81, 0.92, 1.2) on the Saloon. The array needs kSparkles entries, since the
    // loop below reads them all.
    const Vector3 spots[kSparkles] = {{s.width * 0.45f, s.beltHeight + 0.05f, s.length * 0.3f},
                                      {-s.width * 0.4f, s.height + 0.1f, s.roofZ},
                                      {-s.width * 0.5f, s.beltHeight - 0.1f, -s.length * 0.35f},
                                      {s.width * 0.3f, s.beltHeight, -s.length * 0.5f},
                                      {s.width * 0.35f, s.height + 0.05f, s.roofZ - s.roofLength * 0.4f},
                                      {-s.width * 0.25f, s.beltHeight + 0.1f, -s.length * 0.5f}};
    for (int i = 0; i < kSparkles; ++i) {
        const std::string name = "Sparkle " + std::to_string(i);
        if (!gold) {
            // A car that was gold before still has its sparkles; they are switched off here and
            // reused if it turns gold again.
            Hide(parts, name);
            continue;
        }
        GameObject* sparkle = Child(parts, name, layer);
        sparkle->transform().SetLocalPosition(spots[i]);
        // A reused sparkle starts from full size again, before Rebase() is called below.
        sparkle->transform().SetLocalScale(Vector3(1.0f));
        Show(*sparkle, star, true, false);
        auto* flicker = sparkle->GetComponent<Flicker>();
        if (!flicker) flicker = sparkle->AddComponent<Flicker>();
        // Speed and phase differ for each sparkle so that they do not twinkle in step: speed runs
        // from 0.9 to 2.05 and phase from 0 to 1.35.
        flicker->speed = 0.9f + 0.23f * static_cast<float>(i);
        flicker->phase = 0.27f * static_cast<float>(i);
        flicker->minScale = 0.0f;
        flicker->maxScale = 1.3f;
        flicker->sharpness = 6.0f;
        flicker->spin = 90.0f;
        flicker->Rebase();
    }

    if (kKinds[index].cue == Cue::Police) {
        // Attached to the car itself and not to the parts. An existing mount is reused and moved
        // to the roof height of the current style.
        GameObject* mount = Child(transform(), "LightBarMount", layer);
        mount->transform().SetLocalPosition({0.0f, s.height, s.roofZ});
    }
}
