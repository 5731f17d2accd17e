// Car looks: size by style, shared meshes, colour and colour-free cues per kind, the player's trim,
// add-on parts, the springboard model, and bad input.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectLoader.h"
#include "engine/scene/World.h"
#include "engine/render/MeshRenderer.h"
#include "road/CarAddOn.h"
#include "road/CarBody.h"
#include "road/Flicker.h"
#include "road/SpringboardModel.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector3;

// Kinds told apart by their paint. Police and Gold are tested on their own because they bring
// extra objects. A kind added here also needs an entry in the paint map further down, since that
// map is read with `at`, which throws on a missing key.
const char* const kColourKinds[] = {"Red", "Yellow", "White", "Green", "Blue", "Orange", "Purple", "Black"};
// The order matters: the first test expects each style to be longer and to cover more ground than
// the one before it, so a new style belongs at its place by size.
const CarBodyStyle kStyles[] = {CarBodyStyle::Small, CarBodyStyle::Saloon, CarBodyStyle::Sports, CarBodyStyle::Van,
                                CarBodyStyle::Truck};

// Builds cars straight in the test world and looks up their generated parts by name, so the tests
// can check the meshes and the objects that draw them.
class CarBodyTest : public TestSupport::WorldFixture {
protected:
    // The fields are set after the component is added, so Rebuild is called by hand. The meshes
    // can then be read at once, without stepping the world.
    CarBody* MakeCar(const std::string& kind, CarBodyStyle style, bool trim = false, const std::string& name = "Car") {
        GameObject* object = world.CreateGameObject(name);
        auto* body = object->AddComponent<CarBody>();
        body->kind = kind;
        body->style = style;
        body->playerTrim = trim;
        body->Rebuild();
        return body;
    }
    // The path is relative to the group that holds the generated parts. A missing part gives
    // nullptr, which lets tests check that a part is absent; the others assert or dereference the
    // result.
    static GameObject* Part(CarBody& body, const std::string& path) {
        Engine::Transform* t = body.transform().Find("CarBodyParts/" + path);
        return t ? t->gameObject() : nullptr;
    }
    // Geometry alone, colours ignored: what a colour-blind player sees.
    static std::vector<float> Silhouette(const Engine::Mesh& mesh) {
        const auto [low, high] = mesh.Bounds();
        double sx = 0, sy = 0, sz = 0;
        for (const Engine::MeshVertex& v : mesh.vertices) {
            // x is squared because a body is centred across: in a plain sum, vertices at -0.9 and
            // 0.9 would cancel and a change in width would go unseen. Height and length are summed
            // as they are.
            sx += v.position.x * v.position.x;
            sy += v.position.y;
            sz += v.position.z;
        }
        // The numbers serve as a map key and are compared exactly, without tolerance. Two kinds
        // count as the same shape only if all eight values are equal.
        return {static_cast<float>(mesh.vertices.size()), low.y, high.y, low.z, high.z, static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sz)};
    }
};

TEST_F(CarBodyTest, ShapeGrowsWithStyleAndMatchesItsMeasures) {
    // Starting from zero lets the first style pass with any positive size; each later one is held
    // against its predecessor.
    float lastLength = 0.0f, lastFootprint = 0.0f;
    for (const CarBodyStyle style : kStyles) {
        const CarBodyShape& shape = CarBody::ShapeOf(style);
        SCOPED_TRACE(Engine::EnumToString(style));
        CarBody* car = MakeCar("White", style);
        ASSERT_NE(car->BodyMesh(), nullptr);
        const auto [low, high] = car->BodyMesh()->Bounds();
        EXPECT_NEAR(high.x - low.x, shape.width, 0.25f) << "wheels stand out a little at most";
        EXPECT_NEAR(high.z - low.z, shape.length, 0.3f);
        EXPECT_NEAR(low.y, 0.0f, 0.01f) << "wheels stand on the ground";
        EXPECT_NEAR(high.y, shape.height, 0.35f);
        EXPECT_NEAR(low.x + high.x, 0.0f, 0.01f) << "centred across";
        // Both values are measured on the mesh rather than taken from the nominal shape, so wheels
        // or bumpers that stand out count too.
        const float length = high.z - low.z, footprint = (high.x - low.x) * length;
        EXPECT_GT(length, lastLength);
        EXPECT_GT(footprint, lastFootprint);
        lastLength = length;
        // Seventy of them fit the frame's triangle budget.
        const size_t triangles = car->BodyMesh()->TriangleCount() + car->LightsMesh()->TriangleCount();
        std::printf("%s: %zu triangles\n", std::string(Engine::EnumToString(style)).c_str(), triangles);
        // At these limits seventy ordinary cars stay under 70,000 triangles, and seventy trucks
        // under 98,000. Raising a limit raises the cost of a full road by seventy times as much.
        EXPECT_LT(triangles, style == CarBodyStyle::Truck ? 1400u : 1000u);
        lastFootprint = footprint;
        // Head lights at the front (+Z), tail lights at the back.
        const auto [lightLow, lightHigh] = car->LightsMesh()->Bounds();
        // The lamps must reach past the nominal ends of the body: for a length of 4.0, beyond 2.0
        // in front and beyond -2.0 behind.
        EXPECT_GT(lightHigh.z, shape.length * 0.5f);
        EXPECT_LT(lightLow.z, -shape.length * 0.5f);
    }
    const CarBodyShape& saloon = CarBody::ShapeOf(CarBodyStyle::Saloon);
    EXPECT_NEAR(saloon.width, 1.8f, 0.05f);
    EXPECT_NEAR(saloon.length, 4.0f, 0.05f);
}

