/*
 * Builds the card with the bank, account and holder of the deposit, and keeps it filled. The
 * constructor makes the rows and ends with an empty setDatos, so the fallback texts show until
 * real data comes. setDatos keeps the trimmed account in cuenta_ apart from its label, and
 * copiarClabe works from that field, so a placeholder text never reaches the clipboard.
 */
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
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"

using namespace Qt::StringLiterals;

namespace {

// The installation's default beneficiary (a public setting of the .env).
QString beneficiarioPredeterminado() {
    // There may be no configuration object at all, or a blank setting; both end in the fixed text
    // below.
    if (const EnvConfig* env = EnvConfig::current())
        if (const auto v = env->nonBlank(u"BENEFICIARIO_DEPOSITO"_s)) return v->trimmed();
    return u"No configurado"_s;
}

// One row: a small grey label over a bold value, and an optional action at the right.
QLabel* dato(QVBoxLayout* col, QWidget* parent, const QString& etiqueta, const QString& nombre,
             QWidget* accion = nullptr) {
    // The row's layouts are made without a parent and belong to the card once they are added to
    // col. The labels get their parent directly.
    auto* fila = new QHBoxLayout;
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* l = new QLabel(etiqueta, parent);
    UiEstilo::rol(l, UiEstilo::Rol::muted);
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
    // The caller keeps this value label, still empty here, for setDatos to fill later.
    return v;
}

}  // namespace

DatosBancariosCard::DatosBancariosCard(std::function<void()> registrarPago, QWidget* parent) : QFrame(parent) {
    setObjectName(u"datosBancarios"_s);
    UiEstilo::propiedad(this, "card", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(18, 16, 18, 16);
    col->setSpacing(12);
    auto* cabeza = new QHBoxLayout;
    cabeza->setSpacing(8);
    auto* banco = new UiIcono(AppGlyphs::transfer(), 20, this);
    banco->setColor(AppTheme::current().primary);
    cabeza->addWidget(banco);
    auto* titulo = new QLabel(u"Datos para Transferencia SPEI"_s, this);
    titulo->setWordWrap(true);
    titulo->setFont(AppTheme::current().font(15, QFont::Bold));
    cabeza->addWidget(titulo, 1);
    col->addLayout(cabeza);
    banco_ = dato(col, this, u"Banco Destino"_s, u"bancoDeposito"_s);
    // Icon and size are set through the local variable, because the member is declared as a plain
    // QPushButton, which lacks those setters.
    auto* copiar = new UiBoton(u"Copiar"_s, UiEstilo::Variante::tonal, this);
    copiar->setIcono(AppGlyphs::copy());
    copiar->setTamano(UiEstilo::Tamano::small);
    copiar_ = copiar;
    copiar_->setObjectName(u"copiarClabe"_s);
    connect(copiar_, &QPushButton::clicked, this, &DatosBancariosCard::copiarClabe);
    cuentaLabel_ = dato(col, this, u"CLABE / Número de Cuenta"_s, u"cuentaDeposito"_s, copiar_);
    titular_ = dato(col, this, u"Beneficiario"_s, u"titularDeposito"_s);
    auto* registrar = new UiBoton(u"Registrar Pago / Enviar Comprobante"_s, UiEstilo::Variante::primary, this);
    registrar->setIcono(AppGlyphs::receipt());
    registrar->setTamano(UiEstilo::Tamano::small);
    registrar->setObjectName(u"registrarPago"_s);
    registrar->setMinimumHeight(48);
    registrar->setMinimumWidth(0);
    // The horizontal size hint is ignored and the minimum width is zero, so the long caption
    // cannot force the card wider than a narrow window. The layout still stretches the button over
    // the row.
    registrar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The callback is copied into the lambda and lives as long as the connection. An empty
    // std::function throws when called, hence the test.
    connect(registrar, &QPushButton::clicked, this, [registrarPago] {
        if (registrarPago) registrarPago();
    });
    col->addWidget(registrar);
    // Has to come last, since it writes to the three labels created above.
    setDatos({}, {}, {});
}

// Each value is trimmed before it is tested, so a text of blanks counts as empty and gets its
// fallback. An account of " 0123 " is stored and shown as "0123".
void DatosBancariosCard::setDatos(const QString& banco, const QString& cuenta, const QString& titular) {
    cuenta_ = cuenta.trimmed();
    banco_->setText(banco.trimmed().isEmpty() ? u"BBVA"_s : banco.trimmed());
    cuentaLabel_->setText(cuenta_.isEmpty() ? u"No configurada"_s : cuenta_);
    // A real account is drawn in the system's fixed-width font, which makes its digits easy to
    // compare, while the placeholder keeps the theme font of the other rows.
    QFont f = cuenta_.isEmpty() ? AppTheme::current().font(15, QFont::Bold) : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!cuenta_.isEmpty()) {
        // The system font brings its own size and weight, so both are set again to match the
        // values beside it.
        f.setPointSizeF(AppTheme::current().font(15).pointSizeF());
        f.setBold(true);
    }
    cuentaLabel_->setFont(f);
    titular_->setText(titular.trimmed().isEmpty() ? beneficiarioPredeterminado() : titular.trimmed());
}

void DatosBancariosCard::copiarClabe() {
    // Without an account there is no copy, no vibration and no notice.
    if (cuenta_.isEmpty()) return;
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(cuenta_);
    Haptics::light();
    // A dark bar with an icon.
    auto* aviso = new UiSuperficie(QColor::fromRgba(AppTheme::kInk), {}, AppTokens::kRadiusM);
    aviso->setObjectName(u"avisoClabeCopiada"_s);
    auto* fila = new QHBoxLayout(aviso);
    fila->setContentsMargins(16, 12, 16, 12);
    fila->setSpacing(8);
    auto* icono = new UiIcono(AppGlyphs::copy(), 18, aviso);
    icono->setColor(Qt::white);
    fila->addWidget(icono);
    auto* texto = new QLabel(u"CLABE copiada al portapapeles"_s, aviso);
    UiEstilo::colorTexto(texto, Qt::white);
    UiEstilo::fuente(texto, AppTokens::kTextBody, QFont::Bold);
    fila->addWidget(texto, 1);
    FloatingMessages::showCustom(aviso, 2000);
}
