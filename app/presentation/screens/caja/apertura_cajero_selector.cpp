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
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/widgets/bottom_sheet.h"

using namespace Qt::StringLiterals;

namespace {

QString css(QRgb c) { return QColor::fromRgba(c).name(); }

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
    avatar_ = new QLabel(this);
    avatar_->setFixedSize(44, 44);
    avatar_->setAlignment(Qt::AlignCenter);
    fila->addWidget(avatar_);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* cap = new QLabel(u"Cajero en turno:"_s, this);
    cap->setProperty("role", u"caption"_s);
    textos->addWidget(cap);
    nombre_ = new QLabel(this);
    nombre_->setObjectName(u"destinatarioNombre"_s);
    nombre_->setStyleSheet(u"font-weight: bold; font-size: 16px; color: %1;"_s.arg(css(AppTheme::kInk)));
    nombre_->setMinimumWidth(40);
    nombre_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nombre_->installEventFilter(this);
    textos->addWidget(nombre_);
    fila->addLayout(textos, 1);
    badge_ = new QLabel(this);
    badge_->setObjectName(u"destinatarioEtiqueta"_s);
    badge_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fila->addWidget(badge_);
    chevron_ = new QLabel(u"\u203A"_s, this);
    chevron_->setStyleSheet(u"font-size: 24px; color: %1;"_s.arg(css(AppTheme::kMuted)));
    fila->addWidget(chevron_);
}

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
        const QString id = profile && !profile->id.isEmpty() ? profile->id : activo ? activo->id : QString();
        out.append(DestinatarioCaja{id, u"Super Administrador (Caja de Pruebas)"_s, u"SUPER ADMIN · PRUEBAS"_s, true});
        bool conAdmin = false;
        for (const Empleado& e : empleados)
            if (e.rol == UserRole::admin) {
                out.append(DestinatarioCaja{e.id, e.nombre, kEtiquetaAdmin, false});
                conAdmin = true;
                break;
            }
        if (!conAdmin && profile && profile->rol == UserRole::admin)
            out.append(DestinatarioCaja{profile->id, profile->nombre, kEtiquetaAdmin, false});
        cajeros();
        return out;
    }
    DestinatarioCaja yo;
    yo.idUsuario = activo ? activo->id : profile ? profile->id : QString();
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
    avatar_->setStyleSheet(u"background: %1; color: %2; border-radius: 22px; font-weight: bold; font-size: 18px;"_s.arg(
        AppTheme::withAlpha(color, 0.15).name(QColor::HexArgb), css(color)));
    elidir();
    nombre_->setToolTip(destinatario.nombre);
    badge_->setText(destinatario.etiqueta);
    QFont f = badge_->font();
    f.setPixelSize(10);
    f.setBold(true);
    badge_->setFixedWidth(QFontMetrics(f).horizontalAdvance(destinatario.etiqueta) + 22);
    badge_->setStyleSheet(
        AppPalette::hoja(u"background: %1; color: @white; border-radius: 8px; padding: 3px 8px; font-size: 10px; "
                         u"font-weight: bold;"_s)
            .arg(css(color)));
    chevron_->setVisible(esSeleccionable());
    setCursor(esSeleccionable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void AperturaCajeroSelector::elidir() {
    nombre_->setText(nombre_->fontMetrics().elidedText(destinatario_.nombre, Qt::ElideRight, qMax(40, nombre_->width())));
}

bool AperturaCajeroSelector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == nombre_ && event->type() == QEvent::Resize) elidir();
    return QFrame::eventFilter(watched, event);
}

void AperturaCajeroSelector::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (esSeleccionable() && event->button() == Qt::LeftButton) (void)abrirSelectorModal();
}

