// The pieces of the balance report that need no worker: level ranges, skill lists, the worker's
// result line, and the spread of a column.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "balance/BalanceOptions.h"
#include "balance/BalanceReport.h"
#include "balance/RunResult.h"

namespace {

TEST(BalanceLevelRange, AcceptsRangesInsideTheLevelsAndRefusesTheRest) {
    struct Case {
        std::string text;
        // Zero can stand for a refusal because levels count from 1, so no accepted range starts
        // there.
        int first, last;  // 0 = refused
        std::string problem;
    };
    const std::vector<Case> cases{
        {"1-2", 1, 2, ""},          {"2", 2, 2, ""},
        {"1-1", 1, 1, ""},          {"0-2", 0, 0, "count from 1"},
        {"1-3", 0, 0, "no level 3"}, {"2-1", 0, 0, "after the last"},
        {"", 0, 0, "not a level range"}, {"1-", 0, 0, "not a level range"},
        {"-2", 0, 0, "not a level range"}, {"a-b", 0, 0, "not a level range"},
        {"1--2", 0, 0, "not a level range"}, {"1-2x", 0, 0, "not a level range"},
        {"99999999999", 0, 0, "not a level range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        // Start values no level can have, so the check after a refusal shows whether the parser
        // touched its output.
        int first = -1;
        int last = -1;
        // The 2 is the number of levels that exist, which is why "1-2" passes and "1-3" names
        // level 3. The returned text is the reason for a refusal and is empty on success.
        const std::string problem = Balance::ParseLevelRange(c.text, 2, first, last);
        if (c.first == 0) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            EXPECT_EQ(first, -1);
        } else {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        }
    }
}

TEST(BalanceSkills, ReadsStepsFromZeroToOne) {
    std::vector<float> skills;
    EXPECT_EQ(Balance::ParseSkills("0,0.25,1", skills), "");
    EXPECT_EQ(skills, (std::vector<float>{0.0f, 0.25f, 1.0f}));
    // The less obvious ones: "0,,1" and "0.5," hold an empty item, "nan" may read as a number but
    // lies in no range, and "0,1,0" repeats a step. The last list has nine different steps inside
    // the range, so it can only be refused for its length.
    for (const char* bad : {"", "1.5", "-0.1", "0,,1", "0,x", "0.5,", "nan", "0,1,0", "0,0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8"}) {
        SCOPED_TRACE(bad);
        std::vector<float> kept{0.5f};
        EXPECT_NE(Balance::ParseSkills(bad, kept), "");
        EXPECT_EQ(kept, std::vector<float>{0.5f}) << "a refused list leaves the steps alone";
    }
}

TEST(BalanceResultLine, WhatTheWorkerWritesTheParentReadsBack) {
    // The five counts all differ, so two fields swapped between Format and Parse would show up
    // below.
    RunResult::Line line;
    line.won = true;
    line.flight = 23.41f;
    line.coins = 74;
    line.carLevel = 3;
    line.merges = 9;
    line.crashes = 1;
    line.police = 2;
    line.time = 52.68f;
    const std::string text = RunResult::Format(line);
    RunResult::Line read;
    ASSERT_TRUE(RunResult::Parse(text, read)) << text;
    EXPECT_TRUE(read.won);
    // Compares with a tolerance of a few units in the last place, since the value has been through
    // decimal text.
    EXPECT_FLOAT_EQ(read.flight, 23.41f);
    EXPECT_EQ(read.coins, 74);
    EXPECT_EQ(read.carLevel, 3);
    EXPECT_EQ(read.merges, 9);
    EXPECT_EQ(read.crashes, 1);
    EXPECT_EQ(read.police, 2);
    EXPECT_FLOAT_EQ(read.time, 52.68f);
}

TEST(BalanceResultLine, AnythingButAWholeLineIsRefused) {
    const std::string good = "result won=1 flight=2.5 coins=7 carLevel=1 merges=0 crashes=0 police=0 time=3.0";
    RunResult::Line line;
    // Makes sure that the pattern itself is accepted; otherwise the refusals below would prove
    // nothing.
    ASSERT_TRUE(RunResult::Parse(good, line));
    // Each text strays from the good line in one respect that matters: a missing tag or field, a
    // repeated one, won that is neither 0 nor 1, a negative or infinite flight, trailing
    // characters, a car level below 1, coins beyond a 32-bit int, or an empty value.
    for (const std::string& bad : {
             std::string(""),
             std::string("won=1 flight=2.5 coins=7 carLevel=1 merges=0 crashes=0 police=0 time=3.0"),  // no tag
             std::string("result won=1 flight=2.5 coins=7 carLevel=1 merges=0 crashes=0 police=0"),    // cut short
             good + " coins=8",                                                                        // twice
             std::string("result won=2 flight=2.5 coins=7 carLevel=1 merges=0 crashes=0 police=0 time=3.0"),
             std::string("result won=1 flight=-1 coins=7 carLevel=1 merges=0 crashes=0 police=0 time=3.0"),
             std::string("result won=1 flight=inf coins=7 carLevel=1 merges=0 crashes=0 police=0 time=3.0"),
             std::string("result won=1 flight=2.5 coins=7x carLevel=1 merges=0 crashes=0 police=0 time=3.0"),
             std::string("result won=1 flight=2.5 coins=7 carLevel=0 merges=0 crashes=0 police=0 time=3.0"),
             std::string("result won=1 flight=2.5 coins=99999999999 carLevel=1 merges=0 crashes=0 police=0 time=3"),
             std::string("result won=1 flight=2.5 coins=7 carLevel=1 merges=0 crashes=0 police=0 time=3.0 junk"),
             std::string("result won=1 flight=2.5 coins= carLevel=1 merges=0 crashes=0 police=0 time=3.0"),
         }) {
        SCOPED_TRACE(bad);
        RunResult::Line read;
        EXPECT_FALSE(RunResult::Parse(bad, read));
    }
}

TEST(BalanceSpread, QuartilesInterpolateBetweenSortedValues) {
    // No values is a legal input, as for the flights of a bot that never won, and gives zeros.
    const Balance::Spread none = Balance::SpreadOf({});
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.median, 0.0);

