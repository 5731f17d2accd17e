/*
 * Builds item records and logs those whose definition is missing.
 */
#include "data/ItemInfo.h"

#include "data/IFieldItem.h"
#include "loggers/Debug.h"

namespace StorageData {

namespace {
void ReportMissingDefinition(const std::string& name) {
    Core::Loggers::Debug::LogError("Fail find item with name:\"" + name + "\" in itemsSettings!");
}
}  // namespace

// Logs on each call while the definition is null, not just once.
const ItemsSettings* ItemInfo::Settings() const {
    if (!settings) ReportMissingDefinition(name);
    return settings;
}

// Silent on a null definition, unlike Make; the error appears once Settings() is called.
ItemInfo ItemInfo::FromFieldItem(const IFieldItem& item) {
    return ItemInfo{item.ItemName(), item.SubVariant(), item.Count(), item.Definition()};
}

ItemInfo ItemInfo::Make(std::string name, std::string variant, int32_t count, const ItemsSettings* settings) {
    // Must precede the moves below, which may leave name empty.
    if (!settings) ReportMissingDefinition(name);
    return ItemInfo{std::move(name), std::move(variant), count, settings};
}

}  // namespace StorageData
