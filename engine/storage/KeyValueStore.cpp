#include "engine/storage/KeyValueStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "engine/platform/Log.h"

namespace Engine {

namespace {

// Stored kinds; the column holds the value in SQLite's matching storage class.
enum Kind : int { KIND_STRING = 0, KIND_INT = 1, KIND_FLOAT = 2 };

// Companion files SQLite may keep next to the store; they move with it when it is set aside.
constexpr const char* COMPANION_SUFFIXES[] = {"-journal", "-wal", "-shm"};

constexpr int BUSY_TIMEOUT_MS = 2000;

// The one object of a store; SQLite keeps this text as it is, so an open compares it to know that
// saves will work (an altered table or an added trigger could refuse every save).
constexpr const char* ENTRIES_TABLE = "CREATE TABLE entries ("
                                      "  key TEXT PRIMARY KEY NOT NULL,"
                                      "  kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
                                      "  value ANY NOT NULL"
                                      ") WITHOUT ROWID";

std::string SqliteMessage(sqlite3* db, int rc) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (message.empty() || message == "not an error") message = sqlite3_errstr(rc);
    return message;
}

// Codes meaning the bytes of the file are not a usable store (as opposed to an I/O or access problem).
// A failure reading a file SQLite opened is the file's fault unless it comes from its surroundings
// (permissions, a full or failing disk, another process, memory); "unsupported file format" (a
// plain SQLITE_ERROR for a schema format above 4) is damage like a corrupt page.
bool IsDamageCode(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT: return false;
        default: return true;
    }
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int PrepareCode() const { return rc_; }
    sqlite3_stmt* Get() const { return stmt_; }
    int Step() { return sqlite3_step(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Runs a statement without results; SQLITE_OK or the failing code.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a query that yields one integer.
int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
    Statement statement(db, sql);
    if (statement.PrepareCode() != SQLITE_OK) return statement.PrepareCode();
    const int rc = statement.Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    out = sqlite3_column_int64(statement.Get(), 0);
    return SQLITE_OK;
}

// True for an empty file (a store never written) or one that starts with SQLite's magic string.
bool HasSqliteHeader(const std::filesystem::path& file) {
    static constexpr char MAGIC[] = "SQLite format 3";  // 16 bytes with the terminating zero
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return true;  // can't tell; SQLite's own open reports the problem
    char header[sizeof MAGIC] = {};
    const size_t read = std::fread(header, 1, sizeof header, in);
    std::fclose(in);
    return read == 0 || (read == sizeof header && std::memcmp(header, MAGIC, sizeof MAGIC) == 0);
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames without ever replacing an existing file; false with errno set when it can't.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system can't refuse to replace; a hard link can (it fails on an existing name).
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    return ::unlink(from.c_str()) == 0;
}

// Moves the store and its companions to "<file>.damaged-<UTC time>[-n]"; the new name, or nothing
// (with `error` set) when the store itself could not be moved.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error) {
    const std::string base = file.string() + ".damaged-" + UtcStamp();
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::filesystem::path target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) continue;
        bool taken = false;
        for (const char* suffix : COMPANION_SUFFIXES) {
            if (std::filesystem::exists(std::filesystem::symlink_status(target.string() + suffix, ec))) taken = true;
        }
        if (taken) continue;
        if (!RenameNoReplace(file, target)) {
            if (errno == EEXIST) continue;
            error = std::strerror(errno);
            return std::nullopt;
        }
        // A journal left by a crash belongs to the damaged file: next to a fresh store SQLite
        // would try to play it back into the wrong database.
        for (const char* suffix : COMPANION_SUFFIXES) {
            const std::filesystem::path companion = file.string() + suffix;
            if (std::filesystem::exists(std::filesystem::symlink_status(companion, ec))) {
                RenameNoReplace(companion, target.string() + suffix);
            }
        }
        return target;
    }
    error = "too many earlier damaged copies with the same time stamp";
    return std::nullopt;
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() { Close(); }