QCoro::Task<> AperturaCajeroSelector::abrirSelectorModal() {
    if (!esSeleccionable() || abierto_) co_return;
    Haptics::selection();
    QPointer<AperturaCajeroSelector> self(this);
    const QList<CorteCaja> abiertas = cortes_.cortesActivos();
    const QList<DestinatarioCaja> candidatos = candidatos_;
    auto sesionDe = [&abiertas](const QString& id) -> std::optional<CorteCaja> {
        for (const CorteCaja& c : abiertas)
            if (c.idUsuario == id) return c;
        return std::nullopt;
    };

    auto* sheet = new BottomSheet;
    sheet->setObjectName(u"selectorResponsableCaja"_s);
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(
        AppPalette::hoja(u"BottomSheet#selectorResponsableCaja { background: @white; border-top-left-radius: 20px; "
                         u"border-top-right-radius: 20px; }"_s));
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(8);
    auto* cab = new QHBoxLayout;
    auto* titulos = new QVBoxLayout;
    auto* titulo = new QLabel(u"Seleccionar Responsable de Caja"_s, sheet);
    titulo->setProperty("role", u"title"_s);
    titulo->setWordWrap(true);
    titulos->addWidget(titulo);
    auto* linea = new QLabel(u"Elige una caja abierta para operar o un cajero para apertura:"_s, sheet);
    linea->setProperty("role", u"muted"_s);
    linea->setWordWrap(true);
    titulos->addWidget(linea);
    cab->addLayout(titulos, 1);
    auto* cerrar = new QToolButton(sheet);
    cerrar->setText(u"\u2715"_s);
    cerrar->setToolTip(u"Cerrar"_s);
    QObject::connect(cerrar, &QToolButton::clicked, sheet, [sheet] { sheet->done(0); });
    cab->addWidget(cerrar, 0, Qt::AlignTop);
    col->addLayout(cab);
    for (int i = 0; i < candidatos.size(); ++i) {
        const DestinatarioCaja& d = candidatos.at(i);
        const bool abierta = sesionDe(d.idUsuario).has_value();
        const bool actual = d.idUsuario == destinatario_.idUsuario && d.esSuperAdmin == destinatario_.esSuperAdmin;
        auto* fila = new QPushButton(sheet);
        fila->setObjectName(u"candidato_"_s + QString::number(i));
        fila->setMinimumHeight(60);
        const QRgb borde = abierta ? AppTheme::kSuccess : actual ? AppTheme::kPrimaryBlue : AppTheme::kHairline;
        fila->setStyleSheet(u"QPushButton { background: %1; border: %2px solid %3; border-radius: 12px; }"_s
                                .arg(abierta ? AppTheme::withAlpha(AppTheme::kSuccess, 0.08).name(QColor::HexArgb)
                                             : AppPalette::css(AppPalette::kWhite))
                                .arg(actual ? 2 : 1)
                                .arg(AppTheme::withAlpha(borde, actual || abierta ? 1.0 : 0.08).name(QColor::HexArgb)));
        auto* f = new QHBoxLayout(fila);
        f->setContentsMargins(14, 8, 14, 8);
        auto* textos = new QVBoxLayout;
        auto* filaNombre = new QHBoxLayout;
        auto* nombre = new QLabel(d.nombre, fila);
        nombre->setStyleSheet(u"color: %1; %2"_s.arg(css(AppTheme::kInk), actual ? u"font-weight: bold;"_s : QString()));
        filaNombre->addWidget(nombre);
        if (abierta) {
            auto* badge = new QLabel(u"ABIERTA"_s, fila);
            badge->setStyleSheet(
                AppPalette::hoja(
                    u"background: %1; color: @white; border-radius: 6px; padding: 2px 6px; font-size: 10px; "
                    u"font-weight: bold;"_s)
                    .arg(css(AppTheme::kSuccess)));
            filaNombre->addWidget(badge);
        }
        filaNombre->addStretch();
        textos->addLayout(filaNombre);
        auto* segunda = new QLabel(abierta ? u"Turno activo · Toca para operar en POS"_s : d.etiqueta, fila);
        segunda->setStyleSheet(
            abierta ? u"color: %1; font-size: 12px;"_s.arg(css(AppTheme::kSuccess))
            : d.esSuperAdmin ? u"color: %1; font-size: 12px; font-weight: bold;"_s.arg(css(AppTheme::kViolet))
                             : u"color: %1; font-size: 12px;"_s.arg(css(AppTheme::kMuted)));
        textos->addWidget(segunda);
        f->addLayout(textos, 1);
        if (actual) {
            auto* check = new QLabel(u"\u2713"_s, fila);
            check->setStyleSheet(u"color: %1; font-size: 18px; font-weight: bold;"_s.arg(css(AppTheme::kPrimaryBlue)));
            f->addWidget(check);
        }
        for (QLabel* l : fila->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
        QObject::connect(fila, &QPushButton::clicked, sheet, [sheet, i] { sheet->done(i + 1); });
        col->addWidget(fila);
    }
    abierto_ = true;
    const int codigo = co_await Navigator::navigatorKey()->showSheet(sheet);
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
