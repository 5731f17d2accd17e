// roadgame balance end to end: wrong arguments, a real small report on level 1, and workers that
// crash or hang while the report still completes.

#include <gtest/gtest.h>

#include <cairo.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "balance/BalanceReport.h"
#include "balance/RunResult.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "trace/TraceFile.h"

namespace {

// Splits at every comma and knows no quoting, which is enough as long as no cell holds a comma
// itself. A file that cannot be opened gives no rows, so callers check the row count before they
// index.
std::vector<std::vector<std::string>> ReadCsv(const std::filesystem::path& file) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream items(line);
        std::string cell;
        while (std::getline(items, cell, ',')) cells.push_back(cell);
        // getline yields nothing after a final comma: "5,crashed," would give two cells, not
        // three. The empty last cell is added by hand so that a row ending in an empty column
        // stays as long as the header.
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

// The columns of a row by header name.
std::map<std::string, std::string> Named(const std::vector<std::string>& header, const std::vector<std::string>& row) {
    std::map<std::string, std::string> named;
    // Stops at the shorter of the two, so a short row simply lacks its last columns. Reading such
    // a column later with [] gives an empty string, not an error.
    for (size_t i = 0; i < header.size() && i < row.size(); ++i) named[header[i]] = row[i];
    return named;
}

// Decodes a PNG; its size, and how many distinct colours a coarse sample of it holds.
struct Decoded {
    int width = 0;
    int height = 0;
    size_t colours = 0;
};

// A file that is missing or no PNG leaves all three figures at 0, so the callers' checks on the
// size fail without a separate error path.
Decoded DecodePng(const std::filesystem::path& file) {
    Decoded decoded;
    // Cairo hands back a surface in an error state rather than a null pointer, so the status has
    // to be asked before the pixels are read, and the surface is destroyed on both paths.
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        decoded.width = cairo_image_surface_get_width(image);
        decoded.height = cairo_image_surface_get_height(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        // Rows may be padded, so the start of row y is y * stride bytes in, not y * width * 4.
        const int stride = cairo_image_surface_get_stride(image);
        std::map<uint32_t, int> seen;
        // Every seventh pixel both ways is plenty to tell a chart from a blank image: 1080 x 1920
        // gives 155 x 275 = 42625 samples instead of about two million.
        for (int y = 0; y < decoded.height; y += 7) {
            for (int x = 0; x < decoded.width; x += 7) {
                // Reads the four bytes of a pixel as one number. The channel order does not
                // matter, because the values are only compared for equality through the map's
                // keys.
                seen[*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4)]++;
            }
        }
        decoded.colours = seen.size();
    }
    cairo_surface_destroy(image);
    return decoded;
}

