/*
 * Builds the settings page as a column of cards and runs the three actions that happen on the page
 * itself: editing the takeaway fee, linking Google and linking a phone. render() throws the cards
 * away and builds them again from the providers, the identity and a few members; it runs on
 * construction, when the business or settings provider changes, and when a linking step alters the
 * state. What must outlive a rebuild, such as the pending Google link or a number just linked,
 * therefore lives in members, not in the cards. The actions are coroutines that check after
 * waiting whether the screen still exists.
 */
#include "presentation/screens/settings/ajustes_screen.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

#include <cmath>

#include "backendkit/backend_client.h"
#include "core/platform/identity/google_auth_service.h"
#include "core/platform/identity/identity_auth.h"
#include "core/platform/identity/identity_exception.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/auth/phone_link_dialog.h"
#include "presentation/screens/precios_programados/regla_editor_estilo.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/formulario_scroll_view.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

namespace {

const QString kTituloTarifa = u"Tarifa Envío \"Para Llevar\""_s;

QString monto(double v) { return Formato::dinero(v); }

QLabel* seccion(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setFont(AppTheme::current().font(12, QFont::Bold));
    UiEstilo::tono(l, UiEstilo::Tono::muted);
    l->setContentsMargins(4, 8, 0, 0);
    return l;
}

QLabel* colorido(const QString& texto, QRgb color, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    // fromRgba keeps the alpha byte of the colour, which building a QColor directly from a QRgb
    // would ignore.
    UiEstilo::colorTexto(l, QColor::fromRgba(color));
    UiEstilo::fuente(l, AppTokens::kTextBody, QFont::Bold);
    return l;
}

// The green check of a linked account.
QWidget* vinculado(QWidget* parent) {
    auto* marca = new UiIcono(AppGlyphs::checkCircle(), 20, parent);
    marca->setColor(QColor::fromRgba(AppTheme::kSuccess));
    return marca;
}

// Forwards a click anywhere on a card to its chevron button.
class TocarTarjeta : public QObject {
public:
    // Parented to the button, so the filter is destroyed together with the button it clicks and
    // boton_ does not dangle.
    explicit TocarTarjeta(QPushButton* boton) : QObject(boton), boton_(boton) {}
    bool eventFilter(QObject*, QEvent* e) override {
        // The cast is valid only because the event type is tested first. Labels ignore mouse
        // events, so a release over the texts travels up to the card and lands here; a button
        // accepts its own release, which keeps one tap from running the action twice.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            boton_->click();
            // Consumes the release, so the card does not process it after the action has run.
            return true;
        }
        return false;
    }

private:
    QPushButton* boton_;
};

// One entry: title and subtitle on the left, `derecha` (any) on the right; a
// tap runs `alTocar` when given.
QFrame* entrada(const QString& nombre, const QString& titulo, const QString& subtitulo, QWidget* parent,
                const std::function<void(QHBoxLayout*, QFrame*)>& derecha, std::function<void()> alTocar = {}) {
    // The helper must return a frame whose layout is a QVBoxLayout: the row is added at the end
    // through a cast that is not tested for null.
    QFrame* tarjeta = regla_editor_estilo::tarjetaConColumna(nombre, parent);
    auto* fila = new QHBoxLayout;
    auto* textos = new QVBoxLayout;
    auto* t = new QLabel(titulo, tarjeta);
    // The names of the parts derive from the card's, so "modulos" gives "modulos_titulo",
    // "modulos_subtitulo" and "modulos_abrir". They stay distinct as long as each card has its own
    // name.
    t->setObjectName(nombre + u"_titulo"_s);
    t->setFont(AppTheme::current().font(15, QFont::Bold));
    t->setWordWrap(true);
    auto* sub = new QLabel(subtitulo, tarjeta);
    sub->setObjectName(nombre + u"_subtitulo"_s);
    sub->setWordWrap(true);
    UiEstilo::rol(sub, UiEstilo::Rol::muted);
    textos->addWidget(t);
    textos->addWidget(sub);
    fila->addLayout(textos, 1);
    // Runs at once, before entrada() returns, so this callback may capture the caller's locals by
    // reference. alTocar is different: the connection keeps it for as long as the card lives, so
    // it must not refer to such locals.
    if (derecha) derecha(fila, tarjeta);
    if (alTocar) {
        auto* boton = new UiBoton(QString(), UiEstilo::Variante::text, tarjeta);
        boton->setIcono(AppGlyphs::chevronRight());
        boton->setObjectName(nombre + u"_abrir"_s);
        boton->setFixedWidth(36);
        // The button shows only an icon, so the card's title serves as its name for screen
        // readers.
        boton->setAccessibleName(titulo);
        // The card is the context object, so the connection ends when render() disposes of the
        // card.
        QObject::connect(boton, &QPushButton::clicked, tarjeta, std::move(alTocar));
        tarjeta->setCursor(Qt::PointingHandCursor);
        tarjeta->installEventFilter(new TocarTarjeta(boton));
        fila->addWidget(boton);
    }
    qobject_cast<QVBoxLayout*>(tarjeta->layout())->addLayout(fila);
    return tarjeta;
}

}  // namespace

