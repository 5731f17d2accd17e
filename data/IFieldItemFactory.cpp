/*
 * Holds the single factory pointer that Current hands out; replacing it deletes nothing here.
 */
#include "data/IFieldItemFactory.h"

namespace StorageData {

namespace {
IFieldItemFactory* current = nullptr;
}

IFieldItemFactory* IFieldItemFactory::Current() { return current; }

void IFieldItemFactory::SetCurrent(IFieldItemFactory* factory) { current = factory; }

}  // namespace StorageData
