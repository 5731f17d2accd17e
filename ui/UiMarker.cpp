/*
 * Copies the transform's local x into the rectangle's anchored x in LateUpdate, leaving y alone;
 * without a rectangle nothing happens.
 */
#include "ui/UiMarker.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(UiMarker);

void UiMarker::LateUpdate() {
    if (Engine::RectTransform* rect = gameObject()->GetComponent<Engine::RectTransform>()) {
        rect->anchoredPosition.x = transform().LocalPosition().x;
    }
}
