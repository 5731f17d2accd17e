#pragma once
// `roadgame --check-assets`: loads every scene of the build order, every template and every
// settings record through the engine's own loaders, adds the checks a loader can't make alone
// (spawner templates without the component the spawner needs, merge tables shorter than the
// player car's levels, sound files and sprites that can't be read), and reports each fault as
// one line "file:line: object path.field: what is wrong".

#include <filesystem>
#include <string>
#include <string_view>

namespace AssetCheck {

/// Runs the whole check on an assets folder; 0 when nothing is wrong, 1 when anything is.
int Run(const std::filesystem::path& assetsRoot);

/// 1-based line of the field an error location names ("Road/RoadGameField.botsCar[1]",
/// "levels[1].mergeSettings") in the JSON text, found by searching the keys and object names in
/// order; 0 when not even the first part is found.
int LineOf(std::string_view text, std::string_view location);

}  // namespace AssetCheck
