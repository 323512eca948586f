/*
 * Builds a modal warning that a delivery person still has an active order and asks for a reason
 * before access is turned off. The dialog changes nothing itself: its buttons only set the QDialog
 * result, and motivo reads the answer from the two input widgets. That text is available whatever
 * the result, so accept has to be told apart from reject first.
 */
#include "presentation/screens/admin/dialogo_desconexion_repartidor.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

// Built once and shared. The order matters, as the first entry is the one preselected in the list.
const QStringList& DialogoDesconexionRepartidor::motivos() {
    static const QStringList m{u"Descompostura / Falla del vehículo"_s, u"Cancelación del pedido"_s,
                               u"Accidente / Emergencia personal"_s, u"Comportamiento / Incumplimiento del repartidor"_s,
                               u"Otro motivo"_s};
    return m;
}

DialogoDesconexionRepartidor::DialogoDesconexionRepartidor(const QString& nombre, const QString& folio, QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"DialogoDesconexionRepartidor"_s);
    setModal(true);
    setMaximumWidth(460);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceS);
    auto* titulo = new QLabel(u"⚠️ Entrega en Curso"_s, this);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);
    auto* texto = new QLabel(u"El repartidor \""_s + nombre + u"\" tiene un pedido activo (Folio: #"_s + folio + u")."_s, this);
    texto->setObjectName(u"textoAdvertencia"_s);
    texto->setWordWrap(true);
    col->addWidget(texto);
    auto* pide = new QLabel(u"Selecciona el motivo para apagar su acceso de todos modos:"_s, this);
    pide->setWordWrap(true);
    col->addWidget(pide);
    lista_ = new QComboBox(this);
    lista_->setObjectName(u"motivo"_s);
    // Adding items to an empty combo box selects the first, so there is a reason from the start
    // and accepting needs no check for a missing one.
    lista_->addItems(motivos());
    col->addWidget(lista_);
    auto* etiqueta = new QLabel(u"Notas adicionales (Opcional)"_s, this);
    etiqueta->setProperty("role", u"caption"_s);
    col->addWidget(etiqueta);
    notas_ = new QLineEdit(this);
    notas_->setObjectName(u"notas"_s);
    notas_->setMinimumHeight(40);
    col->addWidget(notas_);
    auto* botones = new QHBoxLayout;
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setProperty("variant", u"secondary"_s);
    auto* apagar = new QPushButton(u"Apagar Acceso"_s, this);
    apagar->setObjectName(u"apagarAcceso"_s);
    apagar->setProperty("variant", u"danger"_s);
    for (QPushButton* b : {cancelar, apagar}) b->setMinimumHeight(44);
    // Equal stretch shares the row evenly between both buttons, whatever the length of their
    // texts.
    botones->addWidget(cancelar, 1);
    botones->addWidget(apagar, 1);
    col->addLayout(botones);
    // Closing with Escape also ends in reject, the same as Cancelar.
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(apagar, &QPushButton::clicked, this, &QDialog::accept);
}

// Joins reason and notes with one space. "Otro motivo" with the note "  sin gasolina " gives "Otro
// motivo sin gasolina"; with blank notes the outer trim removes the leftover space and gives "Otro
// motivo". Read it while the dialog still exists, since both parts come from its widgets.
QString DialogoDesconexionRepartidor::motivo() const {
    return (lista_->currentText() + u' ' + notas_->text().trimmed()).trimmed();
}
