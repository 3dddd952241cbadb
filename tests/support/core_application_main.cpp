#include <QCoreApplication>

#include <gtest/gtest.h>

// For tests whose code runs in an event loop without a window: sockets, timers, HTTP.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
