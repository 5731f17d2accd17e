/*
 * Turns the text of a recording into a ReplayFile and formats the pieces such a text is made of.
 * Load reads the whole file and passes it to Parse, which runs one Reader over the lines in a
 * fixed order: header, assets, start values, frames, end values, check sum. The first fault stops
 * the parse and becomes the error message, with its line and byte. The formatting functions write
 * the words the Reader takes in, so a change to the syntax on one side needs the same change on
 * the other.
 */
#include "replay/ReplayFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "engine/input/KeyCode.h"

#ifndef ROADGAME_VERSION
#define ROADGAME_VERSION "0.0.0"
#endif

std::string_view GameVersion() { return ROADGAME_VERSION; }

namespace {

// Upper bounds for numbers taken from the file. MAX_FRAME covers frame numbers and the frame
// count, MAX_COUNT the announced number of assets and stored values, MAX_SCREEN the sides of
// screen and view. MAX_SCREEN is small enough for int and for a float to hold each whole number up
// to it exactly.
constexpr int64_t MAX_FRAME = 1'000'000'000;
constexpr int64_t MAX_COUNT = 1'000'000;
constexpr int MAX_SCREEN = 16384;

// Space to tilde. Tab, carriage return and bytes from 0x80 up are outside, so a file with CRLF
// line ends is refused at its first carriage return. Where char is signed, the high bytes are
// negative and fail the first test.
bool Printable(char c) { return c >= 0x20 && c <= 0x7e; }

// The names accepted beside "none". The fault message in ParseText spells them out by hand, so a
// new name has to go there too.
const char* const AUTODRIVE_MODES[] = {"merge", "crash", "chase"};

// Leading zeros are kept because Reader::Hash insists on 16 digits: 255 becomes 00000000000000ff.
// The 17th byte of the buffer is for the terminator.
std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Reads the file line by line and word by word, keeping where it is for the fault message.
class Reader {
public:
    // The text is not copied. It must outlive the reader and the words taken from it, which are
    // views into the same memory.
    explicit Reader(std::string_view text) : text_(text) {}

    /// Steps to the next line. False at the end of the text, or with a fault when the line has no
    /// newline (the file was cut short) or holds a byte that is not printable text.
    bool Next() {
        if (fault_) return false;
        if (next_ >= text_.size()) return false;
        ++line_;
        start_ = next_;
        const size_t newline = text_.find('\n', start_);
        end_ = newline == std::string_view::npos ? text_.size() : newline;
        pos_ = start_;
        // The whole line is checked before a word of it is read, so the word methods meet
        // printable characters only. Other bytes can get into a value only as \xHH escapes.
        for (size_t i = start_; i < end_; ++i) {
            if (!Printable(text_[i])) {
                char what[96];
                std::snprintf(what, sizeof what, "byte 0x%02X is not text: the file is damaged",
                              static_cast<unsigned>(static_cast<unsigned char>(text_[i])));
                FailAt(i, what);
                return false;
            }
        }
        // Even the last line needs its newline; without this test a file cut off inside a number
        // could still look complete. It also means that text_[end_] is a valid byte on each
        // accepted line.
        if (newline == std::string_view::npos) {
            FailAt(text_.size(), "the file ends in the middle of this line: it was cut short");
            return false;
        }
        next_ = newline + 1;
        return true;
    }

    /// Moves to the next line, which must exist; `expected` names it for the message.
    bool Require(std::string_view expected) {
        if (Next()) return true;
        // Next() failing without a fault means the text is used up. The line number goes up by one
        // so that the message names the line that should have followed.
        if (!fault_) {
            ++line_;
            FailAt(text_.size(), "the file ends before its " + std::string(expected) + " line: it was cut short");
        }
        return false;
    }

    /// The next word of the line (up to a space or the line's end); empty at the end.
    std::string_view Word() {
        // The start is kept for Fail(). Just one space is skipped after the word, so two spaces in
        // a row yield an empty word next, which the number and keyword checks refuse.
        word_ = pos_;
        size_t stop = pos_;
        while (stop < end_ && text_[stop] != ' ') ++stop;
        const std::string_view word = text_.substr(pos_, stop - pos_);
        pos_ = stop < end_ ? stop + 1 : stop;
        return word;
    }
    /// Looks at the next word without taking it.
    std::string_view PeekWord() const {
        size_t stop = pos_;
        while (stop < end_ && text_[stop] != ' ') ++stop;
        return text_.substr(pos_, stop - pos_);
    }