TEST_F(CarBodyTest, CarsOfTheSameKindAndStyleShareTheirMeshesAndMaterials) {
    CarBody* a = MakeCar("Red", CarBodyStyle::Saloon, false, "A");
    CarBody* b = MakeCar("Red", CarBodyStyle::Saloon, false, "B");
    CarBody* c = MakeCar("Red", CarBodyStyle::Van, false, "C");
    CarBody* d = MakeCar("Blue", CarBodyStyle::Saloon, false, "D");
    // These compare the mesh handles, not the vertices: two equal but separate meshes would fail.
    // Style and kind both have to be part of what a model is shared by, as the two inequalities
    // below show.
    EXPECT_EQ(a->BodyMesh(), b->BodyMesh());
    EXPECT_EQ(a->LightsMesh(), b->LightsMesh());
    EXPECT_NE(a->BodyMesh(), c->BodyMesh());
    EXPECT_NE(a->BodyMesh(), d->BodyMesh());
    // The count belongs to the class, not to one car, so it is compared before and after instead
    // of with a fixed number. Both looks made in the loop, ten cars each, were already built
    // above.
    const size_t models = CarBody::CachedModelCount();
    for (int i = 0; i < 20; ++i) MakeCar(i % 2 ? "Red" : "Blue", CarBodyStyle::Saloon, false, "Traffic");
    EXPECT_EQ(CarBody::CachedModelCount(), models) << "more cars of known looks make no new meshes";

    // The drawn renderers use those meshes and one plain material per part, whatever the kind.
    for (CarBody* car : {a, d}) {
        auto* body = Part(*car, "Body")->GetComponent<Engine::MeshRenderer>();
        auto* lights = Part(*car, "Lights")->GetComponent<Engine::MeshRenderer>();
        EXPECT_EQ(body->GetMesh(), car->BodyMesh().get());
        EXPECT_EQ(lights->GetMesh(), car->LightsMesh().get());
        // The paint is stored in the vertex colours, so the material stays white and one material
        // suits every kind. A tinted material would change the paint.
        EXPECT_EQ(body->material.color, Color::White());
        EXPECT_FALSE(body->material.unlit);
        // Unlit lamps keep their full colour whatever the light in the scene, while the body is
        // shaded.
        EXPECT_TRUE(lights->material.unlit);
    }
}

