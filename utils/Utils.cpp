/*
 * Formats colours as rich-text tags and seconds as clock text, reads the Unix time, and keeps
 * named integers in one process-wide map. Floating-point input goes through Channel255 or Whole,
 * which settle NaN and out-of-range values before the cast to an integer. The three IntMem methods
 * share the map behind IntMemory and take no lock.
 */
#include "utils/Utils.h"

#include <cmath>
#include <map>

#include "utils/CompositeFormat.h"
#include "utils/TimeUtils.h"

namespace VarnelUtilities {
namespace {

// Built on the first call, so static initialisers elsewhere can use it too. The transparent
// std::less<> lets find take a string_view without building a std::string.
std::map<std::string, int, std::less<>>& IntMemory() {
    static std::map<std::string, int, std::less<>> memory;
    return memory;
}

int Channel255(float channel) {
    // NaN fails both comparisons below, so it would pass the clamp and reach the integer cast,
    // which is undefined for it.
    if (std::isnan(channel)) return 0;
    const float clamped = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
    return static_cast<int>(std::nearbyint(static_cast<double>(clamped) * 255.0));
}

// Whole units of a count of seconds, dropping the fraction; saturated far beyond any clock text.
int64_t Whole(double value) {
    // fmin and fmax ignore a NaN operand, so without this test NaN would come out as LIMIT.
    if (std::isnan(value)) return 0;
    constexpr double LIMIT = 9.0e15;
    return static_cast<int64_t>(std::trunc(std::fmax(-LIMIT, std::fmin(LIMIT, value))));
}

}  // namespace

std::string Utils::ColorToHex(const Engine::Color& color) {
    return ::Utils::CompositeFormat::Format(::Utils::NumberCulture::Invariant(), "#{0:X2}{1:X2}{2:X2}{3:X2}",
                                            Channel255(color.r), Channel255(color.g), Channel255(color.b),
                                            Channel255(color.a));
}

std::string Utils::PaintString(const Engine::Color& color, std::string_view str) {
    std::string text = "<color=";
    text += ColorToHex(color);
    text += '>';
    text += str;
    return text;
}

std::string Utils::GenerateTimeString(float val) {
    const double seconds = val;
    // Hours are not wrapped at a day: 90000 seconds gives "25:00:00".
    const int64_t hours = Whole(seconds / 3600.0);
    const int64_t minutes = Whole(seconds / 60.0) % 60;
    const int64_t wholeSeconds = Whole(seconds) % 60;
    return ::Utils::CompositeFormat::Format(::Utils::NumberCulture::Current(), "{0:00}:{1:00}:{2:00}", hours, minutes,
                                            wholeSeconds);
}

int Utils::GetUnixTime() {
    const double seconds = (::Utils::TimeUtils::UtcNow() - ::Utils::TimeUtils::Epoch).TotalSeconds();
    return static_cast<int>(Whole(seconds));
}

int Utils::GetIntMem(std::string_view nameGlobalVariable) {
    const auto& memory = IntMemory();
    const auto found = memory.find(nameGlobalVariable);
    return found == memory.end() ? 0 : found->second;
}

bool Utils::HasIntMem(std::string_view nameGlobalVariable) {
    const auto& memory = IntMemory();
    return memory.find(nameGlobalVariable) != memory.end();
}

void Utils::SetIntMem(std::string_view nameGlobalVariable, int val) {
    auto& memory = IntMemory();
    // Looks up by view first, so a std::string key is built only for a new name.
    const auto found = memory.find(nameGlobalVariable);
    if (found != memory.end()) {
        found->second = val;
    } else {
        memory.emplace(std::string(nameGlobalVariable), val);
    }
}

}  // namespace VarnelUtilities
