#pragma once
// The visible road, built from the SplinePathComponent on the same object when it is created:
// asphalt, dashed lane lines and solid edge lines, red-and-white kerbs on bends, a sand or gravel
// verge, then ground reaching far to both sides and past both ends.
//
//   {"type": "RoadMeshCreator", "roadWidth": 6, "laneCount": 3, "laneSpacing": 3}
//
// The road is cut into chunks of `chunkLength` metres along the path, one child object with one
// vertex-coloured mesh each ("RoadChunk 0", "RoadChunk 1", … under "RoadSurface"), so culling can
// drop what is off screen and the whole road draws with one material. Cross-section, measured
// across the path from its centre line (the path normal points to the right of travel):
//   0 … roadWidth                         asphalt (markings 1 cm above it)
//   roadWidth … roadWidth + kerbWidth     kerb blocks, on bends only
//   roadWidth … VergeEdge()               verge
//   beyond                                ground, out to groundReach, sloping gently down
// Everything on the centre side of VergeEdge() belongs to the road: scenery stays outside it.

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/render/Mesh.h"

namespace Engine {

class SplinePath;
class SplinePathComponent;

class RoadMeshCreator : public Component {
public:
    /// Half the asphalt width in metres: the surface spans -roadWidth … +roadWidth.
    float roadWidth = 6.0f;
    /// Lanes, centred on the centre line.
    int laneCount = 3;
    /// Metres between neighbouring lane centres.
    float laneSpacing = 3.0f;
    /// Width of the dashed lines between lanes, metres.
    float laneLineWidth = 0.15f;
    /// Width of the solid lines outside the outer lanes, metres.
    float edgeLineWidth = 0.2f;
    /// Length of a lane-line dash and of the gap after it, metres.
    float dashLength = 3.0f;
    float gapLength = 6.0f;
    /// Width of the kerb band at the asphalt's edge on bends, metres (0 = no kerbs).
    float kerbWidth = 0.9f;
    /// Length of one red or white kerb block, metres.
    float kerbBlockLength = 2.0f;
    /// Bends tighter than this radius get kerbs, metres.
    float kerbMaxRadius = 350.0f;
    /// Width of the verge between the asphalt and the ground, metres.
    float vergeWidth = 2.5f;
    /// How far the ground reaches to each side of the centre line, metres.
    float groundReach = 600.0f;
    /// How far the ground continues straight past each end of an open road, metres.
    float endExtension = 400.0f;
    /// Length of one chunk along the path, metres.
    float chunkLength = 100.0f;
    /// Distance between cross-sections along the path, metres.
    float sampleSpacing = 2.0f;
    /// Distance between cross-sections of the chunks' far version, metres (0 or not above
    /// sampleSpacing = no far version). From far away a cross-section every sampleSpacing is less
    /// than a pixel apart, and such slivers cost a software rasteriser as much as whole rows.
    float farSampleSpacing = 6.0f;
    /// From this distance between the eye and a chunk's middle on, the far version is drawn, metres.
    float farDetailDistance = 150.0f;
    /// Asphalt colour.
    Color asphaltColor{0x3b / 255.0f, 0x40 / 255.0f, 0x48 / 255.0f, 1.0f};
    /// Lane and edge line colour.
    Color markingColor{0.96f, 0.96f, 0.94f, 1.0f};
    /// The two alternating kerb block colours.
    Color kerbColor{0.86f, 0.16f, 0.14f, 1.0f};
    Color kerbAltColor{0.97f, 0.97f, 0.97f, 1.0f};
    /// Verge colour (sand or gravel).
    Color vergeColor{0.84f, 0.76f, 0.56f, 1.0f};
    /// Ground colour next to the road (grass).
    Color grassColor{0x6c / 255.0f, 0xc6 / 255.0f, 0x44 / 255.0f, 1.0f};
    /// Ground colour at groundReach: a hazier tone that blends the far ground into the sky.
    Color farGroundColor{0.62f, 0.78f, 0.52f, 1.0f};

    void Reflect(FieldVisitor& v) override;
    /// Reports widths, counts and lengths that cannot build a road.
    void OnValidate() override;
    /// Builds the road.
    void Awake() override;

    /// Builds the chunks again from the path and the fields (after a palette change, say).
    /// Reports a missing or empty path once and builds nothing.
    void Rebuild();

    /// Lateral offset of a lane's centre from the centre line (lane 0 is the leftmost), metres.
    float LaneOffset(int lane) const;
    /// Offsets of the dashed lines between lanes, left to right.
    std::vector<float> LaneLineOffsets() const;
    /// Offset of the right edge line's centre (the left one is at minus this).
    float EdgeLineOffset() const;
    /// Half the width of what belongs to the road: asphalt, kerbs and verge.
    float VergeEdge() const;

    /// Height of the ground surface relative to the centre line at a lateral offset (it slopes
    /// gently down away from the road); props stand on it.
    float GroundDrop(float lateral) const;

    /// Chunk child objects, in order along the path.
    struct Chunk {
        float from = 0.0f;
        float to = 0.0f;
        Ref<GameObject> object;
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Mesh> farMesh;  // nullptr when there is no far version
    };
    const std::vector<Chunk>& Chunks() const { return chunks_; }
    /// The path the road was built on (nullptr when there is none).
    SplinePathComponent* Path() const;

    /// One chunk's mesh: the part of the road from `from` to `to` metres along `path`, with vertices
    /// relative to `origin`. `first`/`last` add the ground past the path's start or end. `spacing`
    /// (0 = sampleSpacing) sets the cross-sections of the surfaces; kerb blocks keep sampleSpacing.
    std::shared_ptr<Mesh> BuildChunkMesh(const SplinePath& path, float from, float to, const Vector3& origin,
                                         bool first, bool last, float spacing = 0.0f) const;

private:
    std::vector<Chunk> chunks_;
    Ref<GameObject> container_;
};

}  // namespace Engine
