#include "presentation/screens/kds/widgets/dialogo_tarifa_repartidor.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/utils/money.h"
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
    auto* t = new QLabel(AppIcons::warning() + u"  Atención Cajero / Empaque"_s, this);
    t->setObjectName(u"titulo"_s);
    t->setProperty("role", u"title"_s);
    auto* pagado = new QLabel(u"El pedido #"_s + folio + u" ya fue pagado con "_s + metodo + u"."_s, this);
    pagado->setWordWrap(true);
    auto* caja = new QLabel(u"Debes entregar "_s + Money::format(costoEnvio) + u" en EFECTIVO de la caja al repartidor."_s, this);
    caja->setObjectName(u"tarifa"_s);
    caja->setWordWrap(true);
    caja->setStyleSheet(AppPalette::hoja(
        u"background: @amber50; border: 1px solid @amber300; border-radius: 8px; padding: 10px; color: @amber900; font-weight: 700;"_s));
    auto* nota = new QLabel(u"Al confirmar, se completará la entrega y se imprimirá el ticket de caja."_s, this);
    nota->setWordWrap(true);
    nota->setProperty("role", u"muted"_s);
    col->addWidget(t);
    col->addWidget(pagado);
    col->addWidget(caja);
    col->addWidget(nota);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* no = new QPushButton(u"Cancelar"_s, this);
    no->setObjectName(u"cancelar"_s);
    no->setProperty("variant", u"text"_s);
    auto* si = new QPushButton(u"Confirmar e Imprimir"_s, this);
    si->setObjectName(u"confirmar"_s);
    fila->addWidget(no);
    fila->addWidget(si);
    col->addLayout(fila);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    connect(si, &QPushButton::clicked, this, &QDialog::accept);
}

QCoro::Task<bool> DialogoTarifaRepartidor::preguntar(QWidget* context, QString folio, QString metodo, double costoEnvio) {
    auto* d = new DialogoTarifaRepartidor(folio, metodo, costoEnvio, context ? context->window() : nullptr);
    const int r = co_await Navigator::navigatorKey()->showDialog(d);
    co_return r == QDialog::Accepted;
}