AjustesScreen::AjustesScreen(Servicios servicios, QWidget* parent) : QWidget(parent), s_(std::move(servicios)) {
    setObjectName(u"AjustesScreen"_s);
    setProperty("page", true);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppBarVolver(u"Ajustes"_s, [this] { Navigator::navigatorKey()->popPage(this); }, this));
    auto* scroll = new FormularioScrollView(600, QMargins(16, 16, 16, 24), 12, this);
    // The cards get a container of their own, so render() can empty its column without disturbing
    // the scroll view's layout or the trailing stretch.
    lista_ = new QWidget(scroll->cuerpo());
    columna_ = new QVBoxLayout(lista_);
    columna_->setContentsMargins(0, 0, 0, 0);
    columna_->setSpacing(10);
    scroll->columna()->addWidget(lista_);
    scroll->columna()->addStretch(1);
    scroll->terminar();
    raiz->addWidget(scroll, 1);
    // These two providers trigger a rebuild by themselves. The linking actions below call render()
    // directly after changing what the account cards show.
    connect(&s_.negocio, &NegocioProvider::changed, this, &AjustesScreen::render);
    connect(&s_.settings, &SettingsProvider::changed, this, &AjustesScreen::render);
    // Comes last because render() fills columna_ and parents the cards to lista_, both created
    // above.
    render();
}

double AjustesScreen::tarifaLlevar() const {
    // The fee stored in the business wins when it is above zero, otherwise the device's own
    // setting applies. With 35 in the business and 20 on the device the result is 35; with 0 in
    // the business, or no business loaded, it is 20.
    const auto& n = s_.negocio.negocio();
    if (n && n->tarifaEnvioLlevar > 0) return n->tarifaEnvioLlevar;
    return s_.settings.tarifaEnvioLlevar();
}

void AjustesScreen::abrir(const QString& ruta) {
    // Without a route function the tap does nothing, and a route that yields no screen is not
    // pushed.
    if (!s_.abrir) return;
    if (QWidget* w = s_.abrir(ruta)) Navigator::navigatorKey()->push(w);
}

