#pragma once
// The fonts bundled for the PDF reports, registered once per process.

#include <QtCore/QString>

struct ReportFonts {
    QString regular, bold, semibold, mono;

    // Loads them on first use; throws when a bundled font cannot be loaded.
    static const ReportFonts& get();
};
