/*
 * Shows one customer's identity, phone, credit limit and use of that limit, and sends the account
 * statement over WhatsApp. The constructor lays the card out from top to bottom using its own copy
 * of the account, and writes the figures once, so a changed account needs a new card. The static
 * helpers turn account data into the initials, the bar colour and the message link without
 * touching the widget. A click on the WhatsApp button starts a coroutine that builds the link,
 * asks the launcher whether it can be opened and then opens it.
 */
#include "core/utils/formato.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/cliente_info_header_card.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/platform/url_launcher.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_comun.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/modal_ajustar_limite_credito.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;
using namespace CuentasComun;

namespace {
// The customers' app in the store.
const QString kEnlaceApp = u"https://play.google.com/store/apps/details?id=com.cobalu.consumer"_s;
}  // namespace

// Trimming and skipping empty parts make a name of blanks count as empty. Words after the second
// are ignored: "  ana  maría lópez " gives "AM", and "ana" gives "A".
QString ClienteInfoHeaderCard::iniciales(const QString& nombre) {
    const QStringList partes = nombre.trimmed().split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    if (partes.isEmpty()) return u"C"_s;
    if (partes.size() >= 2) return (partes[0].left(1) + partes[1].left(1)).toUpper();
    return partes[0].left(1).toUpper();
}

// The higher threshold has to be tested first, or the amber branch would also catch the red range.
// Both comparisons are strict: exactly 0.85 is still amber and exactly 0.65 is still blue.
QRgb ClienteInfoHeaderCard::colorUso(double porcentaje) {
    if (porcentaje > 0.85) return AppTheme::kDanger;
    if (porcentaje > 0.65) return AppPalette::kAmber500;
    return AppTheme::kPrimaryBlue;
}

// Everything but the digits is dropped before the country prefix 52 is added, so "(55) 1234-5678"
// becomes 525512345678 in the link. The empty QUrl returned when no digit remains is the signal
// the sender checks before launching.
QUrl ClienteInfoHeaderCard::enlaceEstadoCuenta(const CreditoCliente& cuenta) {
    const QString digitos = cuenta.clienteTelefono.value_or(QString()).remove(QRegularExpression(u"[^0-9]"_s));
    if (digitos.isEmpty()) return {};
    const QStringList lineas{
        u"Hola "_s + cuenta.clienteNombre + u", te compartimos el resumen de tu cuenta por cobrar:"_s,
        u"• Saldo total pendiente: "_s + moneda(cuenta.totalDeudaConsolidada()) + u" MXN"_s,
        u"  - En tickets de consumo: "_s + moneda(cuenta.saldo),
        u"  - En vales de efectivo: "_s + moneda(cuenta.totalValesAdeudado()),
        QString(),
        u"Puedes consultar el desglose detallado de tus compras y abonos descargando nuestra app:"_s,
        kEnlaceApp,
        QString(),
        u"¡Agradecemos tu preferencia!"_s,
    };
    // The message is percent-encoded on its own, so its line breaks, accents and punctuation stay
    // inside the text parameter. fromEncoded then takes the whole string as already encoded;
    // parsing it as plain text could alter those escapes.
    return QUrl::fromEncoded((u"https://wa.me/52"_s + digitos + u"?text="_s).toUtf8() +
                             QUrl::toPercentEncoding(lineas.join(u'\n').trimmed()));
}

