#include "presentation/screens/cuentas_por_cobrar/cuentas_comun.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/utils/money.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/utils/acting_role.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace CuentasComun {

bool esAdmin(AppContainer& c) {
    return ActingRole::esAdministrador(ActingRole::of(c.get<ActiveEmpleadoProvider>(), c.get<ProfileProvider>()));
}

QString idNegocioPerfil(AppContainer& c) {
    const std::optional<UserProfile>& p = c.get<ProfileProvider>().profile();
    return p && p->idNegocio ? *p->idNegocio : QString();
}

QString idNegocio(AppContainer& c) {
    const QString propio = idNegocioPerfil(c);
    if (!propio.isEmpty()) return propio;
    const std::optional<Negocio>& n = c.get<NegocioProvider>().negocio();
    return n ? n->id : QString();
}

QString nombreNegocio(AppContainer& c) {
    const std::optional<Negocio>& n = c.get<NegocioProvider>().negocio();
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

QString moneda(double monto) { return Money::formatGrouped(monto); }

QString fechaHora(const QDateTime& f) {
    return AppLocale::locale().toString(f, u"dd MMM yyyy - HH:mm"_s) + u" hrs"_s;
}

QString fecha(const QDateTime& f) { return AppLocale::locale().toString(f, u"dd MMM yyyy"_s); }

QFrame* tarjeta(const QString& objectName, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(objectName);
    f->setStyleSheet(AppPalette::hoja(u"QFrame#%1 { background: @white; border: 1px solid @slate200; border-radius: 16px; }"_s
                                          .arg(objectName)));
    return f;
}

QVBoxLayout* marcoTarjeta(QFrame* card, const QString& objectName, int espacio) {
    card->setObjectName(objectName);
    card->setStyleSheet(AppPalette::hoja(u"QFrame#%1 { background: @white; border: 1px solid @slate200; border-radius: 16px; }"_s
                                             .arg(objectName)));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(espacio);
    return col;
}

bool encabezadoLista(QFrame* card, QVBoxLayout* col, const QString& titulo, int n, const QString& uno,
                     const QString& varios, const QString& nombreConteo, const QString& vacio) {
    auto* cab = new QHBoxLayout;
    auto* t = etiqueta(titulo, u"color: @slate700; font-size: 14px; font-weight: 800;"_s, card);
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cab->addWidget(t, 1);
    auto* conteo = insignia(QString::number(n) + u' ' + (n == 1 ? uno : varios), u"@slate100"_s, u"@slate600"_s, card);
    conteo->setObjectName(nombreConteo);
    cab->addWidget(conteo);
    col->addLayout(cab);
    if (n > 0) return true;
    auto* caja = etiqueta(vacio, u"color: @slate500; background: @slate50; border-radius: 10px; padding: 14px;"_s, card);
    caja->setAlignment(Qt::AlignCenter);
    caja->setWordWrap(true);
    col->addWidget(caja);
    return false;
}

QLabel* etiqueta(const QString& texto, const QString& estilo, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setStyleSheet(AppPalette::hoja(u"background: transparent; border: none; "_s + estilo));
    return l;
}

QLabel* insignia(const QString& texto, const QString& fondo, const QString& color, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setStyleSheet(AppPalette::hoja(u"background: %1; color: %2; border: none; border-radius: 8px; padding: 2px 8px; "
                                      "font-size: 11px; font-weight: 700;"_s.arg(fondo, color)));
    l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    return l;
}

void avisoGris(const QString& texto) {
    auto* l = new QLabel(texto);
    l->setObjectName(u"avisoGris"_s);
    l->setWordWrap(true);
    l->setStyleSheet(AppPalette::hoja(u"background: @slate600; color: @white; border-radius: 10px; padding: 12px 16px; "
                                      "font-size: 13px;"_s));
    FloatingMessages::showCustom(l, FloatingMessages::kDefaultMs);
}

}  // namespace CuentasComun
