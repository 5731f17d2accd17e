// The key-value store: typed values, any text as a key, flush semantics, damaged and unusable
// files, and the PlayerPrefs front door.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include <unistd.h>

#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Engine::KeyValueStore;
namespace fs = std::filesystem;

// Reads in binary so that no byte is changed on the way, which the checks on moved files depend
// on. A file that can't be opened gives an empty string rather than an error, so a caller that
// needs real content has to check for that itself.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Truncating means the file holds exactly `bytes` afterwards, even if a store was at that path
// before. The stream closes when the function returns, so the content is written out before a test
// opens the store. The folder must already exist, as an ofstream doesn't create it.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Files in `folder` whose name starts with `prefix`.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // With a start position of 0, rfind can only match at the front of the name, so this is a
        // "starts with" test that doesn't search the rest.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    // A directory iterator gives entries in no fixed order. Sorting lets the tests index the
    // result and compare it with a whole vector.
    std::sort(found.begin(), found.end());
    return found;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<KeyValueStore> Open() { return KeyValueStore::Open(file); }

    // The order of these members matters: `file` is built from `dir`, so `dir` has to be declared
    // first. The log capture is in place before a test body runs, so it sees the lines of the
    // first Open() as well.
    TestSupport::TempDir dir;
    fs::path file = dir / "prefs.sqlite";
    TestSupport::LogCapture log;
};

// The first store is destroyed at the end of the inner scope, so what the second one returns can
// only have come from the file. The numbers are the ends of their ranges, where a narrower type or
// a rounded text form would show.
TEST_F(KeyValueStoreTest, ValuesOfEachTypeSurviveFlushAndReopen) {
    {
        auto store = Open();
        ASSERT_TRUE(store->IsPersistent());
        store->SetString("name", "Player");
        // The lowest int is written as a subtraction because 2147483648 doesn't fit in an int, so
        // a plain -2147483648 would be the negation of a wider type.
        store->SetInt("coins", -2147483647 - 1);
        store->SetInt("level", 2147483647);
        store->SetFloat("volume", 0.1f);
        // The smallest positive float. It is exact as a double, but would turn into 0 if it were
        // written as text with too few digits.
        store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store->SetString("empty", "");
        EXPECT_TRUE(store->Flush());
    }
    auto store = Open();
    EXPECT_EQ(store->GetString("name"), "Player");
    EXPECT_EQ(store->GetInt("coins"), -2147483647 - 1);
    EXPECT_EQ(store->GetInt("level"), 2147483647);
    EXPECT_EQ(store->GetFloat("volume"), 0.1f);  // bit-exact: a float survives the trip through a double
    EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->Count(), 6u);
    EXPECT_TRUE(log.Errors().empty());
}

// Each key is read through all three getters, with defaults that differ from the stored value. For
// "i" that means "dflt" from GetString, 12 from GetInt and -7.5 from GetFloat: the store doesn't
// convert between int and float, nor parse the text "12" as a number.
TEST_F(KeyValueStoreTest, WrongTypeOrAbsentKeyGivesTheCallersDefault) {
    auto store = Open();
    store->SetString("s", "12");
    store->SetInt("i", 12);
    store->SetFloat("f", 12.0f);
    struct Case {
        const char* key;
        bool expectString, expectInt, expectFloat;
    };
    const Case cases[] = {
        {"s", true, false, false},
        {"i", false, true, false},
        {"f", false, false, true},
        {"absent", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetString(c.key, "dflt"), c.expectString ? "12" : "dflt");
        EXPECT_EQ(store->GetInt(c.key, -7), c.expectInt ? 12 : -7);
        EXPECT_EQ(store->GetFloat(c.key, -7.5f), c.expectFloat ? 12.0f : -7.5f);
    }
    // A new value of another type replaces the old one.
    store->SetFloat("s", 3.5f);
    // A key holds one value of one type. The float took the place of the string "12", so the
    // string getter now treats the key as a mismatch and falls back to its default.
    EXPECT_EQ(store->GetString("s", "dflt"), "dflt");
    EXPECT_EQ(store->GetFloat("s"), 3.5f);
}

