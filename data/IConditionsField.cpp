/*
 * Keeps one process-wide, unowned pointer, which stays null until SetCurrent installs a field.
 */
#include "data/IConditionsField.h"

namespace StorageData {

namespace {
IConditionsField* current = nullptr;
}

IConditionsField* IConditionsField::Current() { return current; }

void IConditionsField::SetCurrent(IConditionsField* field) { current = field; }

}  // namespace StorageData
