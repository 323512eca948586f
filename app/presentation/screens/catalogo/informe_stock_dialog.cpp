/*
 * Collects report options in a dialog and turns the catalogue into a PDF to print, save or share.
 * The controls write into opciones_ and call render(), which recounts the rows and refreshes the
 * choices and buttons; a catalogue change does the same. The summary and the report both go
 * through opciones_.filtrarYOrdenar(), so they agree on which rows count. ejecutarAccion() is a
 * coroutine guarded by generando_, which keeps a second action from starting while one runs.
 */
#include "presentation/widgets/aviso_archivo_guardado.h"
#include "presentation/screens/catalogo/informe_stock_dialog.h"

#include "core/platform/url_launcher.h"
#include "data/services/stock_report_pdf_service.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/screens/catalogo/catalogo_estilo.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_interruptor.h"
#include "presentation/widgets/ui/ui_radio.h"
#include "presentation/widgets/ui/ui_tarjeta.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/theme/brand_shadows.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;
namespace estilo = catalogo_estilo;

InformeStockDialog::InformeStockDialog(CatalogoProvider& catalogo, QString nombreNegocio, QString generadoPor,
                                       QWidget* parent)
    : QDialog(parent), catalogo_(catalogo), nombreNegocio_(std::move(nombreNegocio)), generadoPor_(generadoPor.isEmpty() ? u"Cajero"_s : std::move(generadoPor)) {
    setObjectName(u"InformeStockDialog"_s);
    UiEstilo::pagina(this);
    setMaximumWidth(560);
    resize(520, 640);
    // Has to run before render(), which uses the summary label and the buttons without checking
    // them for null. The catalogue signal is connected after it for the same reason.
    construir();
    connect(&catalogo_, &CatalogoProvider::changed, this, &InformeStockDialog::render);
    render();
}

// Falls through in three steps: the active branch's name, the profile's name, a fixed text. An
// active id that is not in the list, or whose branch has an empty name, counts as no branch. With
// branch ("a", "") active and the profile name "Centro", the result is "Centro".
QString InformeStockDialog::nombreNegocioPara(const QList<QPair<QString, QString>>& sucursales,
                                              const std::optional<QString>& idActivo,
                                              const std::optional<QString>& nombrePerfil) {
    if (idActivo)
        for (const auto& [id, nombre] : sucursales)
            if (id == *idActivo && !nombre.isEmpty()) return nombre;
    if (nombrePerfil && !nombrePerfil->isEmpty()) return *nombrePerfil;
    return u"Mi Negocio"_s;
}