TEST_F(KeyValueStoreTest, AnyTextIsAKey) {
    // The two keys with a nul inside are built with an explicit length (3 + 1 + 6 = 10 and 3 + 1 +
    // 5 = 9). Built from a plain literal, both would stop at the nul and become the same key. The
    // others hold quotes, SQL, parameter markers and wildcards, which would cause trouble if a key
    // were pasted into a statement instead of being bound.
    const std::string keys[] = {
        "",
        "it's",
        "\"quoted\"",
        "Robert'); DROP TABLE entries;--",
        "?1 ?2 :name @x $y",
        "%_ like wildcards",
        std::string("nul\0inside", 10),
        std::string("nul\0other", 9),
        "Ünïcödé 🚗",
        std::string(5000, 'k'),
    };
    {
        auto store = Open();
        // The value is the key's own index, so two keys that fell together would be noticed. If
        // both nul keys were cut short, index 7 would overwrite index 6, and reading keys[6] would
        // give 7. The count would be one too low as well.
        for (size_t i = 0; i < std::size(keys); ++i) store->SetInt(keys[i], static_cast<int>(i));
        ASSERT_TRUE(store->Flush());
    }
    auto store = Open();
    EXPECT_EQ(store->Count(), std::size(keys));
    for (size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i));
    }
    // This would be true if a key were cut at its nul on the way in or out.
    EXPECT_FALSE(store->HasKey("nul"));
    EXPECT_TRUE(log.Errors().empty());
}

// Destroying a store must not flush it. That differs from PlayerPrefs::Close(), which does save
// pending changes.
TEST_F(KeyValueStoreTest, ChangesReachTheFileOnlyOnFlush) {
    {
        auto store = Open();
        store->SetInt("saved", 1);
        ASSERT_TRUE(store->Flush());
        // The file still holds 1 while memory holds 2. After the reopen, 1 shows that the second
        // write was dropped together with the store.
        store->SetInt("saved", 2);
        store->SetInt("unsaved", 3);
        EXPECT_TRUE(store->HasUnflushedChanges());
        EXPECT_EQ(store->GetInt("saved"), 2);  // reads see the writes at once
    }  // gone without a flush, as after a crash
    auto store = Open();
    EXPECT_EQ(store->GetInt("saved"), 1);
    EXPECT_FALSE(store->HasKey("unsaved"));
    EXPECT_FALSE(store->HasUnflushedChanges());
}

// Three stores in turn use the same file, so each set of deletions is checked by a store that has
// only the file to go by.
TEST_F(KeyValueStoreTest, DeletesAndEraseAllAreFlushedToo) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Flush());
        store->DeleteKey("a");
        // Deleting a key that was never set must not make the following flush fail.
        store->DeleteKey("never-there");
        ASSERT_TRUE(store->Flush());
    }
    {
        auto store = Open();
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_EQ(store->GetInt("b"), 2);
        // The erase and the new value for "c" go out in the same flush. The file has to end up
        // with c = 30 alone: erasing after writing would lose "c", and not erasing would leave "b"
        // behind.
        store->DeleteAll();
        store->SetInt("c", 30);  // set after the erase: kept
        EXPECT_EQ(store->Count(), 1u);
        ASSERT_TRUE(store->Flush());
    }
    auto store = Open();
    EXPECT_EQ(store->Count(), 1u);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetInt("c"), 30);
}

TEST_F(KeyValueStoreTest, FileIsMarkedAsOursAndKeepsNoJournalAtRest) {
    {
        auto store = Open();
        store->SetString("k", "v");
        ASSERT_TRUE(store->Flush());
    }
    sqlite3* db = nullptr;
    // The file is opened with SQLite directly, not through the store, so the mark is checked as
    // any other program would see it. Read-only keeps the check from changing the file.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The application id is an integer that SQLite keeps in the file header for programs to mark
    // their own databases. The damage cases below rely on it to tell a foreign database from a
    // store of ours.
    EXPECT_EQ(sqlite3_column_int(statement, 0), KeyValueStore::APPLICATION_ID);
    // The statement has to go first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // The prefix also matches names such as prefs.sqlite-journal, prefs.sqlite-wal and the
    // moved-aside copies, so a list with only the store itself shows that none of them was left.
    EXPECT_EQ(FilesStartingWith(dir.Path(), "prefs.sqlite"), std::vector<fs::path>{file});
}

