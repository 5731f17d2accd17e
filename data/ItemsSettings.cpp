/*
 * Visits an item definition's stored fields and guards its default event name at compile time.
 */
#include "data/ItemsSettings.h"

#include "events/Constants.h"

namespace StorageData {

// The header repeats this literal, so changing the constant alone stops the build here.
static_assert(std::string_view(Utilities::Constants::COLLECT_ITEM_CONTENT) == "CollectItemContant",
              "an item definition's default collect event is the bus's collect event");

void ItemsSettings::Reflect(Engine::FieldVisitor& v) {
    v("name", name);
    v("caption", caption);
    v("view3DCaption", view3DCaption);
    v("type", type);
    v("VisualPrefab", VisualPrefab);
    v("IconID", IconID);
    v("canActivateOnStargGame", canActivateOnStargGame);
    v("onCollectEvent", onCollectEvent);
}

}  // namespace StorageData
