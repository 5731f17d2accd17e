#pragma once
// Builds one merged, vertex-coloured mesh out of simple parts (boxes, rounded boxes, cylinders,
// spheres, wedges) placed in the model's own space. Cars, props and scenery are made this way so
// each of them draws as one mesh with one plain white material.

#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

/// How finely round parts are made: `Far` is the cheap stand-in for things seen from far away
/// (about half the segments on small round parts, single bevels), where the difference is a pixel
/// or two. Parts larger than `ModelBuilder::kKeepsDetail` keep their full tessellation at every
/// detail: their outline stays large on screen however far they are.
enum class ModelDetail { Full, Far };

class ModelBuilder {
public:
    static constexpr float kKeepsDetail = 10.0f;

    explicit ModelBuilder(ModelDetail detail = ModelDetail::Full);

    /// Box of `size` centred on `centre`, turned by Euler angles in degrees.
    void Box(const Engine::Vector3& centre, const Engine::Vector3& size, const Engine::Color& color,
             const Engine::Vector3& euler = Engine::Vector3(0.0f));
    /// Box with edges rounded by `radius` (metres) in `segments` steps (1 = a bevel).
    void Rounded(const Engine::Vector3& centre, const Engine::Vector3& size, float radius, const Engine::Color& color,
                 const Engine::Vector3& euler = Engine::Vector3(0.0f), int segments = 1);
    /// Cylinder along its local Y: size = (diameter across X, height, diameter across Z).
    void Cylinder(const Engine::Vector3& centre, const Engine::Vector3& size, const Engine::Color& color,
                  const Engine::Vector3& euler = Engine::Vector3(0.0f), int segments = 12);
    /// Ellipsoid of `size` (diameters).
    void Sphere(const Engine::Vector3& centre, const Engine::Vector3& size, const Engine::Color& color, int rings = 6,
                int segments = 8, const Engine::Vector3& euler = Engine::Vector3(0.0f));
    /// Ramp of `size` standing on `base` (the centre of its bottom face), rising towards local +Z.
    void Wedge(const Engine::Vector3& base, const Engine::Vector3& size, const Engine::Color& color,
               const Engine::Vector3& euler = Engine::Vector3(0.0f));
    /// A box that narrows towards its top (a car's cabin): the bottom face of `bottom` size (x, z)
    /// centred on `base`, the top face of `top` size `height` higher, its centre moved by `topShift`
    /// along Z (a sloping windscreen).
    void Frustum(const Engine::Vector3& base, const Engine::Vector2& bottom, const Engine::Vector2& top, float height,
                 float topShift, const Engine::Color& color);
    /// Cone standing on `base` (the centre of its bottom disc), `diameter` wide and `height` tall.
    void Cone(const Engine::Vector3& base, float diameter, float height, const Engine::Color& color, int segments = 8);
    /// A flat quad through four corners in order, facing along `normal`.
    void Quad(const Engine::Vector3& a, const Engine::Vector3& b, const Engine::Vector3& c, const Engine::Vector3& d,
              const Engine::Vector3& normal, const Engine::Color& color);
    /// Any mesh, placed by a matrix and tinted.
    void Add(const Engine::Mesh& part, const Engine::Matrix4& placement, const Engine::Color& color);

    ModelDetail Detail() const { return detail_; }
    /// From now on parts are ignored and the builder stays empty: a world where nothing is drawn
    /// (a headless run) still places its models by the same draws, without their geometry.
    void KeepNothing() { keepNothing_ = true; }
    /// Triangles of the parts added from now on that lie wholly below this height are left out
    /// (the buried part of a hill never shows); ClearFloor() keeps every triangle again.
    void SetFloor(float y) { floor_ = y; }
    void ClearFloor() { floor_ = -1e30f; }
    Engine::Mesh& Target() { return *mesh_; }
    /// The mesh built so far; the builder starts a new one.
    std::shared_ptr<Engine::Mesh> Finish();

private:
    /// Segments (or rings) to use for a round part of `size`: fewer at `Far` detail.
    int Segments(int wanted, int least, const Engine::Vector3& size) const;

    std::shared_ptr<Engine::Mesh> mesh_;
    ModelDetail detail_ = ModelDetail::Full;
    float floor_ = -1e30f;
    bool keepNothing_ = false;
};
