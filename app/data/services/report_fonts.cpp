/*
 * Registers the four report fonts with Qt and keeps the family names needed to build a QFont.
 */
#include "data/services/report_fonts.h"

#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <QtGui/QFontDatabase>

#include <optional>
#include <stdexcept>

#include "data/services/stock_report_pdf_service.h"

using namespace Qt::StringLiterals;

namespace {

// Qt reports a failed registration as a negative id; the family name comes from the font itself,
// since it can differ from the file name.
QString familiaDe(const QString& archivo) {
    const int id = QFontDatabase::addApplicationFont(archivo);
    if (id < 0) throw std::runtime_error(("No se pudo cargar la fuente " + archivo).toStdString());
    const QStringList familias = QFontDatabase::applicationFontFamilies(id);
    if (familias.isEmpty()) throw std::runtime_error(("La fuente no tiene familia: " + archivo).toStdString());
    return familias.first();
}

}  // namespace

const ReportFonts& ReportFonts::get() {
    static std::optional<ReportFonts> cargadas;
    if (!cargadas) {
        const QDir dir(StockReportPdfService::fontsDir());
        ReportFonts f;
        f.regular = familiaDe(dir.filePath(u"Inter-Regular.otf"_s));
        f.bold = familiaDe(dir.filePath(u"Inter-Bold.otf"_s));
        f.semibold = familiaDe(dir.filePath(u"Inter-SemiBold.otf"_s));
        f.mono = familiaDe(dir.filePath(u"DejaVuSansMono.ttf"_s));
        // Stored only after all four have loaded, so a throw leaves the cache empty and the next
        // call tries again.
        cargadas = f;
    }
    return *cargadas;
}
