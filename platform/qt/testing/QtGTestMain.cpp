#include <QCoreApplication>

#include <gtest/gtest.h>

// Real sockets and timers need an application object for their event loop.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
