#include "presentation/screens/catalogo/grupo_modificador_tile.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/screens/catalogo/catalogo_estilo.h"

using namespace Qt::StringLiterals;
namespace estilo = catalogo_estilo;

QString GrupoModificadorTile::lineaLimites(const GrupoPersonalizacion& g) {
    return u"Min: "_s + QString::number(g.minSelecciones) + u"  ·  Max: "_s + QString::number(g.maxSelecciones) +
           u"  ·  "_s + QString::number(g.opciones.size()) + u" opción(es)"_s;
}

QString GrupoModificadorTile::textoChip(const OpcionPersonalizacion& o) {
    QString t = o.nombre;
    if (o.precioAdicional > 0) t += u"  +$"_s + QString::number(o.precioAdicional, 'f', 2);
    if (!o.disponible) t += u" (Agotado)"_s;
    return t;
}

GrupoModificadorTile::GrupoModificadorTile(const GrupoPersonalizacion& g, QWidget* parent) : QFrame(parent) {
    setObjectName(u"grupo_"_s + g.id);
    setProperty("rol", u"tarjeta"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 10, 12, 10);
    auto* cab = new QHBoxLayout;
    auto* icono = new QLabel(u"🧩"_s);
    icono->setStyleSheet(u"border:none;font-size:18px;"_s);
    cab->addWidget(icono);
    auto* textos = new QVBoxLayout;
    auto* nombre = new QLabel(u"<b>"_s + g.nombre.toHtmlEscaped() + u"</b>"_s);
    nombre->setStyleSheet(u"border:none;font-size:14px;"_s);
    auto* limites = new QLabel(lineaLimites(g));
    limites->setObjectName(u"limites"_s);
    limites->setStyleSheet(estilo::css(u"border:none;color:@suave;font-size:12px;"_s));
    textos->addWidget(nombre);
    textos->addWidget(limites);
    cab->addLayout(textos, 1);
    auto* editarBtn = new QToolButton;
    editarBtn->setObjectName(u"editar"_s);
    editarBtn->setText(u"✎"_s);
    connect(editarBtn, &QToolButton::clicked, this, &GrupoModificadorTile::editar);
    auto* eliminarBtn = new QToolButton;
    eliminarBtn->setObjectName(u"eliminar"_s);
    eliminarBtn->setText(u"🗑"_s);
    eliminarBtn->setStyleSheet(estilo::css(u"color:@peligro;"_s));
    connect(eliminarBtn, &QToolButton::clicked, this, &GrupoModificadorTile::eliminar);
    cab->addWidget(editarBtn);
    cab->addWidget(eliminarBtn);
    col->addLayout(cab);
    if (!g.opciones.isEmpty()) {
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        for (const OpcionPersonalizacion& o : g.opciones) {
            auto* chip = new QLabel(textoChip(o));
            chip->setStyleSheet(o.disponible
                                    ? estilo::css(u"border:1px solid @linea;border-radius:8px;padding:3px 8px;font-size:12px;"_s)
                                    : estilo::css(u"border:1px solid @peligroSuave;background:@peligroFondo;color:@peligro;border-radius:8px;"
                                      "padding:3px 8px;font-size:12px;font-weight:600;text-decoration:line-through;"_s));
            chips->addWidget(chip);
        }
        chips->addStretch();
        col->addLayout(chips);
    }
}
