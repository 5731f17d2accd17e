#include "road/ModelBuilder.h"

#include <map>
#include <tuple>

#include "engine/render/MeshFactory.h"

using namespace Engine;

namespace {

// Unit primitives by shape and tessellation, made once.
const Mesh& UnitPrimitive(char shape, int rings, int segments) {
    static std::map<std::tuple<char, int, int>, std::shared_ptr<Mesh>> cache;
    auto& slot = cache[{shape, rings, segments}];
    if (!slot) {
        switch (shape) {
            case 'c': slot = MeshFactory::Cylinder(segments); break;
            case 's': slot = MeshFactory::Sphere(rings, segments); break;
            case 'w': slot = MeshFactory::Wedge(); break;
            default: slot = MeshFactory::Box(); break;
        }
    }
    return *slot;
}

}  // namespace

ModelBuilder::ModelBuilder() : mesh_(std::make_shared<Mesh>()) {}

void ModelBuilder::Box(const Vector3& centre, const Vector3& size, const Color& color, const Vector3& euler) {
    Add(UnitPrimitive('b', 0, 0), MeshFactory::Placement(centre, euler, size), color);
}

void ModelBuilder::Rounded(const Vector3& centre, const Vector3& size, float radius, const Color& color,
                           const Vector3& euler) {
    const auto part = MeshFactory::RoundedBox(size, radius, 2);
    Add(*part, MeshFactory::Placement(centre, euler), color);
}

void ModelBuilder::Cylinder(const Vector3& centre, const Vector3& size, const Color& color, const Vector3& euler,
                            int segments) {
    Add(UnitPrimitive('c', 0, segments), MeshFactory::Placement(centre, euler, size), color);
}

void ModelBuilder::Sphere(const Vector3& centre, const Vector3& size, const Color& color, int rings, int segments,
                          const Vector3& euler) {
    Add(UnitPrimitive('s', rings, segments), MeshFactory::Placement(centre, euler, size), color);
}

void ModelBuilder::Wedge(const Vector3& base, const Vector3& size, const Color& color, const Vector3& euler) {
    Add(UnitPrimitive('w', 0, 0), MeshFactory::Placement(base, euler, size), color);
}

void ModelBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& normal,
                        const Color& color) {
    MeshVertex v[4];
    const Vector3 corners[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        v[i].position = corners[i];
        v[i].normal = normal;
        v[i].color = color;
    }
    mesh_->AddQuad(v[0], v[1], v[2], v[3]);
}

void ModelBuilder::Add(const Mesh& part, const Matrix4& placement, const Color& color) {
    MeshFactory::Append(*mesh_, part, placement, color);
}

std::shared_ptr<Mesh> ModelBuilder::Finish() {
    auto out = std::move(mesh_);
    mesh_ = std::make_shared<Mesh>();
    return out;
}
