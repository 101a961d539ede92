#pragma once
// The balance report of a sweep, a picture for a level designer: per level the share won with
// its spread over seeds, the mean place, the race time and the player's failures by obstacle
// kind, with the level's obstacle kinds and bot count marked and the target band of the level
// curve shaded. An .svg file is the picture itself; an .html file holds it with a table.
#include <string>

struct SweepSummary;

/// The file name ends in .svg or .html (either case).
bool BalanceReportFormatKnown(const std::string& path);
/// The report as SVG text.
std::string BalanceReportSvg(const SweepSummary& summary);
/// Writes the report; false with error set when the file cannot be written.
bool WriteBalanceReport(const SweepSummary& summary, const std::string& path, std::string& error);
