#pragma once
// The console bridge: builds the line ("[" + channel + "] " + text) and hands it to the platform
// log with the severity of its log type. Debug drawing and break requests pass through here too.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/math/Math.h"
#include "loggers/LogType.h"
#include "utils/FormatArg.h"
#include "utils/NumberCulture.h"

namespace Core::Loggers {

/// Static bridge between Logger and the platform log.
class DebugLogHandler {
public:
    /// Draws a debug line from start to end for duration seconds (0 = one frame).
    using LineDrawer = std::function<void(const Engine::Vector3& start, const Engine::Vector3& end,
                                          const Engine::Color& color, float duration, bool depthTest)>;
    /// Pauses the game while authoring (there is no editor in the shipped game).
    using PauseRequest = std::function<void()>;

    /// Writes the message's own text ("Null" for a null pointer or nullptr), prefixed with
    /// "[" + channel + "] " when the channel is not empty.
    template <class T>
    static void Log(LogType type, std::string_view channel, const T& message) {
        Line line(channel);
        AppendMessage(line.text, message);
        LogInternal(type, line.text);
    }

    /// Substitutes args into format (numbered placeholders, current culture); when that fails the
    /// failure's message is written instead. Prefixed like Log.
    static void LogFormat(LogType type, std::string_view channel, std::string_view format,
                          std::span<const Utils::FormatArg> args);

    /// Error, Assert and Exception go to the platform's error log, Warning to its warning log,
    /// Log and any other value to its information log.
    static void LogInternal(LogType type, std::string_view message);

    /// Requests a pause of the authoring tool (the pause request seam; nothing by default).
    static void Break();
    /// Stops in an attached debugger; without a debugger nothing happens.
    static void DebugBreak();
    /// Debug ray from origin along direction (its length is the ray's length).
    static void DrawRay(const Engine::Vector3& origin, const Engine::Vector3& direction, const Engine::Color& color);
    /// Debug line; see LineDrawer.
    static void DrawLine(const Engine::Vector3& start, const Engine::Vector3& end, const Engine::Color& color,
                         float duration, bool depthTest);

    /// Seams for the renderer and an authoring tool to receive debug lines and pause requests.
    static void SetLineDrawer(LineDrawer drawer);
    static void SetPauseRequest(PauseRequest request);

    /// Appends the text a message object stands for.
    template <class T>
    static void AppendMessage(std::string& out, const T& message) {
        using V = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<V, std::nullptr_t>) {
            out += NULL_TEXT;
        } else if constexpr (std::is_pointer_v<V>) {
            if (message == nullptr) {
                out += NULL_TEXT;
            } else {
                Utils::MakeFormatArg(message).Append(out, {}, Utils::NumberCulture::Current());
            }
        } else {
            Utils::MakeFormatArg(message).Append(out, {}, Utils::NumberCulture::Current());
        }
    }

    /// Text written for a missing message.
    static constexpr const char* NULL_TEXT = "Null";

private:
    // The line being built, starting with the channel prefix when there is a channel. It reuses
    // one shared buffer; a line logged while another is being written (from a log sink) gets a
    // buffer of its own, so the outer line is not overwritten.
    struct Line {
        explicit Line(std::string_view channel);
        ~Line();
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;

        std::string own;
        bool borrowed;
        std::string& text;
    };
};

}  // namespace Core::Loggers
