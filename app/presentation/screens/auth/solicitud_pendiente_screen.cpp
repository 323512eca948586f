/*
 * Shows the waiting page for a business or branch whose approval is pending. The esSucursal flag
 * picks the wording and what the main button does: a branch goes back through acciones_.regresar,
 * while a business asks for its status again. That check finds the user id, reloads the profile
 * through ProfileProvider and then shows a message or hands over to a callback; the page itself
 * does not navigate. verificarEstado() and render() share verificando_, which keeps a second check
 * from starting while one is waiting.
 */
#include "presentation/screens/auth/solicitud_pendiente_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/identity/identity_auth.h"
#include "core/platform/url_launcher.h"
#include "data/services/supabase_auth_bridge.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;
using AuthWidgets::Tono;

SolicitudPendienteScreen::SolicitudPendienteScreen(bool esSucursal, ProfileProvider& profile, SupabaseAuthBridge& bridge,
                                                   IdentityAuth* identity, Acciones acciones, QWidget* parent)
    : QWidget(parent), esSucursal_(esSucursal), profile_(profile), bridge_(bridge), identity_(identity),
      acciones_(std::move(acciones)) {
    setObjectName(u"solicitudPendienteScreen"_s);
    AuthWidgets::pagina(this);
    auto* outer = new QVBoxLayout(this);
    auto* column = new QWidget(this);
    column->setMaximumWidth(480);
    auto* v = new QVBoxLayout(column);
    v->setSpacing(14);
    v->addWidget(AuthWidgets::badge(AppGlyphs::hourglass(), Tono::aviso, column, 88), 0, Qt::AlignHCenter);
    v->addWidget(AuthWidgets::titulo(esSucursal ? u"Sucursal en Revisión"_s : u"Acceso Restringido / En Revisión"_s, column));
    v->addWidget(AuthWidgets::texto(
        esSucursal ? u"Tu solicitud para dar de alta la nueva sucursal está en proceso de validación por la plataforma.\n\n"
                     "Nuestro equipo está revisando los datos para habilitarla tan pronto como sea posible. Mientras tanto, "
                     "puedes regresar a operar tu sucursal actual."_s
                   : u"Tu negocio está en proceso de validación o ha sido suspendido temporalmente por la plataforma.\n\n"
                     "Si acabas de registrar tu negocio, nuestro equipo está revisando tus datos (suele tardar un par de "
                     "horas). Si ya operabas anteriormente, ponte en contacto con soporte para resolver tu situación."_s,
        column));
    v->addSpacing(12);
    principal_ = AuthWidgets::boton(esSucursal ? u"Regresar a mi sucursal actual"_s : u"Verificar estado"_s,
                                    Tono::primario, column);
    principal_->setObjectName(u"botonPrincipal"_s);
    v->addWidget(principal_);
    auto* soporte = AuthWidgets::boton(u"Contactar a soporte"_s, Tono::exito, column);
    v->addWidget(soporte);
    // A branch gets no sign-out button, so cerrar_ stays null there and botonCerrarSesion()
    // returns null.
    if (!esSucursal) {
        cerrar_ = AuthWidgets::botonBorde(u"Cerrar sesión"_s, Tono::error, column);
        cerrar_->setObjectName(u"botonCerrarSesion"_s);
        v->addWidget(cerrar_);
        connect(cerrar_, &QPushButton::clicked, this, [this] {
            if (acciones_.cerrarSesion) acciones_.cerrarSesion();
        });
    }
    outer->addStretch(1);
    AuthWidgets::columnaCentrada(outer, column);
    outer->addStretch(1);
    connect(principal_, &QPushButton::clicked, this, [this] {
        if (esSucursal_) {
            if (acciones_.regresar) acciones_.regresar();
        } else {
            verificarEstado();
        }
    });
    connect(soporte, &QPushButton::clicked, this, [this] {
        UrlLauncher::launch(enlaceSoporte(acciones_.telefonoSoporte, esSucursal_));
    });
}

QUrl SolicitudPendienteScreen::enlaceSoporte(const QString& telefono, bool esSucursal) {
    const QString texto = esSucursal ? u"Hola, necesito soporte con la aprobación de mi nueva sucursal en Cobalu"_s
                                     : u"Hola, necesito soporte con mi cuenta de negocio en Cobalu"_s;
    QUrl url(u"https://wa.me/"_s + telefono);
    // The text becomes UTF-8 escapes (a space turns into %20, "ó" into %C3%B3), which are plain
    // ASCII, so fromLatin1() loses nothing. StrictMode takes the query as already encoded.
    url.setQuery(u"text="_s + QString::fromLatin1(QUrl::toPercentEncoding(texto)), QUrl::StrictMode);
    return url;
}

void SolicitudPendienteScreen::render() {
    // A branch's button keeps its "Regresar" label; without this return a check would relabel it
    // "Verificar estado".
    if (esSucursal_) return;
    principal_->setEnabled(!verificando_);
    principal_->setText(verificando_ ? u"Verificando..."_s : u"Verificar estado"_s);
}

QCoro::Task<> SolicitudPendienteScreen::verificarEstado() {
    // The screen can be destroyed while the profile loads, so self is tested after the wait before
    // any member is touched.
    QPointer<SolicitudPendienteScreen> self(this);
    std::optional<QString> uid;
    // A started identity decides alone, even when nobody is signed in to it; the bridge's last uid
    // serves only when identity_ is null or not started.
    if (identity_ && identity_->isStarted()) {
        if (identity_->currentUser()) uid = identity_->currentUser()->uid;
    } else {
        uid = bridge_.lastUid();
    }
    // Without a uid the check ends silently, before the button is disabled.
    if (!uid || verificando_) co_return;
    verificando_ = true;
    render();
    try {
        co_await profile_.loadProfile(*uid, true);
        if (!self) co_return;
        const auto& p = profile_.profile();
        // Three cases count as still in review: no profile, a profile without a business, and a
        // blocked business.
        if (!p || !p->idNegocio || p->negocioBloqueado) {
            AuthWidgets::mensaje(this, u"Tu negocio aún está en proceso de revisión por la plataforma."_s, Tono::aviso, 4000);
        } else if (acciones_.hayPantallaDebajo && acciones_.regresar) {
            acciones_.regresar();
        } else if (acciones_.aprobado) {
            acciones_.aprobado();
        }
    } catch (const std::exception& e) {
        if (self) AuthWidgets::mensaje(this, u"Error al verificar estado: "_s + errorText(e), Tono::error, 4000);
    }
    // Reached after success and after a caught error alike, so the button comes back in both. The
    // callbacks above may have destroyed the screen, hence the second test.
    if (!self) co_return;
    verificando_ = false;
    render();
}
