#include "presentation/widgets/dialogo_confirmar_eliminar.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/navigation/navigator.h"

using namespace Qt::StringLiterals;

DialogoConfirmarEliminar::DialogoConfirmarEliminar(const QString& titulo, const QString& texto,
                                                   const QString& botonSi, QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"DialogoConfirmarEliminar"_s);
    setWindowTitle(titulo);
    setModal(true);
    setMinimumWidth(320);
    setMaximumWidth(440);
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
    auto* no = new QPushButton(u"Cancelar"_s, this);
    no->setObjectName(u"cancelar"_s);
    no->setProperty("variant", u"text"_s);
    auto* si = new QPushButton(botonSi, this);
    si->setObjectName(u"confirmar"_s);
    si->setProperty("variant", u"danger"_s);
    fila->addWidget(no);
    fila->addWidget(si);
    col->addLayout(fila);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    connect(si, &QPushButton::clicked, this, &QDialog::accept);
}

QCoro::Task<bool> DialogoConfirmarEliminar::preguntar(QWidget* context, QString titulo, QString texto,
                                                      QString botonSi) {
    auto* dialogo = new DialogoConfirmarEliminar(titulo, texto, botonSi, context ? context->window() : nullptr);
    const int r = co_await Navigator::navigatorKey()->showDialog(dialogo);
    co_return r == QDialog::Accepted;
}
