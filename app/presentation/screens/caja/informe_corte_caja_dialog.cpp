#include "presentation/screens/caja/informe_corte_caja_dialog.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

#include <climits>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/utils/money.h"
#include "data/services/corte_caja_pdf_service.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/caja/corte_caja_formato.h"
#include "presentation/screens/caja/dialogo_imprimir_informe.h"
#include "presentation/widgets/aviso_archivo_guardado.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* etiqueta(const QString& texto, const QString& estilo, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setStyleSheet(estilo);
    return l;
}

QString fechaHora(const QDateTime& t) { return CorteCajaFormato::fecha(t) + u' ' + CorteCajaFormato::hora(t); }

}  // namespace

InformeCorteCajaDialog::InformeCorteCajaDialog(ReporteCorteCaja reporte, NegocioProvider* negocio, QWidget* parent)
    : QDialog(parent), reporte_(std::move(reporte)), negocio_(negocio) {
    setObjectName(u"InformeCorteCajaDialog"_s);
    setWindowTitle(u"Informe de corte de caja"_s);
    setMaximumWidth(560);
    setMinimumWidth(340);
    setStyleSheet(AppPalette::hoja(
        u"#InformeCorteCajaDialog{background:@white;}"
        "QLabel{background:transparent;}"
        "QPushButton{border-radius:12px;padding:12px;font-weight:700;font-size:14px;}"
        "QPushButton#imprimir{background:@primary;color:@white;border:none;}"
        "QPushButton#imprimir:disabled{background:@primaryDisabled;}"
        "QPushButton#guardarPdf,QPushButton#compartir{background:@white;color:@primary;border:1px solid @indigo200;}"
        "QPushButton#guardarPdf:disabled,QPushButton#compartir:disabled{color:@slate400;}"_s));
    construir();
    render();
}

QString InformeCorteCajaDialog::shiftCode() const { return CorteCajaPdfService::shiftCode(reporte_.corte.idCorte); }

std::optional<Negocio> InformeCorteCajaDialog::negocio() const {
    return negocio_ ? negocio_->negocio() : std::nullopt;
}

