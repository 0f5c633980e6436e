/*
 * Pins down how formatWithPattern() turns a number into text and which patterns it refuses. The
 * accepted patterns run as a table, one test per row, comparing the exact text. The refused ones
 * share a single test that also looks at the exception's message, since that has to tell the
 * caller what was wrong.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace flipbook {
namespace {

struct PatternCase {
    double value;
    const char* pattern;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PatternCase; without it a failing row would be printed as raw bytes.
void PrintTo(const PatternCase& c, std::ostream* out)
{
    *out << c.value << " by \"" << c.pattern << "\"";
}

class FormatWithPatternTest : public ::testing::TestWithParam<PatternCase> {};

// Each row is a way a naive printf-based formatter goes wrong: missing leading
// zeros, a carry into a new digit, half-even or double rounding, "-00.00".
TEST_P(FormatWithPatternTest, FormatsByThePattern)
{
    const PatternCase& c = GetParam();
    EXPECT_EQ(formatWithPattern(c.value, c.pattern), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    StopwatchAndOtherPatterns, FormatWithPatternTest,
    ::testing::Values(PatternCase{0.0, "00.00", "00.00"}, PatternCase{0.004, "00.00", "00.00"},
                      PatternCase{3.256, "00.00", "03.26"}, PatternCase{9.999, "00.00", "10.00"},
                      // The nearest doubles of these lie just above and just below the half.
                      PatternCase{99.995, "00.00", "100.00"}, PatternCase{2.675, "00.00", "02.67"},
                      PatternCase{125.5, "00.00", "125.50"},
                      // Exactly representable halves round away from zero.
                      PatternCase{0.125, "00.00", "00.13"}, PatternCase{-0.125, "00.00", "-00.13"},
                      PatternCase{-1.5, "00.00", "-01.50"}, PatternCase{-0.004, "00.00", "00.00"},
                      PatternCase{-0.0, "00.00", "00.00"},
                      PatternCase{86399.999, "00.00", "86400.00"}, PatternCase{2.5, "0", "3"},
                      PatternCase{-2.5, "0", "-3"}, PatternCase{7.0, "000", "007"},
                      PatternCase{0.05, "0.0", "0.1"}, PatternCase{1234.5678, "0.000", "1234.568"},
                      PatternCase{1e20, "00.00", "100000000000000000000.00"},
                      PatternCase{5e-324, "00.00", "00.00"}));

TEST(FormatWithPattern, RejectsPatternsItDoesNotUnderstand)
{
    const std::string tooManyDecimals = "0." + std::string(1074, '0');
    for (const std::string& pattern :
         {std::string(""), std::string("#0.00"), std::string("00."), std::string(".00"),
          std::string("0.0.0"), std::string("00,00"), std::string("hh:mm"), tooManyDecimals}) {
        // Cut short because the last pattern is over a thousand characters long.
        SCOPED_TRACE(pattern.substr(0, 20));
        // Caught by hand rather than with EXPECT_THROW, because the message is checked as well.
        try {
            formatWithPattern(1.0, pattern);
            ADD_FAILURE() << "accepted an unsupported pattern";
        } catch (const std::invalid_argument& error) {
            // The message may quote the whole pattern or speak of decimals, which leaves room for
            // the overlong pattern to be refused without being repeated.
            const bool namesPatternOrLimit =
                std::string(error.what()).find("\"" + pattern + "\"") != std::string::npos ||
                std::string(error.what()).find("decimals") != std::string::npos;
            EXPECT_TRUE(namesPatternOrLimit)
                << "the message should say what is wrong: " << error.what();
        }
    }
}

} // namespace
} // namespace flipbook
