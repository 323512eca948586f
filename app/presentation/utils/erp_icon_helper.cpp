#include "presentation/utils/erp_icon_helper.h"

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "data/services/stock_report_pdf_service.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QDebug>
#include <QtGui/QFontDatabase>
#include <QtGui/QPainter>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr char32_t kTag = 0xE17F;

const QList<std::pair<QString, char32_t>>& tabla() {
    static const QList<std::pair<QString, char32_t>> t = {
        {u"store"_s, 0xE3E4},      {u"car"_s, 0xE1D5},          {u"utensils"_s, 0xE2F6},  {u"glass-water"_s, 0xE2D5},
        {u"coffee"_s, 0xE096},     {u"shopping-bag"_s, 0xE15B}, {u"zap"_s, 0xE1B4},       {u"droplet"_s, 0xE0B4},
        {u"building"_s, 0xE290},   {u"wifi"_s, 0xE1AE},         {u"users"_s, 0xE1A4},     {u"wrench"_s, 0xE1B1},
        {u"hammer"_s, 0xE0EC},     {u"sparkles"_s, 0xE412},     {u"landmark"_s, 0xE23A},  {u"handshake"_s, 0xE5C0},
        {u"trending-up"_s, 0xE191}, {u"piggy-bank"_s, 0xE13A},  {u"file-text"_s, 0xE0CC}, {u"tag"_s, kTag},
        {u"wallet"_s, 0xE204},     {u"banknote"_s, 0xE052},     {u"fuel"_s, 0xE2AF},      {u"flame"_s, 0xE0D2},
        {u"shield"_s, 0xE158},     {u"phone"_s, 0xE133},        {u"circle-help"_s, 0xE082},
    };
    return t;
}

QString familia() {
    static const QString f = [] {
        const QString archivo = QDir(StockReportPdfService::fontsDir()).filePath(u"lucide.ttf"_s);
        const int id = QFontDatabase::addApplicationFont(archivo);
        const QStringList familias = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (familias.isEmpty()) {
            qWarning() << "[ErpIconHelper] No se pudo cargar la fuente de iconos:" << archivo;
            return u"lucide"_s;
        }
        return familias.first();
    }();
    return f;
}

}  // namespace

ErpIcono ErpIconHelper::getIcon(const std::optional<QString>& clave) {
    if (clave && !clave->isEmpty()) {
        for (const auto& [k, codigo] : tabla())
            if (k == *clave) return {codigo};
    }
    return {kTag};
}

QStringList ErpIconHelper::claves() {
    QStringList out;
    for (const auto& entry : tabla()) out << entry.first;
    return out;
}

QColor ErpIconHelper::parseColor(const QString& texto) {
    const QColor porDefecto = QColor::fromRgba(AppPalette::kEmerald500);
    if (texto.isEmpty()) return porDefecto;
    QString hex = texto;
    hex.remove(u'#');
    if (hex.size() == 6) hex.prepend(u"FF"_s);
    bool ok = false;
    const quint64 valor = hex.toULongLong(&ok, 16);
    if (!ok) return porDefecto;
    return QColor::fromRgba(static_cast<QRgb>(valor));
}

QStringList ErpIconHelper::paletaColores() {
    QStringList out;
    for (QRgb c : {AppPalette::kSky500, AppTheme::kBrightBlue, AppPalette::kIndigo500, AppPalette::kViolet500,
                   AppPalette::kPink500, AppPalette::kRed500, AppPalette::kOrange500, AppPalette::kAmber500,
                   AppPalette::kEmerald500, AppPalette::kTeal500, AppPalette::kCyan500, AppPalette::kSlate500})
        out << QColor::fromRgba(c).name(QColor::HexRgb).toUpper();
    return out;
}

QFont ErpIconHelper::fuente(int pixelSize) {
    QFont f(familia());
    f.setPixelSize(qMax(6, pixelSize));
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QPixmap ErpIconHelper::pixmap(ErpIcono icono, const QColor& color, int size, qreal dpr) {
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(fuente(size * 5 / 6));
    p.setPen(color);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, icono.texto());
    return pm;
}

QIcon ErpIconHelper::icon(ErpIcono icono, const QColor& color, int size) {
    QIcon i;
    i.addPixmap(pixmap(icono, color, size, 1.0));
    i.addPixmap(pixmap(icono, color, size, 2.0));
    return i;
}
