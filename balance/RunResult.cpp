/*
 * Watches a headless run frame by frame until the player's counts report a finish, then turns the
 * outcome into one text line, asks the world to quit and moves the line into place. Format and
 * Parse are the two ends of that line, so a key added or renamed in one must change in the other
 * and in the ALL mask. Between frames, playing_ and playStart_ hold when play began, and written_
 * makes the outcome be handled once.
 */
#include "balance/RunResult.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "core/GameManager.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"
#include "road/PlayerCar.h"
#include "road/RoadGameField.h"

RunResult::RunResult(std::filesystem::path file, Fault fault) : file_(std::move(file)), fault_(fault) {}

std::optional<RunResult::Fault> RunResult::ParseFault(std::string_view text) {
    if (text.empty()) return Fault::None;
    if (text == "abort") return Fault::Abort;
    if (text == "hang") return Fault::Hang;
    return std::nullopt;
}

void RunResult::OnFrameEnd(Engine::World& world) {
    // The faults come before any look at the game, so they act even if no manager or player exists
    // yet.
    if (fault_ == Fault::Abort) std::abort();
    if (fault_ == Fault::Hang) {
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (written_) return;
    const GameManager* manager = GameManager::Instance();
    if (!manager) return;
    // Latches the first frame seen in PlayLevel; leaving and re-entering that state does not
    // restart the clock.
    if (!playing_ && manager->GameState == GameState::PlayLevel) {
        playing_ = true;
        playStart_ = world.Time().time;
    }
    // The cast gives null both for no player and for a player of another type; either way the next
    // frame tries again.
    const auto* player = dynamic_cast<const PlayerCar*>(manager->Player());
    if (!player || !player->runCounts.finished) return;

    Line line;
    line.won = player->isWinFly;
    // A lost run reports 0, whatever distance the static cache still holds.
    line.flight = player->isWinFly ? RoadGameField::cacheFlyDist : 0.0f;
    line.coins = player->coinsCache;
    // CarIndex counts from 0: index 1 is written as carLevel=2.
    line.carLevel = player->CarIndex + 1;
    line.merges = player->runCounts.merges;
    line.crashes = player->runCounts.crashes;
    line.police = player->runCounts.policeCatches;
    // A finish reached without PlayLevel having been seen has no start time, so it reports 0.
    line.time = playing_ ? static_cast<float>(world.Time().time - playStart_) : 0.0f;
    // Set before the file work: a failed write is logged once and not retried, and the application
    // still quits.
    written_ = true;
    world.RequestQuit();

    // The temporary file sits beside the final one, so the rename stays within one folder.
    std::filesystem::path partial = file_;
    partial += ".partial";
    std::FILE* out = std::fopen(partial.c_str(), "w");
    if (!out) {
        Engine::Log::Error(file_.string() + ": cannot write the run result; check that its folder exists and is writable");
        return;
    }
    const std::string text = Format(line) + "\n";
    const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Closing flushes buffered data, so a full disk may show up only here. fclose stands first in
    // the test so that the file is closed after a short write too.
    if (std::fclose(out) != 0 || !ok) {
        Engine::Log::Error(file_.string() + ": writing the run result failed (disk full?)");
        return;
    }
    std::error_code error;
    std::filesystem::rename(partial, file_, error);
    if (error) Engine::Log::Error(file_.string() + ": cannot move the run result into place: " + error.message());
}

std::string RunResult::Format(const Line& line) {
    char text[256];
    std::snprintf(text, sizeof text, "result won=%d flight=%.2f coins=%d carLevel=%d merges=%d crashes=%d police=%d time=%.2f",
                  line.won ? 1 : 0, static_cast<double>(line.flight), line.coins, line.carLevel, line.merges, line.crashes,
                  line.police, static_cast<double>(line.time));
    return text;
}

namespace {

// Accepts a value only if the whole text is a number: "12x" stops at the x and fails. The range is
// checked while the number is still a long, before the cast could cut it.
bool ReadInt(const std::string& value, int low, int high, int& out) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || errno != 0 || *end != '\0' || number < low || number > high) return false;
    out = static_cast<int>(number);
    return true;
}

bool ReadFloat(const std::string& value, float& out) {
    char* end = nullptr;
    errno = 0;
    const float number = std::strtof(value.c_str(), &end);
    // strtof also reads "nan" and "inf", which the finite check turns away.
    if (value.empty() || errno != 0 || *end != '\0' || !std::isfinite(number) || number < 0.0f || number > 1.0e7f) {
        return false;
    }
    out = number;
    return true;
}

}  // namespace

bool RunResult::Parse(const std::string& text, Line& line) {
    std::istringstream words(text);
    std::string word;
    if (!(words >> word) || word != "result") return false;
    // Every field once; a line missing one, or with one twice, is not a result.
    unsigned seen = 0;
    // Eight fields use bits 0 to 7, so the full mask is 255.
    constexpr unsigned ALL = (1u << 8) - 1u;
    while (words >> word) {
        const size_t equals = word.find('=');
        if (equals == std::string::npos) return false;
        const std::string key = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        constexpr int BIG = 1000000;
        int won = 0;
        unsigned bit = 0;
        bool ok = false;
        if (key == "won") {
            bit = 1u << 0;
            ok = ReadInt(value, 0, 1, won);
            line.won = won == 1;
        } else if (key == "flight") {
            bit = 1u << 1;
            ok = ReadFloat(value, line.flight);
        } else if (key == "coins") {
            bit = 1u << 2;
            ok = ReadInt(value, 0, BIG, line.coins);
        } else if (key == "carLevel") {
            bit = 1u << 3;
            ok = ReadInt(value, 1, BIG, line.carLevel);
        } else if (key == "merges") {
            bit = 1u << 4;
            ok = ReadInt(value, 0, BIG, line.merges);
        } else if (key == "crashes") {
            bit = 1u << 5;
            ok = ReadInt(value, 0, BIG, line.crashes);
        } else if (key == "police") {
            bit = 1u << 6;
            ok = ReadInt(value, 0, BIG, line.police);
        } else if (key == "time") {
            bit = 1u << 7;
            ok = ReadFloat(value, line.time);
        }
        // An unknown key leaves ok false and ends here. For "coins=3 coins=4" the first sets bit 4
        // in seen, and the second finds it set and fails. Field order does not matter.
        if (!ok || (seen & bit) != 0) return false;
        seen |= bit;
    }
    return seen == ALL;
}
