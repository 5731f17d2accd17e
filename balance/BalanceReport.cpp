/*
 * Condenses finished runs into one cell per level and skill, writes the runs as CSV and draws the
 * cells as a one-page picture. Summarise sorts runs into cells and SpreadOf reduces their numbers;
 * WritePng passes the cells to WinRate and SpreadChart, which share Card, Grid and LevelGroups.
 * The charts work out a cell's skill from its position in the vector, so the cells must keep the
 * order Summarise gives them and come with the same options. Font, colour and line width persist
 * in the one cairo context, so the drawing helpers depend on what was set before them.
 */
#include "balance/BalanceReport.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

namespace Balance {

// Takes the values by copy because it sorts them; the caller's order is not touched. Empty input
// returns early, which also keeps size() - 1 and the division for the mean from going wrong.
Spread SpreadOf(std::vector<double> values) {
    Spread spread;
    if (values.empty()) return spread;
    std::sort(values.begin(), values.end());
    // The fraction is turned into a position among the sorted values. For 1, 2, 3, 4 the lower
    // quartile sits at 0.25 * 3 = 0.75, which gives 1 + (2 - 1) * 0.75 = 1.75, and the median at
    // 1.5 gives 2.5.
    const auto at = [&values](double fraction) {
        const double position = fraction * static_cast<double>(values.size() - 1);
        const size_t low = static_cast<size_t>(std::floor(position));
        // At the last value there is no upper neighbour, so high stays on it. A single value thus
        // serves as all three quartiles.
        const size_t high = std::min(low + 1, values.size() - 1);
        return values[low] + (values[high] - values[low]) * (position - static_cast<double>(low));
    };
    spread.count = static_cast<int>(values.size());
    spread.min = values.front();
    spread.max = values.back();
    spread.q1 = at(0.25);
    spread.median = at(0.5);
    spread.q3 = at(0.75);
    double sum = 0.0;
    for (const double v : values) sum += v;
    spread.mean = sum / static_cast<double>(values.size());
    return spread;
}

// Cells come out level by level, with the skills inside each level in the order of options.skills.
// A level and skill without runs still gets a cell, so there are always levels times skills of
// them, and WinRate and SpreadChart can use the index modulo the skill count.
std::vector<Cell> Summarise(const std::vector<Run>& runs, const Options& options) {
    std::vector<Cell> cells;
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        for (const float skill : options.skills) {
            Cell cell;
            cell.level = level;
            cell.skill = skill;
            std::vector<double> flights;
            std::vector<double> coins;
            for (const Run& run : runs) {
                // Comparing floats exactly works as PlanRuns copies the skill unchanged from
                // options.skills; a skill that had been printed and parsed again might not match.
                if (run.level != level || run.skill != skill) continue;
                if (run.status != Run::Status::Ok) {
                    ++cell.failed;
                    continue;
                }
                ++cell.played;
                coins.push_back(run.result.coins);
                // Flight distance counts for won runs alone, while coins count for each run with a
                // result. With 10 played and 4 won, the flight spread has a count of 4 and the
                // coin spread 10.
                if (run.result.won) {
                    ++cell.won;
                    flights.push_back(run.result.flight);
                }
            }
            cell.flight = SpreadOf(std::move(flights));
            cell.coins = SpreadOf(std::move(coins));
            cells.push_back(cell);
        }
    }
    return cells;
}

// The column order must match both row formats in WriteCsv, which spell out the same twelve
// columns by hand.
std::string CsvHeader() {
    return "level,seed,skill,won,flight_m,coins,car_level,merges,crashes,police_catches,run_time_s,status";
}