void KeyValueStore::Close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_finalize(removeAll_);
    upsert_ = remove_ = removeAll_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInDirectory(const std::filesystem::path& directory) {
    return Open(directory / FILE_NAME);
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file) {
    auto store = std::make_unique<KeyValueStore>();
    const std::string shown = file.string();
    const std::string inMemory = "; settings and progress are kept in memory only and lost at exit";

    std::error_code ec;
    const std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec || !std::filesystem::is_directory(folder)) {
            Log::Error("can't create the data folder " + folder.string() + " (" +
                       (ec ? ec.message() : std::string("not a folder")) + ")" + inMemory +
                       "; pass --data-dir with a writable folder");
            return store;
        }
    }

    std::string reason;
    OpenOutcome outcome = store->TryOpen(file, reason);
    if (outcome == OpenOutcome::Damaged) {
        store->Close();
        store->values_.clear();
        std::string moveError;
        const std::optional<std::filesystem::path> aside = MoveAside(file, moveError);
        if (!aside) {
            Log::Error("key-value store " + shown + " is damaged (" + reason + ") and can't be moved aside (" +
                       moveError + "); it is left untouched" + inMemory);
            return store;
        }
        Log::Error("key-value store " + shown + " is damaged (" + reason + "); moved it to " + aside->string() +
                   " and started an empty store");
        store->movedAside_ = *aside;
        outcome = store->TryOpen(file, reason);
        if (outcome != OpenOutcome::Opened) {
            store->Close();
            store->values_.clear();
            Log::Error("can't create a new key-value store " + shown + " (" + reason + ")" + inMemory);
            return store;
        }
    } else if (outcome == OpenOutcome::Unusable) {
        store->Close();
        store->values_.clear();
        Log::Error("can't use the key-value store " + shown + " (" + reason + ")" + inMemory +
                   "; check the folder's permissions or pass --data-dir with a writable folder");
        return store;
    }
    store->file_ = file;
    return store;
}

KeyValueStore::OpenOutcome KeyValueStore::TryOpen(const std::filesystem::path& file, std::string& reason) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        reason = "the path exists but is not a regular file";
        return OpenOutcome::Unusable;
    }
    if (std::filesystem::exists(status) && !HasSqliteHeader(file)) {
        // Decided before SQLite opens it: SQLite would treat a "-journal" beside it as hot and
        // delete it as invalid, and that file belongs with the damaged one.
        reason = "file is not a database";
        return OpenOutcome::Damaged;
    }
    const int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = SqliteMessage(db_, rc);
        return OpenOutcome::Unusable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    const OpenOutcome outcome = Validate(reason);
    if (outcome != OpenOutcome::Opened) return outcome;
    if (!PrepareStatements(reason)) return OpenOutcome::Unusable;
    return OpenOutcome::Opened;
}