    // With a single value there is nothing to interpolate, and every figure is that value.
    const Balance::Spread one = Balance::SpreadOf({7.0});
    EXPECT_EQ(one.min, 7.0);
    EXPECT_EQ(one.q1, 7.0);
    EXPECT_EQ(one.max, 7.0);

    // Unsorted on purpose; 1 2 3 4 5 has q1 2, median 3, q3 4; 1 2 3 4 has median 2.5, q1 1.75.
    const Balance::Spread five = Balance::SpreadOf({5.0, 1.0, 4.0, 2.0, 3.0});
    EXPECT_EQ(five.count, 5);
    EXPECT_EQ(five.min, 1.0);
    EXPECT_EQ(five.q1, 2.0);
    EXPECT_EQ(five.median, 3.0);
    EXPECT_EQ(five.q3, 4.0);
    EXPECT_EQ(five.max, 5.0);
    EXPECT_EQ(five.mean, 3.0);
    const Balance::Spread four = Balance::SpreadOf({4.0, 3.0, 2.0, 1.0});
    // With n sorted values a quantile p sits at position p * (n - 1), counted from 0. For four
    // values q1 is at 0.75, giving 1 + 0.75 = 1.75, the median at 1.5, giving 2.5, and q3 at 2.25,
    // giving 3.25.
    EXPECT_DOUBLE_EQ(four.median, 2.5);
    EXPECT_DOUBLE_EQ(four.q1, 1.75);
    EXPECT_DOUBLE_EQ(four.q3, 3.25);
}

TEST(BalanceSummary, WinRateCountsOnlyRunsWithAResultAndFlightOnlyWonRuns) {
    Balance::Options options;
    options.firstLevel = 1;
    options.lastLevel = 1;
    // One level and two skills make two cells, in the order of this list: cells[0] is skill 0 and
    // cells[1] is skill 1.
    options.skills = {0.0f, 1.0f};
    std::vector<Balance::Run> runs(4);
    for (Balance::Run& run : runs) run.status = Balance::Run::Status::Ok;
    runs[0].skill = 0.0f;
    runs[0].result.coins = 10;
    runs[1].skill = 0.0f;
    runs[1].status = Balance::Run::Status::Crashed;
    runs[2].skill = 1.0f;
    // Filled by position, starting with won, flight and coins, so reordering the fields of the
    // result would silently shift these numbers.
    runs[2].result = {true, 30.0f, 50, 2, 4, 0, 0, 60.0f};
    runs[3].skill = 1.0f;
    runs[3].result = {false, 0.0f, 20, 1, 1, 3, 0, 40.0f};
    const std::vector<Balance::Cell> cells = Balance::Summarise(runs, options);
    ASSERT_EQ(cells.size(), 2u);
    // The crashed run counts as failed and not as played, so it cannot drag the win rate down.
    EXPECT_EQ(cells[0].played, 1);
    EXPECT_EQ(cells[0].failed, 1);
    EXPECT_EQ(cells[0].won, 0);
    EXPECT_EQ(cells[0].flight.count, 0);
    EXPECT_EQ(cells[1].played, 2);
    EXPECT_EQ(cells[1].won, 1);
    // The lost run's flight of 0 is left out. If it were counted, the median would be 15 instead
    // of 30.
    EXPECT_EQ(cells[1].flight.count, 1);
    EXPECT_EQ(cells[1].flight.median, 30.0);
    // Coins are taken from both runs, won or lost: half way between 20 and 50 is 35.
    EXPECT_EQ(cells[1].coins.median, 35.0);
}

}  // namespace