// Replaces an existing file and writes the rows in the order of the vector, whatever their status.
std::string WriteCsv(const std::filesystem::path& file, const std::vector<Run>& runs) {
    std::ofstream out(file, std::ios::trunc);
    if (!out) return "cannot write " + file.string();
    out << CsvHeader() << "\n";
    char row[320];
    for (const Run& run : runs) {
        if (run.status == Run::Status::Ok) {
            const RunResult::Line& r = run.result;
            std::snprintf(row, sizeof row, "%d,%llu,%g,%d,%.2f,%d,%d,%d,%d,%d,%.2f,ok", run.level,
                          static_cast<unsigned long long>(run.seed), static_cast<double>(run.skill), r.won ? 1 : 0,
                          static_cast<double>(r.flight), r.coins, r.carLevel, r.merges, r.crashes, r.police,
                          static_cast<double>(r.time));
        } else {
            // A failed run keeps its seed, so it can be played again by hand.
            std::snprintf(row, sizeof row, "%d,%llu,%g,,,,,,,,,%s", run.level, static_cast<unsigned long long>(run.seed),
                          static_cast<double>(run.skill), StatusName(run.status));
        }
        out << row << "\n";
    }
    // The stream buffers its output, so a write error may show up no earlier than this flush. The
    // error state sticks, so one check here covers all the rows.
    out.flush();
    if (!out) return "writing " + file.string() + " failed (disk full?)";
    return "";
}

namespace {

struct Rgb {
    double r, g, b;
};

// Splits 0xRRGGBB into the 0 to 1 channels cairo expects: in 0xe53935 the red byte is 229, which
// becomes about 0.9.
constexpr Rgb Hex(unsigned value) {
    return {((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0};
}

// The game's palette: car kinds for the skill steps, asphalt for ink, sky and grass around.
constexpr Rgb INK = Hex(0x3b4048);
constexpr Rgb OUTLINE = Hex(0x1b2330);
constexpr Rgb WHITE = Hex(0xffffff);
constexpr Rgb SKY_TOP = Hex(0x1e88e5);
constexpr Rgb SKY_HORIZON = Hex(0xfdf0d5);
constexpr Rgb GRASS = Hex(0x6cc644);
constexpr Rgb GRID = Hex(0xe3e6ea);
constexpr Rgb ALERT = Hex(0xe53935);

// Spreads the colours by the number of skills: one skill is green, two are red and green (index *
// 2 picks 0 and 2), three use the whole short list. Longer lists wrap after eight, so a ninth
// skill would share the first one's colour.
Rgb SkillColour(size_t index, size_t count) {
    // Weak to strong: red through orange to green; more steps borrow the other car colours.
    static constexpr Rgb three[] = {Hex(0xe53935), Hex(0xfb8c00), Hex(0x43a047)};
    static constexpr Rgb many[] = {Hex(0xe53935), Hex(0xfb8c00), Hex(0xfdd835), Hex(0x43a047),
                                   Hex(0x1e88e5), Hex(0x8e24aa), Hex(0x263238), Hex(0x6d4c41)};
    if (count <= 3) return three[count == 1 ? 2 : (count == 2 ? index * 2 : index)];
    return many[index % 8];
}

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Adds the outline to the path without painting it; the caller fills, strokes or does both.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corners overlap, so short bars get
    // smaller corners than asked for.
    r = std::min({r, w / 2.0, h / 2.0});
    // Without a new sub-path cairo would draw a line from the current point to the first arc. The
    // straight sides need no calls of their own, because cairo_arc joins each arc to the end of
    // the one before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2.0, 0.0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0.0, M_PI / 2.0);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2.0, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3.0 * M_PI / 2.0);
    cairo_close_path(cr);
}

enum class Align { Left, Centre, Right };

// The choice stays in the context until the next call, and TextWidth measures with it. Set the
// font before measuring or drawing, and keep the same one for both.
void Font(cairo_t* cr, bool display, double size) {
    cairo_select_font_face(cr, display ? "League Spartan" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

double TextWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The advance is how far the pen moves, including spaces at the ends, so it suits placing text
    // better than the width of the inked shape.
    return extents.x_advance;
}

// Here x is the left edge, middle or right edge of the text depending on align, and y is the
// baseline, not the top. The colour stays set afterwards.
void Text(cairo_t* cr, const std::string& text, double x, double y, Align align, Rgb colour) {
    const double w = TextWidth(cr, text);
    const double left = align == Align::Left ? x : (align == Align::Centre ? x - w / 2.0 : x - w);
    cairo_move_to(cr, left, y);
    SetColour(cr, colour);
    cairo_show_text(cr, text.c_str());
}

// White text with a dark outline, as the game writes over its 3D scene.
void OutlinedText(cairo_t* cr, const std::string& text, double x, double y, Align align, double outline) {
    const double w = TextWidth(cr, text);
    const double left = align == Align::Left ? x : (align == Align::Centre ? x - w / 2.0 : x - w);
    cairo_move_to(cr, left, y);
    cairo_text_path(cr, text.c_str());
    SetColour(cr, OUTLINE);
    // A stroke lies half inside and half outside the letter's edge, and the white fill then covers
    // the inner half. Doubling the width leaves `outline` pixels to be seen; filling before
    // stroking would make the letters thinner.
    cairo_set_line_width(cr, outline * 2.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    SetColour(cr, WHITE);
    cairo_fill(cr);
}

// A round step (1, 2 or 5 times a power of ten) with about `ticks` steps up to `top`.
double NiceStep(double top, int ticks) {
    // Zero or less has no logarithm; a step of 1 gives an empty chart a usable axis.
    if (top <= 0.0) return 1.0;
    const double raw = top / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Takes the first round multiple that is not below the raw step. A top of 473 with 4 ticks
    // gives a raw step of 118.25 and a power of 100, so 100 is too small and 200 is returned.
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) return m * power;
    }
    return 10.0 * power;
}

std::string Number(double value) {
    char text[32];
    // Shows a decimal only where it tells something: 12 prints as "12", 12.34 as "12.3" and 150.4
    // as "150". The small tolerance lets sums with rounding error still count as whole.
    if (std::abs(value) >= 100.0 || std::abs(value - std::round(value)) < 1e-9) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.1f", value);
    }
    return text;
}

std::string SkillLabel(float skill) {
    char text[32];
    std::snprintf(text, sizeof text, "skill %g", static_cast<double>(skill));
    return text;
}

struct Panel {
    double x, y, w, h;
};

// A white card with a soft shadow and a title; returns the plot area inside it.
Panel Card(cairo_t* cr, const Panel& card, const std::string& title, const std::string& note) {
    // Three faint rectangles, largest first, overlap to build the shadow: about 5% black at the
    // rim and about 14% where all three lie. They are shifted 2 right and 6 down, so the shadow
    // shows mostly below the card.
    for (int i = 3; i >= 1; --i) {
        RoundedRect(cr, card.x - i + 2, card.y - i + 6, card.w + 2 * i, card.h + 2 * i, 32 + i);
        cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.05);
        cairo_fill(cr);
    }
    RoundedRect(cr, card.x, card.y, card.w, card.h, 32);
    SetColour(cr, WHITE);
    cairo_fill(cr);
    Font(cr, true, 40);
    Text(cr, title, card.x + 40, card.y + 64, Align::Left, INK);
    if (!note.empty()) {
        Font(cr, false, 20);
        Text(cr, note, card.x + card.w - 40, card.y + 62, Align::Right, Hex(0x7a828c));
    }
    // The margins leave 110 on the left for the grid labels, 100 above for the title and 70 below
    // for the run counts and level names. A card of 984 by 440 gives a plot of 834 by 270.
    return {card.x + 110, card.y + 100, card.w - 150, card.h - 170};
}

