/*
 * Builds the waiting and failed-load pages a screen shows around its first load, and empties a
 * column layout so it can be refilled. Both pages are plain widgets owned by the parent they are
 * given; the caller adds them to its own stack and decides when each one shows. The error page
 * hands its detail label back through an out pointer, so the text can be set later without
 * building the page again.
 */
#include "presentation/screens/negocio/negocio_estilo.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

namespace negocio_estilo {

QWidget* paginaEspera(const QString& nombre, QWidget* parent) {
    auto* espera = new QWidget(parent);
    auto* col = new QVBoxLayout(espera);
    auto* indicador = new QProgressBar(espera);
    indicador->setObjectName(nombre);
    // Minimum and maximum both at 0 put QProgressBar in its busy state, with no percentage to
    // report.
    indicador->setRange(0, 0);
    indicador->setTextVisible(false);
    indicador->setFixedWidth(120);
    col->addStretch(1);
    col->addWidget(indicador, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return espera;
}

QWidget* paginaError(const QString& nombre, const QString& titulo, QLabel** texto, std::function<void()> reintentar,
                     QWidget* parent) {
    auto* error = new QWidget(parent);
    error->setObjectName(nombre);
    auto* col = new QVBoxLayout(error);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(10);
    col->addStretch(1);
    auto* icono = new UiIcono(AppGlyphs::alertCircle(), 40, error);
    icono->setColor(QColor::fromRgba(AppTheme::kDanger));
    col->addWidget(icono, 0, Qt::AlignHCenter);
    auto* t = new QLabel(titulo, error);
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    t->setFont(AppTheme::current().font(16, QFont::Bold));
    col->addWidget(t);
    auto* detalle = new QLabel(error);
    detalle->setObjectName(nombre + u"Texto"_s);
    detalle->setAlignment(Qt::AlignCenter);
    detalle->setWordWrap(true);
    UiEstilo::rol(detalle, UiEstilo::Rol::muted);
    // Starts hidden, so a caller that sets text through *texto must also show the label.
    detalle->hide();
    col->addWidget(detalle);
    if (texto) *texto = detalle;
    auto* boton = new UiBoton(u"Reintentar"_s, UiEstilo::Variante::primary, error);
    boton->setIcono(AppGlyphs::refresh());
    boton->setObjectName(u"reintentar_"_s + nombre);
    boton->setMinimumHeight(44);
    // With error as the context object the connection ends with the page; an empty callback makes
    // the click do nothing.
    QObject::connect(boton, &QPushButton::clicked, error, [reintentar = std::move(reintentar)] {
        if (reintentar) reintentar();
    });
    col->addWidget(boton, 0, Qt::AlignHCenter);
    col->addStretch(2);
    return error;
}

void vaciar(QVBoxLayout* col) {
    // takeAt(0) shifts the rest down, so index 0 is the next item until nullptr ends the loop.
    while (QLayoutItem* item = col->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        if (QLayout* l = item->layout()) delete l;
        delete item;
    }
}

}  // namespace negocio_estilo