TEST(BalanceCommandLine, WrongArgumentsExitWithTwoAndSayWhatIsWrong) {
    TestSupport::TempDir folder;
    const std::string out = (folder / "out").string();
    // A plain file where the report's parent folder should be: nothing can be created under it,
    // even by a user that permission bits do not stop.
    std::ofstream(folder / "file") << "x";
    const std::string blocked = (folder / "file" / "report").string();
    struct Case {
        std::string arguments;
        // A fragment of the expected message, long enough to tell the reasons apart: --levels
        // alone fails in four different ways.
        std::string message;
    };
    const std::vector<Case> cases{
        {"--levels 1-9 --runs 2 --jobs 1 --out '" + out + "'", "there is no level 9"},
        {"--levels 0 --runs 2 --jobs 1 --out '" + out + "'", "levels count from 1"},
        {"--levels 2-1 --runs 2 --jobs 1 --out '" + out + "'", "after the last"},
        {"--levels one --runs 2 --jobs 1 --out '" + out + "'", "not a level range"},
        {"--levels 1 --runs 0 --jobs 1 --out '" + out + "'", "--runs: 0 is out of range"},
        {"--levels 1 --runs -3 --jobs 1 --out '" + out + "'", "--runs"},
        {"--levels 1 --runs 2 --jobs 0 --out '" + out + "'", "--jobs: 0 is out of range"},
        {"--levels 1 --runs 2 --jobs -4 --out '" + out + "'", "--jobs"},
        {"--levels 1 --runs 2 --jobs 1 --out '" + blocked + "'", "--out: cannot create"},
        {"--levels 1 --runs 2 --jobs 1 --out '" + out + "' --skills 0,2", "--skills"},
        {"--levels 1 --runs 2 --jobs 1", "--out"},
        {"--levels 1 --runs many --jobs 1 --out '" + out + "'", "--runs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto result = TestSupport::RunGame("balance " + c.arguments);
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        // The arguments have to be refused before any report is written, also where --out itself
        // is fine.
        EXPECT_FALSE(std::filesystem::exists(folder / "out" / "runs.csv"));
    }
}

TEST(BalanceRun, TwoRunsOnTwoWorkersWriteATableAndAChart) {
    TestSupport::TempDir folder;
    const auto out = folder / "report";
    const auto result = TestSupport::RunGame("balance --levels 1 --runs 2 --jobs 2 --skills 1 --seed 5 --out '" +
                                             out.string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("2/2 runs"), std::string::npos) << "progress lines: " << result.output;

    const auto rows = ReadCsv(out / "runs.csv");
    // One level, one skill and two runs make two rows, plus the header. The check is an ASSERT
    // because rows[0] is read right after it.
    ASSERT_EQ(rows.size(), 3u) << "a header and one row per run";
    std::string header;
    // Joins the cells again with commas, so the file's header can be compared as a whole with the
    // one the report code declares, order of columns included.
    for (const std::string& cell : rows[0]) header += (header.empty() ? "" : ",") + cell;
    EXPECT_EQ(header, Balance::CsvHeader());
    EXPECT_EQ(rows[0].size(), 12u);
    std::vector<std::string> seeds;
    for (size_t i = 1; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        ASSERT_EQ(rows[i].size(), rows[0].size());
        auto row = Named(rows[0], rows[i]);
        EXPECT_EQ(row["status"], "ok");
        EXPECT_EQ(row["level"], "1");
        EXPECT_EQ(row["skill"], "1");
        seeds.push_back(row["seed"]);
        // A won run flew off the springboard; a lost one did not fly.
        const double flight = std::stod(row["flight_m"]);
        // Compares two truth values, so it fails both for a win without a flight and for a flight
        // without a win.
        EXPECT_EQ(row["won"] == "1", flight > 0.0) << "won " << row["won"] << " flight " << flight;
        EXPECT_GE(std::stoi(row["car_level"]), 1);
        EXPECT_GT(std::stoi(row["coins"]), 0);
        // Level 1 takes the better part of a minute of game time from the start to the result.
        EXPECT_GT(std::stod(row["run_time_s"]), 20.0);
        EXPECT_LT(std::stod(row["run_time_s"]), 300.0);
    }
    // Seeds count up from --seed, one per run. The rows must come in that order although two
    // workers run at once and may finish in either order.
    EXPECT_EQ(seeds, (std::vector<std::string>{"5", "6"}));

    const Decoded png = DecodePng(out / "report.png");
    EXPECT_EQ(png.width, 1080);
    EXPECT_EQ(png.height, 1920);
    EXPECT_GT(png.colours, 50u) << "a chart, not a blank image";
    EXPECT_FALSE(std::filesystem::exists(out / "logs")) << "logs are kept for failed runs only";
}

TEST(BalanceRun, AWeakBotLosesMoreCrashesMoreAndMergesLessThanAStrongOne) {
    TestSupport::TempDir folder;
    const auto out = folder / "report";
    const auto result = TestSupport::RunGame("balance --levels 1 --runs 6 --jobs 6 --skills 0,1 --out '" + out.string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto rows = ReadCsv(out / "runs.csv");
    // Two skills with six runs each make twelve rows, plus the header.
    ASSERT_EQ(rows.size(), 13u);
    std::map<std::string, int> won;
    std::map<std::string, int> crashes;
    std::map<std::string, int> merges;
    for (size_t i = 1; i < rows.size(); ++i) {
        auto row = Named(rows[0], rows[i]);
        // Has to stop the test here: a failed run leaves its figures empty, and std::stoi throws
        // on an empty string.
        ASSERT_EQ(row["status"], "ok");
        // The won column holds 1 or 0, so the sum is the number of wins. The keys are the skills
        // as the file spells them, "0" and "1".
        won[row["skill"]] += std::stoi(row["won"]);
        crashes[row["skill"]] += std::stoi(row["crashes"]);
        merges[row["skill"]] += std::stoi(row["merges"]);
    }
    // The bounds leave room for chance: the strong bot may lose two of its six runs and the weak
    // one may win two.
    EXPECT_GE(won["1"], 4) << "the best bot wins most of its runs";
    EXPECT_LE(won["0"], 2) << "the weakest bot loses most of its runs";
    // Strictly more than double, so it also fails when neither bot crashes at all: 0 is not
    // greater than 2 * 0.
    EXPECT_GT(crashes["0"], 2 * crashes["1"]);
    EXPECT_GT(merges["1"], merges["0"]);
}

// roadgame balance with ROADGAME_BALANCE_FAULT set, in `folder`; the report goes to folder/report.
TestSupport::ProcessResult BalanceWithFault(const TestSupport::TempDir& folder, const std::string& fault,
                                            const std::string& arguments) {
    // The assignments before the binary put both variables into the environment of this one
    // command. The data folder lies inside the temporary folder, so the run leaves the user's own
    // data alone. Seeds start at 1, which is why the faults in the tests name seeds 1 and 2.
    return TestSupport::RunCommand("ROADGAME_BALANCE_FAULT=" + fault + " XDG_DATA_HOME='" + (folder / "home").string() +
                                   "' '" + ROADGAME_TEST_BINARY + "' balance --levels 1 --skills 1 --seed 1 " + arguments +
                                   " --out '" + (folder / "report").string() + "'");
}

// The seed alone can serve as the key because BalanceWithFault plays one level at one skill. With
// more of either, seeds could repeat and a later row would replace an earlier one.
std::map<std::string, std::map<std::string, std::string>> RowsBySeed(const std::filesystem::path& csv) {
    const auto rows = ReadCsv(csv);
    std::map<std::string, std::map<std::string, std::string>> bySeed;
    for (size_t i = 1; i < rows.size(); ++i) {
        auto row = Named(rows[0], rows[i]);
        bySeed[row["seed"]] = row;
    }
    return bySeed;
}

TEST(BalanceRun, ACrashedWorkerIsReportedWithItsSeedAndTheReportCompletes) {
    TestSupport::TempDir folder;
    // Seed 1's worker aborts at its first frame; seed 2 plays normally.
    const auto result = BalanceWithFault(folder, "abort:1", "--runs 2 --jobs 2");
    // A failed worker does not make the whole report fail: the exit code stays 0, and the failure
    // shows in the output and in the status column.
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Signal 6 is SIGABRT, the signal that abort() raises.
    EXPECT_NE(result.output.find("seed 1: crashed: the worker crashed (signal 6"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("1 failed"), std::string::npos) << result.output;
    auto bySeed = RowsBySeed(folder / "report" / "runs.csv");
    ASSERT_EQ(bySeed.size(), 2u);
    EXPECT_EQ(bySeed["1"]["status"], "crashed");
    EXPECT_EQ(bySeed["1"]["won"], "") << "a failed run has no figures";
    EXPECT_EQ(bySeed["2"]["status"], "ok");
    EXPECT_NE(bySeed["2"]["coins"], "");
    EXPECT_EQ(DecodePng(folder / "report" / "report.png").width, 1080);
    // The failed run's output is kept for a look at what went wrong.
    EXPECT_TRUE(std::filesystem::exists(folder / "report" / "logs" / "level1-skill1-seed1.log"));
}

TEST(BalanceRun, AHungWorkerIsStoppedAtTheTimeOutAndReported) {
    TestSupport::TempDir folder;
    const auto result = BalanceWithFault(folder, "hang:1", "--runs 1 --jobs 1 --timeout 1");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The limit in the message is the one passed with --timeout.
    EXPECT_NE(result.output.find("seed 1: timeout: the worker took longer than 1 s and was stopped"), std::string::npos)
        << result.output;
    auto bySeed = RowsBySeed(folder / "report" / "runs.csv");
    EXPECT_EQ(bySeed["1"]["status"], "timeout");
    // A chart is written even though the only run of the report has no figures to draw.
    EXPECT_EQ(DecodePng(folder / "report" / "report.png").height, 1920);
}

TEST(BalanceRun, SigtermStopsTheWorkersAndWritesNoReport) {
    TestSupport::TempDir folder;
    const auto out = folder / "report";
    // Workers that never finish, so the report is surely in progress when the signal comes.
    const auto result = TestSupport::RunCommand(
        "ROADGAME_BALANCE_FAULT=hang:1,hang:2 XDG_DATA_HOME='" + (folder / "home").string() + "' '" +
        ROADGAME_TEST_BINARY + "' balance --levels 1 --skills 1 --runs 2 --jobs 2 --timeout 60 --out '" + out.string() +
        "' 2>&1 & pid=$!; sleep 1; kill -TERM $pid; wait $pid; echo \"exit $?\"");
    EXPECT_NE(result.output.find("interrupted; the workers were stopped"), std::string::npos) << result.output;
    // The shell ends with echo, so the command's own exit code would say nothing about the game;
    // the code that wait returned is looked up in the output instead. A process killed outright by
    // SIGTERM would show 128 + 15 = 143, so 130 proves that the program caught the signal and
    // ended by itself.
    EXPECT_NE(result.output.find("exit 130"), std::string::npos) << result.output;
    EXPECT_FALSE(std::filesystem::exists(out / "runs.csv"));
}

TEST(BalanceWorker, TheResultLineAgreesWithTheRunTraceAndTheRunEndsAtTheResult) {
    TestSupport::TempDir folder;
    const auto file = folder / "result";
    const auto trace = folder / "trace.jsonl";
    // The frame limit is only a backstop; the checks at the end make sure that the run stopped at
    // its result and not at frame 30000.
    const auto result = TestSupport::RunGame("--headless --autoplay --scene 1 --seed 4 --frames 30000 --data-dir '" +
                                             (folder / "data").string() + "' --run-result '" + file.string() +
                                             "' --events '" + trace.string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::ifstream in(file);
    std::string text;
    ASSERT_TRUE(std::getline(in, text)) << "no result line";
    RunResult::Line line;
    ASSERT_TRUE(RunResult::Parse(text, line)) << text;

    const std::vector<TraceTest::Json> lines = TraceTest::ReadTrace(trace);
    const auto wins = TraceTest::Events(lines, "WinLevel");
    const auto losses = TraceTest::Events(lines, "LoseLevel");
    // Exactly one of the two lists holds an event, which makes the choice of front() below valid.
    ASSERT_EQ(wins.size() + losses.size(), 1u) << "the worker stops at its first result";
    const TraceTest::Json& raised = wins.empty() ? losses.front() : wins.front();
    EXPECT_EQ(line.won, !wins.empty());
    EXPECT_EQ(line.coins, raised["payload"][0]["fields"]["collectedCoins"].get<int>());
    // It quit in the frame of the result, well before the frame limit.
    const auto ends = TraceTest::OfKind(lines, "end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.front()["reason"], "quit");
    // The end may be recorded in the frame of the result or in the one after it.
    EXPECT_LE(ends.front()["frame"].get<int64_t>() - raised["frame"].get<int64_t>(), 1);
    // Merges and level-ups in the trace: each level-up needs merges (or a level-up booster), and
    // the final car level counts the level-ups from level 1.
    const auto levelUps = TraceTest::Events(lines, "PlayerLevelUp");
    int up = 0;
    // Takes the highest level reported instead of the last, so the order of the events does not
    // matter.
    for (const auto& event : levelUps) up = std::max(up, event["payload"][0].get<int>());
    EXPECT_GE(line.carLevel, 1);
    // With level-ups 1, 2 and 3 in the trace the car may be at level 4 at most. Without any, up
    // stays 0, and together with the check above the level must be exactly 1.
    EXPECT_LE(line.carLevel, up + 1);
    if (!levelUps.empty()) {
        EXPECT_GE(line.merges, 1);
    }
}

}  // namespace