    bool Keyword(std::string_view keyword) {
        const std::string_view word = Word();
        if (word == keyword) return true;
        return Fail(Shown(word) + " where \"" + std::string(keyword) + "\" belongs");
    }

    std::optional<int64_t> Int(int64_t min, int64_t max, std::string_view what) {
        const std::string_view word = Word();
        int64_t value = 0;
        const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // from_chars stops at the first character it can't use, so ptr has to reach the end of the
        // word: "12a" reads as 12 and is refused here. A number too big for 64 bits sets ec and
        // leaves value at 0, which is why the range test alone would not do.
        if (word.empty() || ec != std::errc() || ptr != word.data() + word.size() || value < min || value > max) {
            Fail(Shown(word) + " is not " + std::string(what) + " (" + std::to_string(min) + ".." + std::to_string(max) + ")");
            return std::nullopt;
        }
        return value;
    }

    std::optional<uint64_t> Unsigned(std::string_view what) {
        const std::string_view word = Word();
        uint64_t value = 0;
        const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // There is no range to test, as the full 64 bits are allowed. A minus sign is no match for
        // an unsigned type, so "-1" fails instead of wrapping round to a huge number.
        if (word.empty() || ec != std::errc() || ptr != word.data() + word.size()) {
            Fail(Shown(word) + " is not " + std::string(what));
            return std::nullopt;
        }
        return value;
    }

    std::optional<uint64_t> Hash(std::string_view what) {
        const std::string_view word = Word();
        uint64_t value = 0;
        const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
        // from_chars takes capital digits and shorter numbers as well, so both are ruled out by
        // hand. That leaves one spelling per value, the one Hex() writes: "ff" and
        // "00000000000000FF" are both refused.
        bool lower = word.size() == 16;
        for (const char c : word) lower = lower && !(c >= 'A' && c <= 'F');
        if (!lower || ec != std::errc() || ptr != word.data() + word.size()) {
            Fail(Shown(word) + " is not " + std::string(what) + " (16 hexadecimal digits)");
            return std::nullopt;
        }
        return value;
    }

    /// Any number a float holds, infinities and NaN included (the recorder writes what it saw).
    std::optional<float> Float(std::string_view what) { return Number(what, [](float) { return true; }); }
    /// A finite number above `min` and at most `max`.
    std::optional<float> Float(std::string_view what, float min, float max) {
        return Number(what, [min, max](float v) { return std::isfinite(v) && v > min && v <= max; });
    }

    std::optional<bool> YesNo(std::string_view what) {
        const std::string_view word = Word();
        if (word == "yes") return true;
        if (word == "no") return false;
        Fail(Shown(word) + " is not " + std::string(what) + " (yes or no)");
        return std::nullopt;
    }

    /// A quoted text with \" \\ and \xHH escapes, followed by a space or the line's end.
    std::optional<std::string> Quoted(std::string_view what) {
        // This method doesn't go through Word(), so it sets the fault position itself. After a
        // success, Fail() points at the opening quote, which ReadPref uses to report a repeated
        // key.
        word_ = pos_;
        if (pos_ >= end_ || text_[pos_] != '"') {
            Fail(Shown(PeekWord()) + " is not " + std::string(what) + " (a quoted text)");
            return std::nullopt;
        }
        std::string value;
        size_t i = pos_ + 1;
        for (; i < end_ && text_[i] != '"'; ++i) {
            if (text_[i] != '\\') {
                value += text_[i];
                continue;
            }
            // A backslash as the last character of the line gives '\0' here, which matches none of
            // the escapes and ends in the fault below.
            const char escape = i + 1 < end_ ? text_[i + 1] : '\0';
            if (escape == '"' || escape == '\\') {
                value += escape;
                ++i;
                continue;
            }
            unsigned byte = 0;
            // The bound keeps both digits inside the line, and ptr shows that both were used: \x4G
            // stops after the 4 and is refused. For \x41 the value gains an A; i moves on by 3 and
            // the loop adds the fourth step.
            if (escape == 'x' && i + 3 < end_ && std::from_chars(&text_[i + 2], &text_[i + 4], byte, 16).ptr == &text_[i + 4]) {
                value += static_cast<char>(byte);
                i += 3;
                continue;
            }
            FailAt(i, "a backslash in " + std::string(what) + " that is not \\\", \\\\ or \\xHH");
            return std::nullopt;
        }
        if (i >= end_) {
            FailAt(end_, std::string(what) + " has no closing quote");
            return std::nullopt;
        }
        pos_ = i + 1;
        // A text may end the line or be followed by a space. Taking that space leaves pos_ at the
        // start of the next word, just as Word() does.
        if (pos_ < end_) {
            if (text_[pos_] != ' ') {
                FailAt(pos_, "text right after the closing quote of " + std::string(what));
                return std::nullopt;
            }
            ++pos_;
        }
        return value;
    }

