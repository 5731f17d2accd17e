// Recordings (--replay): any bytes either read as a recording whose inputs are in frame order
// within its frame count, or are refused with the line and the byte (within the input) where they
// break.

#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "replay/ReplayFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::optional<ReplayFile> file = ReplayFile::Parse(FuzzSupport::Text(data, size), error);
    if (!file) {
        unsigned long long line = 0, byte = 0;
        if (std::sscanf(error.c_str(), "line %llu, byte %llu: ", &line, &byte) != 2) {
            FuzzSupport::Fail("a refusal without its line and byte");
        }
        if (line == 0 || byte == 0 || byte > size + 1) FuzzSupport::Fail("a refusal at a place outside the input");
        return 0;
    }
    int64_t previous = 1;
    for (const ReplayStep& step : file->steps) {
        if (step.frame < previous) FuzzSupport::Fail("steps out of frame order");
        if (step.frame > file->frames) FuzzSupport::Fail("a step after the recording's last frame");
        previous = step.frame;
    }
    return 0;
}