void InformeCorteCajaDialog::construir() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(20, 16, 20, 20);
    raiz->setSpacing(12);

    auto* cab = new QHBoxLayout;
    cab->addWidget(etiqueta(u"📄"_s, u"font-size:24px;"_s, this));
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    titulos->addWidget(
        etiqueta(u"INFORME DE CORTE DE CAJA"_s,
                 AppPalette::hoja(u"color:@gray500;font-size:11px;font-weight:700;letter-spacing:1px;"_s), this));
    titulos->addWidget(etiqueta(u"Corte Turno "_s + shiftCode() + u" (PDF)"_s,
                                AppPalette::hoja(u"color:@gray900;font-size:18px;font-weight:800;"_s), this));
    cab->addLayout(titulos, 1);
    auto* cerrar = new QPushButton(u"✕"_s, this);
    cerrar->setObjectName(u"cerrarInforme"_s);
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setFixedSize(36, 36);
    cerrar->setStyleSheet(
        AppPalette::hoja(u"QPushButton{background:@slate100;border:none;border-radius:18px;padding:0;}"_s));
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cab->addWidget(cerrar);
    raiz->addLayout(cab);

    // Summary card.
    auto* card = new QFrame(this);
    card->setObjectName(u"resumenInforme"_s);
    card->setStyleSheet(
        AppPalette::hoja(u"#resumenInforme{background:@slate50;border:1px solid @slate200;border-radius:16px;}"_s));
    auto* c = new QVBoxLayout(card);
    c->setContentsMargins(14, 12, 14, 12);
    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(etiqueta(
        u"Turno "_s + shiftCode(),
        AppPalette::hoja(u"background:@gray900;color:@white;border-radius:8px;padding:3px 8px;font-weight:700;"_s),
        card));
    fila1->addWidget(etiqueta(reporte_.estacion, AppPalette::hoja(u"color:@gray700;font-weight:600;"_s), card), 1);
    const bool cerrada = reporte_.corte.estado == CorteCajaEstado::cerrada;
    fila1->addWidget(etiqueta(
        cerrada ? u"CERRADO"_s : u"ABIERTO"_s,
        cerrada ? AppPalette::hoja(
                      u"background:@gray200;color:@gray700;border-radius:8px;padding:3px 8px;font-weight:700;"_s)
                : AppPalette::hoja(
                      u"background:@emerald100;color:@emerald700;border-radius:8px;padding:3px 8px;font-weight:700;"_s),
        card));
    c->addLayout(fila1);
    auto* fila2 = new QHBoxLayout;
    auto* cajero = etiqueta(u"👤 "_s + reporte_.nombreCajero, AppPalette::hoja(u"color:@gray700;"_s), card);
    cajero->setTextFormat(Qt::PlainText);
    fila2->addWidget(cajero, 1);
    fila2->addWidget(
        etiqueta(u"📅 "_s + fechaHora(reporte_.corte.fechaApertura), AppPalette::hoja(u"color:@gray700;"_s), card));
    c->addLayout(fila2);
    auto* linea = new QFrame(card);
    linea->setFixedHeight(1);
    linea->setStyleSheet(AppPalette::hoja(u"background:@slate200;border:none;"_s));
    c->addWidget(linea);

    const TotalesVentasCorte& t = reporte_.totales;
    const double totalVentas = t.efectivo + t.tarjeta + t.transferencia + t.digital;
    const double d = Money::roundCents(reporte_.diferencia);
    QString dif, colorDif;
    if (d == 0) {
        dif = u"Exacto ($0.00)"_s;
        colorDif = AppPalette::css(AppPalette::kBalanceExact);
    } else if (d > 0) {
        dif = u"+"_s + CorteCajaFormato::montoHistorial(d);
        colorDif = AppPalette::css(AppPalette::kBalanceOver);
    } else {
        dif = u"-"_s + CorteCajaFormato::montoHistorial(-d);
        colorDif = AppPalette::css(AppPalette::kBalanceShort);
    }
    auto* grid = new QGridLayout;
    const struct {
        QString caption, valor, colorValor, pie, colorPie;
    } columnas[] = {
        {u"VENTAS TOTALES"_s, CorteCajaFormato::montoHistorial(totalVentas), AppPalette::css(AppPalette::kGray900),
         QString::number(t.count) + u" pedido"_s + (t.count == 1 ? QString() : u"s"_s),
         AppPalette::css(AppPalette::kGray500)},
        {u"EFECTIVO ESPERADO"_s, CorteCajaFormato::montoHistorial(reporte_.efectivoEsperado),
         AppPalette::css(AppTheme::kPrimaryBlue),
         u"Fondo: "_s + CorteCajaFormato::montoHistorial(reporte_.corte.fondoInicial),
         AppPalette::css(AppPalette::kGray500)},
        {u"EFECTIVO CONTADO"_s, CorteCajaFormato::montoHistorial(reporte_.efectivoContado),
         AppPalette::css(AppPalette::kGray900), dif, colorDif},
    };
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(
            etiqueta(columnas[i].caption, AppPalette::hoja(u"color:@gray500;font-size:10px;font-weight:700;"_s), card),
            0, i);
        auto* v = etiqueta(columnas[i].valor, u"color:%1;font-size:16px;font-weight:800;"_s.arg(columnas[i].colorValor), card);
        v->setObjectName(u"valorInforme"_s + QString::number(i));
        grid->addWidget(v, 1, i);
        auto* pie = etiqueta(columnas[i].pie, u"color:%1;font-size:11px;font-weight:600;"_s.arg(columnas[i].colorPie), card);
        pie->setObjectName(u"pieInforme"_s + QString::number(i));
        grid->addWidget(pie, 2, i);
    }
    c->addLayout(grid);
    raiz->addWidget(card);

    auto* nota = etiqueta(
        u"El reporte PDF incluye desglose por método de pago, arqueo de efectivo, entradas/salidas "
        "auditadas y firmas de auditoría."_s,
        AppPalette::hoja(u"background:@blue50;color:@blue900;border-radius:10px;padding:10px;"_s), this);
    nota->setWordWrap(true);
    raiz->addWidget(nota);

    imprimir_ = new QPushButton(u"Imprimir / Ver Informe PDF"_s, this);
    imprimir_->setObjectName(u"imprimir"_s);
    connect(imprimir_, &QPushButton::clicked, this, [this] { (void)ejecutarAccion(Accion::imprimir); });
    raiz->addWidget(imprimir_);
    auto* fila = new QHBoxLayout;
    guardar_ = new QPushButton(u"Guardar PDF"_s, this);
    guardar_->setObjectName(u"guardarPdf"_s);
    compartir_ = new QPushButton(u"Compartir"_s, this);
    compartir_->setObjectName(u"compartir"_s);
    connect(guardar_, &QPushButton::clicked, this, [this] { (void)ejecutarAccion(Accion::guardar); });
    connect(compartir_, &QPushButton::clicked, this, [this] { (void)ejecutarAccion(Accion::compartir); });
    fila->addWidget(guardar_);
    fila->addWidget(compartir_);
    raiz->addLayout(fila);
}

