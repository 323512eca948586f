/*
 * Shows the person a register will be opened for as a card with avatar, name and label, and lets
 * an administrator swap that person through a bottom sheet. candidatosPara builds the list of
 * eligible people, setDatos stores it with the current choice and repaints the card, and a left
 * click runs abrirSelectorModal. The sheet returns an index, which ends in onOperar when the
 * person already has an open session and in onChanged otherwise. A pick doesn't alter the card
 * itself: the owner has to answer onChanged with a new setDatos. An empty candidate list makes the
 * card read-only.
 */
#include "presentation/screens/caja/apertura_cajero_selector.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_marco_hoja.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

QColor color(QRgb c) { return QColor::fromRgba(c); }

// The flag is tested before the text because the super admin's label, "SUPER ADMIN · PRUEBAS",
// also contains "ADMIN" and would come out blue instead of violet.
QRgb colorEtiqueta(const DestinatarioCaja& d) {
    if (d.esSuperAdmin) return AppTheme::kViolet;
    if (d.etiqueta.contains(u"ADMIN"_s)) return AppTheme::kPrimaryBlue;
    return AppTheme::kBrightBlue;
}

const QString kEtiquetaAdmin = u"ADMINISTRADOR"_s;
const QString kEtiquetaCajero = u"CAJERO"_s;

}  // namespace

AperturaCajeroSelector::AperturaCajeroSelector(CortesCajaProvider& cortes, QWidget* parent)
    : QFrame(parent), cortes_(cortes) {
    setObjectName(u"AperturaCajeroSelector"_s);
    setProperty("card", true);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(14, 12, 14, 12);
    fila->setSpacing(12);
    avatarFondo_ = new UiSuperficie({}, {}, 22, this);
    avatarFondo_->setFixedSize(44, 44);
    auto* av = new QVBoxLayout(avatarFondo_);
    av->setContentsMargins(0, 0, 0, 0);
    avatar_ = new QLabel(avatarFondo_);
    avatar_->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(avatar_, AppTokens::kTextTitle, 700);
    av->addWidget(avatar_);
    fila->addWidget(avatarFondo_);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(new UiTexto(u"Cajero en turno:"_s, UiEstilo::Rol::caption, this));
    nombre_ = new QLabel(this);
    nombre_->setObjectName(u"destinatarioNombre"_s);
    UiEstilo::fuente(nombre_, AppTokens::kTextSubtitle, 700);
    nombre_->setMinimumWidth(40);
    // Ignored lets the layout make the label narrower than its text. With the default policy a
    // long name would widen the card instead of being cut with an ellipsis.
    nombre_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's width is known only after layout, so its resizes are watched and the name is cut
    // again each time.
    nombre_->installEventFilter(this);
    textos->addWidget(nombre_);
    fila->addLayout(textos, 1);
    badge_ = new UiPildora(QString(), color(AppTheme::kBrightBlue), this);
    badge_->setObjectName(u"destinatarioEtiqueta"_s);
    badge_->setOpacidadFondo(1.0);
    badge_->setTamanoTexto(10);
    UiEstilo::colorTexto(badge_->etiqueta(), color(AppPalette::kWhite));
    fila->addWidget(badge_);
    auto* chevron = new UiIcono(AppGlyphs::chevronRight(), 20, this);
    chevron->setColor(AppTheme::current().mutedText);
    chevron_ = chevron;
    fila->addWidget(chevron_);
}

