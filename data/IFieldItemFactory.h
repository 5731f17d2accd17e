#pragma once
// Creates field items on the level field: rewards and chest drops go through it. The crowd-unit
// kit provides the real one; with none installed, scattering logs an error and creates nothing.

#include <cstdint>
#include <string>

#include "data/BornType.h"
#include "data/ItemsSettings.h"
#include "data/Origin.h"
#include "engine/scene/GameObject.h"
#include "engine/math/Math.h"

namespace StorageData {

class IFieldItemFactory {
public:
    virtual ~IFieldItemFactory() = default;

    /// One item of a kind (coins, fruit, ...) standing for `nominal` units.
    virtual void CreateByType(ItemsSettings::Type type, int32_t nominal, const std::string& variant,
                              const Engine::Vector3& from, Origin origin, const std::string& caption,
                              BornType born) = 0;
    /// One item by its definition's name.
    virtual void CreateByName(const std::string& name, int32_t count, const std::string& variant,
                              const Engine::Vector3& from, Origin origin, const std::string& caption,
                              BornType born) = 0;
    /// One copy of a field-item template.
    virtual void CreateFromTemplate(Engine::GameObject& itemTemplate, int32_t count, const std::string& subVariant,
                                    const Engine::Vector3& from, Origin origin, const std::string& caption,
                                    BornType born) = 0;

    /// The installed factory, or nullptr. Not owned.
    static IFieldItemFactory* Current();
    /// Installs `factory` (nullptr removes it); the caller keeps it alive while installed.
    static void SetCurrent(IFieldItemFactory* factory);
};

}  // namespace StorageData
