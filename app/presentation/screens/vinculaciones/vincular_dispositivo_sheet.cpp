/*
 * Pairs two devices on one cart through a six-digit code, with one view to create or join and
 * another for an existing pairing. Whether the provider holds a code decides the view, so pairing
 * and unpairing reach the screen through its changed signal. The sheet itself keeps only the busy
 * flag, the scanner hint setting and the error text. crear() and unir() follow one pattern: mark
 * busy, wait on the provider, check that the sheet still exists, then show the outcome.
 */
#include "presentation/screens/vinculaciones/vincular_dispositivo_sheet.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/vinculaciones/vinculo_widgets.h"
#include "presentation/providers/cart/cart_sync_provider.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_tarjeta.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* texto(const QString& t, const QFont& f, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setFont(f);
    l->setWordWrap(true);
    UiEstilo::colorTexto(l, color);
    return l;
}

UiTarjeta* tarjeta(QWidget* parent) {
    auto* w = new UiTarjeta(parent);
    w->setObjectName(u"tarjeta"_s);
    return w;
}

}  // namespace

// The provider is kept by reference and must outlive the sheet. scannerHint only permits the
// scanner advice; render() still hides it once paired.
VincularDispositivoSheet::VincularDispositivoSheet(CartSyncProvider& sync, bool scannerHint, QWidget* parent)
    : BottomSheet(parent), sync_(sync), scannerHint_(scannerHint) {
    const AppTheme& t = AppTheme::current();
    auto* col = VinculoWidgets::columna(this);
    col->addWidget(texto(u"Carrito compartido"_s, t.titleFont(), t.text, this));
    col->addWidget(texto(u"Sincroniza el carrito entre teléfono y Windows"_s, t.bodyFont(), t.mutedText, this));
    hint_ = texto(u"Para escanear desde Windows, vincula tu teléfono con el código y úsalo como lector de códigos de "
                  "barras."_s,
                  t.bodyFont(), QColor(AppTheme::kInfo), this);
    col->addWidget(hint_);

    // The order of insertion matters: render() selects the unpaired view as index 0 and the paired
    // one as index 1.
    vistas_ = new QStackedWidget(this);
    // Unpaired view.
    auto* sinPar = new QWidget(vistas_);
    auto* sp = new QVBoxLayout(sinPar);
    sp->setContentsMargins(0, 0, 0, 0);
    auto* crearCard = tarjeta(sinPar);
    auto* cc = crearCard->contenido();
    cc->addWidget(texto(u"Crear caja en este dispositivo"_s, t.buttonFont(), t.text, crearCard));
    cc->addWidget(texto(u"Genera un código para que el otro dispositivo se una."_s, t.bodyFont(), t.mutedText, crearCard));
    crearBtn_ = new QPushButton(u"Crear código"_s, crearCard);
    cc->addWidget(crearBtn_);
    sp->addWidget(crearCard);
    auto* o = texto(u"o"_s, t.bodyFont(), t.mutedText, sinPar);
    o->setAlignment(Qt::AlignCenter);
    sp->addWidget(o);
    auto* unirCard = tarjeta(sinPar);
    auto* uc = unirCard->contenido();
    uc->addWidget(texto(u"Unirse a una caja existente"_s, t.buttonFont(), t.text, unirCard));
    uc->addWidget(texto(u"Teclea el código de 6 dígitos del otro dispositivo."_s, t.bodyFont(), t.mutedText, unirCard));
    codigo_ = new QLineEdit(unirCard);
    codigo_->setPlaceholderText(u"------"_s);
    codigo_->setAlignment(Qt::AlignCenter);
    codigo_->setMaxLength(6);
    // The pattern keeps out letters and blanks, typed or pasted, but has to accept unfinished
    // input from zero digits up. That is why unir() tests the length again.
    codigo_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,6}"_s), codigo_));
    codigo_->setInputMethodHints(Qt::ImhDigitsOnly);
    codigo_->setFont(t.font(22, QFont::Black));
    uc->addWidget(codigo_);
    unirBtn_ = new QPushButton(u"Unirse"_s, unirCard);
    uc->addWidget(unirBtn_);
    sp->addWidget(unirCard);
    vistas_->addWidget(sinPar);

    // Paired view.
    auto* conPar = tarjeta(vistas_);
    conPar->setTono(UiEstilo::Tono::success);
    auto* cp = conPar->contenido();
    tituloPar_ = texto(QString(), t.buttonFont(), QColor(AppTheme::kSuccess), conPar);
    cp->addWidget(tituloPar_);
    cp->setSpacing(AppTheme::kSpaceS);
    codigoPar_ = texto(QString(), t.font(34, QFont::Black), t.text, conPar);
    codigoPar_->setAlignment(Qt::AlignCenter);
    cp->addWidget(codigoPar_);
    notaPar_ = texto(QString(), t.bodyFont(), t.mutedText, conPar);
    cp->addWidget(notaPar_);
    auto* copiar = new UiBoton(u"Copiar"_s, UiEstilo::Variante::secondary, conPar);
    copiar->setIcono(AppGlyphs::copy());
    copiarBtn_ = copiar;
    cp->addWidget(copiarBtn_);
    cp->addStretch(1);
    auto* desvincular = new UiBoton(u"Desvincular"_s, UiEstilo::Variante::danger, conPar);
    cp->addWidget(desvincular);
    vistas_->addWidget(conPar);
    col->addWidget(vistas_);

    error_ = VinculoWidgets::caja(UiEstilo::Tono::danger, this);
    col->addWidget(error_);
    col->addStretch(1);

    connect(crearBtn_, &QPushButton::clicked, this, [this] { crear(); });
    connect(unirBtn_, &QPushButton::clicked, this, [this] { unir(); });
    connect(copiarBtn_, &QPushButton::clicked, this, [this] {
        // Takes the code from the provider and not from the label, where it is shown with a space
        // in the middle. Without a code the clipboard is left alone.
        if (const auto c = sync_.code()) QGuiApplication::clipboard()->setText(*c);
        FloatingMessages::info(u"Código copiado"_s, 4000);
    });
    // Nothing is redrawn here; the view switches when the provider emits changed.
    connect(desvincular, &QPushButton::clicked, this, [this] { sync_.unpair(); });
    connect(&sync_, &CartSyncProvider::changed, this, &VincularDispositivoSheet::render);
    // Hides the still empty error box. Like render(), it needs the widgets above to exist already.
    setError(QString());
    render();
}

