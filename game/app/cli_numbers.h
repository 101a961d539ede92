#pragma once
// Checks for the command line's values, applied before CLI11 converts them: the whole text must
// be a number of the option's kind inside its range. CLI11's own conversions let through NaN
// (every comparison with it is false), and wrap or saturate integers past 64 bits, so
// `--frames 99999999999999999999999` would run forever and `--seed 18446744073709551616` would
// quietly become another seed.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <limits>

namespace CliCheck
{
/// Frames a run may ask for: more than five centuries at 60 frames a second, and two of them
/// still add up without overflow.
inline constexpr int64_t kMaxFrames = int64_t{1} << 40;

/// A whole number from lo to hi, written in decimal digits.
CLI::Validator Integer(int64_t lo, int64_t hi);
/// The same for unsigned 64-bit values (the seed).
CLI::Validator Unsigned(uint64_t lo = 0, uint64_t hi = std::numeric_limits<uint64_t>::max());
/// A finite number from lo to hi: no NaN, no infinity.
CLI::Validator Real(double lo, double hi);
/// Text that is not empty (a folder or file name).
CLI::Validator NonEmpty();
} // namespace CliCheck
