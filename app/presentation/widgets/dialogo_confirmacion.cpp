/*
 * Puts a modal question on screen as a heading, a muted text and two buttons wired to reject and
 * accept, and turns the result into a yes or no. A derived class calls the protected constructor,
 * styles the confirming button through botonConfirmar() and then awaits mostrar() with the new
 * dialog.
 */
#include "presentation/widgets/dialogo_confirmacion.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/navigation/navigator.h"

using namespace Qt::StringLiterals;

DialogoConfirmacion::DialogoConfirmacion(const QString& nombre, const QString& titulo, const QString& texto,
                                         const QString& no, const QString& si, int anchoMaximo, QWidget* parent)
    : QDialog(parent) {
    setObjectName(nombre);
    setWindowTitle(titulo);
    setModal(true);
    setMinimumWidth(320);
    // The width stays between 320 and anchoMaximo; both labels wrap, so a longer text makes the
    // dialog taller instead of wider.
    setMaximumWidth(anchoMaximo);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    auto* t = new QLabel(titulo, this);
    t->setObjectName(u"titulo"_s);
    t->setProperty("role", u"title"_s);
    t->setWordWrap(true);
    auto* cuerpo = new QLabel(texto, this);
    cuerpo->setObjectName(u"texto"_s);
    cuerpo->setProperty("role", u"muted"_s);
    cuerpo->setWordWrap(true);
    col->addWidget(t);
    col->addWidget(cuerpo);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* bNo = new QPushButton(no, this);
    bNo->setObjectName(u"cancelar"_s);
    bNo->setProperty("variant", u"text"_s);
    si_ = new QPushButton(si, this);
    si_->setObjectName(u"confirmar"_s);
    fila->addWidget(bNo);
    fila->addWidget(si_);
    col->addLayout(fila);
    connect(bNo, &QPushButton::clicked, this, &QDialog::reject);
    connect(si_, &QPushButton::clicked, this, &QDialog::accept);
}

QCoro::Task<bool> DialogoConfirmacion::mostrar(DialogoConfirmacion* dialogo) {
    const int r = co_await Navigator::navigatorKey()->showDialog(dialogo);
    // QDialog turns Escape and the window's close button into reject(), so both answer false like
    // the dismissing button.
    co_return r == QDialog::Accepted;
}
