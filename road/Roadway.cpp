/*
 * Turns a distance and a lane index into places on the road. Validation finds the spline and mesh
 * components, then derives the lane spacing and offsets from the road's width. Position queries go
 * through Path(), while lane queries read the stored table, so a later change of width or lane
 * count shows only after ComputeLaneTable() runs again.
 */
#include "road/Roadway.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(Roadway);

// Lets Path() return a reference even when there is no spline.
const Engine::SplinePath Roadway::emptyPath_;

std::vector<float> Roadway::ComputeLinesPos(int32_t countLines, float lineWidth) {
    std::vector<float> lines;
    if (countLines <= 0) return lines;
    lines.reserve(static_cast<size_t>(countLines));
    const int32_t h = countLines / -2;  // truncates toward zero: 3 lanes -1, 4 lanes -2
    for (int32_t i = 0; i < countLines; ++i) {
        const float lane = lineWidth * static_cast<float>(h + i);
        // An even count has no middle lane, so each offset shifts by half a lane: 4 lanes 2 m
        // apart start from -4, -2, 0, 2 and become -3, -1, 1, 3.
        lines.push_back(countLines % 2 == 1 ? lane : lineWidth * 0.5f + lane);
    }
    return lines;
}

float Roadway::RoadWidth() const {
    if (const Engine::RoadMeshCreator* mesh = roadMeshBuilder.Get()) return mesh->roadWidth;
    const Engine::SplinePathComponent* spline = pCreator.Get();
    // The spline's roadWidth is the full width of the surface; lanes divide half of it.
    return spline ? spline->RoadWidth() * 0.5f : 0.0f;
}

void Roadway::ComputeLaneTable() {
    // With a RoadWidth() of 4.5, 3 lanes and a coefficient of 1.5, the spacing is 1.5 * (4.5 / 3)
    // = 2.25.
    lineWidth = countLines > 0 ? lineWidthCoef * (RoadWidth() / static_cast<float>(countLines)) : 0.0f;
    linesPos = ComputeLinesPos(countLines, lineWidth);
}

void Roadway::OnValidate() {
    // References already set are kept. Both lookups come before the table because RoadWidth()
    // reads them.
    if (!pCreator) pCreator = gameObject()->GetComponent<Engine::SplinePathComponent>();
    if (!roadMeshBuilder) roadMeshBuilder = gameObject()->GetComponent<Engine::RoadMeshCreator>();
    ComputeLaneTable();
}

void Roadway::Awake() {
    if (!pCreator) pCreator = gameObject()->GetComponent<Engine::SplinePathComponent>();
}

const Engine::SplinePath& Roadway::Path() const {
    Engine::SplinePathComponent* spline = pCreator.Get();
    return spline ? spline->Path() : emptyPath_;
}

float Roadway::Lenght() const { return Path().Length(); }

Engine::Vector3 Roadway::GetPos(float dist) const {
    const Engine::SplinePath& path = Path();
    const float length = path.Length();
    if (circular) {
        // The check avoids fmod by zero, which gives NaN. The remainder keeps the sign of `dist`.
        if (length > 0.0f) dist = std::fmod(dist, length);
    } else if (dist > length) {
        dist = length;
    }
    return path.PointAtDistance(dist, Engine::EndOfPathInstruction::Loop);
}

float Roadway::LinePos(int32_t line) const {
    if (linesPos.empty()) return 0.0f;
    if (line < 0) line = 0;
    if (line >= static_cast<int32_t>(linesPos.size())) line = static_cast<int32_t>(linesPos.size()) - 1;
    return linesPos[static_cast<size_t>(line)];
}

void Roadway::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("pCreator", pCreator);
    v("roadMeshBuilder", roadMeshBuilder);
    v("circular", circular);
    v("countLines", countLines);
    v("lineWidthCoef", lineWidthCoef);
    v("lineWidth", lineWidth);
    v("linesPos", linesPos);
}