// The acting administrator comes first and the cashiers last, and the sheet keeps that order. A
// missing or non-administrator role gives an empty list. With employees [cashier A, admin B, admin
// C] a super admin gets their own test entry, then B, then A; C is left out because the search
// stops at the first admin.
QList<DestinatarioCaja> AperturaCajeroSelector::candidatosPara(const std::optional<UserRole>& rol,
                                                               const std::optional<Empleado>& activo,
                                                               const std::optional<UserProfile>& profile,
                                                               const QList<Empleado>& empleados) {
    QList<DestinatarioCaja> out;
    if (!rol || !rol->esAdministrador()) return out;
    auto cajeros = [&] {
        for (const Empleado& e : empleados)
            if (e.rol == UserRole::cajero) out.append(DestinatarioCaja{e.id, e.nombre, kEtiquetaCajero, false});
    };
    if (*rol == UserRole::superAdmin) {
        // The profile's id wins here, then the active employee's; with neither the entry is still
        // listed, with an empty id.
        const QString id = profile && !profile->id.isEmpty() ? profile->id : activo ? activo->id : QString();
        out.append(DestinatarioCaja{id, u"Super Administrador (Caja de Pruebas)"_s, u"SUPER ADMIN · PRUEBAS"_s, true});
        bool conAdmin = false;
        for (const Empleado& e : empleados)
            if (e.rol == UserRole::admin) {
                out.append(DestinatarioCaja{e.id, e.nombre, kEtiquetaAdmin, false});
                conAdmin = true;
                break;
            }
        // With no admin among the employees, the profile fills that place if its own role is
        // admin. Its id can then equal the id of the test entry above, and only esSuperAdmin tells
        // the two apart.
        if (!conAdmin && profile && profile->rol == UserRole::admin)
            out.append(DestinatarioCaja{profile->id, profile->nombre, kEtiquetaAdmin, false});
        cajeros();
        return out;
    }
    DestinatarioCaja yo;
    yo.idUsuario = activo ? activo->id : profile ? profile->id : QString();
    // Name and id fall back separately: an active employee with an empty name keeps their own id
    // but shows the profile's name.
    yo.nombre = activo && !activo->nombre.isEmpty()   ? activo->nombre
                : profile && !profile->nombre.isEmpty() ? profile->nombre
                                                        : u"Administrador"_s;
    yo.etiqueta = kEtiquetaAdmin;
    out.append(yo);
    cajeros();
    return out;
}

void AperturaCajeroSelector::setDatos(const DestinatarioCaja& destinatario, QList<DestinatarioCaja> candidatos) {
    destinatario_ = destinatario;
    candidatos_ = std::move(candidatos);
    const QString inicial = destinatario.nombre.isEmpty() ? u"C"_s : destinatario.nombre.left(1).toUpper();
    const QRgb color = colorEtiqueta(destinatario);
    avatar_->setText(inicial);
    avatarFondo_->setColores(AppTheme::withAlpha(color, 0.15));
    UiEstilo::colorTexto(avatar_, QColor::fromRgba(color));
    // elidir reads destinatario_, so the member has to be assigned before this point. The tooltip
    // set next keeps the full name within reach when the label shows a shortened one.
    elidir();
    nombre_->setToolTip(destinatario.nombre);
    badge_->setTexto(destinatario.etiqueta);
    badge_->setColor(QColor::fromRgba(color));
    UiEstilo::colorTexto(badge_->etiqueta(), QColor::fromRgba(AppPalette::kWhite));
    chevron_->setVisible(esSeleccionable());
    setCursor(esSeleccionable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AperturaCajeroSelector::elidir() {
    // Works from the stored full name rather than the label's present text, so letters cut earlier
    // come back when the card grows. The floor of 40 matches the minimum width set in the
    // constructor.
    nombre_->setText(nombre_->fontMetrics().elidedText(destinatario_.nombre, Qt::ElideRight, qMax(40, nombre_->width())));
}

bool AperturaCajeroSelector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == nombre_ && event->type() == QEvent::Resize) elidir();
    return QFrame::eventFilter(watched, event);
}

void AperturaCajeroSelector::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // The task is dropped on purpose: the coroutine carries on by itself and its outcome arrives
    // through the signals.
    if (esSeleccionable() && event->button() == Qt::LeftButton) (void)abrirSelectorModal();
}

