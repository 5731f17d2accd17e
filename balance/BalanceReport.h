#pragma once
// The balance report's two files: runs.csv (one row per run) and report.png (win rate, flight
// distance and coins per level, one colour per autoplay skill step, with the spread of the runs),
// drawn with cairo.

#include <filesystem>
#include <string>
#include <vector>

#include "balance/BalanceRunner.h"

namespace Balance {

/// The spread of some numbers: smallest, quartiles, largest, and how many.
struct Spread {
    int count = 0;
    double min = 0.0;
    double q1 = 0.0;
    double median = 0.0;
    double q3 = 0.0;
    double max = 0.0;
    double mean = 0.0;
};

/// Quartiles by linear interpolation between the sorted values; all zero for no values.
Spread SpreadOf(std::vector<double> values);

/// One level at one skill step.
struct Cell {
    int level = 1;
    float skill = 1.0f;
    int played = 0;  // runs with a result
    int won = 0;
    int failed = 0;  // crashed, timed out or without a result
    Spread flight;   // of the won runs
    Spread coins;    // of the runs with a result
};

std::vector<Cell> Summarise(const std::vector<Run>& runs, const Options& options);

/// The header row of runs.csv.
std::string CsvHeader();
/// Writes runs.csv; "" on success, else what went wrong.
std::string WriteCsv(const std::filesystem::path& file, const std::vector<Run>& runs);

struct ReportInfo {
    int jobs = 1;
    double wallSeconds = 0.0;
};

/// Draws report.png; "" on success, else what went wrong.
std::string WritePng(const std::filesystem::path& file, const std::vector<Cell>& cells, const Options& options,
                     const ReportInfo& info);

}  // namespace Balance