TEST_F(CarBodyTest, FarAwayEveryLookDrawsACheaperModelOfTheSameSizeSharedByItsCars) {
    for (const CarBodyStyle style : {CarBodyStyle::Small, CarBodyStyle::Saloon, CarBodyStyle::Sports, CarBodyStyle::Van,
                                     CarBodyStyle::Truck}) {
        SCOPED_TRACE(Engine::EnumToString(style));
        CarBody* car = MakeCar("Police", style, false, "Far");
        // The second car of the same look is there to show that the far mesh is shared as well,
        // not built for each car.
        CarBody* twin = MakeCar("Police", style, false, "Twin");
        auto* body = Part(*car, "Body")->GetComponent<Engine::MeshRenderer>();
        auto* lights = Part(*car, "Lights")->GetComponent<Engine::MeshRenderer>();
        ASSERT_NE(body->FarMesh(), nullptr);
        ASSERT_NE(lights->FarMesh(), nullptr);
        EXPECT_GT(body->FarDistance(), 0.0f);
        EXPECT_EQ(body->FarMesh(), Part(*twin, "Body")->GetComponent<Engine::MeshRenderer>()->FarMesh());
        // Written with whole numbers to avoid a fraction: for a near model of 900 triangles the
        // far one may have at most 809.
        EXPECT_LT(body->FarMesh()->TriangleCount() * 10, car->BodyMesh()->TriangleCount() * 9) << "at least a tenth cheaper";
        // Equality is allowed here, unlike for the body, so lamps that are already simple may keep
        // their triangle count.
        EXPECT_LE(lights->FarMesh()->TriangleCount(), car->LightsMesh()->TriangleCount());
        const auto [low, high] = car->BodyMesh()->Bounds();
        const auto [farLow, farHigh] = body->FarMesh()->Bounds();
        // Both corners of the box are compared on each axis, so the car neither changes size nor
        // shifts when the models are swapped.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(low[axis], farLow[axis], 0.05f) << "axis " << axis;
            EXPECT_NEAR(high[axis], farHigh[axis], 0.05f) << "axis " << axis;
        }
        // Seen from near, the full model; from far, the cheaper one.
        const Vector3 at = car->transform().Position();
        // This viewpoint is about 8.5 units away (3 up, 8 back), so the switching distance has to
        // be larger than that. The next one is past the switching distance by its z offset alone,
        // whatever that distance is.
        EXPECT_EQ(body->MeshSeenFrom(at + Vector3(0, 3, -8)), car->BodyMesh().get());
        EXPECT_EQ(body->MeshSeenFrom(at + Vector3(0, 3, -body->FarDistance() - 1.0f)), body->FarMesh());
    }
    // The player's trim has no stand-in: the camera is always near the player.
    CarBody* player = MakeCar("Red", CarBodyStyle::Saloon, true, "Player");
    EXPECT_EQ(Part(*player, "PlayerTrim")->GetComponent<Engine::MeshRenderer>()->FarMesh(), nullptr);
}

TEST_F(CarBodyTest, EveryKindShowsItsOwnPaintAndAShapeCueBesideIt) {
    // Each channel is a byte divided by 255: 0xe5 is 229, which gives about 0.898. The table
    // repeats the paints on purpose, so a changed colour in CarBody has to be changed here too.
    const std::map<std::string, Color> paint{{"Red", {0xe5 / 255.0f, 0x39 / 255.0f, 0x35 / 255.0f}},
                                             {"Yellow", {0xfd / 255.0f, 0xd8 / 255.0f, 0x35 / 255.0f}},
                                             {"White", {0xf5 / 255.0f, 0xf5 / 255.0f, 0xf5 / 255.0f}},
                                             {"Green", {0x43 / 255.0f, 0xa0 / 255.0f, 0x47 / 255.0f}},
                                             {"Blue", {0x1e / 255.0f, 0x88 / 255.0f, 0xe5 / 255.0f}},
                                             {"Orange", {0xfb / 255.0f, 0x8c / 255.0f, 0x00 / 255.0f}},
                                             {"Purple", {0x8e / 255.0f, 0x24 / 255.0f, 0xaa / 255.0f}},
                                             {"Black", {0x26 / 255.0f, 0x32 / 255.0f, 0x38 / 255.0f}}};
    for (const CarBodyStyle style : {CarBodyStyle::Saloon, CarBodyStyle::Truck}) {
        // A new map for each style, so that a kind is compared only with kinds of the same style,
        // where size cannot tell them apart.
        std::map<std::vector<float>, std::string> silhouettes;
        for (const char* kind : kColourKinds) {
            SCOPED_TRACE(kind);
            CarBody* car = MakeCar(kind, style);
            EXPECT_EQ(CarBody::KindColor(kind), paint.at(kind));
            // The paint is the colour that covers most of the body's surface.
            std::map<std::tuple<float, float, float>, float> counts;
            const Engine::Mesh& mesh = *car->BodyMesh();
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                const Engine::MeshVertex& a = mesh.vertices[mesh.indices[i]];
                const Vector3 e1 = mesh.vertices[mesh.indices[i + 1]].position - a.position;
                const Vector3 e2 = mesh.vertices[mesh.indices[i + 2]].position - a.position;
                // The length of the cross product is twice the triangle's area, and the factor
                // does not matter for finding the largest sum. Weighing by area keeps many tiny
                // faces from outvoting one big panel. The first vertex's colour stands for the
                // whole triangle.
                counts[{a.color.r, a.color.g, a.color.b}] += glm::length(glm::cross(e1, e2));
            }
            auto most = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& x, const auto& y) { return x.second < y.second; });
            const Color expected = paint.at(kind);
            EXPECT_NEAR(std::get<0>(most->first), expected.r, 1e-3f);
            EXPECT_NEAR(std::get<1>(most->first), expected.g, 1e-3f);
            EXPECT_NEAR(std::get<2>(most->first), expected.b, 1e-3f);
            // If the key is already there, emplace leaves the map alone and returns the earlier
            // entry, so the message can name the kind that has the same shape.
            const auto [it, fresh] = silhouettes.emplace(Silhouette(*car->BodyMesh()), kind);
            EXPECT_TRUE(fresh) << kind << " has the same shape as " << it->second << ": only its colour tells them apart";
        }
    }
}