KeyValueStore::OpenOutcome KeyValueStore::Validate(std::string& reason) {
    auto classify = [&](int rc) {
        reason = SqliteMessage(db_, rc);
        return IsDamageCode(rc) ? OpenOutcome::Damaged : OpenOutcome::Unusable;
    };
    // The first read also plays back a hot journal left by a process killed in a flush.
    int64_t objects = 0;
    if (int rc = QueryInt(db_, "SELECT count(*) FROM sqlite_schema", objects); rc != SQLITE_OK) return classify(rc);

    // SQLite opens some files read-only without an error: one whose header asks for a newer
    // writer (byte 18 above 2), one without write permission. Every save would then fail on every
    // start. In a writable folder such a store is set aside like a damaged one and a fresh one made;
    // in a read-only folder nothing can be saved at all, which is said plainly.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        const std::filesystem::path file = sqlite3_db_filename(db_, "main");
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        if (access(folder.c_str(), W_OK | X_OK) == 0) {
            reason = access(file.c_str(), W_OK) == 0 ? "it opens read-only: its header asks for a newer SQLite writer"
                                                     : "it opens read-only: the file is not writable";
            return OpenOutcome::Damaged;
        }
        reason = "it opens read-only and its folder " + folder.string() + " is not writable";
        return OpenOutcome::Unusable;
    }

    // The rollback journal keeps the store a single file at rest; synchronous FULL syncs the
    // journal and the file on every commit.
    {
        Statement journal(db_, "PRAGMA journal_mode = DELETE");
        if (journal.PrepareCode() != SQLITE_OK) return classify(journal.PrepareCode());
        if (int rc = journal.Step(); rc != SQLITE_ROW) return classify(rc);
    }
    if (int rc = Exec(db_, "PRAGMA synchronous = FULL"); rc != SQLITE_OK) return classify(rc);

    int64_t pageCount = 0;
    int64_t pageSize = 0;
    if (int rc = QueryInt(db_, "PRAGMA page_count", pageCount); rc != SQLITE_OK) return classify(rc);
    if (int rc = QueryInt(db_, "PRAGMA page_size", pageSize); rc != SQLITE_OK) return classify(rc);
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(sqlite3_db_filename(db_, "main"), ec);
    // SQLite reads missing pages at the end as empty, so a cut-off file can pass its own checks.
    if (!ec && static_cast<int64_t>(bytes) < pageCount * pageSize) {
        reason = "file is truncated: " + std::to_string(bytes) + " bytes of " + std::to_string(pageCount * pageSize);
        return OpenOutcome::Damaged;
    }
    {
        Statement check(db_, "PRAGMA quick_check");
        if (check.PrepareCode() != SQLITE_OK) return classify(check.PrepareCode());
        const int rc = check.Step();
        if (rc != SQLITE_ROW) return classify(rc);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
        if (!text || std::string_view(text) != "ok") {
            reason = "integrity check failed: " + std::string(text ? text : "no answer");
            if (const size_t newline = reason.find('\n'); newline != std::string::npos) reason.resize(newline);
            return OpenOutcome::Damaged;
        }
    }

    int64_t applicationId = 0;
    int64_t version = 0;
    if (int rc = QueryInt(db_, "PRAGMA application_id", applicationId); rc != SQLITE_OK) return classify(rc);
    if (int rc = QueryInt(db_, "PRAGMA user_version", version); rc != SQLITE_OK) return classify(rc);
    if (applicationId == 0 && objects == 0) {
        // A new (or never initialised) file.
        return CreateSchema(reason) ? OpenOutcome::Opened : OpenOutcome::Unusable;
    }
    if (applicationId != APPLICATION_ID) {
        reason = "it is a SQLite database of another program (application id " + std::to_string(applicationId) + ")";
        return OpenOutcome::Damaged;
    }
    if (version != FORMAT_VERSION) {
        reason = "unknown store format version " + std::to_string(version);
        return OpenOutcome::Damaged;
    }
    {
        Statement schema(db_, "SELECT type, name, sql FROM sqlite_schema");
        if (schema.PrepareCode() != SQLITE_OK) return classify(schema.PrepareCode());
        int rc = SQLITE_OK;
        while ((rc = schema.Step()) == SQLITE_ROW) {
            const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(schema.Get(), 2));
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(schema.Get(), 1));
            if (!sql || std::string_view(sql) != ENTRIES_TABLE) {
                reason = "its layout was changed (" + std::string(name ? name : "an unnamed object") +
                         " is not what this game creates), so saves could fail";
                return OpenOutcome::Damaged;
            }
        }
        if (rc != SQLITE_DONE) return classify(rc);
    }
    return LoadEntries(reason) ? OpenOutcome::Opened : OpenOutcome::Damaged;
}

bool KeyValueStore::CreateSchema(std::string& reason) {
    // One transaction: a process killed here leaves the file empty, and the next open starts over.
    const std::string sql = "BEGIN IMMEDIATE;"
                            "PRAGMA application_id = " + std::to_string(APPLICATION_ID) + ";"
                            "PRAGMA user_version = " + std::to_string(FORMAT_VERSION) + ";"
                            + std::string(ENTRIES_TABLE) + ";"
                            "COMMIT;";
    const int rc = Exec(db_, sql.c_str());
    if (rc != SQLITE_OK) {
        reason = SqliteMessage(db_, rc);
        Exec(db_, "ROLLBACK");
        return false;
    }
    return true;
}

bool KeyValueStore::LoadEntries(std::string& reason) {
    Statement select(db_, "SELECT key, kind, value FROM entries");
    if (select.PrepareCode() != SQLITE_OK) {
        reason = "not a key-value store: " + SqliteMessage(db_, select.PrepareCode());
        return false;
    }
    std::map<std::string, Value, std::less<>> loaded;
    int rc = SQLITE_OK;
    while ((rc = select.Step()) == SQLITE_ROW) {
        sqlite3_stmt* row = select.Get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            reason = "an entry has a key that is not text";
            return false;
        }
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(row, 0)));
        const int kind = sqlite3_column_int(row, 1);
        const int storage = sqlite3_column_type(row, 2);
        if (kind == KIND_STRING && storage == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            loaded.emplace(std::move(key), std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, 2))));
        } else if (kind == KIND_INT && storage == SQLITE_INTEGER) {
            loaded.emplace(std::move(key), static_cast<int32_t>(sqlite3_column_int64(row, 2)));
        } else if (kind == KIND_FLOAT && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            loaded.emplace(std::move(key), static_cast<float>(sqlite3_column_double(row, 2)));
        } else {
            reason = "entry \"" + key + "\" has kind " + std::to_string(kind) + " and a value that doesn't match it";
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        reason = SqliteMessage(db_, rc);
        return false;
    }
    values_ = std::move(loaded);
    return true;
}

