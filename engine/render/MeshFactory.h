#pragma once
// Procedural meshes: the shapes the game builds its cars, road and props from. Every mesh is
// centred on its origin unless noted, with outward normals and UVs in 0..1.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace Engine {

/// Centre line and shape of a road strip.
struct RoadStripShape {
    /// Points along the centre line, in order, at least two.
    std::vector<Vector3> centre;
    /// Full width in metres.
    float width = 6.0f;
    /// Lanes across the width; lane markings go between them (none for 1).
    int laneCount = 3;
    /// Width of a marking line, length of a dash and of the gap after it, in metres.
    float markingWidth = 0.15f;
    float dashLength = 3.0f;
    float gapLength = 3.0f;
    /// Lines along both edges.
    bool edgeLines = true;
    /// Road surface tint and marking tint (vertex colours).
    Color surfaceColor{0.33f, 0.34f, 0.37f, 1.0f};
    Color markingColor{0.95f, 0.95f, 0.95f, 1.0f};
};

namespace MeshFactory {

/// Unit cube (1 m sides) scaled by `size`.
std::shared_ptr<Mesh> Box(const Vector3& size = Vector3(1.0f));
/// Box of `size` whose edges and corners are rounded with `radius` (clamped to half the smallest
/// side), `segments` steps per quarter round. The bounds are exactly `size`.
std::shared_ptr<Mesh> RoundedBox(const Vector3& size = Vector3(1.0f), float radius = 0.1f, int segments = 3);
/// Cylinder along Y, diameter 1 and height 1, with `segments` sides.
std::shared_ptr<Mesh> Cylinder(int segments = 16);
/// Sphere of diameter 1.
std::shared_ptr<Mesh> Sphere(int rings = 12, int segments = 16);
/// Flat square in XZ facing up, 1 m sides.
std::shared_ptr<Mesh> Plane();
/// Square in XY facing -Z (towards a camera looking along +Z), 1 m sides: sprites, particles.
std::shared_ptr<Mesh> Quad();
/// Ramp: 1 m wide (X), 1 m long (Z), rising from height 0 at z = -0.5 to 1 at z = +0.5.
std::shared_ptr<Mesh> Wedge();
/// A road surface extruded along the centre line with lane markings slightly above it.
/// Points closer than 1 mm to the previous one are skipped.
std::shared_ptr<Mesh> RoadStrip(const RoadStripShape& shape);

/// Appends a copy of `part` to `into`, placed by `transform` and with its vertex colours multiplied
/// by `tint`. Merging many small parts into one mesh keeps scenery, roads and cars to few draws.
void Append(Mesh& into, const Mesh& part, const Matrix4& transform, const Color& tint = Color::White());
/// Model matrix from a position, Euler angles in degrees and a scale (the order a Transform uses).
Matrix4 Placement(const Vector3& position, const Vector3& eulerDegrees = Vector3(0.0f),
                  const Vector3& scale = Vector3(1.0f));

/// Shared built-in mesh by name ("Box", "RoundedBox", "Cylinder", "Sphere", "Plane", "Quad", "Wedge");
/// nullptr for an unknown name.
std::shared_ptr<Mesh> BuiltIn(std::string_view name);

}  // namespace MeshFactory
}  // namespace Engine
