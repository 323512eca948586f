#include <QtCore/QFile>
#include <QtWidgets/QApplication>

#include "platform/native_platform.h"
#include "src/host_main.h"

int main(int argc, char** argv) {
    // Without TZ the C library checks the zone file again on every local-time
    // conversion; naming the machine's zone once makes a date a computation.
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cobalu_merkando"));
    QApplication::setOrganizationName(QStringLiteral("com.cobalu.merkando"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.27+128"));
    return wWinMain(defaultNativePlatform());
}
