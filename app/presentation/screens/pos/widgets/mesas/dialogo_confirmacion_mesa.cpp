#include "presentation/screens/pos/widgets/mesas/dialogo_confirmacion_mesa.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "presentation/navigation/navigator.h"

using namespace Qt::StringLiterals;

namespace {
QString colorDe(DialogoConfirmacionMesa::Tono tono) {
    switch (tono) {
    case DialogoConfirmacionMesa::Tono::peligro: return u"@danger"_s;
    case DialogoConfirmacionMesa::Tono::aviso: return u"@amber500"_s;
    case DialogoConfirmacionMesa::Tono::exito: return u"@emerald500"_s;
    case DialogoConfirmacionMesa::Tono::normal: break;
    }
    return u"@primary"_s;
}
}  // namespace

DialogoConfirmacionMesa::DialogoConfirmacionMesa(const QString& titulo, const QString& texto, const QString& no,
                                                 const QString& si, Tono tono, QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"DialogoConfirmacionMesa"_s);
    setWindowTitle(titulo);
    setModal(true);
    setMinimumWidth(320);
    setMaximumWidth(460);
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
    auto* bSi = new QPushButton(si, this);
    bSi->setObjectName(u"confirmar"_s);
    bSi->setStyleSheet(AppPalette::hoja(u"QPushButton{background:%1;color:@white;border:none;border-radius:10px;"
                                        u"padding:8px 16px;font-weight:700;}"_s.arg(colorDe(tono))));
    fila->addWidget(bNo);
    fila->addWidget(bSi);
    col->addLayout(fila);
    connect(bNo, &QPushButton::clicked, this, &QDialog::reject);
    connect(bSi, &QPushButton::clicked, this, &QDialog::accept);
}

QCoro::Task<bool> DialogoConfirmacionMesa::preguntar(QWidget* context, QString titulo, QString texto, QString no,
                                                     QString si, Tono tono) {
    auto* dialogo = new DialogoConfirmacionMesa(titulo, texto, no, si, tono, context ? context->window() : nullptr);
    const int r = co_await Navigator::navigatorKey()->showDialog(dialogo);
    co_return r == QDialog::Accepted;
}
