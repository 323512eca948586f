#include "presentation/screens/pedidos/dialogo_cancelar_pedido_motivo.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include "presentation/navigation/navigator.h"
#include "core/utils/formato.h"

using namespace Qt::StringLiterals;

DialogoCancelarPedidoMotivo::DialogoCancelarPedidoMotivo(bool esAgendado, QString folio, double montoPagado,
                                                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"dialogoCancelarPedidoMotivo"_s);
    setWindowTitle(u"Cancelar "_s + folio);
    auto* col = new QVBoxLayout(this);
    auto* titulo = new QLabel(u"Cancelar "_s + folio, this);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);
    if (esAgendado) {
        auto* nota = new QLabel(montoPagado > 0
                                    ? u"Al cancelar, el horario agendado quedará disponible. El anticipo ("_s +
                                          Formato::dineroSinSeparador(montoPagado) + u") se conserva en caja del negocio."_s
                                    : u"Al cancelar, el horario agendado quedará inmediatamente disponible en la agenda."_s,
                                this);
        nota->setWordWrap(true);
        nota->setProperty("card", true);
        col->addWidget(nota);
    }
    auto* aviso = new QLabel(u"Esta acción no se puede deshacer. El pedido pasará a estado \"cancelado\" o "
                             "\"rechazado\" y se quitará del KDS."_s,
                             this);
    aviso->setWordWrap(true);
    col->addWidget(aviso);
    col->addWidget(new QLabel(u"Motivos rápidos:"_s, this));
    auto* rapidos = new QHBoxLayout;
    campo_ = new QTextEdit(this);
    for (const QString& m : {u"Sin inventario / stock"_s, u"Sin repartidores"_s, u"Fuera de horario"_s,
                             u"Mucha demanda"_s}) {
        auto* chip = new QPushButton(m, this);
        chip->setProperty("variant", u"secondary"_s);
        connect(chip, &QPushButton::clicked, this, [this, m] { campo_->setPlainText(m); });
        rapidos->addWidget(chip);
    }
    col->addLayout(rapidos);
    campo_->setPlaceholderText(u"Escribe un motivo personalizado..."_s);
    campo_->setFixedHeight(56);
    col->addWidget(campo_);
    auto* botones = new QHBoxLayout;
    auto* volver = new QPushButton(u"Volver"_s, this);
    volver->setProperty("variant", u"text"_s);
    auto* cancelar = new QPushButton(u"Cancelar pedido"_s, this);
    cancelar->setProperty("variant", u"danger"_s);
    connect(volver, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::accept);
    botones->addStretch(1);
    botones->addWidget(volver);
    botones->addWidget(cancelar);
    col->addLayout(botones);
}

QString DialogoCancelarPedidoMotivo::motivo() const { return campo_->toPlainText().trimmed(); }

QCoro::Task<std::optional<QString>> DialogoCancelarPedidoMotivo::mostrar(QWidget* context, bool esAgendado,
                                                                         QString folio, double montoPagado) {
    auto* dlg = new DialogoCancelarPedidoMotivo(esAgendado, std::move(folio), montoPagado, context);
    QPointer<DialogoCancelarPedidoMotivo> d(dlg);
    const int r = co_await Navigator::navigatorKey()->showDialog(dlg);
    if (r != QDialog::Accepted || !d) co_return std::nullopt;
    co_return d->motivo();
}