// Bytes that are not a store of ours, each made from a real store where that matters.
struct DamageCase {
    const char* name;
    // Returns the bytes to put at the store's path. A case may edit the bytes of the valid store
    // it is given, or build a database at `scratch` and read it back. It is a plain function
    // pointer, so the lambdas in the table can't capture anything.
    std::string (*make)(const std::string& validStore, const fs::path& scratch);
    const char* reasonFragment;
};

std::string ValidStoreBytes(const fs::path& scratch) {
    auto store = KeyValueStore::Open(scratch);
    // The values alone take 300 * 100 = 30000 bytes, more than seven blocks of 4096, so the
    // truncation cases have something real to cut off. The letter follows the index: key27 holds a
    // hundred times 'b', as 27 % 26 is 1.
    for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
    store->Flush();
    // The store is destroyed before its file is read, so no store object is still using the file
    // at that moment.
    store.reset();
    return ReadBytes(scratch);
}

// A healthy SQLite database that doesn't carry our application id. It must be refused for whose it
// is, not for being broken. A leftover scratch file is removed first, so that the database starts
// out new.
std::string OtherProgramsDatabase(const fs::path& scratch) {
    fs::remove(scratch);
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE bookmarks (url TEXT); INSERT INTO bookmarks VALUES ('x')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadBytes(scratch);
}

// Carries the right application id, so it gets past the ownership check and has to be refused for
// its layout version instead. The expected reason names that version, 99.
std::string OurIdOtherLayout(const fs::path& scratch) {
    fs::remove(scratch);
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    const std::string sql = "PRAGMA application_id = " + std::to_string(KeyValueStore::APPLICATION_ID) +
                            "; PRAGMA user_version = 99; CREATE TABLE entries (key TEXT)";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadBytes(scratch);
}

