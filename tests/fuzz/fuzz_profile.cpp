// The stored profile text (PlayerInfo's JSON in the key-value store): any text reads as a profile
// or as nothing, and a profile read once writes and reads back to the same text.

#include <string>

#include "FuzzSupport.h"
#include "data/PlayerInfo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<StorageData::PlayerInfo> info = StorageData::PlayerInfo::FromJson(FuzzSupport::Text(data, size));
    if (!info) return 0;
    const std::string written = info->ToJson();
    const std::optional<StorageData::PlayerInfo> back = StorageData::PlayerInfo::FromJson(written);
    if (!back) FuzzSupport::Fail("a written profile does not read back");
    if (back->ToJson() != written) FuzzSupport::Fail("a profile changes on its way through the store text");
    return 0;
}
