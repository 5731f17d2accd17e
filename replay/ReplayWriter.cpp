/*
 * Turns a run's start, its steps and its end into the lines of a recording, written to one file
 * through a large buffer. WriteHeader comes first, then WriteStep for the steps in frame order,
 * then Finish once, which closes the file. Apart from the check line, the text goes through Line,
 * so the running hash follows the file byte for byte.
 */
#include "replay/ReplayWriter.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t FILE_BUFFER = 1 << 16;
}

std::unique_ptr<ReplayWriter> ReplayWriter::Open(const std::filesystem::path& file, std::string& error) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<ReplayWriter>(new ReplayWriter(out, file));
}

ReplayWriter::ReplayWriter(std::FILE* file, std::filesystem::path path)
    : file_(file), path_(std::move(path)), buffer_(std::make_unique<char[]>(FILE_BUFFER)) {
    // The stream must get its buffer before the first write. The destructor body closes the file
    // before buffer_ is freed, so the last flush still finds its memory.
    std::setvbuf(file_, buffer_.get(), _IOFBF, FILE_BUFFER);
}

ReplayWriter::~ReplayWriter() {
    if (file_) std::fclose(file_);
}

void ReplayWriter::Line(std::string_view text) {
    if (!file_) return;
    // The newline is hashed too: the check covers whole lines, and the text alone would give
    // another sum than the file's bytes.
    hash_.Add(text);
    hash_.Add("\n");
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fputc('\n', file_);
}

void ReplayWriter::WritePrefs(std::string_view keyword, const StoredPrefs& prefs) {
    Line(std::string(keyword) + " " + std::to_string(prefs.size()));
    for (const auto& [key, value] : prefs) Line(FormatReplayPref(key, value));
}

void ReplayWriter::WriteHeader(const RunSetup& setup, const AssetPrint& assets, const StoredPrefs& prefs) {
    Line("roadgame replay " + std::to_string(ReplayFile::FORMAT_VERSION));
    Line("game " + std::string(GameVersion()));
    Line("seed " + std::to_string(setup.seed));
    Line("scene " + std::to_string(setup.scene));
    Line("frame-time " + FormatReplayFloat(setup.frameTime));
    Line("screen " + std::to_string(setup.screenWidth) + " " + std::to_string(setup.screenHeight));
    Line("autodrive " + (setup.autodrive.empty() ? std::string("none") : setup.autodrive));
    Line(std::string("admin ") + (setup.admin ? "yes" : "no"));
    Line("assets " + std::to_string(assets.files.size()) + " " + FormatReplayHash(assets.total));
    for (const auto& [path, hash] : assets.files) Line("asset " + FormatReplayHash(hash) + " " + QuoteReplayText(path));
    WritePrefs("prefs", prefs);
    Line("frames");
}

void ReplayWriter::WriteStep(const ReplayStep& step) {
    char line[128];
    const size_t length = FormatReplayStep(step, line, sizeof line);
    Line(std::string_view(line, std::min(length, sizeof line)));
}

bool ReplayWriter::Finish(int64_t frames, bool quit, const std::optional<StoredPrefs>& endPrefs, std::string& error) {
    if (!file_) {
        error = "already closed";
        return false;
    }
    Line("end " + std::to_string(frames) + (quit ? " quit" : " frames"));
    if (endPrefs) WritePrefs("end-prefs", *endPrefs);
    else Line("end-prefs unknown");
    const std::string check = "check " + FormatReplayHash(hash_.value) + "\n";
    // Written past Line, because the sum covers only the bytes above this line and must not
    // include itself.
    std::fwrite(check.data(), 1, check.size(), file_);
    const bool failed = std::ferror(file_) != 0;
    // Closing flushes the last buffered bytes, so it can fail by itself and change errno; the
    // earlier value is kept first.
    const int saved = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed || !closed) {
        error = std::strerror(failed ? saved : errno);
        return false;
    }
    return true;
}
