#pragma once
// The persistent key-value store: strings, 32-bit integers and 32-bit floats by key, in one SQLite
// file. Writes stay in memory until Flush(), which commits them in one transaction and returns
// once they are on disk. Main thread only.
//
// Durability: the file uses SQLite's rollback journal (journal_mode DELETE) with synchronous FULL.
// A flush writes the old pages to "<file>-journal", syncs it, writes the new pages into the file,
// syncs that, then deletes the journal; deleting the journal is the commit point. A process killed
// at any moment leaves either no journal (the file holds the last completed flush) or a hot
// journal that the next open rolls back (the file returns to the flush before). The rollback
// journal was chosen over WAL because at rest the store is a single file: moving a damaged store
// aside, copying or deleting a profile never has to know about "-wal"/"-shm" companions, and
// flushes are rare (on save), so WAL's cheaper commits buy nothing here.
//
// Failures never stop the game:
// - a file that is not a valid store (garbage, truncated, another program's database) is reported
//   in one error line, renamed to "<file>.damaged-<UTC time>" (never deleted or overwritten) and
//   replaced by an empty store;
// - a folder or file that can't be created, read or written is reported, and the store lives in
//   memory only;
// - a flush that fails is reported; the changes stay in memory and the next flush retries them;
//   a file (or folder) removed while the game runs is created again with the whole store.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class KeyValueStore {
public:
    /// File name of the store inside a data directory.
    static constexpr const char* FILE_NAME = "prefs.sqlite";
    /// Marks the file as ours in the SQLite header ("RdGm"); files with another id are refused.
    static constexpr int32_t APPLICATION_ID = 0x5264476d;
    /// Layout version of the file (SQLite user_version).
    static constexpr int32_t FORMAT_VERSION = 1;

    using Value = std::variant<std::string, int32_t, float>;

    /// An in-memory store: nothing is ever written to disk.
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Opens the store at `file`, creating it and its folders when missing. Never fails: a damaged
    /// file is moved aside and replaced by an empty store; a location that can't be used gives an
    /// in-memory store. Both are reported with one error line naming the path.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
    /// Open(directory / FILE_NAME).
    static std::unique_ptr<KeyValueStore> OpenInDirectory(const std::filesystem::path& directory);

    /// True when flushes reach a file; false for an in-memory store.
    bool IsPersistent() const { return !file_.empty(); }
    /// The store's file; empty for an in-memory store.
    const std::filesystem::path& FilePath() const { return file_; }
    /// Where a damaged file found by Open was moved; empty when none was.
    const std::filesystem::path& MovedAsidePath() const { return movedAside_; }

    /// Sets a value, replacing any earlier one of any type. Any text is a valid key.
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);

    /// The value stored under `key`, or `defaultValue` when the key is absent or holds another type.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    /// Removes every key.
    void DeleteAll();
    /// Number of keys held.
    size_t Count() const { return values_.size(); }
    /// Every key and its value, in key order.
    const std::map<std::string, Value, std::less<>>& Entries() const { return values_; }

    /// Commits every change since the last flush in one transaction and waits until it is durable.
    /// True when nothing was pending or the commit succeeded (always for an in-memory store);
    /// false, with an error line, when it failed; the changes are then kept for the next flush.
    bool Flush();
    /// Some change has not reached the file yet.
    bool HasUnflushedChanges() const { return clearAll_ || !dirty_.empty(); }

private:
    enum class OpenOutcome { Opened, Damaged, Unusable };

    OpenOutcome TryOpen(const std::filesystem::path& file, std::string& reason);
    OpenOutcome Validate(std::string& reason);
    bool CreateSchema(std::string& reason);
    bool LoadEntries(std::string& reason);
    bool PrepareStatements(std::string& reason);
    void Close();
    /// Opens a new file in place of one that disappeared; every key becomes a pending change.
    bool Reattach();
    void MarkDirty(std::string_view key);
    /// Logs a failed save; the same failure again (a save at quit, then at close) is a debug line.
    void ReportFlushFailure(const std::string& line);

    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    bool clearAll_ = false;

    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    std::string lastFlushFailure_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
};

}  // namespace Engine
