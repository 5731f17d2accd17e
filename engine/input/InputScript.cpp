/*
 * Turns script text into a list of InputAction records, one per line that has words, or into one
 * logged error and no result. Parse cuts the text into lines, drops comments, splits each line
 * into words and hands them to a LineReader; it reads the frame term itself and ParseAction reads
 * the rest. The helpers return false on failure while the reader keeps the message, so calls chain
 * with && and bad lines are logged in a single place. Words are views into the text, which must
 * stay alive during the parse; the finished actions hold no views.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/storage/AssetPath.h"
#include "engine/input/InputState.h"
#include "engine/platform/Log.h"

namespace Engine {

namespace {

constexpr const char* EXPECTED_FORMS =
    "expected \"at F\" or \"after N\" followed by press X Y, release, move X Y over N, tap X Y, "
    "key down|up|tap NAME, scroll N or screen W H [safe X Y W H]";

// Runs of blanks never produce an empty word, so an empty view from LineReader means the end of
// the line. Carriage return counts as a blank, so files with Windows line endings parse the same.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseInt(std::string_view word, int64_t& out) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // from_chars stops at the first character it can't use, so the end check is what rejects "12x"
    // or "3.5".
    return ec == std::errc() && end == word.data() + word.size();
}

bool ParseFloat(std::string_view word, float& out) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // from_chars also accepts "inf" and "nan"; isfinite keeps them out of the actions.
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

// Walks the words of one line; every failure leaves its message in `error`.
class LineReader {
public:
    explicit LineReader(std::vector<std::string_view> words) : words_(std::move(words)) {}

    bool AtEnd() const { return index_ >= words_.size(); }
    std::string_view Peek() const { return AtEnd() ? std::string_view() : words_[index_]; }
    std::string_view Next() { return AtEnd() ? std::string_view() : words_[index_++]; }

    // Moves past the word only on a match, so that Found() in the message still names the
    // offending word.
    bool Word(std::string_view expected) {
        if (Peek() != expected) return Fail("expected \"" + std::string(expected) + "\"" + Found());
        ++index_;
        return true;
    }
    bool Int(const char* what, int64_t& out) {
        if (!AtEnd() && ParseInt(Peek(), out)) {
            ++index_;
            return true;
        }
        return Fail(std::string("expected ") + what + " (a whole number)" + Found());
    }
    bool Float(const char* what, float& out) {
        if (!AtEnd() && ParseFloat(Peek(), out)) {
            ++index_;
            return true;
        }
        return Fail(std::string("expected ") + what + " (a number)" + Found());
    }
    bool Point(Vector2& out) { return Float("x in pixels", out.x) && Float("y in pixels", out.y); }
    // Leaves `button` at the caller's default when the word is absent; once "button" is there, a
    // number must follow.
    bool OptionalButton(int& button) {
        if (Peek() != "button") return true;
        ++index_;
        int64_t value = 0;
        if (!Int("a button number", value)) return false;
        if (value < 0 || value >= POINTER_BUTTON_COUNT) {
            return Fail("button " + std::to_string(value) + " is not 0, 1 or 2");
        }
        button = static_cast<int>(value);
        return true;
    }
    bool End() {
        if (AtEnd()) return true;
        return Fail("unexpected \"" + std::string(Peek()) + "\" at the end of the line");
    }
    // Returns false in every case, so that a caller can record a message and give up in one return
    // statement; the first message is kept.
    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
    std::string Found() const { return AtEnd() ? ", found the end of the line" : ", found \"" + std::string(Peek()) + "\""; }

    std::string error;

private:
    std::vector<std::string_view> words_;
    size_t index_ = 0;
};

// Reads everything after the frame term. The verb picks the kind, the operands follow in script
// order, and each successful path finishes with End(), so surplus words make the line fail. On
// failure the action may be half filled, and Parse drops it.
bool ParseAction(LineReader& reader, InputAction& action) {
    using Kind = InputAction::Kind;
    const std::string_view verb = reader.Next();
    if (verb == "press" || verb == "tap") {
        action.kind = verb == "press" ? Kind::Press : Kind::Tap;
        return reader.Point(action.position) && reader.OptionalButton(action.button) && reader.End();
    }
    if (verb == "release") {
        action.kind = Kind::Release;
        return reader.OptionalButton(action.button) && reader.End();
    }
    if (verb == "move") {
        action.kind = Kind::Move;
        int64_t frames = 1;
        if (!reader.Point(action.position)) return false;
        if (!reader.AtEnd()) {
            if (!reader.Word("over") || !reader.Int("a frame count", frames)) return false;
            if (frames < 1) return reader.Fail("a movement takes at least 1 frame, not " + std::to_string(frames));
        }
        // Cut to the limit while still 64 bits wide: "over 5000000000" becomes 1000000, where
        // narrowing first would mangle the count.
        action.frames = static_cast<int>(std::min<int64_t>(frames, InputScript::MAX_MOVE_FRAMES));
        return reader.End();
    }
    if (verb == "key") {
        const std::string_view how = reader.Next();
        if (how == "down") action.kind = Kind::KeyDown;
        else if (how == "up") action.kind = Kind::KeyUp;
        else if (how == "tap") action.kind = Kind::KeyTap;
        else return reader.Fail("expected \"down\", \"up\" or \"tap\" after \"key\", found \"" + std::string(how) + "\"");
        const std::string_view name = reader.Next();
        const std::optional<KeyCode> key = KeyCodeFromName(name);
        if (!key) {
            return reader.Fail("unknown key \"" + std::string(name) +
                               "\"; keys are named like Space, Return, Escape, A, Alpha1, LeftArrow, LeftShift, F1");
        }
        action.key = *key;
        return reader.End();
    }
    if (verb == "scroll") {
        action.kind = Kind::Scroll;
        return reader.Float("scroll notches", action.position.x) && reader.End();
    }
    if (verb == "screen") {
        action.kind = Kind::Screen;
        int64_t width = 0;
        int64_t height = 0;
        if (!reader.Int("the screen width", width) || !reader.Int("the screen height", height)) return false;
        if (width < 1 || height < 1 || width > 100000 || height > 100000) {
            return reader.Fail("screen size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range");
        }
        action.position = {float(width), float(height)};
        action.safeArea = {0.0f, 0.0f, float(width), float(height)};
        if (!reader.AtEnd()) {
            if (!reader.Word("safe") || !reader.Float("the safe area's x", action.safeArea.x) ||
                !reader.Float("the safe area's y", action.safeArea.y) ||
                !reader.Float("the safe area's width", action.safeArea.width) ||
                !reader.Float("the safe area's height", action.safeArea.height)) {
                return false;
            }
        }
        return reader.End();
    }
    if (verb.empty()) return reader.Fail("the action is missing after the frame");
    return reader.Fail("unknown action \"" + std::string(verb) + "\"");
}

}  // namespace

// All or nothing: the first bad line drops the actions gathered so far. Text without any action
// gives an empty script, not a failure.
std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& label) {
    InputScript script;
    // Starting at 1 makes "after 5" on the first action line mean frame 6.
    int64_t previousFrame = 1;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t newline = text.find('\n', start);
        std::string_view line = text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        // With no newline left, start moves past size() to end the loop; a final newline merely
        // costs one more pass over an empty line.
        start = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        ++lineNumber;
        // Cut before splitting, so a line holding just a comment counts as blank, yet it has
        // already advanced the line number.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> words = Split(line);
        if (words.empty()) continue;

        LineReader reader(std::move(words));
        InputAction action;
        action.line = lineNumber;
        bool ok = false;
        const std::string_view when = reader.Next();
        int64_t number = 0;
        if (when == "at" || when == "after") {
            ok = reader.Int(when == "at" ? "a frame number" : "a frame count", number);
            if (ok) {
                // Both terms are checked against the limit first, so the sum cannot overflow.
                const bool inRange = number >= 0 && number <= InputScript::MAX_FRAME;
                // Out-of-range numbers get 0 for now and are turned down below. With the previous
                // line at frame 31, "after 10" gives 41.
                action.frame = !inRange ? 0 : when == "at" ? number : previousFrame + number;
                if (when == "at" && number < 1) ok = reader.Fail("frames are numbered from 1, not " + std::to_string(number));
                else if (when == "after" && number < 0) ok = reader.Fail("\"after\" needs 0 or more frames, not " + std::to_string(number));
                else if (!inRange || action.frame > InputScript::MAX_FRAME) {
                    ok = reader.Fail("frame " + (when == "at" ? std::to_string(number) : "after " + std::to_string(number)) +
                                     " is beyond the last frame a script can use, " + std::to_string(InputScript::MAX_FRAME));
                } else if (action.frame < previousFrame) {
                    // Reached by "at" lines alone, since "after" adds 0 or more. An equal frame is
                    // allowed, so several actions can share one.
                    ok = reader.Fail("frame " + std::to_string(action.frame) + " comes before the previous line's frame " +
                                     std::to_string(previousFrame) + "; lines must be in time order");
                }
            }
            ok = ok && ParseAction(reader, action);
        } else {
            reader.Fail("a line starts with \"at F\" or \"after N\", found \"" + std::string(when) + "\"");
        }
        if (!ok) {
            Log::Error(label + ":" + std::to_string(lineNumber) + ": " + reader.error + "; " + EXPECTED_FORMS);
            return std::nullopt;
        }
        // This is the start frame, not the end of a movement: after a move at 31 over 10 frames,
        // "after 10" lands on 41, right behind the last step at 40.
        previousFrame = action.frame;
        script.actions_.push_back(action);
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file) {
    const std::optional<std::string> text = ReadTextFile(file);
    if (!text) {
        Log::Error("--input " + file.string() + ": can't open the input script");
        return std::nullopt;
    }
    return Parse(*text, file.string());
}

// Takes the maximum over all actions because a long move can outlast later lines: one at 31 over
// 100 ends at 130 even if the next line starts at 41. An empty script gives 0.
int64_t InputScript::LastFrame() const {
    int64_t last = 0;
    for (const InputAction& action : actions_) {
        int64_t end = action.frame;
        if (action.kind == InputAction::Kind::Move) end += action.frames - 1;
        if (action.kind == InputAction::Kind::Tap || action.kind == InputAction::Kind::KeyTap) end += 1;
        last = std::max(last, end);
    }
    return last;
}

}  // namespace Engine
