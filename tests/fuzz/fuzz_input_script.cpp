// The scripted input format (--input): any text either parses into actions in frame order or is
// refused with a line.

#include <string>

#include "FuzzSupport.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<Engine::InputScript> script = Engine::InputScript::Parse(FuzzSupport::Text(data, size), "fuzz.input");
    if (!script) return 0;
    int64_t previous = 1;
    for (const Engine::InputAction& action : script->Actions()) {
        if (action.frame < previous) FuzzSupport::Fail("actions out of frame order");
        if (action.frame > Engine::InputScript::MAX_FRAME) FuzzSupport::Fail("frame beyond the limit");
        previous = action.frame;
    }
    if (script->LastFrame() < previous - 1) FuzzSupport::Fail("last frame before the last action");
    return 0;
}
