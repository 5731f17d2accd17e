#pragma once
// Builds one merged, vertex-coloured mesh out of simple parts (boxes, rounded boxes, cylinders,
// spheres, wedges) placed in the model's own space. Cars, props and scenery are made this way so
// each of them draws as one mesh with one plain white material.

#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

class ModelBuilder {
public:
    ModelBuilder();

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

    Engine::Mesh& Target() { return *mesh_; }
    /// The mesh built so far; the builder starts a new one.
    std::shared_ptr<Engine::Mesh> Finish();

private:
    std::shared_ptr<Engine::Mesh> mesh_;
};
