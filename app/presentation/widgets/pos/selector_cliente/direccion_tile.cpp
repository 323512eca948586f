#include "presentation/widgets/pos/selector_cliente/direccion_tile.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

QString DireccionTile::icono(const QString& tipo) {
    const QString t = tipo.toLower();
    if (t.contains(u"casa"_s)) return u"🏠"_s;
    if (t.contains(u"trabajo"_s) || t.contains(u"oficina"_s)) return u"💼"_s;
    return u"📍"_s;
}

QString DireccionTile::subtitulo(const DireccionCliente& d) {
    const QString resumen = d.resumen();
    const QString refs = d.referencias.value_or(QString()).trimmed();
    if (!resumen.isEmpty()) return refs.isEmpty() ? resumen : resumen + u"\n"_s + refs;
    if (!refs.isEmpty()) return refs;
    if (d.latitud && d.longitud) return u"Ubicación en mapa guardada"_s;
    return u"Sin calle/colonia especificados"_s;
}

DireccionTile::DireccionTile(DireccionCliente d, QWidget* parent) : QFrame(parent) {
    setObjectName(u"direccion_"_s + d.idDireccion);
    setProperty("card", true);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS);
    auto* ic = new QLabel(icono(d.tipoDomicilio), this);
    ic->setFont(AppTheme::current().font(18));
    row->addWidget(ic, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* cabeza = new QHBoxLayout;
    auto* titulo = new QLabel(d.tipoDomicilio, this);
    titulo->setFont(AppTheme::current().font(13, QFont::Bold));
    cabeza->addWidget(titulo);
    if (d.esPredeterminada) {
        auto* badge = new QLabel(u"Predeterminada"_s, this);
        badge->setObjectName(u"predeterminada"_s);
        badge->setStyleSheet(u"QLabel{background:%1;color:%2;border-radius:8px;padding:1px 8px;font-size:10px;}"_s.arg(
            AppTheme::css(QColor::fromRgba(AppPalette::kGreen100)), AppTheme::css(QColor::fromRgba(AppPalette::kGreen800))));
        cabeza->addWidget(badge);
    }
    cabeza->addStretch(1);
    col->addLayout(cabeza);
    auto* sub = new QLabel(subtitulo(d), this);
    sub->setObjectName(u"subtitulo"_s);
    sub->setProperty("role", u"muted"_s);
    sub->setWordWrap(true);
    col->addWidget(sub);
    if (d.linkMaps && !d.linkMaps->isEmpty()) {
        auto* l = new QLabel(u"🔗 Con enlace Maps"_s, this);
        l->setProperty("role", u"caption"_s);
        col->addWidget(l);
    }
    row->addLayout(col, 1);
    auto* editar = new QPushButton(AppIcons::edit(), this);
    editar->setObjectName(u"editar"_s);
    editar->setToolTip(u"Editar dirección"_s);
    editar->setProperty("variant", u"text"_s);
    connect(editar, &QPushButton::clicked, this, &DireccionTile::editar);
    row->addWidget(editar);
    row->addWidget(new QLabel(AppIcons::forward(), this));
}

void DireccionTile::mouseReleaseEvent(QMouseEvent* e) {
    QFrame::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit seleccionada();
}
