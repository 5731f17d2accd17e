/*
 * Takes a snapshot of a key-value store, writes one back, and tells in words where two snapshots
 * first part. Reading and writing each open the folder's store anew, so nothing is shared between
 * calls. The comparison walks the keys of both sides in sorted order and stops at the first real
 * difference. Text values that are JSON objects are compared field by field, so that clock fields
 * can be passed over and the message can name the exact field.
 */
#include "replay/StoredProfile.h"

#include <nlohmann/json.hpp>

#include <set>

#include "engine/storage/KeyValueStore.h"

namespace {

// Profile fields stamped with the wall clock at quit.
const char* const WALL_CLOCK_FIELDS[] = {"lastApplicationWorkTime"};

std::string Shown(const Engine::KeyValueStore::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return QuoteReplayText(text->size() > 60 ? text->substr(0, 60) + "..." : *text);
    }
    if (const auto* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
    // std::get throws if the value is neither text, int32_t nor float, so a further value type
    // needs its own branch above.
    return FormatReplayFloat(std::get<float>(value));
}

// A JSON object stored as text: the field that differs first, or "" when the two match but for
// the wall-clock fields. Nothing when either is not a JSON object.
std::optional<std::string> JsonDifference(const std::string& key, const std::string& a, const std::string& b) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the caller falls back to comparing plain text.
    nlohmann::json left = nlohmann::json::parse(a, nullptr, false);
    nlohmann::json right = nlohmann::json::parse(b, nullptr, false);
    if (!left.is_object() || !right.is_object()) return std::nullopt;
    for (const char* field : WALL_CLOCK_FIELDS) {
        left.erase(field);
        right.erase(field);
    }
    // Joining the names of both sides also catches a field that only one side has, and the sorted
    // set makes the reported field the same on each run.
    std::set<std::string> fields;
    for (const auto& [name, value] : left.items()) fields.insert(name);
    for (const auto& [name, value] : right.items()) fields.insert(name);
    for (const std::string& field : fields) {
        const auto l = left.find(field), r = right.find(field);
        // Values are compared as dumped text, so 1 and 1.0 differ. A missing field cannot be
        // mistaken for the string "nothing", whose dump has quotes around it.
        const std::string before = l == left.end() ? "nothing" : l->dump();
        const std::string after = r == right.end() ? "nothing" : r->dump();
        if (before != after) return key + "." + field + ": recorded " + before + ", replayed " + after;
    }
    return std::string();
}

}  // namespace

std::optional<StoredPrefs> ReadStoredProfile(const std::filesystem::path& directory) {
    if (directory.empty()) return std::nullopt;
    const std::unique_ptr<Engine::KeyValueStore> store = Engine::KeyValueStore::OpenInDirectory(directory);
    return StoredPrefs(store->Entries().begin(), store->Entries().end());
}

bool WriteStoredProfile(const std::filesystem::path& directory, const StoredPrefs& prefs, std::string& error) {
    const std::unique_ptr<Engine::KeyValueStore> store = Engine::KeyValueStore::OpenInDirectory(directory);
    if (!store->IsPersistent()) {
        error = "no store can be made in " + directory.string();
        return false;
    }
    // Emptying the store first keeps keys that are absent from prefs from surviving beside the
    // restored ones.
    store->DeleteAll();
    for (const auto& [key, value] : prefs) {
        if (const auto* text = std::get_if<std::string>(&value)) store->SetString(key, *text);
        else if (const auto* number = std::get_if<int32_t>(&value)) store->SetInt(key, *number);
        else store->SetFloat(key, std::get<float>(value));
    }
    if (!store->Flush()) {
        error = "the profile could not be saved in " + directory.string();
        return false;
    }
    return true;
}

std::string DescribeProfileDifference(const StoredPrefs& recorded, const StoredPrefs& replayed) {
    std::set<std::string> keys;
    for (const auto& [key, value] : recorded) keys.insert(key);
    for (const auto& [key, value] : replayed) keys.insert(key);
    for (const std::string& key : keys) {
        const auto before = recorded.find(key), after = replayed.find(key);
        // The key came from one of the two maps, so when this side lacks it the other iterator is
        // valid.
        if (before == recorded.end()) return key + ": recorded nothing, replayed " + Shown(after->second);
        if (after == replayed.end()) return key + ": recorded " + Shown(before->second) + ", replayed nothing";
        // A change of type counts as a difference too: the integer 1 is not equal to the float 1.
        if (before->second == after->second) continue;
        const auto* a = std::get_if<std::string>(&before->second);
        const auto* b = std::get_if<std::string>(&after->second);
        if (a && b) {
            if (const std::optional<std::string> field = JsonDifference(key, *a, *b)) {
                // The texts differ but the objects agree, for instance in spacing or in a clock
                // field alone, so the search goes on with the next key.
                if (field->empty()) continue;
                return *field;
            }
        }
        return key + ": recorded " + Shown(before->second) + ", replayed " + Shown(after->second);
    }
    return "";
}
