#pragma once
// Sprites of the road game that live as PNG files under assets/sprites/ (faces, booster icons,
// merge lights), registered in the engine's sprite registry under their file's base name the
// first time something asks for them.

#include <string>

namespace RoadSprites {

/// Makes sure the sprite `name` is registered: a built-in or already loaded sprite is kept; else
/// assets/sprites/<name>.png is loaded. False (with one error line per name) when there is no
/// such file. Touches the disk at most once per name and process.
bool Ensure(const std::string& name);

}  // namespace RoadSprites