// A store of ours with an object added that would refuse every save.
std::string WithRefusingTrigger(const std::string& valid, const fs::path& scratch) {
    // Starts from a valid store, so the id, the version and the entries table are all as they
    // should be. The added trigger aborts each insert into entries, while reads go on working.
    // Only a look at the schema when opening can find this before the first save.
    WriteBytes(scratch, valid);
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    sqlite3_exec(db, "CREATE TRIGGER refuse BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'no'); END",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadBytes(scratch);
}

const DamageCase DAMAGE_CASES[] = {
    {"garbage", [](const std::string&, const fs::path&) {
         // The fixed seed gives the same 8192 bytes on every run, so a failure here can be
         // repeated.
         std::mt19937 bytes(7);
         std::string data(8192, '\0');
         for (char& c : data) c = static_cast<char>(bytes());
         return data;
     }, "not a database"},
    {"text file", [](const std::string&, const fs::path&) { return std::string("hello, I am a text file\n"); },
     "not a database"},
    {"header only", [](const std::string& valid, const fs::path&) { return valid.substr(0, 100); }, ""},
    {"truncated to one page", [](const std::string& valid, const fs::path&) { return valid.substr(0, 4096); }, ""},
    {"missing its last page", [](const std::string& valid, const fs::path&) {
         // Takes off a whole 4096-byte block, so the length alone need not look odd. The next case
         // cuts a single byte instead, which leaves the last page incomplete.
         return valid.substr(0, valid.size() - 4096);
     }, ""},
    {"last page cut short", [](const std::string& valid, const fs::path&) {
         return valid.substr(0, valid.size() - 1);
     }, "truncated"},
    {"another program's database", [](const std::string&, const fs::path& scratch) {
         return OtherProgramsDatabase(scratch);
     }, "another program"},
    {"unknown layout version", [](const std::string&, const fs::path& scratch) { return OurIdOtherLayout(scratch); },
     "version 99"},
    // SQLite opens a file whose write version (header byte 18) is above 2 read-only, without an
    // error; every save would fail on every start.
    {"header asks for a newer writer", [](const std::string& valid, const fs::path&) {
         std::string bytes = valid;
         bytes[18] = 3;
         return bytes;
     }, "read-only"},
    // A schema format above 4 (header bytes 44..47): SQLite says "unsupported file format", a
    // plain error code rather than a corruption code.
    {"schema format from the future", [](const std::string& valid, const fs::path&) {
         std::string bytes = valid;
         // The field is stored with its highest byte first, so byte 47 is the lowest one and
         // writing 5 there makes the format 5.
         bytes[47] = 5;
         return bytes;
     }, "unsupported file format"},
    // Opens and reads fine, but every save would fail.
    {"a trigger that refuses saves", WithRefusingTrigger, "layout was changed (refuse"},
};

TEST_F(KeyValueStoreTest, DamagedFileIsMovedAsideIntactAndReplacedByAnEmptyStore) {
    // Made once, since the cases work on copies of these bytes. It lives in the fixture's folder,
    // outside the folders that are searched below.
    const std::string valid = ValidStoreBytes(dir / "scratch.sqlite");
    for (const DamageCase& c : DAMAGE_CASES) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the files moved aside by earlier cases out of the count of
        // one below.
        TestSupport::TempDir caseDir;
        const fs::path target = caseDir / "prefs.sqlite";
        // The scratch name doesn't start with "prefs.sqlite", so a database left there by a case
        // isn't taken for a moved-aside file.
        const std::string bad = c.make(valid, caseDir / "scratch.sqlite");
        ASSERT_FALSE(bad.empty());
        WriteBytes(target, bad);
        // Drops whatever was logged so far, so the single error expected below has to come from
        // the next Open().
        log.lines.clear();

        auto store = KeyValueStore::Open(target);

        const auto errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u);
        // One line has to tell the player everything: which file, that it is damaged, why, and
        // further down where it was moved to.
        EXPECT_NE(errors[0].find(target.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("damaged"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reasonFragment), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find('\n'), std::string::npos) << "one line: " << errors[0];

        const auto aside = FilesStartingWith(caseDir.Path(), "prefs.sqlite.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(store->MovedAsidePath(), aside[0]);
        EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
        EXPECT_EQ(ReadBytes(aside[0]), bad) << "the damaged bytes are kept as they were";
        // "<file>.damaged-YYYYMMDDTHHMMSSZ"
        const std::string stamp = aside[0].filename().string().substr(std::string("prefs.sqlite.damaged-").size());
        // Eight digits of date, the 'T', six digits of time and the 'Z' make 16 characters, which
        // puts the 'T' at index 8.
        EXPECT_EQ(stamp.size(), 16u);
        EXPECT_EQ(stamp[8], 'T');
        EXPECT_EQ(stamp.back(), 'Z');

        // The game goes on with a working, empty, persistent store.
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->Count(), 0u);
        store->SetInt("after", 5);
        EXPECT_TRUE(store->Flush());
        // Destroyed before the reopen, so that the 5 has to come from the replacement file. That
        // second Open() must also find nothing to complain about, or the damage would be reported
        // again at every start.
        store.reset();
        log.lines.clear();
        EXPECT_EQ(KeyValueStore::Open(target)->GetInt("after"), 5);
        EXPECT_TRUE(log.Errors().empty());
    }
}

TEST_F(KeyValueStoreTest, ASecondDamagedFileNeverOverwritesTheFirst) {
    WriteBytes(file, "first bad file, definitely not SQLite");
    // The returned store is dropped at once, so no store is using the path when the second bad
    // file is written over it.
    Open();
    WriteBytes(file, "second bad file, written within the same second");
    Open();
    const auto aside = FilesStartingWith(dir.Path(), "prefs.sqlite.damaged-");
    // Both moves will usually fall within the same second and so get the same time stamp. The
    // second name must then be made different in some way.
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(aside[0]), ReadBytes(aside[1])};
    // Sorted because the order of the two names isn't what is being tested. What counts is that
    // both contents are still there.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0], "first bad file, definitely not SQLite");
    EXPECT_EQ(contents[1], "second bad file, written within the same second");
}

