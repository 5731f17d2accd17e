/*
 * Turns a resource path into a shared record: the path is resolved against an assets folder, the
 * JSON file is read, its "type" is compared with the wanted one, and the typed reader fills the
 * record. One process-wide cache keeps loaded records, failures and refused paths. A cached record
 * is returned without looking at the disk, whereas a failure is tied to the file's state and
 * retried once that changes.
 */
#include "engine/storage/Resources.h"

#include <optional>
#include <system_error>
#include <unordered_map>

#include "engine/storage/AssetPath.h"
#include "engine/storage/JsonFile.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace Engine {

namespace {

struct CachedRecord {
    // Checked on every cache hit, because `record` is type-erased and Load casts it back without a
    // check of its own.
    std::type_index type;
    std::string typeName;
    std::shared_ptr<void> record;
};

// What a file looked like when loading it failed; while it stays so, the failure is not repeated.
struct FileState {
    // When this is false the other fields keep their defaults, so two looks at a missing file
    // compare equal.
    bool exists = false;
    std::filesystem::file_time_type modified{};
    std::uintmax_t size = 0;
    friend bool operator==(const FileState&, const FileState&) = default;
};

// One entry per file: a failure for another type replaces it.
struct Failure {
    FileState state;
    std::type_index type;
};

struct Cache {
    std::unordered_map<std::string, CachedRecord> records;
    std::unordered_map<std::string, Failure> failures;
    // Refused paths can't start working later: they are reported once per text.
    std::unordered_map<std::string, bool> refused;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

FileState StateOf(const std::filesystem::path& file) {
    std::error_code ec;
    FileState state;
    // The error_code overloads report file system errors without throwing.
    state.exists = std::filesystem::is_regular_file(file, ec);
    if (state.exists) {
        state.modified = std::filesystem::last_write_time(file, ec);
        state.size = std::filesystem::file_size(file, ec);
    }
    return state;
}

}  // namespace

void Resources::ClearCache() {
    TheCache() = Cache{};
}

std::shared_ptr<void> Resources::LoadRecord(const std::filesystem::path* assetsRoot, std::string_view path,
                                            std::type_index type, std::string_view typeName, Reader reader) {
    Cache& cache = TheCache();
    std::filesystem::path root;
    // A null pointer means the current world's folder. With no world either, `root` stays empty
    // and the call ends below, with an error line each time.
    if (assetsRoot) {
        root = *assetsRoot;
    } else if (World* world = World::Current()) {
        root = world->AssetsRoot();
    }
    const std::string shown = "resource \"" + std::string(path) + "\"";
    if (root.empty()) {
        Log::Error(shown + ": no assets folder is set; start the game with --assets DIR");
        return nullptr;
    }

    std::string error;
    const std::optional<std::filesystem::path> resolved = ResolveAssetPath(root, path, ".json", &error);
    if (!resolved) {
        // The line break keeps the two parts apart: root "a" with path "bc" and root "ab" with
        // path "c" get different keys.
        const std::string key = root.string() + '\n' + std::string(path);
        if (!cache.refused[key]) {
            cache.refused[key] = true;
            Log::Error(shown + " refused: " + error);
        }
        return nullptr;
    }
    // Normalized so that spellings such as "Settings/./A" and "Settings/A" share one record.
    const std::filesystem::path file = resolved->lexically_normal();
    const std::string key = file.string();

    if (auto it = cache.records.find(key); it != cache.records.end()) {
        if (it->second.type == type) return it->second.record;
        // The file was loaded as another type: it can't be this one, whatever the caller asks.
        if (auto failed = cache.failures.find(key); failed == cache.failures.end() || failed->second.type != type) {
            // This branch compares only the type, so an empty state is enough to silence repeats.
            cache.failures.insert_or_assign(key, Failure{FileState{}, type});
            Log::Error(key + ": holds a " + it->second.typeName + ", not a " + std::string(typeName));
        }
        return nullptr;
    }

    // Taken before reading, so a file rewritten during the load differs from the remembered state
    // and is tried again.
    const FileState state = StateOf(file);
    if (auto failed = cache.failures.find(key);
        failed != cache.failures.end() && failed->second.type == type && failed->second.state == state) {
        return nullptr;
    }
    auto fail = [&](LogSeverity severity, const std::string& message) -> std::shared_ptr<void> {
        cache.failures.insert_or_assign(key, Failure{state, type});
        if (!message.empty()) Log::Write(severity, message);
        return nullptr;
    };

    if (!state.exists) return fail(LogSeverity::Warning, shown + ": no file " + key + " (will retry)");
    const std::optional<std::string> text = ReadTextFile(file);
    if (!text) return fail(LogSeverity::Error, key + ": can't read the file");
    // ParseJson writes the "<file>:<line>:<column>: ..." line itself.
    const std::optional<Json> json = ParseJson(*text, key);
    if (!json) return fail(LogSeverity::Error, "");
    if (!json->is_object()) {
        return fail(LogSeverity::Error, key + ": expected a JSON object with \"type\": \"" + std::string(typeName) +
                                            "\", found " + std::string(JsonTypeName(*json)));
    }
    const auto declared = json->find("type");
    if (declared == json->end() || !declared->is_string()) {
        return fail(LogSeverity::Error, key + ": no \"type\" naming the record; add \"type\": \"" +
                                            std::string(typeName) + "\"");
    }
    if (declared->get<std::string>() != typeName) {
        return fail(LogSeverity::Error, key + ": holds a " + declared->get<std::string>() + ", not a " +
                                            std::string(typeName));
    }

    ReadContext context;
    context.file = key;
    std::shared_ptr<void> record = reader(*json, context);
    // A leftover failure of another type would silence the mismatch error above when that type is
    // asked for again.
    cache.failures.erase(key);
    cache.records.insert_or_assign(key, CachedRecord{type, std::string(typeName), record});
    return record;
}

}  // namespace Engine
