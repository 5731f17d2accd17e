// A process killed (SIGKILL) at any moment, also in the middle of a flush, leaves a store that
// opens without an error and holds exactly the state of one completed flush.
//
// The writer is this test binary itself, started again with the disabled writer test selected
// and the store path in the environment: it flushes a new, self-checking state in a loop and
// tells the parent through a pipe after each completed flush. The parent kills it at random
// moments, reopens the store and checks that it holds the last acknowledged state or the one
// after it (flushed, but killed before it could tell), and never a mix of two.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "engine/storage/KeyValueStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Engine::KeyValueStore;
namespace fs = std::filesystem;

constexpr const char* WRITER_FILE_VARIABLE = "ROADGAME_STORE_WRITER_FILE";
constexpr const char* WRITER_PIPE_VARIABLE = "ROADGAME_STORE_WRITER_PIPE";
constexpr int KEYS_PER_STATE = 150;
constexpr int KILLS = 200;

// Every value of state n is derived from n, so a store mixing two states is detected.
std::string TextOf(int32_t n) { return std::string(static_cast<size_t>(40 + n % 97), static_cast<char>('a' + n % 26)); }
// 0 to 12000 bytes: the file grows and shrinks through overflow pages from one state to the next.
std::string BlobOf(int32_t n) { return std::string(static_cast<size_t>((n % 5) * 3000), static_cast<char>('A' + n % 26)); }

void WriteState(KeyValueStore& store, int32_t n) {
    store.SetInt("counter", n);
    for (int k = 0; k < KEYS_PER_STATE; ++k) store.SetInt("key" + std::to_string(k), n);
    store.SetString("text", TextOf(n));
    store.SetString("blob", BlobOf(n));
    store.SetFloat("half", static_cast<float>(n) * 0.5f);
    if (n % 3 == 0) store.DeleteKey("sometimes");
    else store.SetInt("sometimes", n);
}

// Empty when the store holds exactly state `n` (0 = the empty store), else what differs.
std::string CheckState(const KeyValueStore& store, int32_t n) {
    if (n == 0) return store.Count() == 0 ? "" : "expected an empty store, found " + std::to_string(store.Count()) + " keys";
    std::string problems;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) problems += what + "; ";
    };
    for (int k = 0; k < KEYS_PER_STATE; ++k) {
        const std::string key = "key" + std::to_string(k);
        expect(store.GetInt(key, -1) == n, key + " = " + std::to_string(store.GetInt(key, -1)));
    }
    expect(store.GetString("text") == TextOf(n), "text of another state");
    expect(store.GetString("blob") == BlobOf(n), "blob of another state");
    expect(store.GetFloat("half", -1.0f) == static_cast<float>(n) * 0.5f, "half of another state");
    expect(store.HasKey("sometimes") == (n % 3 != 0), "sometimes present in the wrong state");
    expect(store.Count() == static_cast<size_t>(KEYS_PER_STATE + 4 + (n % 3 != 0 ? 1 : 0)), "wrong key count");
    return problems;
}

// The writer process. Disabled, so a normal run skips it; the parent selects it explicitly.
TEST(KeyValueStoreCrashTest, DISABLED_WriterChild) {
    const char* file = std::getenv(WRITER_FILE_VARIABLE);
    const char* pipe = std::getenv(WRITER_PIPE_VARIABLE);
    if (!file || !pipe) GTEST_SKIP() << "runs only as the writer child of FlushSurvivesSigkillAtAnyMoment";
    const int fd = std::atoi(pipe);
    auto store = KeyValueStore::Open(file);
    int32_t n = store->GetInt("counter", 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {  // an orphaned writer ends by itself
        WriteState(*store, ++n);
        if (!store->Flush()) _exit(3);
        if (::write(fd, &n, sizeof n) != sizeof n) _exit(4);
    }
    _exit(5);
}

pid_t StartWriter(const fs::path& file, int pipeWrite) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // Child: a fresh process image of this test binary with only the writer test selected.
    ::setenv(WRITER_FILE_VARIABLE, file.c_str(), 1);
    ::setenv(WRITER_PIPE_VARIABLE, std::to_string(pipeWrite).c_str(), 1);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) ::dup2(devNull, STDOUT_FILENO);
    char arg0[] = "engine_tests";
    char filter[] = "--gtest_filter=KeyValueStoreCrashTest.DISABLED_WriterChild";
    char disabled[] = "--gtest_also_run_disabled_tests";
    char* argv[] = {arg0, filter, disabled, nullptr};
    ::execv("/proc/self/exe", argv);
    _exit(127);
}

