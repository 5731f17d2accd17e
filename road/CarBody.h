#pragma once
// The look of a car, built from procedural parts when the component is created: a chunky rounded
// body in the kind's colour, a darker cabin with tinted glass, black wheels with light hubs, head
// and tail lights that glow, and a second cue per kind that does not rely on colour (a roof sign,
// a stripe pattern, a roof rack, …). The shape grows with the style, from a small car to a truck.
//
//   {"type": "CarBody", "kind": "Red", "style": "Saloon", "playerTrim": false}
//
// Model space: +Z forward, +Y up, origin on the ground under the car's centre. The parts are
// children of a "CarBodyParts" child: "Body" (lit) and "Lights" (unlit), plus "PlayerTrim" on the
// player's car and the sparkles of the gold car. Meshes are made once per kind and style and
// shared by every car that looks the same, and every car uses the same two plain materials (the
// gold car's body also glows faintly), so a road full of traffic is a handful of distinct meshes.
// "Body" and "Lights" also carry a cheaper model of the same look (coarser wheels and round
// parts), drawn instead for cars far from the camera. Police cars also get an empty
// "LightBarMount" child on their roof, a direct child of this object, for the flashing light bar.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"
#include "engine/render/Mesh.h"

/// How big and what kind of vehicle a car is; grows with the car's level.
enum class CarBodyStyle { Small, Saloon, Sports, Van, Truck };

template <>
struct Engine::EnumNames<CarBodyStyle> {
    using E = CarBodyStyle;
    static constexpr std::array<std::pair<E, const char*>, 5> values{
        {{E::Small, "Small"}, {E::Saloon, "Saloon"}, {E::Sports, "Sports"}, {E::Van, "Van"}, {E::Truck, "Truck"}}};
};

/// Outer measures of a style, metres, in model space.
struct CarBodyShape {
    float width = 1.8f;
    float length = 4.0f;
    /// Top of the roof (or cargo box) above the ground.
    float height = 1.4f;
    /// Height of the body's belt line (the top of the lower body), where stripes and trim run.
    float beltHeight = 0.9f;
    /// Ground clearance: bottom of the body.
    float clearance = 0.25f;
    float wheelRadius = 0.33f;
    /// Distance between front and rear axle.
    float wheelBase = 2.5f;
    /// Centre of the roof along Z, and its length and width (where roof parts sit).
    float roofZ = -0.2f;
    float roofLength = 1.6f;
    float roofWidth = 1.4f;
};

class CarBody : public Engine::Component {
public:
    /// Kind of car: "Red", "Yellow", "White", "Green", "Blue", "Orange", "Purple", "Black", "Police",
    /// "Rocket" or "Gold". Sets the colour and the colour-free cue.
    std::string kind = "White";
    /// Vehicle shape by name: "Small", "Saloon", "Sports", "Van" or "Truck".
    CarBodyStyle style = CarBodyStyle::Saloon;
    /// The player's car: a bright rim around the body and a glowing ring on the ground under it.
    bool playerTrim = false;

    void Reflect(Engine::FieldVisitor& v) override;
    /// Reports an unknown kind.
    void OnValidate() override;
    /// Builds the parts.
    void Awake() override;

    /// Shows the car again after `kind`, `style` or `playerTrim` changed in code. An unknown kind
    /// is reported once per name and drawn as "White".
    void Rebuild();
    /// Sets the look and rebuilds.
    void SetLook(std::string newKind, CarBodyStyle newStyle);

    /// Measures of a style.
    static const CarBodyShape& ShapeOf(CarBodyStyle style);
    /// Measures of this car's style.
    const CarBodyShape& Shape() const { return ShapeOf(style); }
    static bool IsKnownKind(std::string_view kind);
    /// Main paint colour of a kind (White for an unknown one).
    static Engine::Color KindColor(std::string_view kind);

    /// The shared meshes drawn for this car (null before it was built).
    const std::shared_ptr<Engine::Mesh>& BodyMesh() const { return body_; }
    const std::shared_ptr<Engine::Mesh>& LightsMesh() const { return lights_; }
    /// Distinct kind-and-style models made so far in this process.
    static size_t CachedModelCount();
    /// Makes the model of every kind and style (and the player's trims) now, while a level
    /// loads, so a car changing its look mid-run (a level-up, the gold booster) builds no mesh.
    static void BuildAllModels();

private:
    std::shared_ptr<Engine::Mesh> body_;
    std::shared_ptr<Engine::Mesh> lights_;
};
