/*
 * Builds a modal notice with a single button and suspends the caller until showDialog completes.
 */
#include "presentation/screens/pos/widgets/mesas/sin_mesas_libres.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/navigation/navigator.h"

using namespace Qt::StringLiterals;

namespace sin_mesas_libres {

QCoro::Task<> avisar(QWidget* context, QString texto) {
    // The parent is the top-level window rather than the widget passed in, so the dialog belongs
    // to the whole window; a null context gives a dialog without a parent.
    auto* d = new QDialog(context ? context->window() : nullptr);
    d->setObjectName(u"DialogoSinMesasLibres"_s);
    d->setWindowTitle(u"Sin Mesas Libres"_s);
    d->setModal(true);
    d->setMaximumWidth(440);
    auto* col = new QVBoxLayout(d);
    col->setContentsMargins(24, 22, 24, 18);
    auto* t = new QLabel(u"Sin Mesas Libres"_s, d);
    t->setProperty("role", u"title"_s);
    col->addWidget(t);
    auto* l = new QLabel(texto, d);
    l->setWordWrap(true);
    l->setProperty("role", u"muted"_s);
    col->addWidget(l);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* ok = new QPushButton(u"Entendido"_s, d);
    // Accepting closes the dialog, and the button's result is not passed on to the caller.
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    fila->addWidget(ok);
    col->addLayout(fila);
    co_await Navigator::navigatorKey()->showDialog(d);
}

}  // namespace sin_mesas_libres