    /// Nothing more may follow on the line.
    bool End() {
        if (pos_ < end_) {
            word_ = pos_;
            return Fail(Shown(PeekWord()) + " after the end of the line's values");
        }
        // Word() and Quoted() swallow the space behind a value, so a single space at the end
        // leaves pos_ at end_ and passes the test above. Only the last byte shows it. The first
        // condition keeps an empty line from looking at the byte before it.
        if (end_ > start_ && text_[end_ - 1] == ' ') {
            word_ = end_ - 1;
            return Fail("a space at the end of the line");
        }
        return true;
    }

    /// A fault at the start of the last word read.
    bool Fail(const std::string& what) {
        FailAt(word_, what);
        return false;
    }
    void FailAt(size_t byte, const std::string& what) {
        // The first fault wins, so callers may go on failing without hiding the cause. The byte is
        // counted from the start of the text, not of the line, and from 1: offset 0 is shown as
        // byte 1.
        if (fault_) return;
        fault_ = "line " + std::to_string(line_) + ", byte " + std::to_string(byte + 1) + ": " + what;
    }

    const std::optional<std::string>& Fault() const { return fault_; }
    bool AtEnd() const { return next_ >= text_.size(); }
    size_t LineStart() const { return start_; }
    std::string_view Text() const { return text_; }

private:
    template <typename Accept>
    std::optional<float> Number(std::string_view what, Accept accept) {
        const std::string_view word = Word();
        float value = 0.0f;
        const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The parse accepts "inf" and "nan", and accept() decides whether they may stay. A number
        // beyond the range of a float, such as 1e50, sets ec and is refused in either case.
        if (word.empty() || ec != std::errc() || ptr != word.data() + word.size() || !accept(value)) {
            Fail(Shown(word) + " is not " + std::string(what));
            return std::nullopt;
        }
        return value;
    }

    static std::string Shown(std::string_view word) {
        return word.empty() ? std::string("nothing") : "\"" + std::string(word) + "\"";
    }

