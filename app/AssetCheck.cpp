/*
 * Checks an assets folder by loading its content through the engine while a log sink gathers the
 * engine's warnings, then prints those and its own findings as one list of faults. Settings go
 * first, because the level records found there are later compared with the objects of scenes and
 * templates. The steps share the fault list and a cache of file texts. LineOf turns a key path
 * into a line number by searching the raw text instead of the parsed JSON.
 */
#include "app/AssetCheck.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <vector>

#include "data/LevelsSettings.h"
#include "engine/storage/AssetPath.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/JsonFile.h"
#include "engine/platform/Log.h"
#include "engine/scene/ObjectLoader.h"
#include "engine/storage/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "road/Car.h"
#include "road/PoliceCar.h"
#include "road/PoliceCarManager.h"
#include "road/RoadGameField.h"
#include "services/Sounds.h"
#include "ui/UiAtlas.h"

namespace fs = std::filesystem;

namespace AssetCheck {
namespace {

// --- Finding a location in a file's text ---

// Skips a JSON string starting at text[pos] == '"'; returns the index after its closing quote.
size_t SkipString(std::string_view text, size_t pos) {
    for (++pos; pos < text.size(); ++pos) {
        // The character after a backslash is stepped over, so an escaped quote doesn't end the
        // string: in "a\"b" the closing quote is the third one.
        if (text[pos] == '\\') ++pos;
        else if (text[pos] == '"') return pos + 1;
    }
    // An unclosed string takes up the rest of the text.
    return text.size();
}

// From the '[' at or after `pos`, the start of element `index` of that list (npos if it is shorter).
size_t ElementStart(std::string_view text, size_t pos, size_t index) {
    pos = text.find('[', pos);
    if (pos == std::string_view::npos) return pos;
    ++pos;
    int depth = 0;
    size_t seen = 0;
    // Only commas at depth 0 separate elements of this list, and strings are skipped whole so that
    // commas and brackets in them don't count. For index 1 in [{"a":[1,2]},5] the comma between 1
    // and 2 is passed at depth 2, the one after the brace raises seen to 1, and the scan stops at
    // the 5.
    while (pos < text.size() && seen < index) {
        const char c = text[pos];
        if (c == '"') {
            pos = SkipString(text, pos);
            continue;
        }
        if (c == '[' || c == '{') ++depth;
        else if (c == ']' || c == '}') {
            // A closing bracket at depth 0 is the end of the list itself, reached before the
            // wanted element.
            if (depth == 0) return std::string_view::npos;
            --depth;
        } else if (c == ',' && depth == 0) {
            ++seen;
        }
        ++pos;
    }
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    return pos;
}

// The '{' of the object around `pos` (braces inside strings are rare in asset files and ignored).
size_t EnclosingObjectStart(std::string_view text, size_t pos) {
    // Going backwards, a closing brace enters a nested object, which its opening brace must
    // cancel. In {"a":{"b":1},"name":"X"}, starting from "name", the depth rises to 1 at the inner
    // closing brace and falls to 0 at the inner opening one, so the outer brace is met at 0 and
    // returned.
    int depth = 0;
    while (pos > 0) {
        --pos;
        if (text[pos] == '}') ++depth;
        else if (text[pos] == '{' && depth-- == 0) return pos;
    }
    return 0;
}

// First match of `pattern` at or after `from`, as an index into text; npos when none.
size_t Search(std::string_view text, size_t from, const std::regex& pattern) {
    std::match_results<std::string_view::const_iterator> match;
    // A start past the end would make an invalid iterator below.
    if (from > text.size()) return std::string_view::npos;
    if (!std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), match, pattern)) {
        return std::string_view::npos;
    }
    // The match position counts from the start of the searched range, so `from` is added back: a
    // match 4 characters into a search from 10 is at 14.
    return from + static_cast<size_t>(match.position(0));
}

