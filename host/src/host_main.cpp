/*
 * Runs the host from start to exit status. It prepares the console and COM, builds the engine
 * project with the program's arguments, opens the main window and then stays in Qt's event loop
 * until that ends. The caller must already have created the application object, because both the
 * arguments and the loop depend on it.
 */
#include "src/host_main.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>

#include <cstdio>
#include <memory>

#include "engine/engine_project.h"
#include "platform/native_platform.h"
#include "src/host_window.h"
#include "src/utf8.h"

// Read by the updater from the running program (`strings` finds it in the binary too).
extern "C" __attribute__((used, visibility("default")))
const char cobalu_version_resource[] =
    "FileVersion=1.1.27+128;ProductVersion=1.1.27+128;FixedVersion=1.1.27.128;"
    "FileDescription=Cobalu merkando;ProductName=Cobalu merkando;InternalName=cobalu_merkando;"
    "OriginalFilename=cobalu_merkando.exe;CompanyName=com.cobalu.merkando";

void AttachDebugConsole(NativePlatform& platform) {
    if (!platform.allocConsole()) return;
    std::fflush(stdout);
    std::fflush(stderr);
}

int wWinMain(NativePlatform& platform, const QString& projectFolder) {
    if (!platform.attachParentConsole() && platform.isDebuggerPresent()) AttachDebugConsole(platform);
    platform.coInitialize();

    EngineProject project(projectFolder);
    // Must come before the window is built: HostWindow copies the project, so arguments set later
    // would not reach the engine.
    project.setEntrypointArguments(ProcessArgumentsUtf8(platform));

    auto window = std::make_unique<HostWindow>(platform, project);
    if (!window->Open(QStringLiteral("Cobalu merkando"), {10, 10}, {1280, 720})) {
        qWarning().noquote() << "[Host] No se pudo abrir la ventana principal.";
        window.reset();
        platform.coUninitialize();
        return 1;
    }
    window->SetExitOnClose(true);
    HostWindow* raw = window.get();
    platform.watchThemeChanges([raw]() {
        // Theme changes enter as an ordinary window message. The handle is checked on each call,
        // since there may be no native window at that moment.
        if (raw->handle()) Win32Window::WindowProcedure(raw->handle(), kMsgColorizationColorChanged, 0, 0);
    });

    QCoreApplication::exec();

    platform.coUninitialize();
    window.reset();
    return 0;
}
