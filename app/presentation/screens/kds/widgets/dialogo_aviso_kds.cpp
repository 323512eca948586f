/*
 * Builds a modal notice with a title, a wrapped text and a single button that closes it. avisar()
 * is the way in for callers: it creates the dialog, hands it to the navigator and resumes once
 * that finishes, returning no result.
 */
#include "presentation/screens/kds/widgets/dialogo_aviso_kds.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/navigation/navigator.h"

using namespace Qt::StringLiterals;

DialogoAvisoKds::DialogoAvisoKds(const QString& titulo, const QString& texto, QWidget* parent) : QDialog(parent) {
    setObjectName(u"DialogoAvisoKds"_s);
    setWindowTitle(titulo);
    setModal(true);
    setMinimumWidth(300);
    setMaximumWidth(420);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    auto* t = new QLabel(titulo, this);
    t->setObjectName(u"titulo"_s);
    t->setProperty("role", u"title"_s);
    auto* cuerpo = new QLabel(texto, this);
    cuerpo->setObjectName(u"texto"_s);
    cuerpo->setProperty("role", u"muted"_s);
    cuerpo->setWordWrap(true);
    col->addWidget(t);
    col->addWidget(cuerpo);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* ok = new QPushButton(u"Entendido"_s, this);
    ok->setObjectName(u"entendido"_s);
    fila->addWidget(ok);
    col->addLayout(fila);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The strings come by value so that the coroutine keeps its own copies while suspended.
QCoro::Task<> DialogoAvisoKds::avisar(QWidget* context, QString titulo, QString texto) {
    // The parent is the whole window rather than the calling widget; without a context the dialog
    // has no parent.
    auto* d = new DialogoAvisoKds(titulo, texto, context ? context->window() : nullptr);
    co_await Navigator::navigatorKey()->showDialog(d);
}