TEST_F(CarBodyTest, PoliceGetsARoofMountAndThePlayerATrimThatCanBeTakenOff) {
    CarBody* police = MakeCar("Police", CarBodyStyle::Saloon);
    Engine::Transform* mount = police->transform().Find("LightBarMount");
    ASSERT_NE(mount, nullptr);
    // CarBody only provides the empty mount, at the nominal roof height above the car's origin. It
    // hangs directly under the car, outside the group of generated parts.
    EXPECT_EQ(mount->ChildCount(), 0);
    EXPECT_NEAR(mount->LocalPosition().y, police->Shape().height, 1e-3f);
    CarBody* plain = MakeCar("Red", CarBodyStyle::Saloon);
    EXPECT_EQ(plain->transform().Find("LightBarMount"), nullptr);
    EXPECT_EQ(Part(*plain, "PlayerTrim"), nullptr);

    CarBody* player = MakeCar("Red", CarBodyStyle::Sports, true);
    ASSERT_NE(Part(*player, "PlayerTrim"), nullptr);
    EXPECT_TRUE(Part(*player, "PlayerTrim")->ActiveInHierarchy());
    EXPECT_TRUE(Part(*player, "PlayerRing")->ActiveInHierarchy());
    // SetLook takes only kind and style, so the flag is cleared first and applied by that call.
    // The trim object must remain, merely inactive: the check below dereferences it.
    player->playerTrim = false;
    player->SetLook("Blue", CarBodyStyle::Van);
    EXPECT_FALSE(Part(*player, "PlayerTrim")->ActiveInHierarchy());
    EXPECT_EQ(player->BodyMesh(), MakeCar("Blue", CarBodyStyle::Van)->BodyMesh());
    // The drawing renderer is checked as well as BodyMesh, since a car could know its new mesh and
    // still draw the old one.
    EXPECT_EQ(Part(*player, "Body")->GetComponent<Engine::MeshRenderer>()->GetMesh(), player->BodyMesh().get());

    CarBody* gold = MakeCar("Gold", CarBodyStyle::Saloon);
    GameObject* sparkle = Part(*gold, "Sparkle 0");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_NE(sparkle->GetComponent<Flicker>(), nullptr);
}