TEST_F(KeyValueStoreTest, AJournalLeftBesideADamagedFileMovesWithIt) {
    WriteBytes(file, "not a database at all, but with a journal next to it");
    // SQLite finds a rollback journal by its name, the database's name plus "-journal". Left
    // behind, it could be applied to the new store that takes over the old name, so it has to move
    // under the matching new name.
    WriteBytes(file.string() + "-journal", "journal bytes");
    auto store = Open();
    ASSERT_FALSE(store->MovedAsidePath().empty());
    EXPECT_FALSE(fs::exists(file.string() + "-journal"));
    EXPECT_EQ(ReadBytes(store->MovedAsidePath().string() + "-journal"), "journal bytes");
    EXPECT_TRUE(store->IsPersistent());
}

TEST_F(KeyValueStoreTest, AnEmptyFileIsANewStoreNotADamagedOne) {
    WriteBytes(file, "");
    auto store = Open();
    EXPECT_TRUE(store->IsPersistent());
    // This start has to look like a first run: nothing moved aside and no error line.
    EXPECT_TRUE(store->MovedAsidePath().empty());
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(KeyValueStoreTest, UnusableLocationGivesAnInMemoryStoreAndAClearMessage) {
    WriteBytes(dir / "a-file", "x");
    struct Case {
        const char* name;
        fs::path file;
        const char* fragment;
    };
    // Makes a folder at the very path where the store file should be, so the second case fails
    // although its parent folder is fine.
    fs::create_directories(dir / "folder-in-the-way" / "prefs.sqlite");
    const Case cases[] = {
        {"folder can't be created (a file is in the way)", dir / "a-file" / "roadgame" / "prefs.sqlite",
         "can't create the data folder"},
        {"store path is a folder", dir / "folder-in-the-way" / "prefs.sqlite", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        // Open() gives back a working store even when the location can't be used, so callers need
        // no separate error path. IsPersistent() tells them whether anything will be kept.
        auto store = KeyValueStore::Open(c.file);
        EXPECT_FALSE(store->IsPersistent());
        const auto errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("in memory"), std::string::npos) << errors[0];
        // It still works as a store for this run.
        store->SetString("k", "v");
        // Flushing an in-memory store counts as success although nothing is written to disk, so
        // the result of Flush() doesn't tell whether the data will outlive the run.
        EXPECT_TRUE(store->Flush());
        EXPECT_EQ(store->GetString("k"), "v");
    }
    // The file in the way must be left as a file, not deleted to make room for the folder.
    EXPECT_TRUE(fs::is_regular_file(dir / "a-file"));
}

TEST_F(KeyValueStoreTest, AFailedFlushIsReportedAndKeepsTheChangesForTheNextOne) {
    const fs::path folder = dir / "vanishing";
    auto store = KeyValueStore::OpenInDirectory(folder);
    ASSERT_TRUE(store->IsPersistent());
    store->SetInt("flushed", 1);
    ASSERT_TRUE(store->Flush());
    // From here on "flushed" is in the file and "pending" only in memory. Both are needed later to
    // tell a full rewrite from one that writes only the changes.
    store->SetInt("pending", 2);
    // The data folder is removed while the game runs, and a file takes its place.
    fs::remove_all(folder);
    // A file at the folder's path blocks the folder for every user. Taking away permissions
    // wouldn't, since the superuser gets past them.
    WriteBytes(folder, "in the way");
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->Flush()) << "still failing";
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u) << "the same failure twice (a save at quit, then at close) is one line";
    EXPECT_NE(errors[0].find((folder / KeyValueStore::FILE_NAME).string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("kept in memory"), std::string::npos) << errors[0];
    EXPECT_TRUE(store->HasUnflushedChanges());
    EXPECT_EQ(store->GetInt("pending"), 2);

    // Once the way is clear the next flush creates the folder and file again with the whole store.
    fs::remove(folder);
    EXPECT_TRUE(store->Flush());
    EXPECT_FALSE(store->HasUnflushedChanges());
    store.reset();
    auto reopened = KeyValueStore::OpenInDirectory(folder);
    // This value had been saved before the folder vanished, so it wasn't a pending change. It is
    // here only if the flush wrote the whole store again.
    EXPECT_EQ(reopened->GetInt("flushed"), 1);
    EXPECT_EQ(reopened->GetInt("pending"), 2);
    EXPECT_EQ(log.Errors().size(), 1u);
}