ClienteInfoHeaderCard::ClienteInfoHeaderCard(AppContainer& c, CreditoCliente cuenta, QWidget* parent)
    : QFrame(parent), c_(c), cuenta_(std::move(cuenta)) {
    // Read once while building: a change of role shows up only on a new card.
    const bool admin = esAdmin(c_);
    auto* col = marcoTarjeta(this, u"clienteInfoHeaderCard"_s, 10);

    auto* fila = new QHBoxLayout;
    auto* marco = new UiSuperficie(QColor::fromRgba(AppPalette::kBlue100), {}, AppTokens::kRadiusM, this);
    marco->setFixedSize(48, 48);
    auto* enMarco = new QHBoxLayout(marco);
    enMarco->setContentsMargins(0, 0, 0, 0);
    auto* tile = cifra(iniciales(cuenta_.clienteNombre), 18, marco, QColor::fromRgba(AppPalette::kBlue700));
    tile->setObjectName(u"clienteIniciales"_s);
    tile->setAlignment(Qt::AlignCenter);
    enMarco->addWidget(tile);
    fila->addWidget(marco);
    auto* datos = new QVBoxLayout;
    auto* nombre = cifra(cuenta_.clienteNombre, 17, this);
    nombre->setObjectName(u"clienteNombre"_s);
    nombre->setMinimumWidth(40);
    // Ignored stops a long name from dictating the card's width; the label takes what the row
    // leaves it, down to the 40 pixels set above.
    nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    datos->addWidget(nombre);
    const QString telefono = cuenta_.clienteTelefono.value_or(QString());
    if (!telefono.isEmpty()) {
        auto* tel = new QHBoxLayout;
        tel->setSpacing(4);
        tel->addWidget(new UiIcono(AppGlyphs::phone(), 12, this));
        QString visible = Formato::telefono(telefono);
        // The prefix is for display only. A number that already comes formatted with "+" keeps its
        // own country code, and the stored phone is not changed.
        if (!visible.startsWith(u'+')) visible.prepend(u"+52 "_s);
        tel->addWidget(texto(visible, UiEstilo::Rol::caption, this), 1);
        datos->addLayout(tel);
    }
    fila->addLayout(datos, 1);
    fila->addWidget(insignia(u"ACTIVO"_s, UiEstilo::Tono::success, this), 0, Qt::AlignTop);
    col->addLayout(fila);

    // Tested on the trimmed text, so a phone made of blanks gets no button.
    if (!telefono.trimmed().isEmpty()) {
        auto* wa = new UiBoton(u"Enviar estado de cuenta por WhatsApp"_s, UiEstilo::Variante::secondary, this);
        wa->setObjectName(u"enviarEstadoCuenta"_s);
        wa->setIcono(AppGlyphs::message());
        wa->setTamano(UiEstilo::Tamano::small);
        wa->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        UiEstilo::compacto(wa);  // the whole text fits a phone's card
        UiEstilo::colorContorno(wa, QColor::fromRgba(AppPalette::kEmerald700));
        // The returned task is dropped on purpose: a QCoro task starts at once and keeps running
        // without its handle, so errors have to be handled inside the coroutine.
        connect(wa, &QPushButton::clicked, this, [this] { enviarWhatsAppEstadoCuenta(); });
        col->addWidget(wa);
    }
    col->addWidget(UiEstilo::divisor(this));

    // A missing limit and a limit of 0 are treated alike, as credit without a ceiling. This one
    // flag picks the captions and decides whether the usage section exists.
    const double limite = cuenta_.limiteCredito.value_or(0);
    const bool conLimite = limite > 0;
    auto* cab = new QHBoxLayout;
    cab->addWidget(texto(conLimite ? u"LÍMITE TOTAL AUTORIZADO"_s : u"LÍMITE DE CRÉDITO"_s, UiEstilo::Rol::overline, this), 1);
    if (admin) {
        auto* editar = new UiBoton(conLimite ? u"Editar límite"_s : u"Fijar límite"_s, UiEstilo::Variante::text, this);
        editar->setObjectName(u"editarLimite"_s);
        editar->setTamano(UiEstilo::Tamano::small);
        connect(editar, &QPushButton::clicked, this, [this] {
            // The modal receives a copy of the account and the top-level window as parent, so it
            // does not depend on this card staying alive. Without a navigator the click does
            // nothing.
            if (Navigator* nav = Navigator::navigatorKey())
                nav->showDialog(new ModalAjustarLimiteCredito(c_, cuenta_, window()));
        });
        cab->addWidget(editar);
    }
    col->addLayout(cab);
    // What follows needs a limit above 0, so the constructor ends here for flexible credit. A row
    // meant for both cases has to be added before this return.
    if (!conLimite) {
        col->addWidget(texto(u"Sin límite fijado (Crédito flexible)"_s, UiEstilo::Rol::muted, this));
        return;
    }
    // A fraction, not a percentage: 0.75 puts the bar at 750 of 1000, is multiplied to 75 for the
    // caption and falls in the amber range.
    const double uso = cuenta_.porcentajeUtilizado();
    auto* cifras = new QHBoxLayout;
    auto* lim = cifra(moneda(limite), 18, this);
    lim->setObjectName(u"limiteCredito"_s);
    cifras->addWidget(lim);
    auto* disponible = cifra(u"Disponible: "_s + moneda(cuenta_.disponibleCredito()), AppTokens::kTextBody, this,
                             QColor::fromRgba(AppPalette::kEmerald700));
    disponible->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    disponible->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cifras->addWidget(disponible, 1);
    col->addLayout(cifras);
    auto* barra = new QProgressBar(this);
    barra->setObjectName(u"barraUsoCredito"_s);
    // Thousandths let the bar move in steps of a tenth of a percent, matching the one decimal
    // asked for in the caption.
    barra->setRange(0, 1000);
    barra->setValue(int(uso * 1000));
    barra->setTextVisible(false);
    barra->setFixedHeight(8);
    // Keeps the chosen colour as "#rrggbb" text on the widget, where it can be read back without
    // inspecting the styling.
    barra->setProperty("colorUso", QColor::fromRgba(colorUso(uso)).name());
    UiEstilo::colorRelleno(barra, QColor::fromRgba(colorUso(uso)));
    col->addWidget(barra);
    auto* pie = new QHBoxLayout;
    pie->addWidget(texto(u"Utilizado ("_s + Formato::numero(uso * 100, 1) + u"%): "_s + moneda(cuenta_.totalDeudaConsolidada()),
                         UiEstilo::Rol::caption, this),
                   1);
    pie->addWidget(texto(u"Disponible: "_s + moneda(cuenta_.disponibleCredito()), UiEstilo::Rol::caption, this));
    col->addLayout(pie);
}

QCoro::Task<> ClienteInfoHeaderCard::enviarWhatsAppEstadoCuenta() {
    const QUrl url = enlaceEstadoCuenta(cuenta_);
    if (url.isEmpty()) co_return;
    // The card can be destroyed while the coroutine is suspended. This pointer and the link live
    // in the coroutine's frame, so they remain usable after each wait.
    QPointer<ClienteInfoHeaderCard> self(this);
    try {
        const bool puede = co_await UrlLauncher::canLaunch(url);
        if (!self) co_return;
        if (!puede) {
            FloatingMessages::error(u"No se pudo abrir WhatsApp."_s, 4000);
            co_return;
        }
        // Nothing after this wait touches the card's members, so only the error path has to look
        // at the pointer again.
        co_await UrlLauncher::launch(url);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al abrir WhatsApp: "_s + QString::fromUtf8(e.what()));
    }
}
