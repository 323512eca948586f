// Shared main of every test program: an application object on the offscreen
// platform, UTC as the default time zone, GoogleTest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <execinfo.h>
#include <unistd.h>

namespace {

// A crash prints where it happened before the program dies, so a failure in CI can be read.
void alFallar(int senal) {
    void* marcos[64];
    const int n = backtrace(marcos, 64);
    const char aviso[] = "\n*** la prueba terminó por una señal; pila:\n";
    (void)!write(STDERR_FILENO, aviso, sizeof aviso - 1);
    backtrace_symbols_fd(marcos, n, STDERR_FILENO);
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", "UTC");
    tzset();
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(s, alFallar);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("cobalu-tests"));
    QApplication::setApplicationName(QStringLiteral("cobalu_tests"));
    ::testing::InitGoogleMock(&argc, argv);
    const int resultado = RUN_ALL_TESTS();
    // The verdict is in: the suites' shared holders and the leftover windows are not torn
    // down one by one against an application object on its way out.
    std::fflush(nullptr);
    std::_Exit(resultado);
}
