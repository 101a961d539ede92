#include "game/app/balance_report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/app/sweep_summary.h"

namespace
{
// Page geometry, in SVG user units (pixels at 100 %).
constexpr double kWidth = 1500;
constexpr double kLeft = 150, kRight = 30; // room for the row labels at the left
constexpr double kWinTop = 70, kWinHeight = 260;
constexpr double kPlaceTop = 380, kPlaceHeight = 90;
constexpr double kTimeTop = 510, kTimeHeight = 100;
constexpr double kFailTop = 650, kFailHeight = 110;
constexpr double kKindTop = 800, kKindRow = 16;
constexpr double kTimeLimit = 60; ///< s: the longest race the curve allows

/// One colour per obstacle kind, in order of first appearance.
constexpr const char* kPalette[] = {"#795548", "#ff9800", "#fbc02d", "#1e88e5", "#00897b",
                                    "#e53935", "#8e24aa", "#43a047", "#f06292", "#546e7a"};

bool EndsWith(const std::string& s, const std::string& tail)
{
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
    return true;
}

std::string Num(double v, int digits = 1)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

std::string Pct(double share) { return Num(100 * share, 0) + "%"; }

/// Text for XML: level and kind names come from a file.
std::string Esc(const std::string& s)
{
    std::string out;
    for (const char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
    return out;
}

/// Every kind raced, in order of first appearance over the levels.
std::vector<std::string> KindsInOrder(const SweepSummary& s)
{
    std::vector<std::string> kinds;
    for (const LevelSummary& l : s.levels)
        for (const std::string& k : l.kinds)
            if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
    return kinds;
}

std::string KindList(const std::vector<std::string>& kinds)
{
    std::string out;
    for (const std::string& k : kinds) out += (out.empty() ? "" : ", ") + k;
    return out;
}

/// The one-line description of a level, the tooltip of its column and a row of the table.
std::string Describe(const LevelSummary& l)
{
    std::string d = "level " + std::to_string(l.level) + ": won " + Pct(l.Share());
    if (l.bySeed.size() > 1) d += " (" + Pct(l.SeedShareMin()) + "-" + Pct(l.SeedShareMax()) + " by seed)";
    if (l.entry > 0) d += ", target " + Pct(l.band.lo) + "-" + Pct(l.band.hi) + (l.band.breather ? " (breather)" : "");
    d += ", mean place " + Num(l.MeanPlace(), 2) + ", " + Num(l.MeanTime()) + " s (longest " + Num(l.timeMax) + " s)";
    d += ", " + std::to_string(l.bots) + " bots, " + std::to_string(l.boxes) + " boxes, " +
         std::to_string(l.obstacles) + " obstacles: " + KindList(l.kinds);
    if (!l.band.newKinds.empty()) d += "; new: " + KindList(l.band.newKinds);
    return d;
}

class SvgWriter
{
public:
    explicit SvgWriter(const SweepSummary& s) : s_(s), kinds_(KindsInOrder(s))
    {
        const std::size_t n = std::max<std::size_t>(1, s.levels.size());
        column_ = (kWidth - kLeft - kRight) / static_cast<double>(n);
        height_ = kKindTop + kKindRow * static_cast<double>(kinds_.size() + 2) + 50;
        for (const LevelSummary& l : s.levels) maxPlace_ = std::max(maxPlace_, l.bots + 1);
        for (const LevelSummary& l : s.levels) {
            double perRace = 0;
            for (const auto& [kind, f] : l.failsByKind) perRace += l.finished ? double(f.fails) / l.finished : 0;
            maxFails_ = std::max(maxFails_, perRace);
            maxTime_ = std::max(maxTime_, l.timeMax);
        }
        maxFails_ = std::max(1.0, std::ceil(maxFails_));
        maxTime_ = std::max(kTimeLimit + 10, std::ceil(maxTime_ / 10) * 10);
    }

    std::string Write()
    {
        Header();
        WinPanel();
        PlacePanel();
        TimePanel();
        FailPanel();
        KindRows();
        Columns();
        o_ << "</svg>\n";
        return o_.str();
    }

private:
    double X(std::size_t i) const { return kLeft + column_ * (static_cast<double>(i) + 0.5); }
    static double Y(double top, double height, double v, double lo, double hi)
    {
        return top + height - (v - lo) / (hi - lo) * height;
    }
    const char* KindColour(const std::string& kind) const
    {
        const auto it = std::find(kinds_.begin(), kinds_.end(), kind);
        const auto i = static_cast<std::size_t>(it - kinds_.begin());
        return kPalette[i % (sizeof kPalette / sizeof *kPalette)];
    }

    void Header()
    {
        const LevelSummary& a = s_.all;
        o_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << height_
           << "\" viewBox=\"0 0 " << kWidth << " " << height_ << "\" font-family=\"DejaVu Sans, sans-serif\">\n"
           << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
           << "<text x=\"" << kLeft << "\" y=\"30\" font-size=\"20\" font-weight=\"bold\">Leap Riders: balance by level"
           << "</text>\n"
           << "<text x=\"" << kLeft << "\" y=\"52\" font-size=\"13\" fill=\"#444\">autopilot skill " << Num(s_.skill, 2)
           << ", " << s_.seeds << (s_.seeds == 1 ? " seed" : " seeds") << " x " << s_.racesPerSeed << " races a level; "
           << a.races << " races, won " << Pct(a.Share()) << ", mean place " << Num(a.MeanPlace(), 2) << ", mean time "
           << Num(a.MeanTime()) << " s</text>\n";
    }

    void PanelTitle(double top, const std::string& title)
    {
        o_ << "<text x=\"10\" y=\"" << top + 14 << "\" font-size=\"14\" font-weight=\"bold\">" << Esc(title)
           << "</text>\n";
    }

    void HorizontalGrid(double top, double height, double lo, double hi, double step, const std::string& unit)
    {
        for (double v = lo; v <= hi + 1e-9; v += step) {
            const double y = Y(top, height, v, lo, hi);
            o_ << "<line x1=\"" << kLeft << "\" x2=\"" << kWidth - kRight << "\" y1=\"" << y << "\" y2=\"" << y
               << "\" stroke=\"#ddd\"/>\n"
               << "<text x=\"" << kLeft - 6 << "\" y=\"" << y + 4 << "\" font-size=\"11\" text-anchor=\"end\">"
               << Num(v, 0) << unit << "</text>\n";
        }
    }

    void LevelNumbers(double y)
    {
        for (std::size_t i = 0; i < s_.levels.size(); ++i)
            o_ << "<text x=\"" << X(i) << "\" y=\"" << y << "\" font-size=\"10\" text-anchor=\"middle\">"
               << s_.levels[i].level << "</text>\n";
    }

    void WinPanel()
    {
        PanelTitle(kWinTop, "Races won");
        o_ << "<text x=\"10\" y=\"" << kWinTop + 32 << "\" font-size=\"11\" fill=\"#444\">dot: all races</text>\n"
           << "<text x=\"10\" y=\"" << kWinTop + 46 << "\" font-size=\"11\" fill=\"#444\">bar: spread by seed</text>\n"
           << "<text x=\"10\" y=\"" << kWinTop + 60 << "\" font-size=\"11\" fill=\"#2e7d32\">green: target</text>\n"
           << "<text x=\"10\" y=\"" << kWinTop + 74 << "\" font-size=\"11\" fill=\"#0277bd\">blue: breather</text>\n";
        // The target band first, under everything.
        for (std::size_t i = 0; i < s_.levels.size(); ++i) {
            const LevelSummary& l = s_.levels[i];
            if (l.entry == 0) continue;
            const double y0 = Y(kWinTop, kWinHeight, 100 * l.band.hi, 0, 100);
            const double y1 = Y(kWinTop, kWinHeight, 100 * l.band.lo, 0, 100);
            o_ << "<rect x=\"" << X(i) - column_ / 2 << "\" y=\"" << y0 << "\" width=\"" << column_ << "\" height=\""
               << y1 - y0 << "\" fill=\"" << (l.band.breather ? "#b3e5fc" : "#c8e6c9") << "\"/>\n";
        }
        HorizontalGrid(kWinTop, kWinHeight, 0, 100, 25, "%");
        std::string line;
        for (std::size_t i = 0; i < s_.levels.size(); ++i) {
            const LevelSummary& l = s_.levels[i];
            const double y = Y(kWinTop, kWinHeight, 100 * l.Share(), 0, 100);
            line += (line.empty() ? "" : " ") + Num(X(i), 1) + "," + Num(y, 1);
            if (l.bySeed.size() > 1)
                o_ << "<line x1=\"" << X(i) << "\" x2=\"" << X(i) << "\" y1=\""
                   << Y(kWinTop, kWinHeight, 100 * l.SeedShareMax(), 0, 100) << "\" y2=\""
                   << Y(kWinTop, kWinHeight, 100 * l.SeedShareMin(), 0, 100)
                   << "\" stroke=\"#37474f\" stroke-width=\"3\" stroke-linecap=\"round\" opacity=\"0.55\"/>\n";
        }
        o_ << "<polyline points=\"" << line << "\" fill=\"none\" stroke=\"#37474f\" stroke-width=\"1.5\"/>\n";
        for (std::size_t i = 0; i < s_.levels.size(); ++i) {
            const LevelSummary& l = s_.levels[i];
            const bool inBand = l.entry == 0 || (l.Share() >= l.band.lo - 1e-9 && l.Share() <= l.band.hi + 1e-9);
            o_ << "<circle cx=\"" << X(i) << "\" cy=\"" << Y(kWinTop, kWinHeight, 100 * l.Share(), 0, 100)
               << "\" r=\"4\" fill=\"" << (inBand ? "#212121" : "#d50000") << "\"/>\n";
        }
        LevelNumbers(kWinTop + kWinHeight + 14);
    }

    void PlacePanel()
    {
        PanelTitle(kPlaceTop, "Mean place");
        const double worst = std::max(2, maxPlace_);
        for (int p = 1; p <= worst; ++p) {
            const double y = kPlaceTop + (p - 1) / (worst - 1) * kPlaceHeight;
            o_ << "<line x1=\"" << kLeft << "\" x2=\"" << kWidth - kRight << "\" y1=\"" << y << "\" y2=\"" << y
               << "\" stroke=\"#eee\"/>\n<text x=\"" << kLeft - 6 << "\" y=\"" << y + 4
               << "\" font-size=\"10\" text-anchor=\"end\">" << p << "</text>\n";
        }
        std::string line;
        for (std::size_t i = 0; i < s_.levels.size(); ++i) {
            const LevelSummary& l = s_.levels[i];
            if (!l.finished) continue;
            const double y = kPlaceTop + (l.MeanPlace() - 1) / (worst - 1) * kPlaceHeight;
            line += (line.empty() ? "" : " ") + Num(X(i), 1) + "," + Num(y, 1);
            o_ << "<circle cx=\"" << X(i) << "\" cy=\"" << y << "\" r=\"3\" fill=\"#6a1b9a\"/>\n";
        }
        o_ << "<polyline points=\"" << line << "\" fill=\"none\" stroke=\"#6a1b9a\" stroke-width=\"1\"/>\n";
    }

    void TimePanel()
    {
        PanelTitle(kTimeTop, "Race time (s)");
        o_ << "<text x=\"10\" y=\"" << kTimeTop + 32 << "\" font-size=\"11\" fill=\"#444\">bar: mean, tick: longest"
           << "</text>\n";
        HorizontalGrid(kTimeTop, kTimeHeight, 0, maxTime_, maxTime_ > 100 ? 40 : 20, "");
        const double limit = Y(kTimeTop, kTimeHeight, kTimeLimit, 0, maxTime_);
        for (std::size_t i = 0; i < s_.levels.size(); ++i) {
            const LevelSummary& l = s_.levels[i];
            const double y = Y(kTimeTop, kTimeHeight, l.MeanTime(), 0, maxTime_);
            const double yMax = Y(kTimeTop, kTimeHeight, l.timeMax, 0, maxTime_);
            o_ << "<rect x=\"" << X(i) - column_ * 0.35 << "\" y=\"" << y << "\" width=\"" << column_ * 0.7
               << "\" height=\"" << kTimeTop + kTimeHeight - y << "\" fill=\""
               << (l.timeMax > kTimeLimit ? "#ef9a9a" : "#90a4ae") << "\"/>\n<line x1=\"" << X(i) - column_ * 0.35
               << "\" x2=\"" << X(i) + column_ * 0.35 << "\" y1=\"" << yMax << "\" y2=\"" << yMax
               << "\" stroke=\"#263238\"/>\n";
        }
        o_ << "<line x1=\"" << kLeft << "\" x2=\"" << kWidth - kRight << "\" y1=\"" << limit << "\" y2=\"" << limit
           << "\" stroke=\"#d50000\" stroke-dasharray=\"6 4\"/>\n<text x=\"" << kWidth - kRight << "\" y=\""
           << limit - 4 << "\" font-size=\"11\" fill=\"#d50000\" text-anchor=\"end\">" << Num(kTimeLimit, 0)
           << " s</text>\n";
    }

    void FailPanel()
    {
        PanelTitle(kFailTop, "Falls per race");
        o_ << "<text x=\"10\" y=\"" << kFailTop + 32 << "\" font-size=\"11\" fill=\"#444\">by obstacle kind</text>\n";
        HorizontalGrid(kFailTop, kFailHeight, 0, maxFails_, maxFails_ > 4 ? 2 : 1, "");
        for (std::size_t i = 0; i < s_.levels.size(); ++i) {
            const LevelSummary& l = s_.levels[i];
            if (!l.finished) continue;
            double stacked = 0;
            for (const std::string& kind : kinds_) {
                const auto it = l.failsByKind.find(kind);
                if (it == l.failsByKind.end() || it->second.fails == 0) continue;
                const double v = static_cast<double>(it->second.fails) / l.finished;
                const double y0 = Y(kFailTop, kFailHeight, stacked + v, 0, maxFails_);
                const double y1 = Y(kFailTop, kFailHeight, stacked, 0, maxFails_);
                o_ << "<rect x=\"" << X(i) - column_ * 0.35 << "\" y=\"" << y0 << "\" width=\"" << column_ * 0.7
                   << "\" height=\"" << y1 - y0 << "\" fill=\"" << KindColour(kind) << "\"><title>" << Esc(kind) << ": "
                   << it->second.fails << " of " << it->second.met << "</title></rect>\n";
                stacked += v;
            }
        }
    }

    void KindRows()
    {
        PanelTitle(kKindTop - 22, "Obstacle kinds");
        o_ << "<text x=\"" << kLeft + 130 << "\" y=\"" << kKindTop - 9
           << "\" font-size=\"11\" fill=\"#444\">square: in the level, ringed: new there</text>\n";
        for (std::size_t k = 0; k < kinds_.size(); ++k) {
            const double y = kKindTop + kKindRow * static_cast<double>(k);
            o_ << "<text x=\"" << kLeft - 6 << "\" y=\"" << y + 11 << "\" font-size=\"11\" text-anchor=\"end\">"
               << Esc(kinds_[k]) << "</text>\n";
            for (std::size_t i = 0; i < s_.levels.size(); ++i) {
                const LevelSummary& l = s_.levels[i];
                if (std::find(l.kinds.begin(), l.kinds.end(), kinds_[k]) == l.kinds.end()) continue;
                const bool fresh =
                    std::find(l.band.newKinds.begin(), l.band.newKinds.end(), kinds_[k]) != l.band.newKinds.end();
                const double side = std::min(column_ * 0.6, kKindRow - 4);
                o_ << "<rect x=\"" << X(i) - side / 2 << "\" y=\"" << y + (kKindRow - side) / 2 << "\" width=\"" << side
                   << "\" height=\"" << side << "\" fill=\"" << KindColour(kinds_[k]) << "\""
                   << (fresh ? " stroke=\"#000\" stroke-width=\"2\"" : "") << "/>\n";
            }
        }
        const double bots = kKindTop + kKindRow * static_cast<double>(kinds_.size()) + 12;
        o_ << "<text x=\"" << kLeft - 6 << "\" y=\"" << bots << "\" font-size=\"11\" text-anchor=\"end\">bots</text>\n"
           << "<text x=\"" << kLeft - 6 << "\" y=\"" << bots + kKindRow
           << "\" font-size=\"11\" text-anchor=\"end\">boxes</text>\n";
        for (std::size_t i = 0; i < s_.levels.size(); ++i) {
            o_ << "<text x=\"" << X(i) << "\" y=\"" << bots << "\" font-size=\"10\" text-anchor=\"middle\">"
               << s_.levels[i].bots << "</text>\n<text x=\"" << X(i) << "\" y=\"" << bots + kKindRow
               << "\" font-size=\"10\" text-anchor=\"middle\">" << s_.levels[i].boxes << "</text>\n";
        }
        o_ << "<text x=\"" << kLeft - 6 << "\" y=\"" << bots + 2 * kKindRow + 4
           << "\" font-size=\"11\" text-anchor=\"end\" font-weight=\"bold\">level</text>\n";
        LevelNumbers(bots + 2 * kKindRow + 4);
    }

    /// A see-through column per level over the whole page: its tooltip names the level.
    void Columns()
    {
        for (std::size_t i = 0; i < s_.levels.size(); ++i)
            o_ << "<rect x=\"" << X(i) - column_ / 2 << "\" y=\"" << kWinTop << "\" width=\"" << column_
               << "\" height=\"" << height_ - kWinTop - 10 << "\" fill=\"transparent\"><title>"
               << Esc(Describe(s_.levels[i])) << "</title></rect>\n";
    }

    const SweepSummary& s_;
    std::vector<std::string> kinds_;
    double column_ = 1, height_ = 1;
    int maxPlace_ = 2;
    double maxFails_ = 1, maxTime_ = 70;
    std::ostringstream o_;
};

std::string Html(const SweepSummary& s)
{
    std::ostringstream o;
    o << "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Leap Riders: balance by level"
      << "</title>\n<style>body{font-family:'DejaVu Sans',sans-serif;margin:16px}table{border-collapse:collapse;"
      << "font-size:12px}td,th{border:1px solid #ccc;padding:2px 6px;text-align:right}td.l{text-align:left}"
      << "tr.off td{background:#ffebee}</style></head><body>\n"
      << BalanceReportSvg(s) << "<table>\n<tr><th>level</th><th>won</th><th>by seed</th><th>target</th>"
      << "<th>mean place</th><th>mean time (s)</th><th>longest (s)</th><th>bots</th><th>boxes</th>"
      << "<th>obstacles</th><th>falls by kind</th></tr>\n";
    for (const LevelSummary& l : s.levels) {
        const bool off = l.entry > 0 && (l.Share() < l.band.lo - 1e-9 || l.Share() > l.band.hi + 1e-9);
        std::string falls;
        for (const auto& [kind, f] : l.failsByKind)
            falls += (falls.empty() ? "" : ", ") + kind + " " + std::to_string(f.fails) + "/" + std::to_string(f.met);
        o << "<tr" << (off ? " class=\"off\"" : "") << "><td>" << l.level << "</td><td>" << Pct(l.Share())
          << "</td><td>" << Pct(l.SeedShareMin()) << "-" << Pct(l.SeedShareMax()) << "</td><td>"
          << (l.entry ? Pct(l.band.lo) + "-" + Pct(l.band.hi) + (l.band.breather ? " breather" : "") : "")
          << "</td><td>" << Num(l.MeanPlace(), 2) << "</td><td>" << Num(l.MeanTime()) << "</td><td>" << Num(l.timeMax)
          << "</td><td>" << l.bots << "</td><td>" << l.boxes << "</td><td class=\"l\">" << l.obstacles << ": "
          << Esc(KindList(l.kinds)) << "</td><td class=\"l\">" << Esc(falls) << "</td></tr>\n";
    }
    o << "</table>\n</body></html>\n";
    return o.str();
}
} // namespace

bool BalanceReportFormatKnown(const std::string& path) { return EndsWith(path, ".svg") || EndsWith(path, ".html"); }

std::string BalanceReportSvg(const SweepSummary& summary) { return SvgWriter(summary).Write(); }

bool WriteBalanceReport(const SweepSummary& summary, const std::string& path, std::string& error)
{
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = "cannot be opened for writing";
        return false;
    }
    out << (EndsWith(path, ".html") ? Html(summary) : BalanceReportSvg(summary));
    out.flush();
    if (!out) {
        error = "could not be written";
        return false;
    }
    return true;
}