// The box's own text is the only record of the error.
QString VincularDispositivoSheet::error() const { return error_->text(); }

// An empty text clears the error and hides the box, so no coloured strip is left behind.
void VincularDispositivoSheet::setError(const QString& texto) {
    error_->setText(texto);
    error_->setVisible(!texto.isEmpty());
}

// Runs on provider changes and also directly after busy_ changes, because the provider does not
// know that flag.
void VincularDispositivoSheet::render() {
    const bool par = sync_.code().has_value();
    hint_->setVisible(scannerHint_ && !par);
    vistas_->setCurrentIndex(par ? 1 : 0);
    crearBtn_->setEnabled(!busy_);
    unirBtn_->setEnabled(!busy_);
    tituloPar_->setText(sync_.isHost() ? u"Caja activa · comparte el código"_s : u"Vinculado a la caja"_s);
    // Splits the code for reading aloud: "123456" becomes "123 456". The dashes merely fill the
    // paired view while it is hidden.
    const QString c = sync_.code().value_or(u"------"_s);
    codigoPar_->setText(c.left(3) + u' ' + c.mid(3));
    notaPar_->setText(sync_.isHost() ? u"Teclea este código en el otro dispositivo para unirlo."_s
                                     : u"Los cambios del carrito se sincronizan en tiempo real."_s);
    // Only the device that created the code has it to share; a joined one sees it without the copy
    // button.
    copiarBtn_->setVisible(sync_.isHost());
}

// The busy test and the assignment below run before the first wait, so a second click cannot start
// another request.
QCoro::Task<> VincularDispositivoSheet::crear() {
    if (busy_) co_return;
    // The sheet may be closed and destroyed during the wait. After it, no member may be touched
    // until this pointer has been checked.
    QPointer<VincularDispositivoSheet> self(this);
    busy_ = true;
    setError(QString());
    render();
    std::optional<QString> code;
    // The failure text is gathered in a local variable, since the sheet may already be gone when
    // the exception arrives.
    QString fallo;
    try {
        code = co_await sync_.host();
    } catch (const std::exception& e) {
        fallo = u"No se pudo crear la caja: "_s + errorText(e);
    }
    if (!self) co_return;
    busy_ = false;
    // Three outcomes: an exception shows its text, an empty result shows the message about the
    // missing business, and a code needs no message because the paired view displays it.
    if (!fallo.isEmpty()) setError(fallo);
    else if (!code) setError(u"No se pudo crear la caja (sin negocio activo)."_s);
    render();
}

QCoro::Task<> VincularDispositivoSheet::unir() {
    if (busy_) co_return;
    const QString code = codigo_->text().trimmed();
    // Checked before busy_ is set, so a short code such as "1234" gives its message at once,
    // without asking the provider or disabling the buttons.
    if (code.size() != 6) {
        setError(u"El código debe tener 6 dígitos."_s);
        co_return;
    }
    QPointer<VincularDispositivoSheet> self(this);
    busy_ = true;
    setError(QString());
    render();
    bool ok = false;
    QString fallo;
    try {
        ok = co_await sync_.join(code);
    } catch (const std::exception& e) {
        fallo = u"No se pudo unir a la caja: "_s + errorText(e);
    }
    // Same rule as in crear(): leave without touching members when the sheet is gone.
    if (!self) co_return;
    busy_ = false;
    // An exception takes precedence over a false result, as ok is still false in that case and
    // would wrongly report an unknown code.
    if (!fallo.isEmpty()) setError(fallo);
    else if (!ok) setError(u"Código no encontrado. Verifica e intenta de nuevo."_s);
    render();
}

// Without a navigator it ends at once and creates no sheet; otherwise it finishes when the
// navigator's wait does. The provider has to live until then.
QCoro::Task<> VincularDispositivoSheet::show(CartSyncProvider& sync, bool scannerHint) {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return;
    co_await nav->showSheet(new VincularDispositivoSheet(sync, scannerHint));
}
