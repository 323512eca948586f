/*
 * Locates the icon font file, registers it with Qt once per process and caches the family name
 * that font() builds sized fonts from. The first call to family() or font() must come after the
 * GUI application object exists, because both the folder search and the font database depend on
 * it. isGlyph() and forSymbol() work on text alone and need no loaded font.
 */
#include "core/theme/app_glyphs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtGui/QFontDatabase>

namespace {

// The fonts sit beside the program (data/app_assets/fonts), in a folder above it
// (a test program inside the build folder) or in the source tree.
QString archivoFuente() {
    QStringList candidatos;
    QDir dir(QCoreApplication::applicationDirPath());
    // Looks in the program's own folder and up to four above it, stopping early at the root. The
    // first folder holding the file wins, so a copy near the program is preferred to the one under
    // the working folder, which is tried last.
    for (int i = 0; i < 5; ++i) {
        candidatos << dir.filePath(QStringLiteral("data/app_assets/fonts")) << dir.filePath(QStringLiteral("app_assets/fonts"));
        if (!dir.cdUp()) break;
    }
    candidatos << QDir::currentPath() + QStringLiteral("/assets/fonts");
    for (const QString& d : candidatos)
        if (QFile::exists(d + QStringLiteral("/lucide.ttf"))) return d + QStringLiteral("/lucide.ttf");
    return {};
}

}  // namespace

QString AppGlyphs::family() {
    // The static initialiser runs once, and its failure is kept too: the warning appears a single
    // time and later calls return the empty name without searching again.
    static const QString familia = [] {
        const QString archivo = archivoFuente();
        const int id = archivo.isEmpty() ? -1 : QFontDatabase::addApplicationFont(archivo);
        const QStringList familias = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (familias.isEmpty()) {
            qWarning() << "[AppGlyphs] No se pudo cargar la fuente de iconos";
            return QString();
        }
        return familias.first();
    }();
    return familia;
}

QFont AppGlyphs::font(int pixelSize) {
    QFont f(family().isEmpty() ? QStringLiteral("lucide") : family());
    // Qt requires a pixel size above zero; the floor turns 0 or -3 into 6.
    f.setPixelSize(qMax(6, pixelSize));
    // Without merging, Qt does not borrow a glyph this font lacks from another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

bool AppGlyphs::isGlyph(const QString& symbol) {
    if (symbol.isEmpty() || symbol.size() > 2) return false;
    const char32_t c = symbol.toUcs4().value(0);
    // These bounds are the Basic Multilingual Plane's private-use area: 0xE13D is inside, while
    // "+" (0x2B) is not.
    return c >= 0xE000 && c <= 0xF8FF;
}

QString AppGlyphs::forSymbol(const QString& symbol) {
    // Several symbols may share one glyph, as U+2715, U+2716 and U+00D7 all give close(). A string
    // not in the table comes back unchanged, so passing an actual glyph is harmless.
    static const QHash<QString, QString> kViejos{
        {QStringLiteral("\u2630"), menu()},    {QStringLiteral("\u2190"), back()},    {QStringLiteral("\u2192"), forward()},
        {QStringLiteral("\u2713"), check()},   {QStringLiteral("\u2714"), check()},   {QStringLiteral("\u2715"), close()},
        {QStringLiteral("\u2716"), close()},   {QStringLiteral("\u00D7"), close()},   {QStringLiteral("\u26A0"), warning()},
        {QStringLiteral("\u2139"), info()},    {QStringLiteral("\u21BB"), refresh()}, {QStringLiteral("\u27F3"), refresh()},
        {QStringLiteral("\u2B07"), download()}, {QStringLiteral("\u270E"), edit()},   {QStringLiteral("\u263A"), user()},
        {QStringLiteral("+"), plus()},         {QStringLiteral("\u2212"), minus()},   {QStringLiteral("\u2315"), search()},
        {QStringLiteral("\u260E"), phone()},   {QStringLiteral("\u2399"), printer()}, {QStringLiteral("\u2699"), settings()},
        {QStringLiteral("\u25BE"), chevronDown()}, {QStringLiteral("\u25B8"), chevronRight()},
        {QStringLiteral("\u2039"), chevronLeft()}, {QStringLiteral("\u203A"), chevronRight()},
    };
    return kViejos.value(symbol, symbol);
}
