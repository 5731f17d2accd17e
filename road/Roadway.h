#pragma once
// The road of a level: a spline centre line measured by distance, plus the table of lane
// offsets. Every position on the road is a distance along the spline (metres from its start)
// and a lane index; lane 0 has the most negative offset, so a higher index is further to a
// driver's right.
//
// The lane table is computed when the road is validated (loaded from its file or copied) from the
// road width, countLines and lineWidthCoef, and stored in linesPos; at run time the stored table
// is used as it is.

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/math/SplinePathComponent.h"
#include "engine/render/RoadMeshCreator.h"

class Roadway : public Engine::Component {
public:
    /// The centre line; found on this object when validated.
    Engine::Ref<Engine::SplinePathComponent> pCreator;
    /// The built road surface; found on this object when validated. Its roadWidth is the road
    /// width of the lane table.
    Engine::Ref<Engine::RoadMeshCreator> roadMeshBuilder;
    /// The road is a closed loop.
    bool circular = false;
    /// Number of lanes.
    int32_t countLines = 3;
    /// Lane spacing relative to an even split of the road width.
    float lineWidthCoef = 1.5f;
    /// Lane spacing, metres (computed with the table).
    float lineWidth = 2.25f;
    /// Lateral offset of each lane from the centre line, metres; one entry per lane.
    std::vector<float> linesPos;

    /// Lane offsets for `countLines` lanes `lineWidth` apart, centred on the line: 3 lanes give
    /// -w, 0, +w; 4 lanes -1.5w, -0.5w, +0.5w, +1.5w; 0 or fewer lanes none.
    static std::vector<float> ComputeLinesPos(int32_t countLines, float lineWidth);

    /// Half the width of the built road surface (the asphalt spans ±RoadWidth() around the
    /// centre line), metres: the width the lane table divides. The road mesh's roadWidth; without
    /// one, half the spline's full roadWidth; 0 without either.
    float RoadWidth() const;
    /// Recomputes lineWidth and linesPos from the road width (what validation does).
    void ComputeLaneTable();

    /// The spline point at `dist`: reduced modulo the length on a circular road, clamped to the
    /// length otherwise.
    Engine::Vector3 GetPos(float dist) const;
    /// Path length, metres.
    float Lenght() const;
    /// The spline itself (an empty path without a spline component).
    const Engine::SplinePath& Path() const;
    /// Offset of lane `line`, clamped into the table; 0 for an empty table.
    float LinePos(int32_t line) const;

    void OnValidate() override;
    void Awake() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    static const Engine::SplinePath emptyPath_;
};