// Puts a backslash before characters that have a meaning in a regex, so the name "Car (1)" becomes
// "Car \(1\)" and is matched literally.
std::string RegexEscape(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// One part of a location: a name with the list indices that follow it ("components[2]").
struct Part {
    std::string name;
    // Applied from left to right: [2][0] goes to the third element, then to the first element of
    // the list found there.
    std::vector<size_t> indices;
};

// Cuts a location at dots and slashes alike. "Road/RoadGameField.botsCar[1]" gives Road,
// RoadGameField, and botsCar with index 1. A location that starts with an index gives a part with
// an empty name.
std::vector<Part> SplitLocation(std::string_view location) {
    std::vector<Part> parts;
    Part current;
    auto flush = [&] {
        // Drops empty parts, such as two separators in a row would make.
        if (!current.name.empty() || !current.indices.empty()) parts.push_back(current);
        current = Part{};
    };
    for (size_t i = 0; i < location.size(); ++i) {
        const char c = location[i];
        if (c == '.' || c == '/') {
            flush();
        } else if (c == '[') {
            const size_t close = location.find(']', i);
            // An unclosed bracket ends the parsing; the flush after the loop still keeps what was
            // read before it.
            if (close == std::string_view::npos) break;
            current.indices.push_back(std::strtoul(std::string(location.substr(i + 1, close - i - 1)).c_str(),
                                                   nullptr, 10));
            i = close;
        } else {
            current.name += c;
        }
    }
    flush();
    return parts;
}

}  // namespace

