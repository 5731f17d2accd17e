// One-way dependencies between the game's folders: scripts/check-layers names every include that
// goes up or sideways in cmake/layers.txt (and passes on this tree), and the module function
// refuses a module whose DEPS name a layer that is not below it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using TestSupport::RunCommand;

namespace {

const fs::path kSource = ROADGAME_SOURCE_DIR;

// Creates missing parent folders first, because opening a stream does not; an existing file is
// replaced. The unnamed stream closes before the return, so a script started next reads the whole
// text.
void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

/// A small tree of folders in three layers, "mid" and "side" peers on the middle one, where
/// every include points down.
class LayersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Folders on one line are peers and may not include each other. The list also makes the
        // parser skip a full comment line, a trailing comment and a blank line.
        WriteFile(tree / "cmake/layers.txt", "# lowest first\nlow\nmid side  # peers\n\nhigh\n");
        WriteFile(tree / "low/Base.h", "#pragma once\n#include <vector>\nstruct Base {};\n");
        WriteFile(tree / "mid/Middle.h", "#pragma once\n#include \"low/Base.h\"\nstruct Middle : Base {};\n");
        WriteFile(tree / "side/Side.h", "#pragma once\n#include \"low/Base.h\"\n");
        // An include from the file's own folder, high/Top.h here, is allowed besides those
        // pointing down.
        WriteFile(tree / "high/Top.cpp", "#include \"high/Top.h\"\n#include \"mid/Middle.h\"\n#include \"side/Side.h\"\n");
        WriteFile(tree / "high/Top.h", "#pragma once\n#include \"low/Base.h\"\n");
        // Neither tests nor folders without code take part.
        WriteFile(tree / "tests/low/BaseTest.cpp", "#include \"high/Top.h\"\n");
        // The folder notes is absent from the layer list, yet causes no fault because it holds no
        // code; compare the extra/ case below, where a header does.
        WriteFile(tree / "notes/readme.txt", "#include \"high/Top.h\"\n");
    }

    TestSupport::ProcessResult Check() const {
        // The quotes keep paths with spaces together in the shell; --root points the script at the
        // temporary tree instead of the game's own.
        return RunCommand("'" + (kSource / "scripts/check-layers").string() + "' --root '" + tree.Path().string() + "'");
    }

    TestSupport::TempDir tree;
};

TEST_F(LayersFixture, ATreeWhoseIncludesAllPointDownPasses) {
    const auto result = Check();
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
}

TEST_F(LayersFixture, EveryIncludeThatDoesNotPointDownIsNamedWithItsFileAndLine) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"upward", "low/Base.cpp", "#include \"low/Base.h\"\n\n#include \"high/Top.h\"\n",
         "low/Base.cpp:3: includes \"high/Top.h\", but high/ is above low/ in cmake/layers.txt"},
        {"one line up", "mid/Extra.h", "#pragma once\n  #  include \"high/Top.h\"\n",
         "mid/Extra.h:2: includes \"high/Top.h\", but high/ is above mid/"},
        {"peer", "mid/Both.h", "#include \"side/Side.h\"\n", "mid/Both.h:1: includes \"side/Side.h\", but side/ is a peer of mid/"},
        {"angle brackets", "low/sub/Deep.inl", "#include <mid/Middle.h>\n",
         "low/sub/Deep.inl:1: includes \"mid/Middle.h\", but mid/ is above low/"},
        {"folder without a layer", "extra/Thing.h", "#include \"low/Base.h\"\n",
         "extra/: the folder has no layer; add it to cmake/layers.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = tree / c.file;
        WriteFile(file, c.text);
        const auto result = Check();
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find(c.expected), std::string::npos) << result.output;
        // Exactly one fault: the files of the base tree add none of their own.
        EXPECT_NE(result.output.find("check-layers: 1 fault(s)"), std::string::npos) << result.output;
        fs::remove(file);
        // low/sub and extra exist just for their case and go with it. Folders that still hold
        // files must stay for the next case, and removing a non-empty one would throw.
        if (fs::is_empty(file.parent_path())) fs::remove(file.parent_path());
        EXPECT_EQ(Check().exitCode, 0) << "the tree passes again without " << c.file;
    }
}

TEST_F(LayersFixture, CommentedIncludesAndIncludesOfOtherLibrariesAreNotDependencies) {
    // glm and stb are not folders of this tree, so their includes are left out whether written in
    // angle brackets or quotes.
    WriteFile(tree / "low/Quiet.cpp",
              "// #include \"high/Top.h\" once lived here\n#include <glm/glm.hpp>\n#include \"stb/stb_image.h\"\n");
    const auto result = Check();
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST_F(LayersFixture, AFaultyLayerListIsReportedRatherThanPassed) {
    // Exit code 2 means the list itself can't be used, as opposed to 1 for includes that break it.
    WriteFile(tree / "cmake/layers.txt", "low\nmid low\nhigh\n");
    auto result = Check();
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("layers.txt:2: low is listed twice"), std::string::npos) << result.output;

    fs::remove(tree / "cmake/layers.txt");
    result = Check();
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("can't read the layer list"), std::string::npos) << result.output;
}

TEST(Layers, TheGameFoldersIncludeOnlyLowerLayers) {
    // Without --root the script checks the game's own tree.
    const auto result = RunCommand("'" + (kSource / "scripts/check-layers").string() + "'");
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

// The module function's check, run by CMake in script mode with the tree's own layer list.
TEST(Layers, AModuleMayDependOnlyOnModulesOfLowerLayers) {
    struct Case {
        std::string module;
        std::string deps;
        bool accepted;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"road", "engine core ui behaviours", true, ""},
        {"camera", "core road kit", true, ""},
        {"road", "engine camera", false, "Module road lists camera in its DEPS, but camera is not on a lower line"},
        {"core", "ui", false, "Module core lists ui in its DEPS"},
        {"camera", "admin", false, "Module camera lists admin in its DEPS"},
        {"gadgets", "engine", false, "Module gadgets has no layer: add its folder to cmake/layers.txt"},
    };
    TestSupport::TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module + " with " + c.deps);
        const fs::path script = scratch / "check.cmake";
        // The dependencies are pasted unquoted, so CMake splits them at the spaces: road with
        // "engine camera" becomes three arguments. Each pass overwrites the same script.
        WriteFile(script, "include(\"" + (kSource / "cmake/Modules.cmake").string() + "\")\nroadgame_check_layers(" +
                              c.module + " " + c.deps + ")\n");
        const auto result = RunCommand(std::string("'") + ROADGAME_CMAKE_COMMAND + "' -P '" + script.string() + "'");
        if (c.accepted) {
            EXPECT_EQ(result.exitCode, 0) << result.output;
        } else {
            EXPECT_NE(result.exitCode, 0) << result.output;
            // CMake wraps long messages; compare with the line breaks folded.
            std::string folded;
            // Newlines are dropped and runs of spaces become one: "is not", a newline, two spaces
            // of indent and "on a" fold to "is not on a", which the search can then find.
            for (char ch : result.output) {
                if (ch == '\n') continue;
                if (ch == ' ' && !folded.empty() && folded.back() == ' ') continue;
                folded += ch;
            }
            EXPECT_NE(folded.find(c.message), std::string::npos) << result.output;
        }
    }
}

}  // namespace
