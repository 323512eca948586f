/*
 * Builds the row once: glyph, title and close button, with the title taking the spare width so the
 * button stays at the far end. A layout cannot be the parent of widgets, so they are created on
 * the given parent.
 */
#include "presentation/widgets/ui/ui_encabezado_modal.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

UiEncabezadoModal::UiEncabezadoModal(const QString& simbolo, const QString& titulo, std::function<void()> cerrar,
                                     QWidget* parent)
    : QHBoxLayout() {
    auto* icono = new UiIcono(simbolo, 22, parent);
    icono->setColor(QColor::fromRgba(AppTheme::kBrightBlue));
    addWidget(icono);
    titulo_ = new QLabel(titulo, parent);
    UiEstilo::rol(titulo_, UiEstilo::Rol::title);
    titulo_->setWordWrap(true);
    addWidget(titulo_, 1);
    auto* x = new QPushButton(QString(), parent);
    x->setProperty("round", true);
    x->setIcon(AppIcons::icon(AppGlyphs::close(), AppTheme::dark().mutedText, 14));
    x->setObjectName(u"cerrarModal"_s);
    x->setFixedSize(38, 38);
    x->setToolTip(u"Cerrar"_s);
    x->setAccessibleName(u"Cerrar"_s);
    // With parent as the context the connection ends when it is destroyed. Neither parent nor
    // cerrar may be empty: connect refuses a null context, and calling an empty std::function
    // throws.
    QObject::connect(x, &QPushButton::clicked, parent, [cerrar = std::move(cerrar)] { cerrar(); });
    addWidget(x);
}