    std::string_view text_;
    size_t next_ = 0;   // start of the next line
    size_t start_ = 0;  // current line: first byte, end (its newline), read position, last word
    size_t end_ = 0;
    size_t pos_ = 0;
    size_t word_ = 0;
    int64_t line_ = 0;
    std::optional<std::string> fault_;
};

bool ReadPref(Reader& in, StoredPrefs& prefs) {
    if (!in.Keyword("pref")) return false;
    const std::string_view type = in.Word();
    if (type != "text" && type != "int" && type != "float") {
        return in.Fail("\"" + std::string(type) + "\" is not a value type (text, int or float)");
    }
    const std::optional<std::string> key = in.Quoted("the key");
    if (!key) return false;
    // emplace() would silently keep the first value, so a repeated key has to be caught before the
    // value is read.
    if (prefs.contains(*key)) return in.Fail("the key " + QuoteReplayText(*key) + " appears twice");
    if (type == "text") {
        const std::optional<std::string> value = in.Quoted("the value");
        if (!value) return false;
        prefs.emplace(*key, *value);
    } else if (type == "int") {
        const auto value = in.Int(INT32_MIN, INT32_MAX, "a 32-bit whole number");
        if (!value) return false;
        // The cast picks the int32_t alternative of the stored value, the one FormatReplayPref
        // asks for. Int() has already kept the number within 32 bits.
        prefs.emplace(*key, static_cast<int32_t>(*value));
    } else {
        const auto value = in.Float("a number");
        if (!value) return false;
        prefs.emplace(*key, *value);
    }
    return in.End();
}

bool ReadPrefs(Reader& in, const char* keyword, std::optional<StoredPrefs>& prefs, bool unknownAllowed) {
    if (!in.Require(std::string("\"") + keyword + "\"") || !in.Keyword(keyword)) return false;
    // "unknown" leaves prefs without a value, which differs from a count of 0: that gives a map
    // with nothing in it. ParseText allows the word for the end values only, and so may use the
    // start values without a test.
    if (unknownAllowed && in.PeekWord() == "unknown") {
        in.Word();
        prefs.reset();
        return in.End();
    }
    const auto count = in.Int(0, MAX_COUNT, "a count of stored values");
    if (!count || !in.End()) return false;
    // Starts from an empty map, so the keys checked for repeats are those of this section alone.
    prefs.emplace();
    for (int64_t i = 0; i < *count; ++i) {
        if (!in.Require("\"pref\"") || !ReadPref(in, *prefs)) return false;
    }
    return true;
}

std::optional<Engine::KeyCode> ReadKey(Reader& in) {
    const std::string_view word = in.PeekWord();
    // Keys without a name are recorded as # and their number. Both 0 and KEY_CODE_LIMIT itself are
    // refused, as is anything behind the digits.
    if (!word.empty() && word[0] == '#') {
        in.Word();
        int value = 0;
        const auto [ptr, ec] = std::from_chars(word.data() + 1, word.data() + word.size(), value);
        if (ec == std::errc() && ptr == word.data() + word.size() && value > 0 && value < Engine::KEY_CODE_LIMIT) {
            return static_cast<Engine::KeyCode>(value);
        }
        in.Fail("\"" + std::string(word) + "\" is not a key number (#1..#" + std::to_string(Engine::KEY_CODE_LIMIT - 1) + ")");
        return std::nullopt;
    }
    // The word was only peeked at; taking it moves on and makes it the place a fault points to.
    in.Word();
    if (const auto key = Engine::KeyCodeFromName(word)) return key;
    in.Fail("\"" + std::string(word) + "\" is not a key name (Space, A, Alpha1, LeftArrow, ...)");
    return std::nullopt;
}

// One line of the frames section after its frame number; false with a fault.
bool ReadStep(Reader& in, ReplayStep& step) {
    using Kind = Engine::InputFeed::Kind;
    const std::string_view word = in.Word();
    Engine::InputFeed& feed = step.input;
    // Device input is the common case and fills step.input. The branches for frame time, window,
    // random state and view size replace the kind and use fields of the step itself.
    step.kind = ReplayStep::Kind::Input;
    if (word == "dt") {
        step.kind = ReplayStep::Kind::FrameTime;
        const auto dt = in.Float("a frame time in seconds (above 0, at most 1)", 0.0f, 1.0f);
        if (!dt) return false;
        step.frameTime = *dt;
    } else if (word == "focus" || word == "minimise") {
        step.kind = ReplayStep::Kind::Window;
        step.window = word == "focus" ? Engine::WindowChange::Focus : Engine::WindowChange::Minimise;
        const auto on = in.YesNo("a window state");
        if (!on) return false;
        step.on = *on;
    } else if (word == "random") {
        step.kind = ReplayStep::Kind::Random;
        const auto state = in.Hash("the state of the random numbers");
        if (!state) return false;
        step.random = *state;
    } else if (word == "viewport") {
        step.kind = ReplayStep::Kind::Viewport;
        const auto w = in.Int(1, MAX_SCREEN, "a view width in pixels");
        // When the width fails, the height is not read and h stays empty, so the one test below
        // covers both. The pairs of coordinates further down work the same way.
        const auto h = w ? in.Int(1, MAX_SCREEN, "a view height in pixels") : std::nullopt;
        if (!h) return false;
        step.width = static_cast<int>(*w);
        step.height = static_cast<int>(*h);
    } else if (word == "screen") {
        feed.kind = Kind::Screen;
        const auto w = in.Int(1, MAX_SCREEN, "a screen width in pixels");
        const auto h = w ? in.Int(1, MAX_SCREEN, "a screen height in pixels") : std::nullopt;
        if (!h) return false;
        // A screen step carries its size in the position field. FormatReplayStep takes it from
        // there again.
        feed.position = {static_cast<float>(*w), static_cast<float>(*h)};
        // The order of these pointers is the order of the four numbers on the line and has to
        // match the list in FormatReplayStep.
        float* area[] = {&feed.safeArea.x, &feed.safeArea.y, &feed.safeArea.width, &feed.safeArea.height};
        for (float* value : area) {
            const auto v = in.Float("a safe-area coordinate in pixels");
            if (!v) return false;
            *value = *v;
        }
    } else if (word == "down" || word == "up") {
        feed.kind = word == "down" ? Kind::PointerDown : Kind::PointerUp;
        const auto button = in.Int(-1000, 1000, "a pointer button");
        if (!button) return false;
        feed.button = static_cast<int>(*button);
        const auto x = in.Float("a pointer x in pixels");
        const auto y = x ? in.Float("a pointer y in pixels") : std::nullopt;
        if (!y) return false;
        feed.position = {*x, *y};
    } else if (word == "move") {
        feed.kind = Kind::PointerMove;
        const auto x = in.Float("a pointer x in pixels");
        const auto y = x ? in.Float("a pointer y in pixels") : std::nullopt;
        if (!y) return false;
        feed.position = {*x, *y};
    } else if (word == "scroll") {
        feed.kind = Kind::Scroll;
        const auto amount = in.Float("a scroll amount in notches");
        if (!amount) return false;
        feed.amount = *amount;
    } else if (word == "key-down" || word == "key-up") {
        feed.kind = word == "key-down" ? Kind::KeyDown : Kind::KeyUp;
        const auto key = ReadKey(in);
        if (!key) return false;
        feed.key = *key;
    } else if (word == "release-all") {
        feed.kind = Kind::ReleaseAll;
    } else {
        return in.Fail("\"" + std::string(word) +
                       "\" is not a recorded input (dt, random, viewport, screen, down, up, move, scroll, "
                       "key-down, key-up, release-all, focus, minimise)");
    }
    return in.End();
}

std::optional<ReplayFile> ParseText(Reader& in) {
    ReplayFile file;
    // The format line comes first, so a newer format is named as such, not as a broken line.
    if (!in.Require("\"roadgame replay\"") || !in.Keyword("roadgame") || !in.Keyword("replay")) return std::nullopt;
    const auto format = in.Int(1, 1'000'000, "a format version");
    if (!format) return std::nullopt;
    // Only the exact version is read; a lower number is refused just like a higher one. The test
    // comes before the rest of the line is looked at, so the message is about the version.
    if (*format != ReplayFile::FORMAT_VERSION) {
        in.Fail("format version " + std::to_string(*format) + "; this game reads version " +
                std::to_string(ReplayFile::FORMAT_VERSION));
        return std::nullopt;
    }
    if (!in.End()) return std::nullopt;

    if (!in.Require("\"game\"") || !in.Keyword("game")) return std::nullopt;
    file.game = in.Word();
    // Any word will do as the version. It is stored for the caller and not compared with
    // GameVersion() here.
    if (file.game.empty()) {
        in.Fail("no game version after \"game\"");
        return std::nullopt;
    }
    if (!in.End()) return std::nullopt;

    RunSetup& setup = file.setup;
    if (!in.Require("\"seed\"") || !in.Keyword("seed")) return std::nullopt;
    const auto seed = in.Unsigned("a seed (a whole number of 0 or more)");
    if (!seed || !in.End()) return std::nullopt;
    setup.seed = *seed;

    if (!in.Require("\"scene\"") || !in.Keyword("scene")) return std::nullopt;
    const auto scene = in.Int(0, 100'000, "a build index");
    if (!scene || !in.End()) return std::nullopt;
    setup.scene = static_cast<int>(*scene);

    if (!in.Require("\"frame-time\"") || !in.Keyword("frame-time")) return std::nullopt;
    const auto frameTime = in.Float("a frame time in seconds (above 0, at most 1)", 0.0f, 1.0f);
    if (!frameTime || !in.End()) return std::nullopt;
    setup.frameTime = *frameTime;

    if (!in.Require("\"screen\"") || !in.Keyword("screen")) return std::nullopt;
    const auto width = in.Int(1, MAX_SCREEN, "a screen width in pixels");
    const auto height = width ? in.Int(1, MAX_SCREEN, "a screen height in pixels") : std::nullopt;
    if (!height || !in.End()) return std::nullopt;
    setup.screenWidth = static_cast<int>(*width);
    setup.screenHeight = static_cast<int>(*height);

    if (!in.Require("\"autodrive\"") || !in.Keyword("autodrive")) return std::nullopt;
    const std::string_view mode = in.Word();
    bool known = mode == "none";
    // Word() returns an empty view when the line holds no mode. That matches no name, so a missing
    // mode is reported as an unknown driver.
    for (const char* name : AUTODRIVE_MODES) known = known || mode == name;
    if (!known) {
        in.Fail("\"" + std::string(mode) + "\" is not a driver (none, merge, crash or chase)");
        return std::nullopt;
    }
    if (!in.End()) return std::nullopt;
    setup.autodrive = mode == "none" ? "" : std::string(mode);

    if (!in.Require("\"admin\"") || !in.Keyword("admin")) return std::nullopt;
    const auto admin = in.YesNo("whether the admin panel was allowed");
    if (!admin || !in.End()) return std::nullopt;
    setup.admin = *admin;

    if (!in.Require("\"assets\"") || !in.Keyword("assets")) return std::nullopt;
    const auto assetCount = in.Int(0, MAX_COUNT, "a count of asset files");
    const auto assetHash = assetCount ? in.Hash("the hash of the assets") : std::nullopt;
    if (!assetHash || !in.End()) return std::nullopt;
    // The total is taken as written and not worked out again from the asset lines below.
    file.assets.total = *assetHash;
    for (int64_t i = 0; i < *assetCount; ++i) {
        if (!in.Require("\"asset\"") || !in.Keyword("asset")) return std::nullopt;
        const auto hash = in.Hash("the hash of an asset file");
        const auto path = hash ? in.Quoted("the asset's path") : std::nullopt;
        if (!path || !in.End()) return std::nullopt;
        // The lines keep their order. DescribeAssetDifference compares the lists entry by entry,
        // so they need the sorted order that ComputeAssetPrint gives.
        file.assets.files.emplace_back(*path, *hash);
    }

    std::optional<StoredPrefs> start;
    if (!ReadPrefs(in, "prefs", start, false)) return std::nullopt;
    file.startPrefs = std::move(*start);

    if (!in.Require("\"frames\"") || !in.Keyword("frames") || !in.End()) return std::nullopt;
    int64_t lastFrame = 1;
    for (;;) {
        if (!in.Require("\"end\"")) return std::nullopt;
        if (in.PeekWord() == "end") {
            in.Word();
            const auto frames = in.Int(0, MAX_FRAME, "a frame count");
            if (!frames) return std::nullopt;
            // lastFrame starts at 1 even without inputs, so the test for steps lets an empty run
            // end at 0 frames. With a last input on frame 120, "end 119" is refused and "end 120"
            // accepted.
            if (!file.steps.empty() && *frames < lastFrame) {
                in.Fail("the run's " + std::to_string(*frames) + " frames end before its last input, on frame " +
                        std::to_string(lastFrame));
                return std::nullopt;
            }
            file.frames = *frames;
            const std::string_view reason = in.Word();
            if (reason != "frames" && reason != "quit") {
                in.Fail("\"" + std::string(reason) + "\" is not how a run ends (frames or quit)");
                return std::nullopt;
            }
            file.endedByQuit = reason == "quit";
            if (!in.End()) return std::nullopt;
            break;
        }
        const auto frame = in.Int(1, MAX_FRAME, "a frame number");
        if (!frame) return std::nullopt;
        // Several steps may share a frame and keep their order in the file: 5, 5, 7 is accepted, a
        // 6 after that is not.
        if (*frame < lastFrame) {
            in.Fail("frame " + std::to_string(*frame) + " comes after frame " + std::to_string(lastFrame) +
                    "; frames never go back");
            return std::nullopt;
        }
        lastFrame = *frame;
        ReplayStep step;
        step.frame = *frame;
        if (!ReadStep(in, step)) return std::nullopt;
        file.steps.push_back(step);
    }

    if (!ReadPrefs(in, "end-prefs", file.endPrefs, true)) return std::nullopt;

    if (!in.Require("\"check\"") || !in.Keyword("check")) return std::nullopt;
    const auto check = in.Hash("the check sum");
    if (!check || !in.End()) return std::nullopt;
    Fnv1a hash;
    // The sum covers each byte from the start of the text up to the "check" line, including the
    // newline before it. No Next() may come between reading that line and this one, or LineStart()
    // would point elsewhere.
    hash.Add(in.Text().substr(0, in.LineStart()));
    // By now the lines above have parsed, so damage that breaks the syntax was reported at its own
    // place. The sum catches what still reads well, such as one digit changed into another.
    if (hash.value != *check) {
        in.FailAt(in.LineStart(), "the check sum does not match the lines above it: the file was changed or damaged "
                                  "after it was written");
        return std::nullopt;
    }
    if (!in.AtEnd()) {
        // Steps onto the extra line so that the fault carries its number. If that line is itself
        // damaged or cut short, Next() has already set a fault and that one stays.
        in.Next();
        in.FailAt(in.LineStart(), "text after the \"check\" line");
        return std::nullopt;
    }
    return file;
}

}  // namespace

std::optional<ReplayFile> ReplayFile::Parse(std::string_view text, std::string& error) {
    Reader in(text);
    std::optional<ReplayFile> file = ParseText(in);
    // error is written only on failure; after a success it still holds what the caller had in it.
    if (!file) error = in.Fault().value_or("the file could not be read");
    return file;
}

std::optional<ReplayFile> ReplayFile::Load(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = std::filesystem::exists(path, ec) ? "not a file" : "no such file";
        return std::nullopt;
    }
    // Binary mode keeps the bytes as they are on disk. Translated line ends would shift the byte
    // positions in messages and could change the check sum.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "can't be read";
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        error = "can't be read";
        return std::nullopt;
    }
    return Parse(text, error);
}