bool KeyValueStore::PrepareStatements(std::string& reason) {
    const struct {
        sqlite3_stmt** target;
        const char* sql;
    } statements[] = {
        {&upsert_, "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&remove_, "DELETE FROM entries WHERE key = ?1"},
        {&removeAll_, "DELETE FROM entries"},
    };
    for (const auto& s : statements) {
        const int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.target, nullptr);
        if (rc != SQLITE_OK) {
            reason = SqliteMessage(db_, rc);
            return false;
        }
    }
    return true;
}

void KeyValueStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    MarkDirty(key);
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
    values_.insert_or_assign(std::string(key), Value(value));
    MarkDirty(key);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), Value(value));
    MarkDirty(key);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
    }
    return std::string(defaultValue);
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* value = std::get_if<int32_t>(&it->second)) return *value;
    }
    return defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* value = std::get_if<float>(&it->second)) return *value;
    }
    return defaultValue;
}

bool KeyValueStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    MarkDirty(key);
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

bool KeyValueStore::Reattach() {
    // SQLite refuses to write to a file that was unlinked while open (the player removed the
    // data folder while the game ran): start a new file and write the whole store into it.
    auto values = std::move(values_);
    Close();
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::string reason;
    const bool reopened = !ec && TryOpen(file_, reason) == OpenOutcome::Opened;
    if (!reopened) Close();
    values_ = std::move(values);
    clearAll_ = true;
    dirty_.clear();
    for (const auto& entry : values_) dirty_.insert(entry.first);
    return reopened;
}

bool KeyValueStore::Flush() {
    if (!IsPersistent()) {
        dirty_.clear();
        clearAll_ = false;
        return true;
    }
    if (!HasUnflushedChanges()) return true;
    std::error_code ec;
    if ((!db_ || !std::filesystem::exists(file_, ec)) && !ec && !Reattach()) {
        ReportFlushFailure("can't save the key-value store " + file_.string() +
                           " (the file is gone and can't be created again); the changes are kept in memory and "
                           "the next save retries them");
        return false;
    }

    auto fail = [&](int rc, const std::string& step) {
        const std::string message = SqliteMessage(db_, rc);
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        ReportFlushFailure("can't save the key-value store " + file_.string() + " (" + step + ": " + message +
                           "); the changes are kept in memory and the next save retries them");
        return false;
    };
    auto run = [&](sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };

    if (int rc = Exec(db_, "BEGIN IMMEDIATE"); rc != SQLITE_OK) return fail(rc, "begin");
    if (clearAll_) {
        if (int rc = run(removeAll_); rc != SQLITE_OK) return fail(rc, "erase all");
    }
    for (const std::string& key : dirty_) {
        const auto it = values_.find(key);
        int rc = SQLITE_OK;
        if (it == values_.end()) {
            sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            rc = run(remove_);
        } else {
            sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (const auto* text = std::get_if<std::string>(&it->second)) {
                sqlite3_bind_int(upsert_, 2, KIND_STRING);
                sqlite3_bind_text(upsert_, 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
            } else if (const auto* number = std::get_if<int32_t>(&it->second)) {
                sqlite3_bind_int(upsert_, 2, KIND_INT);
                sqlite3_bind_int(upsert_, 3, *number);
            } else {
                sqlite3_bind_int(upsert_, 2, KIND_FLOAT);
                sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<float>(it->second)));
            }
            rc = run(upsert_);
        }
        if (rc != SQLITE_OK) return fail(rc, "write \"" + key + "\"");
    }
    if (int rc = Exec(db_, "COMMIT"); rc != SQLITE_OK) return fail(rc, "commit");
    dirty_.clear();
    clearAll_ = false;
    lastFlushFailure_.clear();
    return true;
}

void KeyValueStore::ReportFlushFailure(const std::string& line) {
    if (line == lastFlushFailure_) {
        Log::Debug(line);
        return;
    }
    Log::Error(line);
    lastFlushFailure_ = line;
}

}  // namespace Engine
