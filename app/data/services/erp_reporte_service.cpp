/*
 * Turns finance movements and sums into text: a semicolon-separated CSV, a 32-column ticket and
 * that ticket's printer bytes. The text builders get the time as an argument, so the caller
 * decides the date they show; the export reads the clock itself, builds the CSV, saves it and then
 * shares it. The ticket goes the other way round: its text is built first, and ticketEscPos or the
 * clipboard takes that finished text.
 */
#include "data/services/erp_reporte_service.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <stdexcept>

#include "core/platform/share_service.h"
#include "core/printing/escpos_builder.h"
#include "core/utils/clock.h"
#include "core/utils/money.h"
#include "core/utils/textos_de_error.h"

using namespace Qt::StringLiterals;

namespace {

// Quoted when it holds the separator, a quote or a line break; quotes doubled.
QString campo(QString v) {
    // The apostrophe goes in before the quoting test, so it lands inside the quotes: =1;2 is
    // written as "'=1;2".
    if (!v.isEmpty() && (v[0] == u'=' || v[0] == u'+' || v[0] == u'-' || v[0] == u'@')) v.prepend(u'\'');
    if (v.contains(u';') || v.contains(u'"') || v.contains(u'\n') || v.contains(u'\r'))
        return u'"' + v.replace(u"\""_s, u"\"\""_s) + u'"';
    return v;
}

// Always quoted, as the export has always written tags and descriptions.
QString citado(QString v) {
    if (!v.isEmpty() && (v[0] == u'=' || v[0] == u'+' || v[0] == u'-' || v[0] == u'@')) v.prepend(u'\'');
    // An empty text still gives a pair of quotes, so the column is present in the row.
    return u'"' + v.replace(u"\""_s, u"\"\""_s) + u'"';
}

QString igual() { return QString(32, u'='); }
QString guion() { return QString(32, u'-'); }

// The labels passed here are 17 characters long, and 17 + 15 fills the 32 columns. A longer amount
// is not cut; it widens the line.
QString lineaTotal(const QString& etiqueta, const QString& monto) { return etiqueta + monto.rightJustified(15, u' ') + u'\n'; }

// Takes the sums by value because it sorts its own copy, largest first. The stable sort leaves
// equal amounts in the order they came.
QString desglose(const QString& titulo, ErpSumas sumas, const QHash<QString, QString>& nombres, const QString& sinNombre) {
    std::stable_sort(sumas.begin(), sumas.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QString out = titulo + u'\n';
    for (const auto& [clave, monto] : sumas) {
        const QString nombre = nombres.value(clave, sinNombre).left(17);
        const QString m = Money::formatGrouped(monto);
        // Fills the gap so that the amount ends at column 32: a name of 8 and an amount of 9 get
        // 15 spaces. At least one space stays between them even when both are long.
        out += nombre + QString(std::max<qsizetype>(1, 32 - nombre.size() - m.size()), u' ') + m + u'\n';
    }
    return out + guion() + u'\n';
}

}  // namespace

ErpReporteService& ErpReporteService::instance() {
    static ErpReporteService s;
    return s;
}

QString ErpReporteService::generarCsvString(const QList<ErpCategoria>& categorias, const QList<GrupoNegocio>& grupos,
                                            const QString& cuenta, const QString& periodo,
                                            const QList<ErpTransaccion>& movimientos, const QDateTime& ahora) const {
    // The ids are indexed once here, so each movement below finds its names without walking the
    // lists.
    QHash<QString, QString> nombreCategoria, nombreGrupo;
    for (const ErpCategoria& c : categorias) nombreCategoria.insert(c.idCategoriaErp, c.nombre);
    for (const GrupoNegocio& g : grupos) nombreGrupo.insert(g.idGrupo, g.nombre);
    QString csv;
    // The byte-order mark is added as a character and becomes its three UTF-8 bytes when the
    // export encodes the text. It must stay first, or a spreadsheet would not take it as the mark.
    csv += QChar(0xFEFF) + u"REPORTE FINANCIERO ERP COBALU\n"_s;
    csv += u"Contexto / Cuenta:;"_s + campo(cuenta) + u'\n';
    csv += u"Período:;"_s + campo(periodo) + u'\n';
    csv += u"Fecha de Generación:;"_s + ahora.toString(u"dd/MM/yyyy HH:mm"_s) + u'\n';
    csv += u'\n';
    csv += u"ID;Fecha;Hora;Tipo;Categoría;Centro de Costo;Monto (MXN);Método de Pago;Etiquetas;Descripción\n"_s;
    for (const ErpTransaccion& t : movimientos) {
        // An id that is not in the list gets the same label as a movement without one.
        const QString categoria = t.idCategoriaErp ? nombreCategoria.value(*t.idCategoriaErp, u"Sin Categoría"_s) : u"Sin Categoría"_s;
        const QString grupo = t.idGrupo ? nombreGrupo.value(*t.idGrupo, u"General"_s) : u"General"_s;
        QString descripcion = t.descripcion.value_or(QString());
        // Keeps the description on one row even for readers that ignore quotes: "a;b" becomes
        // "a,b" and a line feed becomes a space.
        descripcion.replace(u';', u',').replace(u'\n', u' ');
        // The order must match the ten headings above. Dates, type and amount skip campo because
        // they are formatted here; a negative amount thus keeps its plain minus sign and stays a
        // number.
        const QStringList campos{campo(t.idTransaccion),
                                 t.fecha.toString(u"dd/MM/yyyy"_s),
                                 t.fecha.toString(u"HH:mm"_s),
                                 t.esGasto() ? u"Gasto"_s : u"Ingreso"_s,
                                 campo(categoria),
                                 campo(grupo),
                                 QString::number(t.monto, 'f', 2),
                                 campo(t.metodoPago),
                                 citado(t.etiquetas.join(u", "_s)),
                                 citado(descripcion)};
        csv += campos.join(u';') + u'\n';
    }
    return csv;
}

QString ErpReporteService::nombreArchivo(const QString& cuenta, const QDateTime& ahora) {
    static const QRegularExpression otros(u"[^a-z0-9]+"_s);
    // Lower-casing comes first because the pattern keeps just a–z and 0–9: "Caja Norte 2" gives
    // "caja_norte_2". An accented letter counts as a separator too.
    return u"reporte_erp_"_s + cuenta.toLower().replace(otros, u"_"_s) + u"_"_s + ahora.toString(u"yyyyMMdd_HHmm"_s) + u".csv"_s;
}

QCoro::Task<std::optional<QString>> ErpReporteService::exportarYCompartirCsv(QList<ErpCategoria> categorias,
                                                                             QList<GrupoNegocio> grupos, QString cuenta,
                                                                             QString periodo,
                                                                             QList<ErpTransaccion> movimientos) {
    try {
        // Read once, so the date inside the CSV and the one in the file name agree.
        const QDateTime ahora = Clock::now();
        const QString csv = generarCsvString(categorias, grupos, cuenta, periodo, movimientos, ahora);
        const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
        QDir().mkpath(carpeta);
        const QString ruta = carpeta + u'/' + nombreArchivo(cuenta, ahora);
        // QSaveFile writes aside and puts the file at its path on commit, so a failed write leaves
        // no half file under that name.
        QSaveFile archivo(ruta);
        const QByteArray bytes = csv.toUtf8();
        // The commit has to succeed before the path is handed to the share sheet, since the file
        // is not there until then.
        if (!archivo.open(QIODevice::WriteOnly) || archivo.write(bytes) != bytes.size() || !archivo.commit())
            throw std::runtime_error(("No se pudo guardar el archivo: " + TextosDeError::archivo(archivo)).toStdString());
        const QStringList rutas{ruta};
        const QString r = co_await ShareService::shareFiles(rutas);
        // A share the user cancels is still a finished export.
        if (r == u"unavailable"_s) throw std::runtime_error("Compartir no está disponible en este equipo.");
        co_return ruta;
    } catch (const std::exception& e) {
        qWarning().noquote() << "[ErpReporteService] Error al exportar CSV: " + QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

QString ErpReporteService::generarTicketTermicoTexto(const ErpTicketDatos& d, const QDateTime& ahora) const {
    QHash<QString, QString> nombres;
    for (const ErpCategoria& c : d.categorias) nombres.insert(c.idCategoriaErp, c.nombre);
    QString t;
    t += igual() + u'\n';
    t += u"      COBALU ERP FINANCIERO     \n"_s;
    const qsizetype n = d.negocio.size();
    // Centres the name by padding on the left up to half of the free space: 10 characters give a
    // width of 21, so 11 spaces before it. A name over 32 characters gets no padding and is not
    // cut.
    t += d.negocio.toUpper().rightJustified((n + 32) / 2, u' ') + u'\n';
    t += igual() + u'\n';
    t += u"Cuenta: "_s + d.cuenta + u'\n';
    t += u"Período: "_s + d.periodo + u'\n';
    t += u"Emisión: "_s + ahora.toString(u"dd/MM/yyyy HH:mm"_s) + u'\n';
    t += guion() + u'\n';
    t += lineaTotal(u"TOTAL INGRESOS:  "_s, Money::formatGrouped(d.totalIngresos));
    t += lineaTotal(u"TOTAL GASTOS:    "_s, Money::formatGrouped(d.totalGastos));
    t += guion() + u'\n';
    // The plus sign is decided on the balance rounded to cents, so a tiny negative that rounds to
    // zero counts as zero.
    t += lineaTotal(u"BALANCE NETO:    "_s,
                    (Money::roundCents(d.balanceNeto) >= 0 ? u"+"_s : QString()) + Money::formatGrouped(d.balanceNeto));
    t += igual() + u'\n';
    // A breakdown without sums is left out with its title. The two breakdowns use different labels
    // for a key without a known category.
    if (!d.gastosPorCategoria.isEmpty()) t += desglose(u"DESGLOSE DE GASTOS:"_s, d.gastosPorCategoria, nombres, u"Sin Categoría"_s);
    if (!d.ingresosPorCategoria.isEmpty())
        t += desglose(u"DESGLOSE DE INGRESOS:"_s, d.ingresosPorCategoria, nombres, u"Ventas/Ingresos"_s);
    t += u"   *** FIN DEL REPORTE ***      \n"_s;
    t += igual() + u'\n';
    return t;
}

QByteArray ErpReporteService::ticketEscPos(const QString& ticket) {
    EscPosBuilder b(PaperProfile::mm58());
    b.reset();
    QString texto = ticket;
    // The ticket ends in a line break, which split would turn into one more empty line on paper.
    if (texto.endsWith(u'\n')) texto.chop(1);
    for (const QString& linea : texto.split(u'\n')) b.text(linea);
    // The feed goes before the cut so that the last printed lines have moved past the blade.
    b.feed(3);
    b.cut();
    return b.bytes();
}

QCoro::Task<> ErpReporteService::copiarResumenAlPortapapeles(QString texto) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(texto, QClipboard::Clipboard);
    co_return;
}