void AjustesScreen::render() {
    while (QLayoutItem* item = columna_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Off the screen now; deleted later, since the tapped button may be inside.
            w->hide();
            // Leaves the screen's object tree immediately, so a lookup by name finds the new card
            // and not the old one awaiting deletion.
            w->setParent(nullptr);
            w->deleteLater();
        }
        // takeAt() hands the layout item over to the caller. Deleting it frees only the item, not
        // the widget it held, which is why the widget is dealt with separately.
        delete item;
    }
    QWidget* p = lista_;
    // Read once into a plain value, which the transfer card's callback copies.
    const bool transferencia = s_.negocio.negocio() && s_.negocio.negocio()->transferenciaActiva;

    columna_->addWidget(seccion(u"GENERAL"_s, p));
    columna_->addWidget(entrada(u"modulos"_s, u"Módulos"_s, u"Activar o desactivar módulos del sistema"_s, p, {},
                                [this] { abrir(u"ModulosConfigScreen"_s); }));
    columna_->addWidget(entrada(u"tarifaLlevar"_s, kTituloTarifa, u"Costo de envío para pedidos con entrega interna"_s, p,
                                [this](QHBoxLayout* fila, QFrame* t) {
                                    QLabel* m = colorido(monto(tarifaLlevar()), AppTheme::kSuccess, t);
                                    m->setObjectName(u"tarifaLlevar_monto"_s);
                                    fila->addWidget(m);
                                },
                                [this] { mostrarDialogoTarifaLlevar(); }));
    columna_->addWidget(entrada(u"transferencia"_s, u"Configurar datos de transferencia"_s,
                                u"Cuentas bancarias para recibir pagos directos del cliente"_s, p,
                                [transferencia](QHBoxLayout* fila, QFrame* t) {
                                    QLabel* b = colorido(transferencia ? u"Activa"_s : u"Inactiva"_s,
                                                         transferencia ? AppTheme::kSuccess : AppTheme::kMuted, t);
                                    b->setObjectName(u"transferencia_estado"_s);
                                    fila->addWidget(b);
                                },
                                [this] { abrir(u"ConfigurarTransferenciaScreen"_s); }));

    columna_->addWidget(seccion(u"HARDWARE"_s, p));
    columna_->addWidget(entrada(u"impresoras"_s, u"Impresoras"_s, u"Configura impresoras de tickets y comandas"_s, p, {},
                                [this] { abrir(u"ImpresorasScreen"_s); }));

    columna_->addWidget(seccion(u"CUENTA"_s, p));
    // Without an identity service there is no user, and the account cards fall back to what the
    // other sources say.
    const std::optional<IdentityUser> usuario = s_.identity ? s_.identity->currentUser() : std::nullopt;
    QString correoGoogle;
    bool google = false;
    if (usuario && usuario->providerIds.contains(u"google.com"_s)) {
        google = true;
        // Empty when the provider reported no address; the card then shows a general sentence in
        // its place.
        correoGoogle = usuario->providerEmails.value(u"google.com"_s);
    }
    const auto botonVincular = [](const QString& nombre, QFrame* t, std::function<void()> alTocar) {
        auto* b = new UiBoton(u"Vincular"_s, UiEstilo::Variante::tonal, t);
        b->setTamano(UiEstilo::Tamano::small);
        b->setObjectName(nombre);
        QObject::connect(b, &QPushButton::clicked, t, std::move(alTocar));
        return b;
    };
    // The callback captures by reference, which holds because entrada() calls it before returning.
    // The action inside it captures only the screen, since it runs much later.
    columna_->addWidget(entrada(
        u"google"_s, google ? u"Google vinculado"_s : u"Vincular cuenta de Google"_s,
        google ? (correoGoogle.isEmpty() ? u"Entra también con tu correo de Google."_s : correoGoogle)
               : u"Entra con tu correo además del teléfono."_s,
        p, [&](QHBoxLayout* fila, QFrame* t) {
            if (google) fila->addWidget(vinculado(t));
            else if (vinculandoGoogle_) fila->addWidget(new QLabel(u"Vinculando…"_s, t));
            else fila->addWidget(botonVincular(u"vincularGoogle"_s, t, [this] { vincularGoogle(); }));
        }));
    // The first source with a number wins: the signed-in user, then the number linked on this
    // screen, then the profile. The middle one keeps the card correct right after linking, even if
    // the user's data does not carry the number yet.
    QString telefono = usuario ? usuario->phoneNumber : QString();
    if (telefono.isEmpty()) telefono = telefonoVinculado_;
    if (telefono.isEmpty() && s_.perfil.profile()) telefono = s_.perfil.profile()->telefono.value_or(QString());
    const bool conTelefono = !telefono.isEmpty();
    columna_->addWidget(entrada(
        u"telefono"_s, conTelefono ? u"Teléfono vinculado"_s : u"Vincular teléfono"_s,
        conTelefono ? telefono : u"Entra con tu número (SMS) además del correo."_s, p,
        [&](QHBoxLayout* fila, QFrame* t) {
            if (conTelefono) fila->addWidget(vinculado(t));
            else fila->addWidget(botonVincular(u"vincularTelefono"_s, t, [this] { vincularTelefono(); }));
        }));
}

