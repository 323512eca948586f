/*
 * Presents a newly created errand and lets the user pass its PIN on through a chat link. The
 * constructor builds the whole dialog once from the errand it is given, and no later step
 * refreshes it. The send button builds the link with enlace, hands it to the callback and accepts;
 * the close button rejects. Since enlace is static and works from its arguments alone, the link
 * can also be built without a dialog.
 */
#include "presentation/screens/flotilla/dialogo_mandado_creado.h"

#include <QtCore/QUrl>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/whatsapp_helper.h"
#include "presentation/utils/whatsapp_contexto.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

QUrl DialogoMandadoCreado::enlace(const QString& base, const MandadoCreado& m) {
    // The phone is reduced to its digits before the country code is put in front, so spaces or
    // dashes typed in it do not reach the link. The message is built from the PIN.
    return WhatsAppHelper::enlaceChat(base, WhatsAppHelper::siempreConLada(WhatsAppHelper::digitos(m.telefono)),
                                      WhatsAppHelper::mensajeMandado(m.pin));
}

DialogoMandadoCreado::DialogoMandadoCreado(const MandadoCreado& m, std::function<void(QUrl)> enviar, QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"DialogoMandadoCreado"_s);
    setWindowTitle(u"Mandado Creado"_s);
    setModal(true);
    setMaximumWidth(420);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(AppTheme::kSpaceS);
    auto* icono = new UiIcono(AppGlyphs::checkCircle(), 24, this);
    icono->setColor(QColor::fromRgba(AppTheme::kSuccess));
    cabecera->addWidget(icono);
    auto* titulo = new QLabel(u"Mandado Creado"_s, this);
    titulo->setObjectName(u"titulo"_s);
    UiEstilo::fuente(titulo, AppTokens::kTextTitle, QFont::Bold);
    UiEstilo::colorTexto(titulo, QColor::fromRgba(AppTheme::kSuccess));
    // The stretch gives the title the spare width and keeps the icon at its left.
    cabecera->addWidget(titulo, 1);
    col->addLayout(cabecera);
    auto* folio = new QLabel(u"Folio: "_s + m.folio, this);
    folio->setObjectName(u"folio"_s);
    col->addWidget(folio);
    auto* caja = new UiSuperficie(QColor::fromRgba(AppPalette::kBlue50), QColor::fromRgba(AppTheme::kBrightBlue), AppTokens::kRadiusM, this);
    caja->setObjectName(u"cajaPin"_s);
    auto* cc = new QVBoxLayout(caja);
    cc->addWidget(new QLabel(u"PIN de Entrega:"_s, caja), 0, Qt::AlignHCenter);
    QString espaciado;
    // A space follows each character, so "4821" becomes "4 8 2 1 "; the trim below drops the last
    // one, which would push the centred PIN off to the left.
    for (const QChar c : m.pin) espaciado += QString(c) + u' ';
    auto* pin = new QLabel(espaciado.trimmed(), caja);
    pin->setObjectName(u"pin"_s);
    pin->setFont(AppTheme::current().font(30, QFont::Bold));
    UiEstilo::colorTexto(pin, QColor::fromRgba(AppTheme::kPrimaryBlue));
    cc->addWidget(pin, 0, Qt::AlignHCenter);
    col->addWidget(caja);
    auto* nota = new QLabel(u"Puedes enviar la confirmación y el PIN al cliente por WhatsApp."_s, this);
    nota->setWordWrap(true);
    UiEstilo::rol(nota, UiEstilo::Rol::muted);
    col->addWidget(nota);
    auto* fila = new QHBoxLayout;
    auto* cerrar = new QPushButton(u"Cerrar"_s, this);
    cerrar->setObjectName(u"cerrar"_s);
    UiEstilo::variante(cerrar, UiEstilo::Variante::secondary);
    auto* enviarB = new QPushButton(u"Enviar WhatsApp"_s, this);
    enviarB->setObjectName(u"enviarWhatsApp"_s);
    fila->addWidget(cerrar);
    fila->addWidget(enviarB, 1);
    col->addLayout(fila);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    // The errand is captured by value because the constructor's reference may no longer be valid
    // when the button is clicked. The callback is moved into the lambda, which then owns it.
    connect(enviarB, &QPushButton::clicked, this, [this, m, enviar = std::move(enviar)] {
        // The chat base is looked up at the click, not when the dialog is built. With an empty
        // callback no link is sent, but the dialog still closes as accepted.
        if (enviar) enviar(enlace(whatsAppContexto(this, nullptr).chatBase, m));
        accept();
    });
}