// Builds the widgets once, from top to bottom. Most are created without a parent; they get one
// when their layout is added under the dialog's root layout, and are deleted with the dialog.
void InformeStockDialog::construir() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(AppTokens::kSpaceXl, AppTokens::kSpaceS, AppTokens::kSpaceXl, AppTokens::kSpaceXl);
    raiz->setSpacing(AppTokens::kSpaceS);
    auto* asa = new QFrame;
    asa->setFixedSize(40, 4);
    UiEstilo::propiedad(asa, "sheetHandle", true);
    raiz->addWidget(asa, 0, Qt::AlignHCenter);
    auto* cab = new QHBoxLayout;
    auto* documento = new UiIcono(AppGlyphs::file(), 22);
    documento->setColor(AppTheme::current().primary);
    documento->setDisco(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.1), 44);
    cab->addWidget(documento);
    auto* titulos = new QVBoxLayout;
    auto* cap = new QLabel(u"INFORME DE INVENTARIO"_s);
    UiEstilo::rol(cap, UiEstilo::Rol::overline);
    auto* titulo = new QLabel(u"Resurtido de Stock (PDF)"_s);
    UiEstilo::rol(titulo, UiEstilo::Rol::title);
    titulos->addWidget(cap);
    titulos->addWidget(titulo);
    cab->addLayout(titulos, 1);
    auto* cerrar = new QToolButton;
    estilo::icono(cerrar, AppGlyphs::close());
    cerrar->setToolTip(u"Cerrar"_s);
    connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);
    cab->addWidget(cerrar);
    raiz->addLayout(cab);

    raiz->addWidget(estilo::seccion(u"Cantidad de productos a incluir"_s));
    auto* chips = new FlowLayout(nullptr, AppTokens::kSpaceS, AppTokens::kSpaceS);
    for (int n : InformeStockOpciones::opcionesTopN()) {
        auto* b = new UiChipFiltro(n == 0 ? u"Todos"_s : u"Top "_s + QString::number(n));
        b->setObjectName(u"top_"_s + QString::number(n));
        connect(b, &QPushButton::clicked, this, [this, n] {
            opciones_.topN = n;
            render();
        });
        chips_ << b;
        chips->addWidget(b);
    }
    raiz->addLayout(chips);
    raiz->addWidget(estilo::seccion(u"Ordenar por"_s));
    for (CriterioOrdenStock c : {CriterioOrdenStock::menorAMayor, CriterioOrdenStock::alfabetico, CriterioOrdenStock::mayorAMenor}) {
        auto* r = new UiRadio(etiqueta(c));
        // The criterion travels with the button as an int, so render() can compare it with
        // opciones_.criterio without relying on the order of the buttons.
        r->setProperty("criterio", int(c));
        connect(r, &QRadioButton::clicked, this, [this, c] {
            opciones_.criterio = c;
            render();
        });
        criterios_ << r;
        raiz->addWidget(r);
    }
    // Makes one labelled switch for the bool option that campo points to. The lambda captures
    // locals by reference and is used within construir() alone; the slot inside it captures campo
    // by value, because it runs long after construir() has returned.
    auto interruptor = [&](const QString& texto, bool InformeStockOpciones::*campo, const QString& nombre) {
        auto* fila = new QHBoxLayout;
        auto* etiquetaFila = new UiTexto(texto, UiEstilo::Rol::body);
        fila->addWidget(etiquetaFila, 1);
        auto* c = new UiInterruptor;
        c->setObjectName(nombre);
        c->setAccessibleName(texto);
        // Set before the connect on purpose: an option that starts as true would otherwise emit
        // toggled and call render() while resumen_ and the buttons are still null.
        c->setChecked(opciones_.*campo);
        connect(c, &QAbstractButton::toggled, this, [this, campo](bool v) {
            opciones_.*campo = v;
            render();
        });
        fila->addWidget(c, 0, Qt::AlignVCenter);
        raiz->addLayout(fila);
    };
    interruptor(u"Solo productos con control de stock activo"_s, &InformeStockOpciones::soloControlStock, u"soloControl"_s);
    interruptor(u"Solo ítems con stock bajo o agotado (≤ 5)"_s, &InformeStockOpciones::soloBajosOAgotados, u"soloBajos"_s);
    interruptor(u"Desglosar variantes de precio por separado"_s, &InformeStockOpciones::desglosarVariantes,
                u"desglosar"_s);
    auto* caja = new UiTarjeta;
    caja->setTono(UiEstilo::Tono::primary);
    caja->setRelleno(AppTokens::kSpaceM);
    resumen_ = new UiTexto(QString(), UiEstilo::Rol::body, UiEstilo::Tono::primary);
    resumen_->setObjectName(u"resumen"_s);
    caja->contenido()->addWidget(resumen_);
    raiz->addWidget(caja);
    raiz->addStretch();
    imprimir_ = new UiBoton(u"Imprimir / Ver Informe PDF"_s, UiEstilo::Variante::primary);
    imprimir_->setObjectName(u"imprimir"_s);
    imprimir_->setIcono(AppGlyphs::printer());
    BrandShadows::apply(imprimir_, BrandShadows::glowPrimary(0.35));
    connect(imprimir_, &QPushButton::clicked, this, [this] { (void)ejecutarAccion(Accion::imprimir); });
    raiz->addWidget(imprimir_);
    auto* fila = new QHBoxLayout;
    guardar_ = new UiBoton(u"Guardar PDF"_s, UiEstilo::Variante::secondary);
    guardar_->setObjectName(u"guardarPdf"_s);
    compartir_ = new UiBoton(u"Compartir"_s, UiEstilo::Variante::secondary);
    compartir_->setObjectName(u"compartir"_s);
    connect(guardar_, &QPushButton::clicked, this, [this] { (void)ejecutarAccion(Accion::guardar); });
    connect(compartir_, &QPushButton::clicked, this, [this] { (void)ejecutarAccion(Accion::compartir); });
    fila->addWidget(guardar_);
    fila->addWidget(compartir_);
    raiz->addLayout(fila);
}

