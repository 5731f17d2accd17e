#pragma once
// What level conditions read of the current level field: whether it is initialised, how many
// units it holds and how many field objects carry a caption. The crowd-unit field provides it;
// while none is installed there is no current level field for the conditions.

#include <string>

namespace StorageData {

class IConditionsField {
public:
    virtual ~IConditionsField() = default;
    /// The field has finished its set-up (wasInitialized).
    virtual bool IsInitialized() const = 0;
    /// Number of units on the field (its totalUnits).
    virtual int TotalUnitsCount() const = 0;
    /// Registered field objects whose caption equals `caption`.
    virtual int FieldObjectsCountByCaption(const std::string& caption) const = 0;

    /// The current level field, or nullptr. Not owned.
    static IConditionsField* Current();
    /// Installs `field` (nullptr removes it); the caller keeps it alive while installed.
    static void SetCurrent(IConditionsField* field);
};

}  // namespace StorageData