QCoro::Task<> AjustesScreen::mostrarDialogoTarifaLlevar() {
    // Holds the page to one fee dialog: dialogo_ stays set from here until the answer has been
    // read.
    if (dialogo_) co_return;
    QPointer<AjustesScreen> self(this);
    auto* d = new QDialog(this);
    d->setObjectName(u"dialogoTarifaLlevar"_s);
    d->setWindowTitle(u"Tarifa de Envío \"Para Llevar\""_s);
    dialogo_ = d;
    auto* col = new QVBoxLayout(d);
    auto* titulo = new QLabel(u"Tarifa de Envío \"Para Llevar\""_s, d);
    titulo->setFont(AppTheme::current().font(16, QFont::Bold));
    col->addWidget(titulo);
    auto* etiqueta = new QLabel(u"Monto de envío"_s, d);
    col->addWidget(etiqueta);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(u"$"_s, d));
    auto* campo = new QLineEdit(d);
    campo->setObjectName(u"montoEnvio"_s);
    campo->setPlaceholderText(u"0.00"_s);
    campo->setMaximumWidth(400);
    campo->setAccessibleName(u"Monto de envío"_s);
    // Starts from the fee in force, whichever source it came from. A fee of zero leaves the field
    // empty, with only the placeholder showing.
    const double actual = tarifaLlevar();
    // The figure the field reads back: no thousands separator.
    if (actual > 0) campo->setText(Money::fixed2(actual));
    fila->addWidget(campo, 1);
    col->addLayout(fila);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    auto* cancelar = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::text, d);
    cancelar->setObjectName(u"cancelarTarifa"_s);
    auto* guardar = new UiBoton(u"Guardar"_s, UiEstilo::Variante::primary, d);
    guardar->setObjectName(u"guardarTarifa"_s);
    // Makes Enter in the amount field save.
    guardar->setDefault(true);
    botones->addWidget(cancelar);
    botones->addWidget(guardar);
    col->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, d, &QDialog::reject);
    connect(guardar, &QPushButton::clicked, d, &QDialog::accept);
    // Deleted only after the answer is read.
    QPointer<QDialog> guard(d);
    // open() returns at once instead of running a nested event loop; the coroutine then sleeps
    // until the dialog reports that it finished.
    d->open();
    campo->setFocus();
    const int r = co_await qCoro(d, &QDialog::finished);
    if (!self) co_return;
    // The field belongs to the dialog, so it can be read only while the dialog exists.
    const QString texto = guard ? campo->text().trimmed() : QString();
    if (guard) guard->deleteLater();
    // Cleared before the answer is judged, so a cancelled dialog can be opened again too.
    dialogo_ = nullptr;
    if (r != QDialog::Accepted) co_return;
    bool ok = false;
    double tarifa = texto.toDouble(&ok);
    // Blank or unreadable text counts as a fee of 0. The field is prefilled as "1250.00" for this
    // reason: "1,250.00" would not parse and would turn an untouched 1250 into 0.
    if (!ok || !std::isfinite(tarifa)) tarifa = 0;
    // Both places are written because tarifaLlevar() prefers the business. If only the device
    // changed from 20 to 25 while the business held 35, the card would go on showing 35.
    co_await s_.settings.setTarifaEnvioLlevar(tarifa);
    if (!self) co_return;
    co_await s_.negocio.actualizarTarifaEnvioLlevar(tarifa);
    if (!self) co_return;
    // The device keeps the new fee either way; a refused business write is said.
    if (s_.negocio.status() == NegocioStatus::error) {
        FloatingMessages::error(u"No se pudo guardar la tarifa en el negocio: "_s +
                                s_.negocio.errorMessage().value_or(QString()));
        co_return;
    }
    FloatingMessages::success(u"Tarifa para llevar actualizada: "_s + monto(tarifa));
}