// Keeps one position that moves from part to part, so a name is looked for only from the place
// reached so far. For "levels[1].mergeSettings" it goes to the "levels" key, then into the second
// element of its list, then to the first "mergeSettings" key from there.
int LineOf(std::string_view text, std::string_view location) {
    size_t pos = 0;
    bool foundAny = false;
    for (const Part& part : SplitLocation(location)) {
        if (!part.name.empty()) {
            const std::string quoted = "\"" + RegexEscape(part.name) + "\"";
            // An object by its name (or the template it was placed from, which names it), a component
            // by its type, a field by its key, else any mention.
            const std::regex patterns[] = {std::regex("\"name\"\\s*:\\s*" + quoted),
                                           std::regex("\"template\"\\s*:\\s*\"[^\"]*/" + RegexEscape(part.name) + "\""),
                                           std::regex(quoted + "\\s*:"),
                                           std::regex("\"type\"\\s*:\\s*" + quoted), std::regex(quoted)};
            size_t hit = std::string_view::npos;
            bool byName = false;
            // The patterns are tried in order of preference: the first one with a hit wins, even
            // if a later one would match closer to pos.
            for (const std::regex& pattern : patterns) {
                hit = Search(text, pos, pattern);
                if (hit != std::string_view::npos) {
                    byName = &pattern == &patterns[0] || &pattern == &patterns[1];
                    break;
                }
            }
            // A part that isn't found is passed over together with its indices, and the next part
            // is searched from the same position. The result is then the line of the deepest part
            // that was found.
            if (hit == std::string_view::npos) continue;
            // An object's other keys may come before its name: search them from its opening brace.
            pos = byName ? EnclosingObjectStart(text, hit) : hit;
            foundAny = true;
        }
        for (size_t index : part.indices) {
            const size_t element = ElementStart(text, pos, index);
            if (element == std::string_view::npos) break;
            pos = element;
            // An object element is shown by its first field rather than its brace.
            if (pos < text.size() && text[pos] == '{') {
                ++pos;
                while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
            }
            foundAny = true;
        }
    }
    if (!foundAny) return 0;
    // The line number is one more than the count of line breaks before pos.
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

namespace {

// --- The check ---

struct CheckedFile {
    std::string relative;  // "scenes/Level1.json"
    // Empty when the file couldn't be read.
    std::string text;
};

class Checker {
public:
    // The root is made absolute and normal because File derives relative paths from it and
    // FlushEngineLines compares the start of engine lines with it.
    explicit Checker(const fs::path& root) : root_(fs::absolute(root).lexically_normal()) {
        world_.SetAssetsRoot(root_);
        world_.MakeCurrent();
    }

    int Run() {
        // Engine lines are collected and shown again with the line of the field they name.
        Engine::Log::SetStderrEnabled(false);
        // Lower severities are ignored, and so is anything logged while Quietly has collecting_
        // switched off.
        const int sink = Engine::Log::AddSink([this](Engine::LogSeverity severity, std::string_view line) {
            if (collecting_ && severity >= Engine::LogSeverity::Warning) engineLines_.emplace_back(line);
        });
        UiAtlas::Load(root_);  // sprite names are looked up in it
        CheckSettings();
        CheckScenes();
        CheckTemplates();
        CheckSprites();
        // Takes up the lines still waiting after the last step, which would otherwise be missing
        // from the list and the count.
        FlushEngineLines();
        // The sink holds a pointer to this checker, so it must be removed before the checker goes.
        // Removing it here also keeps the faults printed below from being collected again.
        Engine::Log::RemoveSink(sink);
        Engine::Log::SetStderrEnabled(true);
        for (const std::string& fault : faults_) Engine::Log::Error(fault);
        Engine::Log::Info("asset check: " + std::to_string(faults_.size()) + " fault" +
                          (faults_.size() == 1 ? "" : "s") + " in " + root_.string());
        return faults_.empty() ? 0 : 1;
    }

private:
    // The file (relative to the assets folder) and its text, read once.
    const CheckedFile& File(const fs::path& absolute) {
        // The normalised path is the key, so "a/../b.json" and "b.json" in the same folder share
        // one entry.
        const std::string key = absolute.lexically_normal().string();
        auto it = files_.find(key);
        if (it != files_.end()) return it->second;
        CheckedFile file;
        file.relative = absolute.lexically_normal().lexically_relative(root_).string();
        // An unreadable file is cached with an empty text, so its faults are reported without a
        // line number.
        if (auto text = Engine::ReadTextFile(absolute)) file.text = *text;
        // Elements of a std::map stay in place when others are added, so references returned
        // earlier remain valid.
        return files_.emplace(key, std::move(file)).first->second;
    }

    // Builds one fault line, for example "Settings/LevelsSettings.json:40:
    // levels[1].mergeSettings: message". The number is left out when LineOf finds nothing, and the
    // location when it is empty.
    void Fault(const fs::path& file, const std::string& location, const std::string& message) {
        const CheckedFile& checked = File(file);
        std::string line = checked.relative;
        if (const int number = LineOf(checked.text, location); number > 0) line += ":" + std::to_string(number);
        if (!location.empty()) line += ": " + location;
        faults_.push_back(line + ": " + message);
    }

    // Rewrites collected engine lines "<file>: <where>: <what>" as "<file>:<line>: <where>: <what>".
    void FlushEngineLines() {
        const std::string prefix = root_.string() + "/";
        for (const std::string& line : engineLines_) {
            const size_t colon = line.find(':');
            // A line that doesn't start with a path under the root can't be tied to a file, so it
            // is kept as it came.
            if (line.rfind(prefix, 0) != 0 || colon == std::string::npos) {
                faults_.push_back(line);
                continue;
            }
            const fs::path file = line.substr(0, colon);
            const std::string rest = line.substr(colon + 1);
            const std::string relative = File(file).relative;
            if (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) {
                faults_.push_back(relative + ":" + rest);  // a parse error names its line already
                continue;
            }
            const std::string body = rest.substr(rest.rfind(' ', 0) == 0 ? 1 : 0);
            const size_t split = body.find(": ");
            int number = 0;
            if (split != std::string::npos) number = LineOf(File(file).text, body.substr(0, split));
            faults_.push_back(relative + (number > 0 ? ":" + std::to_string(number) : "") + ": " + body);
        }
        // Emptied so that the next flush doesn't report the same lines again.
        engineLines_.clear();
    }

    // Every settings record, read as the record type it names.
    void CheckSettings() {
        const fs::path folder = root_ / "Settings";
        for (const fs::path& file : JsonFilesUnder(folder)) {
            const std::string stem = file.stem().string();
            const std::string resource = "Settings/" + stem;
            const std::optional<Engine::Json> json = Engine::ReadJsonFile(file, file.string());
            if (!json) continue;  // reported by the reader
            WalkReferences(file, *json);
            // The physics record is recognised by its path before the type lookup, so it needs no
            // "type" field.
            if (resource == Engine::PhysicsSettings::ASSET_PATH) {
                Engine::PhysicsSettings::FromJson(*json, file.string());
                continue;
            }
            // A record that isn't an object, has no such field or holds something other than a
            // string there ends up with an empty name, and so with the first of the two faults
            // below.
            const auto type = json->is_object() ? json->find("type") : json->end();
            const std::string typeName = type != json->end() && type->is_string() ? type->get<std::string>() : "";
            if (typeName == StorageData::LevelsSettings::TYPE_NAME) {
                // Kept for CheckObjects, which compares scenes and templates with it. The file is
                // remembered as well, because faults in the merge table are reported there and not
                // in the scene.
                levels_ = Engine::Resources::Load<StorageData::LevelsSettings>(root_, resource);
                levelsFile_ = file;
            } else if (typeName == ::Sounds::TYPE_NAME) {
                Engine::Resources::Load<::Sounds>(root_, resource);
            } else {
                Fault(file, "type", typeName.empty() ? "no \"type\" naming the record"
                                                     : "unknown record type \"" + typeName + "\"");
            }
        }
    }

    void CheckScenes() {
        // Without a build order there are no scenes to go through; the run carries on with the
        // templates.
        if (!world_.Scenes().LoadBuildOrder(root_ / "build.json")) return;
        for (const auto& entry : world_.Scenes().BuildOrder()) {
            const fs::path file = root_ / entry.path;
            const std::optional<Engine::Json> json = Engine::ReadJsonFile(file, file.string());
            if (!json) continue;
            // References are checked in the raw JSON, before any objects are built from it.
            WalkReferences(file, *json);
            Engine::ObjectLoader loader(world_, file.string());
            const std::vector<Engine::GameObject*> roots = loader.LoadAll(*json);
            FlushEngineLines();  // the loader's lines before the checks that follow from them
            CheckObjects(file, roots);
            // CheckObjects keeps raw pointers to components only while it runs, so the roots can
            // be destroyed once it has returned.
            for (Engine::GameObject* root : roots) {
                world_.Attach(*root, world_.TemplateScene());
                world_.Destroy(root);
            }
        }
    }

    void CheckTemplates() {
        const fs::path folder = root_ / "templates";
        for (const fs::path& file : JsonFilesUnder(folder)) {
            // The library is asked by the path under the root without its extension:
            // templates/cars/Taxi.json becomes "templates/cars/Taxi".
            const std::string path = (file.parent_path() / file.stem()).lexically_relative(root_).string();
            Engine::GameObject* root = world_.Templates().Get(path);  // loaded once, maybe by a scene
            FlushEngineLines();
            if (!root) continue;  // reported by the library
            if (const std::optional<Engine::Json> json = Engine::ReadJsonFile(file, file.string())) {
                WalkReferences(file, *json);
            }
            CheckObjects(file, {root});
        }
    }

    // Every image under sprites/ decodes; the interface atlas loads.
    void CheckSprites() {
        std::error_code ec;
        const fs::path folder = root_ / "sprites";
        // A missing sprites folder is no fault in itself.
        if (!fs::is_directory(folder, ec)) return;
        std::vector<fs::path> images;
        for (const auto& item : fs::recursive_directory_iterator(folder, ec)) {
            if (item.is_regular_file(ec) && item.path().extension() == ".png") images.push_back(item.path());
        }
        // Directory iteration has no fixed order; sorting keeps the fault list the same from run
        // to run.
        std::sort(images.begin(), images.end());
        for (const fs::path& image : images) {
            if (!Quietly([&] { return Engine::Texture::Load(image) != nullptr; })) {
                faults_.push_back(File(image).relative + ": can't read the image; write it as a PNG");
            }
        }
    }

    // --- Checks on loaded objects ---

    void CheckObjects(const fs::path& file, const std::vector<Engine::GameObject*>& roots) {
        // Cars and game fields are gathered from the whole file first and compared afterwards,
        // because they may sit on different objects or under different roots.
        std::vector<const Car*> playerCars;
        std::vector<std::pair<std::string, const RoadGameField*>> fields;
        // A std::function rather than a plain lambda, because it calls itself for the children.
        // The path grows by one name per level, in the slash form that SplitLocation takes apart.
        std::function<void(Engine::GameObject&, const std::string&)> visit = [&](Engine::GameObject& object,
                                                                                 const std::string& parent) {
            const std::string path = parent.empty() ? object.Name() : parent + "/" + object.Name();
            for (const auto& component : object.Components()) {
                if (auto* manager = dynamic_cast<PoliceCarManager*>(component.get())) {
                    Engine::GameObject* prefab = manager->policePrefab.Get();
                    // An unset prefab is passed over; only one that is set but lacks the component
                    // is a fault.
                    if (prefab && !prefab->GetComponent<PoliceCar>()) {
                        Fault(file, path + ".PoliceCarManager.policePrefab",
                              "template '" + prefab->Name() + "' has no PoliceCar component; the police spawner "
                              "needs one");
                    }
                } else if (auto* car = dynamic_cast<Car*>(component.get())) {
                    // A car counts as the player's when its list of types per level isn't empty.
                    if (!car->carTypeByLevel.empty()) playerCars.push_back(car);
                } else if (auto* field = dynamic_cast<RoadGameField*>(component.get())) {
                    fields.emplace_back(path, field);
                }
            }
            for (int i = 0; i < object.transform().ChildCount(); ++i) {
                visit(*object.transform().GetChild(i)->gameObject(), path);
            }
        };
        for (Engine::GameObject* root : roots) visit(*root, "");
        // Without a levels record there is nothing to compare the fields with; the spawner check
        // above has already been done.
        if (!levels_) return;
        for (const auto& [path, field] : fields) {
            const int32_t index = field->currentLevelIndex;
            // With 3 level records the valid indices are 0 to 2. A bad index is reported and
            // skipped, since the lookup below would read outside the list.
            if (index < 0 || static_cast<size_t>(index) >= levels_->levels.size()) {
                Fault(file, path + ".RoadGameField.currentLevelIndex",
                      "no level record " + std::to_string(index) + " in Settings/LevelsSettings (it has " +
                          std::to_string(levels_->levels.size()) + ")");
                continue;
            }
            const size_t rows = levels_->levels[static_cast<size_t>(index)].mergeSettings.size();
            for (const Car* car : playerCars) {
                // Extra rows are fine: 6 rows serve a car with 6 levels or fewer, while 5 rows for
                // that car are a fault.
                if (rows >= car->carTypeByLevel.size()) continue;
                Fault(levelsFile_, "levels[" + std::to_string(index) + "].mergeSettings",
                      "the merge table has " + std::to_string(rows) + " rows but the car '" +
                          car->gameObject()->Name() + "' of " + File(file).relative + " has " +
                          std::to_string(car->carTypeByLevel.size()) + " levels; add a row per car level");
            }
        }
    }

    // --- Sound files named anywhere in a file ---

    static bool IsSoundPath(const std::string& value) {
        std::string lower = value;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* extension : {".wav", ".ogg", ".flac", ".mp3"}) {
            const std::string_view ext(extension);
            // The value must be longer than the extension, so a bare ".wav" is not taken for a
            // file. Case doesn't matter: "Horn.WAV" is a sound path.
            if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0) {
                return true;
            }
        }
        return false;
    }

    // Walks the JSON for sound paths and sprite names; `location` is the key path LineOf finds.
    void WalkReferences(const fs::path& file, const Engine::Json& json, const std::string& location = "",
                        const std::string& key = "") {
        // The location grows on the way down: in {"items":[{"sprite":"x"}]} the string is reached
        // as "items[0].sprite".
        if (json.is_object()) {
            for (auto it = json.begin(); it != json.end(); ++it) {
                WalkReferences(file, it.value(), location.empty() ? it.key() : location + "." + it.key(), it.key());
            }
        } else if (json.is_array()) {
            for (size_t i = 0; i < json.size(); ++i) {
                // The key of the list is handed on to its elements, so each string in "sprite":
                // ["a", "b"] is checked as a sprite name too.
                WalkReferences(file, json[i], location + "[" + std::to_string(i) + "]", key);
            }
        } else if (json.is_string()) {
            const std::string value = json.get<std::string>();
            if (IsSoundPath(value)) {
                if (!SoundReadable(value)) Fault(file, location, "can't read the sound file \"" + value + "\"");
            } else if (key == "sprite" && !value.empty() && !SpriteKnown(value)) {
                Fault(file, location, "no sprite \"" + value + "\" (neither in ui/atlas.json nor sprites/" + value +
                                          ".png)");
            }
        }
    }

    bool SoundReadable(const std::string& path) {
        auto it = sounds_.find(path);
        // The result is remembered, failures included, so a sound named in many places is decoded
        // once while each mention still gets its own fault.
        if (it != sounds_.end()) return it->second;
        bool ok = false;
        std::string error;
        // A path that doesn't resolve is unreadable without trying the decoder; the reason in
        // `error` is not passed on.
        if (Engine::ResolveAssetPath(root_, path, "", &error)) {
            ok = Quietly([&] { return Engine::AudioClip::Load(root_ / path) != nullptr; });
        }
        return sounds_[path] = ok;
    }

    bool SpriteKnown(const std::string& name) {
        // Relies on Run having loaded the atlas first. The loose image is tried only if the
        // registry doesn't know the name.
        if (Engine::SpriteRegistry::Instance().Find(name)) return true;
        const fs::path image = root_ / "sprites" / (name + ".png");
        std::error_code ec;
        return fs::is_regular_file(image, ec) && Quietly([&] { return Engine::Texture::Load(image) != nullptr; });
    }

    // Runs a decoder without collecting its own error line (the check writes a better one).
    template <class F>
    bool Quietly(F&& run) {
        // Calls must not nest: the inner one would switch collecting back on for the rest of the
        // outer one.
        collecting_ = false;
        const bool ok = run();
        collecting_ = true;
        return ok;
    }

    static std::vector<fs::path> JsonFilesUnder(const fs::path& folder) {
        std::vector<fs::path> files;
        std::error_code ec;
        // A missing folder gives an empty list, so the loops over it do nothing.
        if (!fs::is_directory(folder, ec)) return files;
        for (const auto& item : fs::recursive_directory_iterator(folder, ec)) {
            if (item.is_regular_file(ec) && item.path().extension() == ".json") files.push_back(item.path());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path root_;
    Engine::World world_;
    bool collecting_ = true;
    // Raw lines waiting for FlushEngineLines, which turns them into faults.
    std::vector<std::string> engineLines_;
    // Finished lines in the order they were found; Run prints them at the end, and its result
    // depends on whether there are any.
    std::vector<std::string> faults_;
    std::map<std::string, CheckedFile> files_;
    std::map<std::string, bool> sounds_;
    // Null until CheckSettings has loaded a levels record.
    std::shared_ptr<StorageData::LevelsSettings> levels_;
    fs::path levelsFile_;
};

}  // namespace

int Run(const fs::path& assetsRoot) {
    Checker checker(assetsRoot);
    return checker.Run();
}

}  // namespace AssetCheck
