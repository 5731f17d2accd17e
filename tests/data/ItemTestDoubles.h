/*
 * Lets a test fill an item's public fields by hand and hand it over as an IFieldItem, and lets it
 * inspect creation requests after the fact. RecordingFactory makes itself the current factory on
 * construction, so code that looks up the current factory reaches it without being passed one.
 * Each of its three creation calls makes no object; it appends one CreatedItem, so the order of
 * the list is the order of the calls.
 */
#pragma once
// Test doubles for the item records: a field-item component and a factory that records what it
// was asked to create.

#include <string>
#include <vector>

#include "data/IFieldItem.h"
#include "data/IFieldItemFactory.h"
#include "engine/scene/Component.h"

namespace ItemTest {

class TestFieldItem : public Engine::Component, public StorageData::IFieldItem {
public:
    std::string itemName;
    int32_t count = 1;
    std::string subVariant;
    // Not owned: the ItemsSettings must outlive the item. Null, the default, makes an item without
    // a definition.
    const StorageData::ItemsSettings* definition = nullptr;
    bool enableInGame = true;

    std::string ItemName() const override { return itemName; }
    int32_t Count() const override { return count; }
    void SetCount(int32_t value) override { count = value; }
    std::string SubVariant() const override { return subVariant; }
    const StorageData::ItemsSettings* Definition() const override { return definition; }
    bool EnabledInGame() const override { return enableInGame; }
};

struct CreatedItem {
    // The prefix tells which of the three calls was made, so one string comparison checks both the
    // call and its subject.
    std::string how;  // "type:<number>", "name:<name>" or "template:<object name>"
    int32_t amount = 0;
    std::string variant;
    Engine::Vector3 from{0.0f};
    StorageData::Origin origin = StorageData::Origin::Undefine;
    std::string caption;
    StorageData::BornType born = StorageData::BornType::ScaleFromZero;
};

/// Records every creation; installs itself while it lives.
class RecordingFactory : public StorageData::IFieldItemFactory {
public:
    RecordingFactory() { SetCurrent(this); }
    // Leaves no current factory instead of restoring an earlier one, so two recorders must not
    // overlap in lifetime.
    ~RecordingFactory() override { SetCurrent(nullptr); }

    void CreateByType(StorageData::ItemsSettings::Type type, int32_t nominal, const std::string& variant,
                      const Engine::Vector3& from, StorageData::Origin origin, const std::string& caption,
                      StorageData::BornType born) override {
        // The braces fill CreatedItem by position, so its fields must keep the order used here.
        created.push_back({"type:" + std::to_string(static_cast<int>(type)), nominal, variant, from, origin, caption, born});
    }
    void CreateByName(const std::string& name, int32_t count, const std::string& variant, const Engine::Vector3& from,
                      StorageData::Origin origin, const std::string& caption, StorageData::BornType born) override {
        created.push_back({"name:" + name, count, variant, from, origin, caption, born});
    }
    void CreateFromTemplate(Engine::GameObject& itemTemplate, int32_t count, const std::string& subVariant,
                            const Engine::Vector3& from, StorageData::Origin origin, const std::string& caption,
                            StorageData::BornType born) override {
        created.push_back({"template:" + itemTemplate.Name(), count, subVariant, from, origin, caption, born});
    }

    std::vector<CreatedItem> created;
};

}  // namespace ItemTest
