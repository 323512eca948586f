#include "presentation/screens/negocio/datos_bancarios_card.h"

#include <QtGui/QClipboard>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/config/env_config.h"
#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace {

// The installation's default beneficiary (a public setting of the .env).
QString beneficiarioPredeterminado() {
    if (const EnvConfig* env = EnvConfig::current())
        if (const auto v = env->nonBlank(u"BENEFICIARIO_DEPOSITO"_s)) return v->trimmed();
    return u"No configurado"_s;
}

// One row: a small grey label over a bold value, and an optional action at the right.
QLabel* dato(QVBoxLayout* col, QWidget* parent, const QString& etiqueta, const QString& nombre,
             QWidget* accion = nullptr) {
    auto* fila = new QHBoxLayout;
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* l = new QLabel(etiqueta, parent);
    l->setProperty("role", u"muted"_s);
    l->setFont(AppTheme::current().font(12));
    textos->addWidget(l);
    auto* v = new QLabel(parent);
    v->setObjectName(nombre);
    v->setWordWrap(true);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->setFont(AppTheme::current().font(15, QFont::Bold));
    textos->addWidget(v);
    fila->addLayout(textos, 1);
    if (accion) fila->addWidget(accion, 0, Qt::AlignVCenter);
    col->addLayout(fila);
    return v;
}

}  // namespace

DatosBancariosCard::DatosBancariosCard(std::function<void()> registrarPago, QWidget* parent) : QFrame(parent) {
    setObjectName(u"datosBancarios"_s);
    setStyleSheet(AppPalette::hoja(u"#datosBancarios{background:@white;border:1px solid @slate200;border-radius:16px;}"_s));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 16, 18, 16);
    col->setSpacing(12);
    auto* titulo = new QLabel(u"🏦  Datos para Transferencia SPEI"_s, this);
    titulo->setFont(AppTheme::current().font(15, QFont::Bold));
    col->addWidget(titulo);
    banco_ = dato(col, this, u"Banco Destino"_s, u"bancoDeposito"_s);
    copiar_ = new QPushButton(u"Copiar"_s, this);
    copiar_->setObjectName(u"copiarClabe"_s);
    copiar_->setCursor(Qt::PointingHandCursor);
    copiar_->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@blue50;color:@primary;border:none;border-radius:12px;"
                                            "padding:6px 12px;font-weight:bold;}"_s));
    connect(copiar_, &QPushButton::clicked, this, &DatosBancariosCard::copiarClabe);
    cuentaLabel_ = dato(col, this, u"CLABE / Número de Cuenta"_s, u"cuentaDeposito"_s, copiar_);
    titular_ = dato(col, this, u"Beneficiario"_s, u"titularDeposito"_s);
    auto* registrar = new QPushButton(u"🧾  Registrar Pago / Enviar Comprobante"_s, this);
    registrar->setObjectName(u"registrarPago"_s);
    registrar->setMinimumHeight(48);
    registrar->setMinimumWidth(0);
    registrar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    registrar->setCursor(Qt::PointingHandCursor);
    registrar->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@primary;color:@white;border:none;border-radius:12px;"
                                              "font-weight:bold;font-size:13px;padding:0 8px;}"_s));
    connect(registrar, &QPushButton::clicked, this, [registrarPago] {
        if (registrarPago) registrarPago();
    });
    col->addWidget(registrar);
    setDatos({}, {}, {});
}

void DatosBancariosCard::setDatos(const QString& banco, const QString& cuenta, const QString& titular) {
    cuenta_ = cuenta.trimmed();
    banco_->setText(banco.trimmed().isEmpty() ? u"BBVA"_s : banco.trimmed());
    cuentaLabel_->setText(cuenta_.isEmpty() ? u"No configurada"_s : cuenta_);
    QFont f = cuenta_.isEmpty() ? AppTheme::current().font(15, QFont::Bold) : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!cuenta_.isEmpty()) {
        f.setPointSizeF(AppTheme::current().font(15).pointSizeF());
        f.setBold(true);
    }
    cuentaLabel_->setFont(f);
    titular_->setText(titular.trimmed().isEmpty() ? beneficiarioPredeterminado() : titular.trimmed());
}

void DatosBancariosCard::copiarClabe() {
    if (cuenta_.isEmpty()) return;
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(cuenta_);
    Haptics::light();
    auto* aviso = new QLabel(u"📋  CLABE copiada al portapapeles"_s);
    aviso->setObjectName(u"avisoClabeCopiada"_s);
    aviso->setStyleSheet(AppPalette::hoja(u"QLabel{background:@ink;color:@white;border-radius:12px;padding:12px 16px;"
                                          "font-weight:bold;}"_s));
    FloatingMessages::showCustom(aviso, 2000);
}
