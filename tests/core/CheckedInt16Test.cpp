#include "core/CheckedInt16.h"

#include "core/RuntimeError.h"

#include <gtest/gtest.h>

namespace flipbook {
namespace {

// A wrapped product would turn a slow speed into a negative period.
TEST(CheckedInt16, ResultsAtTheEdgesPassAndOneBeyondThrows)
{
    EXPECT_EQ(checkedAdd16(32766, 1), 32767);
    EXPECT_EQ(checkedAdd16(-32767, -1), -32768);
    EXPECT_THROW(checkedAdd16(32767, 1), RuntimeError);
    EXPECT_THROW(checkedAdd16(-32768, -1), RuntimeError);

    EXPECT_EQ(checkedMultiply16(100, 50), 5000);
    EXPECT_EQ(checkedMultiply16(-655, 50), -32750);
    EXPECT_THROW(checkedMultiply16(656, 50), RuntimeError);
    EXPECT_THROW(checkedMultiply16(-32768, -1), RuntimeError);
}

} // namespace
} // namespace flipbook
