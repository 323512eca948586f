// Shared main of every test program: an application object on the offscreen
// platform, UTC as the default time zone, GoogleTest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", "UTC");
    tzset();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("cobalu-tests"));
    QApplication::setApplicationName(QStringLiteral("cobalu_tests"));
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