// Horizontal grid lines and their labels from 0 to `top`.
void Grid(cairo_t* cr, const Panel& plot, double top, double step, const std::string& unit) {
    Font(cr, false, 20);
    // The small allowance keeps the top line when repeated adding has pushed v slightly past it.
    for (double v = 0.0; v <= top + step * 0.01; v += step) {
        // Cairo's y grows downwards, so values are subtracted from the bottom of the plot. The
        // result divides by top, which must be above zero.
        const double y = plot.y + plot.h - plot.h * v / top;
        SetColour(cr, v == 0.0 ? INK : GRID);
        cairo_set_line_width(cr, v == 0.0 ? 3.0 : 2.0);
        cairo_move_to(cr, plot.x, y);
        cairo_line_to(cr, plot.x + plot.w, y);
        cairo_stroke(cr);
        Text(cr, Number(v) + unit, plot.x - 14, y + 7, Align::Right, Hex(0x7a828c));
    }
}

// The level names under the groups and the x position of each cell's mark.
struct Groups {
    double groupWidth = 0.0;
    double barWidth = 0.0;
    // Each mark takes 1.25 bar widths, which includes its gap, and the whole row is centred in the
    // group. With three skills the middle one (index 1) lands exactly on the group's centre, under
    // which the level name stands.
    double Centre(const Panel& plot, size_t level, size_t skill, size_t skills) const {
        const double left = plot.x + groupWidth * static_cast<double>(level);
        const double inner = barWidth * static_cast<double>(skills) * 1.25;
        return left + (groupWidth - inner) / 2.0 + barWidth * 1.25 * (static_cast<double>(skill) + 0.5);
    }
};