// Runs the whole filter again on each call, so the text follows the current options and catalogue.
// The two flags are counted independently: 12 rows with 3 agotado and 4 bajoStock read "Se
// incluirán 12 ítems en el informe (3 agotados, 4 con poco stock)."
QString InformeStockDialog::resumen() const {
    const QList<StockReportItem> filas = opciones_.filtrarYOrdenar(catalogo_.productos(), catalogo_.categorias());
    int agotados = 0, bajos = 0;
    for (const StockReportItem& f : filas) {
        if (f.agotado) ++agotados;
        if (f.bajoStock) ++bajos;
    }
    return u"Se incluirán "_s + QString::number(filas.size()) + u" ítems en el informe ("_s + QString::number(agotados) +
           u" agotados, "_s + QString::number(bajos) + u" con poco stock)."_s;
}

void InformeStockDialog::render() {
    // setChecked() does not emit clicked, the signal the chips and radios are connected to, so
    // marking the choice here cannot call render() again.
    for (QPushButton* b : chips_) b->setChecked(b->objectName() == u"top_"_s + QString::number(opciones_.topN));
    for (QRadioButton* r : criterios_)
        r->setChecked(r->property("criterio").toInt() == int(opciones_.criterio));
    resumen_->setText(resumen());
    imprimir_->setOcupado(generando_);
    guardar_->setEnabled(!generando_);
    compartir_->setEnabled(!generando_);
}

QCoro::Task<> InformeStockDialog::ejecutarAccion(Accion accion) {
    // A second request returns at once, also when it comes through a direct call and not from a
    // button.
    if (generando_) co_return;
    QPointer<InformeStockDialog> self(this);
    generando_ = true;
    render();
    // Options and rows are copied before the first wait, so a switch or catalogue change during
    // the generation cannot mix two states in one document. The order label below comes from the
    // same copy.
    const InformeStockOpciones opciones = opciones_;
    const QList<StockReportItem> filas = opciones.filtrarYOrdenar(catalogo_.productos(), catalogo_.categorias());
    // No rows means no document. The flag must be reset on this early exit too, or the buttons
    // would stay blocked.
    if (filas.isEmpty()) {
        estilo::mensajeError(this, u"No hay productos que coincidan con los filtros para generar el reporte."_s);
        generando_ = false;
        render();
        co_return;
    }
    const QString orden = etiqueta(opciones.criterio);
    // The catch keeps just the text; showing it needs the dialog, and whether that still exists is
    // checked first.
    QString fallo;
    QString guardado;
    try {
        switch (accion) {
        case Accion::imprimir:
            co_await StockReportPdfService::printReport(orden, filas, nombreNegocio_, generadoPor_);
            break;
        case Accion::guardar: {
            const QByteArray pdf = co_await StockReportPdfService::generatePdf(orden, filas, nombreNegocio_, generadoPor_);
            guardado = co_await StockReportPdfService::savePdfLocally(pdf, nombreNegocio_);
            break;
        }
        case Accion::compartir: {
            const QByteArray pdf = co_await StockReportPdfService::generatePdf(orden, filas, nombreNegocio_, generadoPor_);
            co_await StockReportPdfService::sharePdf(pdf, nombreNegocio_);
            break;
        }
        }
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // The dialog may have been deleted during the waits; the lines below use its members and
    // widgets.
    if (!self) co_return;
    if (!fallo.isEmpty()) estilo::mensajeError(this, u"Error al procesar el reporte: "_s + fallo);
    else if (!guardado.isEmpty()) {
        ultimoGuardado_ = guardado;
        AvisoArchivoGuardado::mostrar(guardado);
    }
    generando_ = false;
    render();
}
