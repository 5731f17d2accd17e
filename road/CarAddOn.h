#pragma once
// A visible upgrade part of the player's car, seen from behind: a rear wing, twin exhausts with
// flickering flames, wide wheels with flared arches, or a roof scoop. It sizes itself to the car:
// it reads the CarBody up its parents, or else the first one under the same root, and fits that
// body's style (a saloon when there is none).
//
//   {"name": "Spoiler", "components": [{"type": "CarAddOn", "part": "Spoiler"}]}
//
// Put the add-on's object at the car's origin (the placement of the model), e.g. in the upgrade
// part group of a car level; switching the group on and off shows and hides the part. The meshes
// are shared per part, style and paint.

#include <array>
#include <memory>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"
#include "engine/render/Mesh.h"
#include "road/CarBody.h"

enum class CarAddOnPart { Spoiler, Exhausts, WideWheels, RoofScoop };

template <>
struct Engine::EnumNames<CarAddOnPart> {
    using E = CarAddOnPart;
    static constexpr std::array<std::pair<E, const char*>, 4> values{
        {{E::Spoiler, "Spoiler"}, {E::Exhausts, "Exhausts"}, {E::WideWheels, "WideWheels"}, {E::RoofScoop, "RoofScoop"}}};
};

class CarAddOn : public Engine::Component {
public:
    /// Which part: "Spoiler", "Exhausts", "WideWheels" or "RoofScoop".
    CarAddOnPart part = CarAddOnPart::Spoiler;
    /// Colour of the part's carbon pieces (wing, scoop).
    Engine::Color color{0.12f, 0.13f, 0.15f, 1.0f};

    void Reflect(Engine::FieldVisitor& v) override;
    /// Builds the part.
    void Awake() override;
    /// Builds the part again (after the car's style or paint changed).
    void Rebuild();

    /// The body the part is fitted to, or nullptr.
    CarBody* Body() const;
    /// The shared mesh shown.
    const std::shared_ptr<Engine::Mesh>& PartMesh() const { return mesh_; }

private:
    std::shared_ptr<Engine::Mesh> mesh_;
};