QCoro::Task<> AjustesScreen::vincularGoogle() {
    // Backs up the missing button: a second call during a pending link ends here.
    if (vinculandoGoogle_) co_return;
    QPointer<AjustesScreen> self(this);
    // Set before render(), which reads it to show the waiting text. Each path that goes on with
    // the screen alive has to clear it and render again, or the card would stay stuck waiting.
    vinculandoGoogle_ = true;
    render();
    QString correo;
    std::optional<QString> fallo;
    bool callado = false;
    try {
        // Thrown inside the try so that a missing identity takes the same way out as a refused
        // link, including the reset of the waiting state.
        if (!s_.identity) throw IdentityException(u"no-current-user"_s, u"Debes iniciar sesión antes de vincular Google."_s);
        correo = co_await GoogleAuthService::linkToCurrentUser(*s_.identity);
    } catch (const IdentityException& e) {
        // Closing the browser's page is the user's choice, not a failure.
        callado = e.code.contains(u"cancel"_s);
        if (e.code == u"provider-already-linked"_s || e.code == u"credential-already-in-use"_s)
            fallo = u"Esa cuenta de Google ya está vinculada a un usuario."_s;
        else if (e.code == u"email-already-in-use"_s) fallo = u"Ese correo ya está en uso por otra cuenta."_s;
        else fallo = u"No se pudo vincular Google."_s;
    } catch (const std::exception& e) {
        // Other exceptions carry no code, so a cancellation is recognised by its text, in lower
        // case to match any capitalisation.
        callado = QString::fromUtf8(e.what()).toLower().contains(u"cancel"_s);
        fallo = u"No se pudo vincular Google."_s;
    }
    if (!self) co_return;
    if (fallo) {
        // A silent cancellation passes through here as well: the button has to come back even when
        // no message is shown.
        vinculandoGoogle_ = false;
        render();
        if (!callado) FloatingMessages::error(*fallo, FloatingMessages::kLongMs);
        co_return;
    }
    // The Google link already stands at this point. Copying the address to the profile is an extra
    // step: it is skipped without a client or user, and an exception from it does not stop the
    // success message.
    if (s_.client && s_.identity && s_.identity->currentUser()) {
        try {
            QJsonObject values;
            values.insert(u"email"_s, correo);
            // The filter limits the update to the row whose id is the signed-in user's.
            co_await s_.client->from(u"profiles"_s).update(values).eq(u"id"_s, s_.identity->currentUser()->uid);
        } catch (...) {
        }
    }
    // Checked again because the profile update was another wait during which the screen could
    // close.
    if (!self) co_return;
    vinculandoGoogle_ = false;
    render();
    FloatingMessages::success(u"Cuenta de Google vinculada: "_s + correo);
}

QCoro::Task<> AjustesScreen::vincularTelefono() {
    QPointer<AjustesScreen> self(this);
    const std::optional<QString> numero = co_await PhoneLinkDialog::show(s_.identity, s_.client, this);
    // No number means nothing was linked, so the page stays as it is and no message appears.
    if (!self || !numero) co_return;
    // Stored before render(), which uses it when the signed-in user reports no number.
    telefonoVinculado_ = *numero;
    render();
    FloatingMessages::success(u"Teléfono vinculado: "_s + *numero);
}
