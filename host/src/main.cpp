#include <QtWidgets/QApplication>

#include "platform/native_platform.h"
#include "src/host_main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cobalu_merkando"));
    QApplication::setOrganizationName(QStringLiteral("com.cobalu.merkando"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.27+128"));
    return wWinMain(defaultNativePlatform());
}