// Draws the level names as well as computing the layout, so it belongs once in each chart. It
// needs lastLevel at or above firstLevel and at least one skill, as both counts are divisors.
Groups LevelGroups(cairo_t* cr, const Panel& plot, const Options& options) {
    const size_t levels = static_cast<size_t>(options.lastLevel - options.firstLevel + 1);
    Groups groups;
    groups.groupWidth = plot.w / static_cast<double>(levels);
    // The marks fill at most 78% of a group and are never wider than 90. In a plot 834 wide, five
    // levels give groups of 166.8 and, with three skills, bars of about 34.7; a single level would
    // reach the limit of 90.
    groups.barWidth = std::min(90.0, groups.groupWidth * 0.78 / (static_cast<double>(options.skills.size()) * 1.25));
    Font(cr, true, 28);
    for (size_t i = 0; i < levels; ++i) {
        const double centre = plot.x + groups.groupWidth * (static_cast<double>(i) + 0.5);
        Text(cr, "Level " + std::to_string(options.firstLevel + static_cast<int>(i)), centre, plot.y + plot.h + 54,
             Align::Centre, INK);
    }
    return groups;
}

void WinRate(cairo_t* cr, const Panel& card, const std::vector<Cell>& cells, const Options& options) {
    const Panel plot = Card(cr, card, "Win rate", "share of each level's runs won");
    Grid(cr, plot, 100.0, 25.0, "%");
    const Groups groups = LevelGroups(cr, plot, options);
    const size_t skills = options.skills.size();
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const size_t level = static_cast<size_t>(cell.level - options.firstLevel);
        // Follows from the order of Summarise: with three skills, cell 4 is the second skill of
        // the second level.
        const size_t skill = i % skills;
        const double x = groups.Centre(plot, level, skill, skills);
        // Failed runs are left out of the rate: 2 won of 3 played is 67%, however many crashed.
        // Without played runs the rate is zero, to avoid dividing by zero, and the label shows a
        // dash instead of "0%".
        const double rate = cell.played > 0 ? 100.0 * cell.won / cell.played : 0.0;
        const double h = plot.h * rate / 100.0;
        if (h > 0.5) {
            // Rounded at the top only: the lower corners go below the axis and are clipped.
            cairo_save(cr);
            cairo_rectangle(cr, plot.x, plot.y - 2, plot.w, plot.h + 2);
            cairo_clip(cr);
            // The extra 12 matches the corner radius and pushes the lower corners under the axis,
            // where the clip hides them. The save and restore around this keep the clip from
            // cutting the label and later bars.
            RoundedRect(cr, x - groups.barWidth / 2.0, plot.y + plot.h - h, groups.barWidth, h + 12.0, 12.0);
            SetColour(cr, SkillColour(skill, skills));
            cairo_fill(cr);
            cairo_restore(cr);
        }
        Font(cr, true, 26);
        const std::string label = cell.played > 0 ? Number(std::round(rate)) + "%" : "-";
        OutlinedText(cr, label, x, plot.y + plot.h - h - 12.0, Align::Centre, 3.0);
    }
}