// The inverse of Reader::Quoted. The result holds no raw newline or other control byte, so any key
// or value fits on one line: a"b followed by a newline becomes "a\"b\x0A".
std::string QuoteReplayText(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (Printable(c)) {
            quoted += c;
        } else {
            char escape[5];
            // The cast through unsigned char matters where char is signed: byte 0xC3 would
            // otherwise widen to FFFFFFC3 and not fit the five bytes, which hold a backslash, x,
            // two digits and the terminator.
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            quoted += escape;
        }
    }
    return quoted + "\"";
}

namespace {

// Appends to a fixed buffer; the text stops growing (and Ok() turns false) when it is full.
struct LineBuffer {
    char* out;
    size_t capacity;
    size_t size = 0;

    void Put(std::string_view text) {
        for (const char c : text) {
            // Bytes beyond the capacity are counted but not stored, so size ends up as the room
            // the whole text needs. Forty characters put into 32 bytes fill the buffer and leave
            // size at 40.
            if (size < capacity) out[size] = c;
            ++size;
        }
    }
    // Callers cast an int to int64_t first, since a plain int converts equally well to this
    // overload and to the float one, and the call would be ambiguous. The longest value takes 20
    // characters with its sign.
    void Put(int64_t value) {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        Put(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
    }
    // The shortest text that reads back as the same float.
    void Put(float value) {
        char digits[32];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        Put(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
    }
};

}  // namespace

// Writes one line of the frames section, such as "12 dt 0.02", without a newline or a terminator.
// The result is the full length even when it exceeds capacity; the line is complete only if the
// result is no larger than that.
size_t FormatReplayStep(const ReplayStep& step, char* out, size_t capacity) {
    using Kind = Engine::InputFeed::Kind;
    LineBuffer line{out, capacity};
    line.Put(step.frame);
    if (step.kind == ReplayStep::Kind::FrameTime) {
        line.Put(" dt ");
        line.Put(step.frameTime);
    } else if (step.kind == ReplayStep::Kind::Random) {
        static constexpr char DIGITS[] = "0123456789abcdef";
        char hex[16];
        // Takes four bits at a time from the top: i = 0 shifts by 60, i = 15 by 0. All 16 digits
        // are written, zeros included, as Reader::Hash demands.
        for (int i = 0; i < 16; ++i) hex[i] = DIGITS[(step.random >> (60 - 4 * i)) & 0xF];
        line.Put(" random ");
        line.Put(std::string_view(hex, sizeof hex));
    } else if (step.kind == ReplayStep::Kind::Viewport) {
        line.Put(" viewport ");
        line.Put(static_cast<int64_t>(step.width));
        line.Put(" ");
        line.Put(static_cast<int64_t>(step.height));
    } else if (step.kind == ReplayStep::Kind::Window) {
        line.Put(step.window == Engine::WindowChange::Focus ? " focus " : " minimise ");
        line.Put(step.on ? "yes" : "no");
    } else {
        const Engine::InputFeed& feed = step.input;
        switch (feed.kind) {
            case Kind::Screen:
                line.Put(" screen ");
                // ReadStep reads the size as whole numbers, so it must not be written as a float,
                // which could come out with a fraction or an exponent.
                line.Put(static_cast<int64_t>(feed.position.x));
                line.Put(" ");
                line.Put(static_cast<int64_t>(feed.position.y));
                for (const float v : {feed.safeArea.x, feed.safeArea.y, feed.safeArea.width, feed.safeArea.height}) {
                    line.Put(" ");
                    line.Put(v);
                }
                break;
            case Kind::PointerDown:
            case Kind::PointerUp:
                line.Put(feed.kind == Kind::PointerDown ? " down " : " up ");
                line.Put(static_cast<int64_t>(feed.button));
                line.Put(" ");
                line.Put(feed.position.x);
                line.Put(" ");
                line.Put(feed.position.y);
                break;
            case Kind::PointerMove:
                line.Put(" move ");
                line.Put(feed.position.x);
                line.Put(" ");
                line.Put(feed.position.y);
                break;
            case Kind::Scroll:
                line.Put(" scroll ");
                line.Put(feed.amount);
                break;
            case Kind::KeyDown:
            case Kind::KeyUp: {
                line.Put(feed.kind == Kind::KeyDown ? " key-down " : " key-up ");
                const std::string_view name = Engine::KeyCodeName(feed.key);
                // A key without a name would leave a blank word on the line. Its number behind a #
                // is the form ReadKey accepts instead.
                if (name.empty()) {
                    line.Put("#");
                    line.Put(static_cast<int64_t>(feed.key));
                } else {
                    line.Put(name);
                }
                break;
            }
            case Kind::ReleaseAll: line.Put(" release-all"); break;
        }
    }
    return line.size;
}

// The shortest digits that give the same float again, whatever the locale: 0.1f becomes "0.1".
// Infinity and NaN come out as words that the Reader takes back.
std::string FormatReplayFloat(float value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

std::string FormatReplayPref(std::string_view key, const Engine::KeyValueStore::Value& value) {
    // The type word tells ReadPref how to read the value, so 1 stored as a float stays a float:
    // pref float "volume" 1. Whatever is neither text nor int32_t is taken as a float below, and
    // std::get throws if a further type is ever added.
    if (const auto* text = std::get_if<std::string>(&value)) return "pref text " + QuoteReplayText(key) + " " + QuoteReplayText(*text);
    if (const auto* number = std::get_if<int32_t>(&value)) {
        return "pref int " + QuoteReplayText(key) + " " + std::to_string(*number);
    }
    return "pref float " + QuoteReplayText(key) + " " + FormatReplayFloat(std::get<float>(value));
}

std::string FormatReplayHash(uint64_t value) { return Hex(value); }
