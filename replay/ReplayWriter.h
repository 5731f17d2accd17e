#pragma once
// Writes a recording line by line (the format is described in ReplayFile.h), keeping the running
// hash of the "check" line. Per-frame lines are formatted on the stack and go through the file's
// own buffer: nothing is allocated while a run records.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "replay/ReplayFile.h"

class ReplayWriter {
public:
    /// Creates (truncates) `file`; nullptr with `error` set to why it can't be written.
    static std::unique_ptr<ReplayWriter> Open(const std::filesystem::path& file, std::string& error);
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    /// Everything up to and including the "frames" line.
    void WriteHeader(const RunSetup& setup, const AssetPrint& assets, const StoredPrefs& prefs);
    void WriteStep(const ReplayStep& step);
    /// The "end" and "end-prefs" lines and the check sum, then closes the file. False (with
    /// `error` set) when something could not be written.
    bool Finish(int64_t frames, bool quit, const std::optional<StoredPrefs>& endPrefs, std::string& error);

    const std::filesystem::path& Path() const { return path_; }

private:
    ReplayWriter(std::FILE* file, std::filesystem::path path);
    void Line(std::string_view text);
    void WritePrefs(std::string_view keyword, const StoredPrefs& prefs);

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    Fnv1a hash_;
    std::unique_ptr<char[]> buffer_;
};