void SpreadChart(cairo_t* cr, const Panel& card, const std::vector<Cell>& cells, const Options& options,
                 const std::string& title, const std::string& note, Spread Cell::*field, const std::string& unit) {
    // The member pointer `field` picks the spread to draw, so flight distance and coins share this
    // code.
    const Panel plot = Card(cr, card, title, note);
    double top = 0.0;
    for (const Cell& cell : cells) top = std::max(top, (cell.*field).max);
    const double step = NiceStep(top * 1.1, 4);
    // Leaves about 10% of headroom and rounds up to a whole step, so the top grid line falls on
    // the plot's edge. A largest value of 430 becomes 473, the step 200 and the axis top 600. If
    // all values are zero, the axis runs from 0 to 1, and Y never divides by zero.
    top = std::max(step, std::ceil(top * 1.1 / step) * step);
    Grid(cr, plot, top, step, unit);
    const Groups groups = LevelGroups(cr, plot, options);
    const size_t skills = options.skills.size();
    const auto Y = [&](double v) { return plot.y + plot.h - plot.h * v / top; };
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const Spread& s = cell.*field;
        const size_t level = static_cast<size_t>(cell.level - options.firstLevel);
        const size_t skill = i % skills;
        const double x = groups.Centre(plot, level, skill, skills);
        const Rgb colour = SkillColour(skill, skills);
        // How many runs the mark stands for, under the axis: a box of two runs says little.
        Font(cr, false, 17);
        Text(cr, "n=" + std::to_string(s.count), x, plot.y + plot.h + 22, Align::Centre, Hex(0x7a828c));
        // An empty spread is all zeros and would otherwise be drawn as a real mark at 0. For
        // flight distance this happens whenever a level was never won at that skill.
        if (s.count == 0) {
            Font(cr, false, 20);
            Text(cr, "none", x, plot.y + plot.h - 12, Align::Centre, Hex(0x9aa1a9));
            continue;
        }
        // Whisker from the smallest to the largest run, box over the middle half, bar at the median.
        SetColour(cr, INK);
        cairo_set_line_width(cr, 3.0);
        cairo_move_to(cr, x, Y(s.min));
        cairo_line_to(cr, x, Y(s.max));
        for (const double end : {s.min, s.max}) {
            cairo_move_to(cr, x - groups.barWidth * 0.22, Y(end));
            cairo_line_to(cr, x + groups.barWidth * 0.22, Y(end));
        }
        cairo_stroke(cr);
        const double boxTop = Y(s.q3);
        // When the quartiles are equal or close, the box would vanish, so it keeps a height of at
        // least 6. Q3 gives the upper edge because larger values have smaller y.
        const double boxHeight = std::max(6.0, Y(s.q1) - boxTop);
        RoundedRect(cr, x - groups.barWidth / 2.0, boxTop, groups.barWidth, boxHeight, 10.0);
        SetColour(cr, colour);
        // The box is painted after the whisker and hides its middle part. The path is kept so that
        // the outline can be stroked along the same shape.
        cairo_fill_preserve(cr);
        SetColour(cr, OUTLINE, 0.6);
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
        SetColour(cr, WHITE);
        cairo_set_line_width(cr, 5.0);
        cairo_move_to(cr, x - groups.barWidth / 2.0 + 6, Y(s.median));
        cairo_line_to(cr, x + groups.barWidth / 2.0 - 6, Y(s.median));
        cairo_stroke(cr);
        Font(cr, true, 24);
        OutlinedText(cr, Number(s.median), x, Y(s.max) - 12.0, Align::Centre, 3.0);
    }
}

// A strip of road: asphalt, white edge lines, dashed lane lines, grass on both sides.
void RoadStrip(cairo_t* cr, double y, double width) {
    SetColour(cr, GRASS);
    cairo_rectangle(cr, 0, y, width, 76);
    cairo_fill(cr);
    SetColour(cr, INK);
    cairo_rectangle(cr, 0, y + 10, width, 56);
    cairo_fill(cr);
    SetColour(cr, WHITE);
    cairo_rectangle(cr, 0, y + 14, width, 3);
    cairo_rectangle(cr, 0, y + 59, width, 3);
    cairo_fill(cr);
    for (const double lane : {y + 28.0, y + 46.0}) {
        // Dashes are 30 long with gaps of 60; starting at -20 lets the strip look cut from a
        // longer road.
        for (double x = -20.0; x < width; x += 90.0) cairo_rectangle(cr, x, lane, 30.0, 3.0);
    }
    cairo_fill(cr);
}

}  // namespace

