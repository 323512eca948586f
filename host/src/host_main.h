#pragma once
#include <QtCore/QString>

class NativePlatform;

// The host's start, message loop and end; `projectFolder` is "data" in the
// program. Returns the exit status: 0 after a normal end, 1 when the main
// window (or the engine, or its view) cannot be opened.
int wWinMain(NativePlatform& platform, const QString& projectFolder = QStringLiteral("data"));

// Opens a console of the program's own for the standard streams.
void AttachDebugConsole(NativePlatform& platform);

// Version resource.
struct VersionResource {
    static constexpr const char* kFileVersion = "1.1.27+128";
    static constexpr const char* kFixedVersion = "1.1.27.128";
    static constexpr const char* kProductName = "Cobalu merkando";
    static constexpr const char* kInternalName = "cobalu_merkando";
    static constexpr const char* kOriginalFilename = "cobalu_merkando.exe";
    static constexpr const char* kCompanyName = "com.cobalu.merkando";
};
