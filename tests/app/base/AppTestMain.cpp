// The interface test programs' main. The application and the temporary home are set up here rather than by a
// static initializer in the support library, which the linker keeps only when a test uses one of its names.
#include "app/base/AppTestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    apptest::addTestEnvironment();
    return RUN_ALL_TESTS();
}
