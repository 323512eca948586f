/*
 * Builds the button row that ends a dialog: a stretch, a cancel button already wired to reject,
 * and a confirm button handed back unconnected.
 */
#include "presentation/screens/pedidos/pedidos_fila_botones.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// The row goes in after whatever `columna` holds at the time, so fill the dialog's content first.
QPushButton* PedidosFilaBotones::agregar(QDialog* dialogo, QVBoxLayout* columna, const QString& textoConfirmar) {
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), dialogo);
    cancelar->setProperty("variant", QStringLiteral("text"));
    QObject::connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    botones->addWidget(cancelar);
    auto* confirmar = new QPushButton(textoConfirmar, dialogo);
    botones->addWidget(confirmar);
    columna->addLayout(botones);
    return confirmar;
}
