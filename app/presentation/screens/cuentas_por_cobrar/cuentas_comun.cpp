/*
 * Reads who is acting and for which business out of the container's providers, formats money and
 * dates, and builds the small styled widgets that the receivables screens are made of. Nothing is
 * stored here: a call asks the providers again, so a result is as fresh as they are and should not
 * be kept across a change of profile or employee. The lookups go down a chain of sources and
 * return the first usable value. The builders return widgets parented to the widget passed in, so
 * the caller places them but does not delete them.
 */
#include "presentation/screens/cuentas_por_cobrar/cuentas_comun.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/utils/acting_role.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_tarjeta.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace CuentasComun {

bool esAdmin(AppContainer& c) {
    return ActingRole::esAdministrador(ActingRole::of(c.get<ActiveEmpleadoProvider>(), c.get<ProfileProvider>()));
}

// Gives an empty string both without a profile and with a profile that has no business. Callers
// test for empty before they load anything.
QString idNegocioPerfil(AppContainer& c) {
    const std::optional<UserProfile>& p = c.get<ProfileProvider>().profile();
    return p && p->idNegocio ? *p->idNegocio : QString();
}

QString idNegocio(AppContainer& c) {
    const QString propio = idNegocioPerfil(c);
    // The profile wins even when a different business record is loaded; the record counts only
    // when the profile gives nothing.
    if (!propio.isEmpty()) return propio;
    const std::optional<Negocio>& n = c.get<NegocioProvider>().negocio();
    return n ? n->id : QString();
}

QString nombreNegocio(AppContainer& c) {
    const std::optional<Negocio>& n = c.get<NegocioProvider>().negocio();
    // Trimming serves the test alone: a name of blanks falls through to the next source, while a
    // real name is returned with its spaces as stored.
    if (n && !n->nombre.trimmed().isEmpty()) return n->nombre;
    const std::optional<Negocio> actual = c.get<ProfileProvider>().negocioActual();
    if (actual && !actual->nombre.trimmed().isEmpty()) return actual->nombre;
    return u"Cobalu"_s;
}

QString nombreActor(AppContainer& c, const QString& porDefecto) {
    const std::optional<Empleado>& e = c.get<ActiveEmpleadoProvider>().empleadoActivo();
    if (e && !e->nombre.trimmed().isEmpty()) return e->nombre;
    const std::optional<UserProfile>& p = c.get<ProfileProvider>().profile();
    if (p && !p->nombre.trimmed().isEmpty()) return p->nombre;
    return porDefecto;
}

QString moneda(double monto) { return Formato::dinero(monto); }

QString fechaHora(const QDateTime& f) {
    // The suffix is joined after formatting because h and s inside the pattern would be read as
    // hour and second fields. HH is the 24-hour clock, so 2:05 in the afternoon ends in "14:05
    // hrs".
    return AppLocale::locale().toString(f, u"dd MMM yyyy - HH:mm"_s) + u" hrs"_s;
}

QString fecha(const QDateTime& f) { return AppLocale::locale().toString(f, u"dd MMM yyyy"_s); }

QFrame* tarjeta(const QString& objectName, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(objectName);
    UiEstilo::propiedad(f, "card", true);
    return f;
}

QVBoxLayout* marcoTarjeta(QFrame* card, const QString& objectName, int espacio) {
    card->setObjectName(objectName);
    UiEstilo::propiedad(card, "card", true);
    // Installs the column on the card, so the card must arrive without a layout: Qt refuses a
    // second one.
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(espacio);
    return col;
}

bool encabezadoLista(QFrame* card, QVBoxLayout* col, const QString& titulo, int n, const QString& uno,
                     const QString& varios, const QString& nombreConteo, const QString& vacio) {
    auto* cab = new QHBoxLayout;
    auto* t = cifra(titulo, AppTokens::kTextBody, card);
    // With its width hint ignored, a long title cannot force the card wider; the stretch of 1 then
    // hands it what the badge leaves.
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    t->setWordWrap(true);  // a long title takes a second line on a phone
    cab->addWidget(t, 1);
    auto* conteo = insignia(Formato::conteo(n, uno, varios), UiEstilo::Tono::neutral, card);
    conteo->setObjectName(nombreConteo);
    cab->addWidget(conteo);
    col->addLayout(cab);
    // With rows the heading is enough and the caller goes on to add them. At zero the box with
    // `vacio` goes in under the heading, and false tells the caller to stop.
    if (n > 0) return true;
    auto* caja = new UiTarjeta(card);
    caja->setPlana(true);
    caja->setRelleno(14);
    auto* l = new UiTexto(vacio, UiEstilo::Rol::muted, caja);
    l->setAlignment(Qt::AlignCenter);
    caja->contenido()->addWidget(l);
    col->addWidget(caja);
    return false;
}

QLabel* texto(const QString& texto, UiEstilo::Rol rol, QWidget* parent) {
    auto* l = new UiTexto(texto, rol, parent);
    // Without wrapping, a long text asks for its full width. Callers that must shrink on a phone
    // set the Ignored policy on the result, as the screen does with its subtitle.
    l->setWordWrap(false);
    return l;
}

QLabel* cifra(const QString& texto, int px, QWidget* parent, const QColor& color) {
    auto* l = new QLabel(texto, parent);
    UiEstilo::fuente(l, px, QFont::ExtraBold);
    // The default argument is an invalid colour, which leaves the label's own colour in place.
    if (color.isValid()) UiEstilo::colorTexto(l, color);
    return l;
}

QLabel* insignia(const QString& texto, UiEstilo::Tono tono, QWidget* parent) {
    auto* l = new UiChip(texto, tono, parent);
    // Maximum in both directions keeps the badge at its natural size when a layout has space to
    // spare.
    l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    return l;
}

void avisoGris(const QString& texto) {
    auto* caja = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate600), {}, AppTokens::kRadiusM);
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(16, 12, 16, 12);
    auto* l = new QLabel(texto, caja);
    l->setObjectName(u"avisoGris"_s);
    l->setWordWrap(true);
    UiEstilo::fuente(l, AppTokens::kTextLabel);
    UiEstilo::colorTexto(l, Qt::white);
    fila->addWidget(l);
    FloatingMessages::showCustom(caja, FloatingMessages::kDefaultMs);
}

}  // namespace CuentasComun
