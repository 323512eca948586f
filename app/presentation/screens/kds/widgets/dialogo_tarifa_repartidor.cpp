/*
 * Asks for confirmation before a delivery whose courier fee is handed over in cash from the
 * register. The constructor lays out the warning, the payment method already used and the amount,
 * and ties its two buttons to reject and accept. preguntar() shows the dialog through the
 * navigator and turns its result code into a bool. Nothing is completed or printed here; acting on
 * the answer is up to the caller.
 */
#include "presentation/screens/kds/widgets/dialogo_tarifa_repartidor.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/navigation/navigator.h"

using namespace Qt::StringLiterals;

DialogoTarifaRepartidor::DialogoTarifaRepartidor(const QString& folio, const QString& metodo, double costoEnvio,
                                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"DialogoTarifaRepartidor"_s);
    setWindowTitle(u"Atención Cajero / Empaque"_s);
    setModal(true);
    setMinimumWidth(320);
    setMaximumWidth(440);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    auto* cabeza = new QHBoxLayout;
    cabeza->setSpacing(AppTokens::kSpaceS);
    auto* aviso = new UiIcono(AppGlyphs::warning(), 22, this);
    aviso->setColor(QColor::fromRgba(AppPalette::kAmber500));
    auto* t = new UiTexto(u"Atención Cajero / Empaque"_s, UiEstilo::Rol::title, this);
    t->setObjectName(u"titulo"_s);
    cabeza->addWidget(aviso, 0, Qt::AlignVCenter);
    cabeza->addWidget(t, 1);
    auto* pagado = new UiTexto(u"El pedido #"_s + folio + u" ya fue pagado con "_s + metodo + u"."_s, UiEstilo::Rol::body, this);
    // Highlighted: the cash the courier takes.
    auto* caja = new UiAviso(UiEstilo::Tono::warning, this);
    caja->setObjectName(u"tarifa"_s);
    // The amount appears only in this notice; the dialog shows costoEnvio and keeps no copy of it.
    caja->setText(u"Debes entregar "_s + Formato::dineroSinSeparador(costoEnvio) + u" en EFECTIVO de la caja al repartidor."_s);
    caja->setIcono(AppGlyphs::cash());
    auto* nota = new UiTexto(u"Al confirmar, se completará la entrega y se imprimirá el ticket de caja."_s, UiEstilo::Rol::muted, this);
    col->addLayout(cabeza);
    col->addWidget(pagado);
    col->addWidget(caja);
    col->addWidget(nota);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* no = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::text, this);
    no->setObjectName(u"cancelar"_s);
    auto* si = new UiBoton(u"Confirmar e Imprimir"_s, UiEstilo::Variante::primary, this);
    si->setObjectName(u"confirmar"_s);
    fila->addWidget(no);
    fila->addWidget(si);
    col->addLayout(fila);
    // Both buttons only end the dialog with a result code, which preguntar() reads after the wait.
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    connect(si, &QPushButton::clicked, this, &QDialog::accept);
}

// The strings are taken by value because a coroutine may outlive the caller's temporaries while it
// is suspended.
QCoro::Task<bool> DialogoTarifaRepartidor::preguntar(QWidget* context, QString folio, QString metodo, double costoEnvio) {
    auto* d = new DialogoTarifaRepartidor(folio, metodo, costoEnvio, context ? context->window() : nullptr);
    const int r = co_await Navigator::navigatorKey()->showDialog(d);
    // Only Accepted gives true. Closing the window or pressing Escape rejects a QDialog, so both
    // count as a "no".
    co_return r == QDialog::Accepted;
}
