#include "platform/print/print_system.h"
#include <gtest/gtest.h>
TEST(Placeholder, Builds) { EXPECT_EQ(print::BinNumberForName("auto"), 7); }