TEST_F(CarBodyTest, ACopyOfABuiltCarShowsTheSameMeshesWithoutDoubledParts) {
    CarBody* car = MakeCar("Purple", CarBodyStyle::Small, true);
    GameObject* copy = world.Instantiate(*car->gameObject());
    auto* copied = copy->GetComponent<CarBody>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->BodyMesh(), car->BodyMesh());
    Engine::Transform* parts = copy->transform().Find("CarBodyParts");
    ASSERT_NE(parts, nullptr);
    // The group of parts must be the copy's only child; a car that built a second group beside the
    // copied one would have two.
    EXPECT_EQ(copy->transform().ChildCount(), 1);
    // Parts are counted by walking the children, because a lookup by name would return one match
    // and hide a second.
    int bodies = 0;
    for (int i = 0; i < parts->ChildCount(); ++i) {
        if (parts->GetChild(i)->gameObject()->Name() != "Body") continue;
        ++bodies;
        EXPECT_EQ(parts->GetChild(i)->gameObject()->GetComponent<Engine::MeshRenderer>()->GetMesh(), car->BodyMesh().get());
    }
    EXPECT_EQ(bodies, 1);

    // A gold car copied while a sparkle is small keeps twinkling at full size.
    CarBody* gold = MakeCar("Gold", CarBodyStyle::Saloon);
    // Imitates a copy made at the low point of a pulse. If the copy took its current scale as its
    // base size, it would stay at 0.05 instead of returning to 1.
    Part(*gold, "Sparkle 0")->transform().SetLocalScale(Vector3(0.05f));
    auto* goldCopy = world.Instantiate(*gold->gameObject())->GetComponent<CarBody>();
    GameObject* sparkle = Part(*goldCopy, "Sparkle 0");
    ASSERT_NE(sparkle, nullptr);
    auto* flicker = sparkle->GetComponent<Flicker>();
    ASSERT_NE(flicker, nullptr);
    flicker->minScale = flicker->maxScale = 1.0f;  // hold the pulse at its base size
    Step(1);
    EXPECT_NEAR(sparkle->transform().LocalScale().x, 1.0f, 1e-3f);
}

TEST_F(CarBodyTest, UnknownKindOrStyleIsReportedOnceAndDrawnAsAWhiteSaloon) {
    TestSupport::LogCapture log;
    const Engine::Json file = Engine::Json::parse(R"({"objects": [
        {"name": "Odd1", "components": [{"type": "CarBody", "kind": "Magenta"}]},
        {"name": "Odd2", "components": [{"type": "CarBody", "kind": "Magenta"}]},
        {"name": "Hover", "components": [{"type": "CarBody", "kind": "Red", "style": "Hovercraft"}]}]})");
    Engine::ObjectLoader loader(world, "scenes/CarsTest.json");
    const std::vector<GameObject*> roots = loader.LoadAll(file);
    ASSERT_EQ(roots.size(), 3u);
    for (GameObject* root : roots) world.Attach(*root, *world.ActiveScene());
    Step(1);
    CarBody* white = MakeCar("White", CarBodyStyle::Saloon);
    EXPECT_EQ(roots[0]->GetComponent<CarBody>()->BodyMesh(), white->BodyMesh());
    EXPECT_EQ(roots[1]->GetComponent<CarBody>()->BodyMesh(), white->BodyMesh());
    EXPECT_EQ(roots[2]->GetComponent<CarBody>()->style, CarBodyStyle::Saloon);
    // Two cars have this kind but there is one line: the report is made once per unknown kind, not
    // per car. With the one for the style, that makes exactly two errors.
    EXPECT_EQ(log.CountContaining("Magenta"), 1);
    EXPECT_EQ(log.CountContaining("Hovercraft"), 1);
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(CarBodyTest, AddOnsFitTheBodyTheyFindAndExhaustsFlicker) {
    // The player's car: the model with its body, and a part group beside it.
    auto addOn = [&](CarBodyStyle style, CarAddOnPart part) {
        GameObject* root = world.CreateGameObject("Player");
        GameObject* model = world.CreateGameObject("Model", &root->transform());
        auto* body = model->AddComponent<CarBody>();
        body->style = style;
        body->Rebuild();
        GameObject* group = world.CreateGameObject("Level 2 parts", &root->transform());
        GameObject* holder = world.CreateGameObject("Part", &group->transform());
        auto* addon = holder->AddComponent<CarAddOn>();
        addon->part = part;
        addon->Rebuild();
        return addon;
    };
    for (const CarAddOnPart part : {CarAddOnPart::Spoiler, CarAddOnPart::Exhausts, CarAddOnPart::WideWheels, CarAddOnPart::RoofScoop}) {
        SCOPED_TRACE(Engine::EnumToString(part));
        CarAddOn* small = addOn(CarBodyStyle::Small, part);
        CarAddOn* truck = addOn(CarBodyStyle::Truck, part);
        ASSERT_NE(small->Body(), nullptr);
        // Several cars named Player exist by now, a truck among them. The style shows that the
        // add-on found the body of its own car and not just any body in the world.
        EXPECT_EQ(small->Body()->style, CarBodyStyle::Small);
        ASSERT_FALSE(small->PartMesh()->vertices.empty());
        const auto [sl, sh] = small->PartMesh()->Bounds();
        const auto [tl, th] = truck->PartMesh()->Bounds();
        EXPECT_GT(th.y, sh.y) << "the truck's part sits higher or reaches further";
        if (part == CarAddOnPart::Spoiler || part == CarAddOnPart::Exhausts) {
            EXPECT_LT(sl.z, 0.0f) << "seen from behind";
            // Negative z is the rear, so on the longer truck the part has to sit further back than
            // on the small car.
            EXPECT_LT(tl.z, sl.z);
        }
        const bool flames = part == CarAddOnPart::Exhausts;
        Engine::Transform* flame = small->transform().Find("Flame 0");
        // Checks both ways: exhausts must have a flame, and the other parts must not.
        EXPECT_EQ(flame != nullptr, flames);
        if (flame) {
            auto* flicker = flame->gameObject()->GetComponent<Flicker>();
            ASSERT_NE(flicker, nullptr);
            EXPECT_NE(flicker->FactorAt(0.0f), flicker->FactorAt(0.02f)) << "the flame changes size";
        }
    }
}

