#pragma once
// The interface's sprite atlas (panels, buttons, icons, the tutorial hand, progress markers),
// drawn by scripts/make-ui-atlas.py: one PNG and a JSON table of named rectangles, registered
// as sprites by name. Loaded once per process before the first scene.

#include <filesystem>
#include <string>

class UiAtlas {
public:
    /// Registers every sprite of the table (`{"texture": "ui/atlas.png", "sprites": {name:
    /// [x, y, w, h]}}`, texture relative to the table's assets root); false after one error line
    /// when the table or its texture can't be read. Loading the same table again does nothing.
    static bool Load(const std::filesystem::path& assetsRoot, const std::string& table = "ui/atlas.json");
};
