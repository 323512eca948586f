/*
 * Lays out a badge, a title, the given message and a sign-out button in one column of limited
 * width, and hands the button's click to the caller's function.
 */
#include "presentation/screens/auth/access_denied_screen.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/screens/auth/auth_widgets.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_icono.h"

AccessDeniedScreen::AccessDeniedScreen(QString mensaje, std::function<void()> cerrarSesion, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("accessDeniedScreen"));
    AuthWidgets::pagina(this);
    auto* outer = new QVBoxLayout(this);
    auto* column = new QWidget(this);
    column->setMaximumWidth(420);
    auto* v = new QVBoxLayout(column);
    v->setSpacing(16);
    v->addWidget(AuthWidgets::badge(AppGlyphs::ban(), AuthWidgets::Tono::error, column), 0, Qt::AlignHCenter);
    auto* titulo = AuthWidgets::titulo(QStringLiteral("Acceso Denegado"), column);
    v->addWidget(titulo);
    auto* texto = AuthWidgets::texto(mensaje, column);
    texto->setObjectName(QStringLiteral("mensajeAcceso"));
    v->addWidget(texto);
    cerrar_ = AuthWidgets::boton(QStringLiteral("Cerrar Sesión"), AuthWidgets::Tono::error, column);
    cerrar_->setObjectName(QStringLiteral("botonCerrarSesion"));
    v->addSpacing(8);
    v->addWidget(cerrar_);
    // Equal stretches above and below keep the column in the middle of the height.
    outer->addStretch(1);
    AuthWidgets::columnaCentrada(outer, column);
    outer->addStretch(1);
    // The lambda keeps its own copy of the function, since the parameter ends with the
    // constructor. An empty function is skipped because calling one throws.
    connect(cerrar_, &QPushButton::clicked, this, [cerrarSesion] {
        if (cerrarSesion) cerrarSesion();
    });
}