// Builds one button per candidate and waits for the sheet's result code. Candidate i answers i +
// 1, which leaves 0 and below for a dismissed sheet: with three candidates the codes are 1 to 3,
// and code 2 picks index 1.
QCoro::Task<> AperturaCajeroSelector::abrirSelectorModal() {
    if (!esSeleccionable() || abierto_) co_return;
    Haptics::selection();
    QPointer<AperturaCajeroSelector> self(this);
    const QList<CorteCaja> abiertas = cortes_.cortesActivos();
    // A copy, because setDatos may replace candidatos_ while the sheet is up, and the returned
    // code has to index the same list the buttons were built from.
    const QList<DestinatarioCaja> candidatos = candidatos_;
    auto sesionDe = [&abiertas](const QString& id) -> std::optional<CorteCaja> {
        for (const CorteCaja& c : abiertas)
            if (c.idUsuario == id) return c;
        return std::nullopt;
    };

    auto* sheet = new UiMarcoHoja(u"Seleccionar Responsable de Caja"_s);
    sheet->setObjectName(u"selectorResponsableCaja"_s);
    QVBoxLayout* col = sheet->contenido();
    col->setSpacing(AppTokens::kSpaceS);
    col->addWidget(new UiTexto(u"Elige una caja abierta para operar o un cajero para apertura:"_s, UiEstilo::Rol::muted, sheet));
    for (int i = 0; i < candidatos.size(); ++i) {
        const DestinatarioCaja& d = candidatos.at(i);
        const bool abierta = sesionDe(d.idUsuario).has_value();
        // The id alone can match two entries, the super admin's and an admin one taken from the
        // same profile, so the flag is compared as well.
        const bool actual = d.idUsuario == destinatario_.idUsuario && d.esSuperAdmin == destinatario_.esSuperAdmin;
        auto* fila = new QPushButton(sheet);
        fila->setObjectName(u"candidato_"_s + QString::number(i));
        fila->setMinimumHeight(60);
        // An open register in green, the current one in blue, the rest plain.
        UiEstilo::variante(fila, UiEstilo::Variante::secondary);
        if (abierta || actual) UiEstilo::colorContorno(fila, color(abierta ? AppTheme::kSuccess : AppTheme::kPrimaryBlue));
        auto* f = new QHBoxLayout(fila);
        f->setContentsMargins(14, 8, 14, 8);
        auto* textos = new QVBoxLayout;
        auto* filaNombre = new QHBoxLayout;
        auto* nombre = new QLabel(d.nombre, fila);
        UiEstilo::colorTexto(nombre, AppTheme::current().text);
        if (actual) UiEstilo::fuente(nombre, AppTokens::kTextBody, 700);
        filaNombre->addWidget(nombre);
        if (abierta) {
            filaNombre->addWidget(new UiChip(u"ABIERTA"_s, UiEstilo::Tono::success, fila));
        }
        filaNombre->addStretch();
        textos->addLayout(filaNombre);
        auto* segunda = new QLabel(abierta ? u"Turno activo · Toca para operar en POS"_s : d.etiqueta, fila);
        UiEstilo::colorTexto(segunda, abierta ? color(AppTheme::kSuccess)
                                      : d.esSuperAdmin ? color(AppTheme::kViolet)
                                                       : AppTheme::current().mutedText);
        UiEstilo::fuente(segunda, 12, !abierta && d.esSuperAdmin ? 700 : 400);
        textos->addWidget(segunda);
        f->addLayout(textos, 1);
        if (actual) {
            auto* check = new UiIcono(AppGlyphs::check(), 18, fila);
            check->setColor(color(AppTheme::kPrimaryBlue));
            f->addWidget(check);
        }
        // The labels lie on top of the button; letting the mouse through them makes a tap on the
        // text count as a tap on the row.
        for (QLabel* l : fila->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
        QObject::connect(fila, &QPushButton::clicked, sheet, [sheet, i] { sheet->done(i + 1); });
        col->addWidget(fila);
    }
    abierto_ = true;
    const int codigo = co_await Navigator::navigatorKey()->showSheet(sheet);
    // The card may have been destroyed while the sheet was waiting, so no member is touched before
    // this check.
    if (!self) co_return;
    abierto_ = false;
    if (codigo <= 0 || codigo > candidatos.size()) co_return;
    const DestinatarioCaja elegido = candidatos.at(codigo - 1);
    if (const std::optional<CorteCaja> corte = sesionDe(elegido.idUsuario)) {
        emit onOperar(*corte, elegido.nombre);
        co_return;
    }
    emit onChanged(elegido);
}
