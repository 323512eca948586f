/*
 * Shows the first page of a PDF and lets the user print it, save it or cancel. The static entry
 * point lists the printers, builds the dialog and turns its result code into an answer; the caller
 * does the saving, since this dialog only reports that choice. Whether the printer list is empty
 * decides which widgets exist, and the pointers of the other branch stay null. A failed print
 * leaves the dialog open for another try.
 */
#include "presentation/screens/caja/dialogo_imprimir_informe.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtPdf/QPdfDocument>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "presentation/screens/caja/caja_estilo.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

// Gives a null image when the document does not load, has no pages or reports no width. The height
// follows the page's proportions: a page of 612 by 792 points at 360 pixels wide gives 360 * 792 /
// 612, cut down to 465.
QImage DialogoImprimirInforme::primeraPagina(const QByteArray& pdf, int ancho) {
    // Declared before the document that reads from it, so it is destroyed after that document.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument documento;
    documento.load(&buffer);
    if (documento.status() != QPdfDocument::Status::Ready || documento.pageCount() < 1) return {};
    const QSizeF puntos = documento.pagePointSize(0);
    // The width is the divisor below.
    if (puntos.width() <= 0) return {};
    const QSize tam(ancho, int(ancho * puntos.height() / puntos.width()));
    return documento.render(0, tam);
}

DialogoImprimirInforme::DialogoImprimirInforme(QByteArray pdf, QString trabajo, QList<PdfPrinting::Printer> impresoras,
                                               QWidget* parent)
    : QDialog(parent), pdf_(std::move(pdf)), trabajo_(std::move(trabajo)) {
    setObjectName(u"dialogoImprimirInforme"_s);
    setWindowTitle(u"Imprimir informe"_s);
    setMaximumWidth(560);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("kitDialog", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 16);
    col->setSpacing(12);
    col->addWidget(new UiTexto(trabajo_, UiEstilo::Rol::title, this));

    auto* marcoVista = new UiSuperficie(CajaEstilo::color(AppPalette::kSlate100), CajaEstilo::color(AppPalette::kSlate200),
                                        AppTokens::kRadiusS, this);
    auto* mv = new QVBoxLayout(marcoVista);
    mv->setContentsMargins(1, 1, 1, 1);
    auto* vista = new QLabel(marcoVista);
    mv->addWidget(vista);
    vista->setObjectName(u"vistaPreviaPdf"_s);
    vista->setAlignment(Qt::AlignCenter);
    const QImage pagina = primeraPagina(pdf_, 360);
    // The preview is at most 420 pixels high and keeps its proportions, so the 465 pixel page of a
    // letter sheet shrinks while a lower one keeps its size.
    if (!pagina.isNull()) vista->setPixmap(QPixmap::fromImage(pagina.scaledToHeight(qMin(pagina.height(), 420),
                                                                                     Qt::SmoothTransformation)));
    else vista->setText(u"Vista previa no disponible"_s);
    col->addWidget(marcoVista, 1);

    auto* fila = new QHBoxLayout;
    fila->addStretch();
    auto* cancelar = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::text, this);
    // The code for cancel is 0, the same as QDialog::Rejected, so Escape and the window's close
    // button give the same answer.
    connect(cancelar, &QPushButton::clicked, this, [this] { done(cancelado); });
    fila->addWidget(cancelar);

    // With no printer to choose there is no selector and no print button, and saving becomes the
    // main action.
    if (impresoras.isEmpty()) {
        aviso_ = new UiTexto(kSinImpresoras, UiEstilo::Rol::muted, this);
        aviso_->setObjectName(u"avisoImpresoras"_s);
        col->addWidget(aviso_);
        guardar_ = new UiBoton(u"Guardar PDF"_s, UiEstilo::Variante::primary, this);
        guardar_->setObjectName(u"guardarPdfSinImpresora"_s);
        connect(guardar_, &QPushButton::clicked, this, [this] { done(guardarPdf); });
        fila->addWidget(guardar_);
    } else {
        auto* etiqueta = new UiTexto(u"Impresora"_s, UiEstilo::Rol::label, this);
        col->addWidget(etiqueta);
        impresora_ = new QComboBox(this);
        impresora_->setObjectName(u"selectorImpresora"_s);
        for (const PdfPrinting::Printer& p : impresoras) {
            // The visible text may carry the "no disponible" suffix, so the real printer name
            // travels as item data and is the one used to print.
            impresora_->addItem(p.isAvailable ? p.name : p.name + u" (no disponible)"_s, p.name);
            // The item just added is the last one, hence count() - 1. With no default printer, the
            // combo box stays on its first item.
            if (p.isDefault) impresora_->setCurrentIndex(impresora_->count() - 1);
        }
        col->addWidget(impresora_);
        imprimir_ = new UiBoton(u"Imprimir"_s, UiEstilo::Variante::primary, this);
        imprimir_->setObjectName(u"imprimirInforme"_s);
        imprimir_->setDefault(true);
        connect(imprimir_, &QPushButton::clicked, this, [this] { imprimir(); });
        fila->addWidget(imprimir_);
    }
    col->addLayout(fila);
}

// Sends the document to the chosen printer. A second call during a print, or one with no selector,
// does nothing.
QCoro::Task<> DialogoImprimirInforme::imprimir() {
    if (imprimiendo_ || !impresora_) co_return;
    QPointer<DialogoImprimirInforme> self(this);
    imprimiendo_ = true;
    imprimir_->setEnabled(false);
    imprimir_->setText(u"Imprimiendo…"_s);
    QString fallo;
    try {
        co_await PdfPrinting::printPdf(impresora_->currentData().toString(), pdf_, trabajo_);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // The dialog may be gone after the wait, so its buttons are not touched before this check.
    if (!self) co_return;
    imprimiendo_ = false;
    imprimir_->setEnabled(true);
    imprimir_->setText(u"Imprimir"_s);
    // On failure the buttons are already active again, and the user can pick another printer.
    if (!fallo.isEmpty()) {
        FloatingMessages::error(u"No se pudo imprimir: "_s + fallo);
        co_return;
    }
    done(impreso);
}

// Lists the printers, shows the dialog over the parent's window and waits for its result.
QCoro::Task<DialogoImprimirInforme::Resultado> DialogoImprimirInforme::mostrar(QWidget* parent, QByteArray pdf,
                                                                              QString trabajo) {
    QList<PdfPrinting::Printer> impresoras;
    try {
        impresoras = co_await PdfPrinting::listPrinters();
    } catch (const std::exception& e) {
        // A failed listing is logged and leaves the list empty, so the dialog still opens and
        // offers to save the PDF.
        qWarning().noquote() << "[DialogoImprimirInforme] impresoras: " + errorText(e);
    }
    auto* dialogo = new DialogoImprimirInforme(std::move(pdf), std::move(trabajo), std::move(impresoras),
                                               parent ? parent->window() : nullptr);
    const int r = co_await Navigator::navigatorKey()->showDialog(dialogo);
    // Any code other than the two known ones counts as cancelled.
    co_return r == impreso ? impreso : r == guardarPdf ? guardarPdf : cancelado;
}
