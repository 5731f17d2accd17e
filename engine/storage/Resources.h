#pragma once
// Settings assets and other records loaded by resource path: "Settings/LevelsSettings" is the
// file `<assets>/Settings/LevelsSettings.json`, read through the record's reflected fields.
//
// A resource file is a JSON object naming its record type beside the fields:
//
//   { "type": "LevelsSettings", "levels": [ ... ] }
//
// and a record type names itself and declares its fields:
//
//   struct LevelsSettings {
//       static constexpr const char* TYPE_NAME = "LevelsSettings";
//       std::vector<LevelSettings> levels;
//       void Reflect(FieldVisitor& v) { v("levels", levels); }
//   };
//
// A loaded record is cached per file and shared by every caller. A failed load yields nothing and
// is not cached, so callers simply ask again later; it is reported once (a missing file as a
// warning, a malformed file, a record of another type or a path that leaves the assets folder as
// an error) until the file changes. Main thread only.

#include <concepts>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/reflection/Reflection.h"

namespace Engine {

template <class T>
concept ResourceRecord = ReflectedRecord<T> && std::default_initializable<T> && requires {
    { T::TYPE_NAME } -> std::convertible_to<std::string_view>;
};

class Resources {
public:
    /// The record at `path` (relative to the current world's assets folder, without ".json"), or
    /// nullptr when there is no such file, it holds another record type, it is malformed, or the
    /// path is absolute, contains ".." or leads outside the folder through a symlink.
    template <ResourceRecord T>
    static std::shared_ptr<T> Load(std::string_view path);
    /// Same, from an explicit assets folder.
    template <ResourceRecord T>
    static std::shared_ptr<T> Load(const std::filesystem::path& assetsRoot, std::string_view path);

    /// Forgets every cached record and reported failure (tests, asset reloads). Records already
    /// handed out stay valid.
    static void ClearCache();

private:
    using Reader = std::shared_ptr<void> (*)(const Json& object, ReadContext& context);

    static std::shared_ptr<void> LoadRecord(const std::filesystem::path* assetsRoot, std::string_view path,
                                            std::type_index type, std::string_view typeName, Reader reader);

    template <ResourceRecord T>
    static std::shared_ptr<void> ReadRecord(const Json& object, ReadContext& context) {
        auto record = std::make_shared<T>();
        FieldVisitor visitor = FieldVisitor::Reader(object, context);
        record->Reflect(visitor);
        visitor.Finish({"type"});
        return record;
    }
};

template <ResourceRecord T>
std::shared_ptr<T> Resources::Load(std::string_view path) {
    return std::static_pointer_cast<T>(
        LoadRecord(nullptr, path, std::type_index(typeid(T)), T::TYPE_NAME, &ReadRecord<T>));
}

template <ResourceRecord T>
std::shared_ptr<T> Resources::Load(const std::filesystem::path& assetsRoot, std::string_view path) {
    return std::static_pointer_cast<T>(
        LoadRecord(&assetsRoot, path, std::type_index(typeid(T)), T::TYPE_NAME, &ReadRecord<T>));
}

}  // namespace Engine