TEST_F(CarBodyTest, SpringboardRisesAlongItsLengthWithFlagsAboveAndRefusesBadMeasures) {
    GameObject* object = world.CreateGameObject("Springboard");
    auto* board = object->AddComponent<SpringboardModel>();
    board->length = 12.0f;
    board->width = 8.0f;
    board->height = 2.5f;
    board->Rebuild();
    ASSERT_NE(board->RampMesh(), nullptr);
    const auto [low, high] = board->RampMesh()->Bounds();
    // The ramp starts at its own origin and runs forward to its length, unlike the cars, which are
    // centred on theirs.
    EXPECT_NEAR(low.z, 0.0f, 0.05f);
    EXPECT_NEAR(high.z, 12.0f, 0.05f);
    EXPECT_GT(high.y, 2.5f + 3.0f) << "flags stand high enough to be seen from far";
    EXPECT_LT(low.x, -4.0f);
    EXPECT_GT(high.x, 4.0f);
    EXPECT_FLOAT_EQ(board->SurfaceHeight(0.0f), 0.0f);
    // The height grows in a straight line: 6 of 12 units gives half of 2.5. Past the end, as at
    // 20, it stays at the full height.
    EXPECT_FLOAT_EQ(board->SurfaceHeight(6.0f), 1.25f);
    EXPECT_FLOAT_EQ(board->SurfaceHeight(20.0f), 2.5f);
    // The slope's vertices lie on the rising surface (none below the line from 0 to height).
    int under = 0;
    for (const Engine::MeshVertex& v : board->RampMesh()->vertices) {
        // Picks only vertices of the driving surface: half a unit is left out at the sides and
        // ends, and the normal must point up. At 2.5 over 12 the slope's normal has a y of about
        // 0.98, so it passes the 0.9 limit.
        if (std::fabs(v.position.x) < 3.5f && v.position.z > 0.5f && v.position.z < 11.5f && v.normal.y > 0.9f &&
            v.position.y < board->SurfaceHeight(v.position.z) - 1e-3f) {
            ++under;
        }
    }
    EXPECT_EQ(under, 0);
    // A mistyped length of a thousand kilometres still builds a bounded mesh.
    board->length = 1e6f;
    board->Rebuild();
    ASSERT_NE(board->RampMesh(), nullptr);
    // The number of pieces must therefore have a cap and not simply grow with the length.
    EXPECT_LT(board->RampMesh()->TriangleCount(), 5000u);

    // The capture begins after the boards above are built, so the single error counted below can
    // only come from the flat one.
    TestSupport::LogCapture log;
    const Engine::Json file = Engine::Json::parse(R"({"objects": [
        {"name": "Flat", "components": [{"type": "SpringboardModel", "height": 0}]}]})");
    Engine::ObjectLoader loader(world, "scenes/BoardTest.json");
    const std::vector<GameObject*> roots = loader.LoadAll(file);
    ASSERT_EQ(roots.size(), 1u);
    world.Attach(*roots[0], *world.ActiveScene());
    Step(1);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Flat"), std::string::npos);
    // A refused board has no mesh at all, so code that reads RampMesh has to allow for null.
    EXPECT_EQ(roots[0]->GetComponent<SpringboardModel>()->RampMesh(), nullptr);
}

}  // namespace