void InformeCorteCajaDialog::render() {
    imprimir_->setText(ocupado_ ? u"⏳ Generando…"_s : u"Imprimir / Ver Informe PDF"_s);
    imprimir_->setEnabled(!ocupado_);
    guardar_->setEnabled(!ocupado_);
    compartir_->setEnabled(!ocupado_);
}

QCoro::Task<QByteArray> InformeCorteCajaDialog::obtenerPdfBytes() {
    if (bytes_) co_return *bytes_;
    QPointer<InformeCorteCajaDialog> self(this);
    ReporteCorteCaja reporte = reporte_;
    std::optional<Negocio> negocio = this->negocio();
    const QByteArray bytes = co_await CorteCajaPdfService::generateCortePdfBytes(std::move(reporte), std::move(negocio));
    if (self) {
        bytes_ = bytes;
        ++generados_;
    }
    co_return bytes;
}

QCoro::Task<> InformeCorteCajaDialog::ejecutarAccion(Accion accion) {
    if (ocupado_) co_return;
    QPointer<InformeCorteCajaDialog> self(this);
    ocupado_ = true;
    render();
    Haptics::light();
    const std::optional<Negocio> negocio = this->negocio();
    const std::optional<QString> nombreNegocio = negocio ? std::optional<QString>(negocio->nombre) : std::nullopt;
    const QString turno = shiftCode();
    const QString trabajo = u"Corte_"_s + turno + u"_"_s + reporte_.estacion + u".pdf"_s;
    QString fallo;
    QString guardado;
    try {
        const QByteArray bytes = co_await obtenerPdfBytes();
        if (self) {
            // Enabled again while the platform's dialog is open: a further tap reuses the bytes.
            ocupado_ = false;
            render();
        }
        switch (accion) {
        case Accion::imprimir:
            // The preview and the printer choice; without a printer, the PDF saved instead.
            if (co_await DialogoImprimirInforme::mostrar(self, bytes, trabajo) == DialogoImprimirInforme::guardarPdf)
                guardado = co_await CorteCajaPdfService::savePdfLocally(bytes, nombreNegocio, turno);
            break;
        case Accion::guardar:
            guardado = co_await CorteCajaPdfService::savePdfLocally(bytes, nombreNegocio, turno);
            break;
        case Accion::compartir:
            co_await CorteCajaPdfService::sharePdf(bytes, nombreNegocio, turno);
            break;
        }
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!self) co_return;
    if (!fallo.isEmpty()) {
        FloatingMessages::error(u"Error al procesar el reporte: "_s + fallo);
    } else if (!guardado.isEmpty()) {
        ultimoGuardado_ = guardado;
        mostrarGuardado(guardado);
    }
    ocupado_ = false;
    render();
}

void InformeCorteCajaDialog::mostrarGuardado(const QString& ruta) { AvisoArchivoGuardado::mostrar(ruta); }

QCoro::Task<> InformeCorteCajaDialog::show(QWidget* context, ReporteCorteCaja reporte, NegocioProvider* negocio) {
    auto* dialogo = new InformeCorteCajaDialog(std::move(reporte), negocio, context ? context->window() : nullptr);
    dialogo->setWindowFlag(Qt::Dialog, true);
    if (Navigator* nav = Navigator::navigatorKey(); nav && nav->exists()) {
        co_await nav->showDialog(dialogo);
        co_return;
    }
    QPointer<InformeCorteCajaDialog> guard(dialogo);
    dialogo->open();
    co_await qCoro(dialogo, &QDialog::finished);
    if (guard) guard->deleteLater();
}