// PlayerPrefs keeps its store in static state shared by the whole process, so the order Configure,
// use, Close matters here, and the test has to leave that state tidy for the tests after it.
TEST(PlayerPrefsTest, StaticFrontDoorUsesTheConfiguredFolderAndSavesOnClose) {
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    Engine::PlayerPrefs::Configure(dir / "data");
    EXPECT_FALSE(fs::exists(dir / "data")) << "the store is created on first use";
    Engine::PlayerPrefs::SetString("PlayerInfo", "{\"coinsCount\":5}");
    Engine::PlayerPrefs::SetInt("admin", 3);
    EXPECT_TRUE(Engine::PlayerPrefs::Save());
    // Set after Save(), so only the flush in Close() can bring it to the file.
    Engine::PlayerPrefs::SetFloat("late", 1.5f);
    Engine::PlayerPrefs::Close();  // the quit path flushes pending changes

    Engine::PlayerPrefs::Configure(dir / "data");
    EXPECT_EQ(Engine::PlayerPrefs::GetString("PlayerInfo"), "{\"coinsCount\":5}");
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("admin"), 3);
    EXPECT_EQ(Engine::PlayerPrefs::GetFloat("late"), 1.5f);
    EXPECT_TRUE(fs::is_regular_file(dir / "data" / KeyValueStore::FILE_NAME));
    Engine::PlayerPrefs::DeleteAll();
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("admin"));

    // Takes the front door off the temporary folder before that folder goes away. Store() still
    // returns a store that can be used, but one that isn't persistent.
    Engine::PlayerPrefs::Use(nullptr);
    EXPECT_FALSE(Engine::PlayerPrefs::Store().IsPersistent());
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace

namespace {

TEST(DataDirectoryTest, AnUnusableDataFolderIsOneLineSayingWhy) {
    TestSupport::TempDir dir;
    WriteBytes(dir / "a-file", "x");
    struct Case {
        const char* name;
        fs::path folder;
        // A std::string and not a const char*, because one fragment is put together from the
        // temporary folder's path. A pointer into that temporary would dangle.
        std::string fragment;
    };
    const Case cases[] = {
        {"the data path is a file", dir / "a-file", "it is a file, not a folder"},
        {"a file stands in the way", dir / "a-file" / "deeper" / "roadgame", "the file " + (dir / "a-file").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count of one error isn't affected by the case
        // before.
        TestSupport::LogCapture log;
        EXPECT_FALSE(Engine::PrepareDataDirectory(c.folder));
        const auto errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.folder.string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find("permission"), std::string::npos) << "a file is not a permissions problem";
    }
    TestSupport::LogCapture log;
    // Two levels are missing here, so the parent has to be created as well.
    EXPECT_TRUE(Engine::PrepareDataDirectory(dir / "new" / "roadgame"));
    EXPECT_TRUE(fs::is_directory(dir / "new" / "roadgame"));
    EXPECT_TRUE(log.Errors().empty());

    // The superuser may write anywhere, so a read-only folder only shows for other users.
    if (geteuid() != 0) {
        fs::create_directories(dir / "read-only");
        // Read and execute let the owner list and enter the folder, but without write nothing can
        // be created in it. The folder exists, so checking for that alone would wrongly accept it.
        fs::permissions(dir / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(Engine::PrepareDataDirectory(dir / "read-only"));
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find("it is not writable"), std::string::npos) << log.Errors()[0];
        // Gives write permission back, since entries can't be deleted from a folder without it.
        fs::permissions(dir / "read-only", fs::perms::owner_all);
    }
}

}  // namespace