// Reads every acknowledgement until the writer's end of the pipe is closed; the last one or `previous`.
int32_t DrainAcknowledgements(int pipeRead, int32_t previous, int& count) {
    int32_t value = 0;
    while (::read(pipeRead, &value, sizeof value) == sizeof value) {
        previous = value;
        ++count;
    }
    return previous;
}

// Waits up to `timeout` for the first acknowledgement; true when one came.
bool WaitForFirstFlush(int pipeRead, int32_t& value, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    ::fcntl(pipeRead, F_SETFL, ::fcntl(pipeRead, F_GETFL) | O_NONBLOCK);
    bool got = false;
    while (!got && std::chrono::steady_clock::now() < deadline) {
        if (::read(pipeRead, &value, sizeof value) == sizeof value) got = true;
        else std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::fcntl(pipeRead, F_SETFL, ::fcntl(pipeRead, F_GETFL) & ~O_NONBLOCK);
    return got;
}

TEST(KeyValueStoreCrashTest, FlushSurvivesSigkillAtAnyMoment) {
    TestSupport::TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    // Moments vary from run to run; the seed is printed so a failing pattern can be looked at again.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    RecordProperty("delay_seed", std::to_string(seed));

    int32_t state = 0;  // the state the store was found in after the previous kill
    int roundsWithProgress = 0;
    int hotJournals = 0;
    for (int round = 0; round < KILLS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", delay seed " + std::to_string(seed));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = StartWriter(file, fds[1]);
        ASSERT_GT(pid, 0);
        ::close(fds[1]);

        int32_t acknowledged = state;
        int acknowledgements = 0;
        if (round % 4 == 0) {
            // Anywhere from start-up (opening, creating the file) into the first flushes.
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 15000)(random)));
        } else {
            // Into the flush loop: after the first flush, at a random point of the following ones.
            if (WaitForFirstFlush(fds[0], acknowledged, std::chrono::seconds(10))) ++acknowledgements;
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 8000)(random)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself (exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
        acknowledged = DrainAcknowledgements(fds[0], acknowledged, acknowledgements);
        ::close(fds[0]);
        if (acknowledgements > 0) ++roundsWithProgress;
        if (fs::exists(file.string() + "-journal")) ++hotJournals;

        TestSupport::LogCapture log;
        auto store = KeyValueStore::Open(file);
        ASSERT_TRUE(log.Errors().empty()) << log.Errors().front();
        ASSERT_TRUE(store->IsPersistent());
        ASSERT_TRUE(store->MovedAsidePath().empty());
        const int32_t found = store->GetInt("counter", 0);
        ASSERT_TRUE(found == acknowledged || found == acknowledged + 1)
            << "store holds state " << found << ", last acknowledged flush was " << acknowledged;
        ASSERT_EQ(CheckState(*store, found), "") << "state " << found << " is mixed";
        state = found;
    }
    // The kills must have met a working writer, not only its start-up.
    EXPECT_GE(roundsWithProgress, KILLS / 2);
    // A journal beside the file after a kill proves the kill landed inside a flush.
    EXPECT_GT(hotJournals, 0);
    RecordProperty("rounds_with_flushes", roundsWithProgress);
    RecordProperty("kills_inside_a_flush", hotJournals);
    std::printf("[ info     ] %d kills, %d after completed flushes, %d inside a flush (journal left), final state %d\n",
                KILLS, roundsWithProgress, hotJournals, state);
}

}  // namespace