// Paints from back to front: sky, title, legend, three cards and the footer. The cells must come
// from Summarise with these same options, since levels and skills are placed by them.
std::string WritePng(const std::filesystem::path& file, const std::vector<Cell>& cells, const Options& options,
                     const ReportInfo& info) {
    constexpr int WIDTH = 1080;
    constexpr int HEIGHT = 1920;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT);
    // Cairo reports failure through the surface's status, not a null pointer, and even a failed
    // surface is released with destroy.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return "cannot make a drawing surface for the report";
    }
    cairo_t* cr = cairo_create(surface);

    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, HEIGHT);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, SKY_TOP.r, SKY_TOP.g, SKY_TOP.b);
    // Below the last stop the gradient keeps its colour, so the lowest quarter of the page is
    // plain.
    cairo_pattern_add_color_stop_rgb(sky, 0.75, SKY_HORIZON.r, SKY_HORIZON.g, SKY_HORIZON.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this gives up only the local one.
    cairo_pattern_destroy(sky);

    // Title and what was played.
    Font(cr, true, 84);
    OutlinedText(cr, "Balance report", WIDTH / 2.0, 140, Align::Centre, 5.0);
    int played = 0;
    int failed = 0;
    for (const Cell& cell : cells) {
        played += cell.played;
        failed += cell.failed;
    }
    const std::string levels = options.firstLevel == options.lastLevel
                                   ? "Level " + std::to_string(options.firstLevel)
                                   : "Levels " + std::to_string(options.firstLevel) + "-" + std::to_string(options.lastLevel);
    char subtitle[200];
    std::snprintf(subtitle, sizeof subtitle, "%s  |  %d runs per level and skill  |  %d workers  |  %.0f s",
                  levels.c_str(), options.runs, info.jobs, info.wallSeconds);
    Font(cr, true, 32);
    OutlinedText(cr, subtitle, WIDTH / 2.0, 200, Align::Centre, 3.0);

    // Legend: one chip per skill step.
    const size_t skills = options.skills.size();
    Font(cr, true, 30);
    double legendWidth = 0.0;
    for (const float skill : options.skills) legendWidth += 56.0 + TextWidth(cr, SkillLabel(skill)) + 36.0;
    // The total includes a gap of 36 after the last chip, which is taken out again to centre what
    // can be seen. A total of 636 means 600 visible, so the first chip starts at 240.
    double lx = (WIDTH - legendWidth + 36.0) / 2.0;
    for (size_t i = 0; i < skills; ++i) {
        RoundedRect(cr, lx, 236, 44, 44, 12);
        SetColour(cr, SkillColour(i, skills));
        cairo_fill_preserve(cr);
        SetColour(cr, WHITE);
        cairo_set_line_width(cr, 4.0);
        cairo_stroke(cr);
        const std::string label = SkillLabel(options.skills[i]);
        OutlinedText(cr, label, lx + 56, 270, Align::Left, 3.0);
        lx += 56.0 + TextWidth(cr, label) + 36.0;
    }

    const double cardX = 48.0;
    const double cardW = WIDTH - 96.0;
    const double cardH = 440.0;
    WinRate(cr, {cardX, 310, cardW, cardH}, cells, options);
    SpreadChart(cr, {cardX, 310 + cardH + 36, cardW, cardH}, cells, options, "Flight distance",
                "metres, won runs: median, middle half, range", &Cell::flight, " m");
    SpreadChart(cr, {cardX, 310 + 2 * (cardH + 36), cardW, cardH}, cells, options, "Coins",
                "per run: median, middle half, range", &Cell::coins, "");

    // Footer: the counts, and the runs that failed (their seeds are in runs.csv).
    const double footer = 310 + 3 * (cardH + 36) + 10;
    RoadStrip(cr, HEIGHT - 96, WIDTH);
    Font(cr, true, 28);
    char counts[160];
    if (failed > 0) {
        std::snprintf(counts, sizeof counts, "%d runs with a result, %d failed (crashed or timed out: see runs.csv)", played,
                      failed);
        Text(cr, counts, WIDTH / 2.0, footer + 34, Align::Centre, ALERT);
    } else {
        std::snprintf(counts, sizeof counts, "%d runs, every one with a result", played);
        Text(cr, counts, WIDTH / 2.0, footer + 34, Align::Centre, INK);
    }

    // The context goes first, since it holds a reference to the surface; the surface itself must
    // live until the PNG is written.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        return "cannot write " + file.string() + ": " + cairo_status_to_string(status);
    }
    return "";
}

}  // namespace Balance
