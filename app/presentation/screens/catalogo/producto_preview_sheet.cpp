/*
 * Draws the form's product as a dialog whose body is thrown away and rebuilt by render. That
 * happens when either provider emits changed and after a click on an option. The trial choices are
 * kept apart from the form, in a table of counts keyed by group and option id, so they survive a
 * rebuild. Click handlers follow one pattern: change the table, then call render, which works out
 * again what is ticked and which buttons are enabled.
 */
#include "presentation/screens/catalogo/producto_preview_sheet.h"

#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/providers/catalogo/producto_form_provider.h"
#include "presentation/screens/catalogo/catalogo_estilo.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_casilla.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_radio.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/utils/product_palette.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
namespace estilo = catalogo_estilo;

namespace {
// The rounding is to the nearest whole number with halves away from zero, so a parsed price of
// 12.5 is shown as 13.
QString pesos(const QString& texto) {
    // Whole pesos on the preview.
    return Formato::dineroCompacto(std::round(ProductoFormProvider::leerPrecio(texto)));
}
}  // namespace

// Any code not listed, an empty one included, is shown as a piece.
QString ProductoPreviewSheet::palabraUnidad(const QString& u) {
    if (u == u"kg") return u"Kilogramo"_s;
    if (u == u"gr") return u"Gramo"_s;
    if (u == u"lts") return u"Litro"_s;
    if (u == u"ml") return u"mL"_s;
    return u"Pieza"_s;
}

// The order of the tests matters: the group's own hint wins, then an exact number, then the
// maximum, then the minimum. A limit of 0 means there is none. With 2 and 2 the text is
// "Selecciona 2"; with 1 and 3 it is "Selecciona máximo 3", and the minimum shows only through the
// "obligatorio" tag in render; with 2 and 0 it is "Selecciona al menos 2".
QString ProductoPreviewSheet::pistaGrupo(const GrupoPersonalizacion& g) {
    if (g.etiquetaDistintiva && !g.etiquetaDistintiva->isEmpty()) return *g.etiquetaDistintiva;
    if (g.minSelecciones > 0 && g.maxSelecciones > 0 && g.minSelecciones == g.maxSelecciones)
        return u"Selecciona "_s + QString::number(g.minSelecciones);
    if (g.maxSelecciones > 0) return u"Selecciona máximo "_s + QString::number(g.maxSelecciones);
    if (g.minSelecciones > 0) return u"Selecciona al menos "_s + QString::number(g.minSelecciones);
    return u"Selecciona las opciones que desees"_s;
}

// Spaces around the number are ignored, so " 5 " gives "5 unid.". Empty text, text that is not a
// whole number and 0 all give "Sin stock".
QString ProductoPreviewSheet::textoStock(const QString& stock) {
    bool ok = false;
    const int n = stock.trimmed().toInt(&ok);
    if (!ok || n == 0) return u"Sin stock"_s;
    return QString::number(n) + u" unid."_s;
}

ProductoPreviewSheet::ProductoPreviewSheet(ProductoFormProvider& form, ModificadoresProvider& modificadores,
                                           QWidget* parent)
    : QDialog(parent), form_(form), modificadores_(modificadores) {
    setObjectName(u"ProductoPreviewSheet"_s);
    setAttribute(Qt::WA_StyledBackground);
    UiEstilo::propiedad(this, "kitDialog", true);
    setMaximumWidth(560);
    resize(520, 660);
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QHBoxLayout;
    cab->addWidget(new UiChip(u"VISTA PREVIA"_s, UiEstilo::Tono::primary));
    cab->addStretch();
    auto* cerrar = new QToolButton;
    estilo::icono(cerrar, AppGlyphs::close());
    cerrar->setToolTip(u"Cerrar"_s);
    connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);
    cab->addWidget(cerrar);
    raiz->addLayout(cab);
    raiz->addWidget(UiEstilo::divisor());
    auto* scroll = new QScrollArea;
    // Lets the canvas follow the width of the scroll area, so long names and descriptions wrap
    // instead of running off to the side.
    scroll->setWidgetResizable(true);
    auto* lienzo = new QWidget;
    cuerpo_ = new QVBoxLayout(lienzo);
    scroll->setWidget(lienzo);
    raiz->addWidget(scroll, 1);
    connect(&form_, &ProductoFormProvider::changed, this, &ProductoPreviewSheet::render);
    connect(&modificadores_, &ModificadoresProvider::changed, this, &ProductoPreviewSheet::render);
    // The body layout has to exist by now, since render begins by emptying it.
    render();
}

namespace {
// Goes down into nested layouts because their widgets belong to the canvas, not to the layout;
// deleting a layout alone would leave them on screen. Widgets are deleted later, since render is
// called from the click handlers of buttons that sit in this body. Clearing the name keeps lookups
// from finding a widget that is waiting to be deleted.
void vaciar(QLayout* layout) {
    while (QLayoutItem* it = layout->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        if (it->layout()) vaciar(it->layout());  // the item is the layout itself
        delete it;
    }
}
}  // namespace

void ProductoPreviewSheet::render() {
    vaciar(cuerpo_);
    // This refers to the form's own state and is used only during this call; the click handlers
    // below capture ids and values instead.
    const ProductoFormState& s = form_.state();
    const QString nombre = s.nombre.trimmed();
    auto* cab = new QHBoxLayout;
    // The colours are derived from the trimmed name, so they change as the name is typed, and a
    // fixed seed serves while it is empty. The letter on the thumbnail is the first one in upper
    // case, "c" becoming "C", or a question mark.
    const auto g = ProductPalette::gradientFor(nombre.isEmpty() ? u"preview"_s : QString::number(ProductPalette::hashTexto(nombre)));
    QWidget* thumb = estilo::miniatura(nombre.isEmpty() ? u"?"_s : nombre.left(1).toUpper(), g.desde, g.hasta, 96, 18, 32);
    // The stored picture, while no new one is picked.
    if (!s.imagenSeleccionada && s.imagenUrl && !s.imagenUrl->isEmpty()) estilo::cubrirConImagen(thumb, *s.imagenUrl, 18);
    cab->addWidget(thumb, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    auto* n = new QLabel(nombre.isEmpty() ? u"(sin nombre)"_s : nombre);
    UiEstilo::fuente(n, AppTokens::kTextTitle, QFont::ExtraBold);
    n->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    n->setWordWrap(true);
    textos->addWidget(n);
    if (!s.descripcion.trimmed().isEmpty()) {
        auto* d = new QLabel(s.descripcion.trimmed());
        d->setWordWrap(true);
        UiEstilo::rol(d, UiEstilo::Rol::muted);
        textos->addWidget(d);
    }
    auto* unidad = new UiChip(palabraUnidad(s.unidadMedida), UiEstilo::Tono::neutral);
    unidad->setObjectName(u"unidadChip"_s);
    textos->addWidget(unidad, 0, Qt::AlignLeft);
    textos->addStretch();
    cab->addLayout(textos, 1);
    cuerpo_->addLayout(cab);

    cuerpo_->addWidget(estilo::seccion(u"Precios"_s));
    auto* precios = new FlowLayout(nullptr, AppTokens::kSpaceS, AppTokens::kSpaceS);
    const QList<VarianteDraft> filas = s.varianteDrafts;
    // With two or more variants each price carries its variant's label; a single one shows the
    // bare price.
    const bool varios = filas.size() >= 2;
    // The bound is the full count for several variants and otherwise 0 or 1: three drafts give
    // three boxes, one gives one, and an empty list gives none instead of reading past its end.
    for (int i = 0; i < (varios ? filas.size() : qMin<qsizetype>(1, filas.size())); ++i) {
        // The label is escaped because the text is shown as rich text, with the variant's label
        // above the price.
        auto* chip = new QLabel((varios ? u"<small>"_s + ProductoFormProvider::etiquetaVariante(filas.at(i), i).toHtmlEscaped() +
                                              u"</small><br>"_s
                                        : QString()) +
                                u"<b style='font-size:18px'>"_s + pesos(filas.at(i).precio) + u"</b>"_s);
        chip->setObjectName(u"precioChip_"_s + QString::number(i));
        chip->setTextFormat(Qt::RichText);
        // A price in an outlined box.
        auto* caja = new QFrame;
        caja->setProperty("card", true);
        auto* enCaja = new QVBoxLayout(caja);
        enCaja->setContentsMargins(10, 6, 10, 6);
        enCaja->addWidget(chip);
        precios->addWidget(caja);
    }
    cuerpo_->addLayout(precios);

    const QList<GrupoPersonalizacion> todos = modificadores_.grupos();
    QList<GrupoPersonalizacion> grupos;
    // Keeps the order of the form's ids and passes over an id that the catalogue does not hold, so
    // the heading below depends on groups found, not on ids assigned.
    for (const QString& id : s.idGruposAsignados)
        for (const GrupoPersonalizacion& gr : todos)
            if (gr.id == id) {
                grupos << gr;
                break;
            }
    if (!grupos.isEmpty()) cuerpo_->addWidget(estilo::seccion(u"Modificadores"_s));
    for (const GrupoPersonalizacion& gr : grupos) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(u"<b>"_s + gr.nombre.toUpper().toHtmlEscaped() + u"</b>"_s), 1);
        if (gr.minSelecciones > 0) {
            auto* ob = new UiSuperficie(QColor::fromRgba(AppPalette::kGreen50), {}, AppTokens::kRadiusS);
            auto* enOb = new QHBoxLayout(ob);
            enOb->setContentsMargins(8, 2, 8, 2);
            enOb->setSpacing(4);
            auto* marca = new UiIcono(AppGlyphs::check(), 12);
            marca->setColor(QColor::fromRgba(AppPalette::kGreen700));
            auto* palabra = new QLabel(u"obligatorio"_s);
            UiEstilo::colorTexto(palabra, QColor::fromRgba(AppPalette::kGreen700));
            UiEstilo::fuente(palabra, AppTokens::kTextCaption, QFont::DemiBold);
            enOb->addWidget(marca);
            enOb->addWidget(palabra);
            h->addWidget(ob);
        }
        cuerpo_->addLayout(h);
        auto* pista = new QLabel(pistaGrupo(gr));
        UiEstilo::rol(pista, UiEstilo::Rol::label);
        cuerpo_->addWidget(pista);
        cuerpo_->addWidget(UiEstilo::divisor());
        // Indexing creates an empty table the first time a group is drawn. The reference is for
        // this pass only; a later insertion into the outer table could move it, so the handlers
        // look the group up again by id.
        QHash<QString, int>& cuenta = elegidos_[gr.id];
        int total = 0;
        for (int c : cuenta) total += c;
        // Repeats count towards the limit: 2 of one option and 1 of another make 3, so with a
        // maximum of 3 the plus buttons of the whole group are disabled. A maximum of 0 sets no
        // limit.
        const bool cabeUno = gr.maxSelecciones == 0 || total < gr.maxSelecciones;
        for (const OpcionPersonalizacion& o : gr.opciones) {
            QString texto = o.nombre;
            if (o.precioAdicional > 0) texto += u"   +"_s + Formato::dineroCompacto(std::round(o.precioAdicional));
            const QString idG = gr.id, idO = o.id;
            // Repetition is tested first, so a repeatable group with a maximum of 1 still gets
            // minus and plus buttons. Otherwise a maximum of 1 gives radio buttons, and any other
            // value gives tick boxes.
            if (gr.permitirRepeticion) {
                auto* fila = new QHBoxLayout;
                fila->addWidget(new QLabel(texto), 1);
                auto* menos = new UiBoton(u"−"_s, UiEstilo::Variante::secondary);
                UiEstilo::compacto(menos);
                menos->setFixedSize(36, 32);
                menos->setEnabled(cuenta.value(o.id) >= 1);
                connect(menos, &QPushButton::clicked, this, [this, idG, idO] {
                    // The count stops at 0, and the entry stays in the table with that value; the
                    // drawing code therefore tests counts and not the presence of a key.
                    elegidos_[idG][idO] = qMax(0, elegidos_[idG][idO] - 1);
                    render();
                });
                auto* mas = new UiBoton(u"+"_s, UiEstilo::Variante::secondary);
                UiEstilo::compacto(mas);
                mas->setFixedSize(36, 32);
                mas->setEnabled(cabeUno);
                // The limit is not tested here: it rests on the button being disabled, which
                // render settles anew after each click.
                connect(mas, &QPushButton::clicked, this, [this, idG, idO] {
                    ++elegidos_[idG][idO];
                    render();
                });
                fila->addWidget(menos);
                fila->addWidget(new QLabel(QString::number(cuenta.value(o.id))));
                fila->addWidget(mas);
                cuerpo_->addLayout(fila);
            } else if (gr.maxSelecciones == 1) {
                auto* r = new UiRadio(texto);
                // Qt makes radio buttons exclusive among siblings, and the radios of different
                // groups all share the canvas as parent, so a choice in one group would clear
                // another's. Exclusion is done by hand instead: the handler clears the group's
                // table before setting the new option, and clicking the chosen option chooses it
                // again.
                r->setAutoExclusive(false);
                r->setChecked(cuenta.value(o.id) > 0);
                connect(r, &QRadioButton::clicked, this, [this, idG, idO] {
                    elegidos_[idG].clear();
                    elegidos_[idG][idO] = 1;
                    render();
                });
                cuerpo_->addWidget(r);
            } else {
                auto* c = new UiCasilla(texto);
                const bool elegido = cuenta.value(o.id) > 0;
                c->setChecked(elegido);
                // The handler uses the state at drawing time, not the box's own new state. With a
                // maximum of 2 and two options ticked, a click on a third stores nothing, and the
                // rebuild shows its box unticked again. A click on a ticked option removes its
                // key, so the size of the table is the number of options chosen.
                connect(c, &QCheckBox::clicked, this, [this, idG, idO, elegido, max = gr.maxSelecciones] {
                    QHash<QString, int>& m = elegidos_[idG];
                    if (elegido) m.remove(idO);
                    else if (max == 0 || m.size() < max) m[idO] = 1;
                    render();
                });
                cuerpo_->addWidget(c);
            }
        }
    }

    if (s.llevarStock) {
        cuerpo_->addWidget(estilo::seccion(u"Inventario"_s));
        for (int i = 0; i < (varios ? filas.size() : qMin<qsizetype>(1, filas.size())); ++i) {
            auto* fila = new QHBoxLayout;
            fila->addWidget(new QLabel(varios ? ProductoFormProvider::etiquetaVariante(filas.at(i), i) : u"Stock disponible"_s), 1);
            const QString t = textoStock(filas.at(i).stock);
            // The text is parsed again, by the same rule as in textoStock, so that the colour
            // agrees with the words: "Sin stock" comes out red, 5 amber and 6 green.
            bool ok = false;
            const int n = filas.at(i).stock.trimmed().toInt(&ok);
            // Red when none, amber up to five, green above.
            fila->addWidget(new UiChip(t, !ok || n == 0 ? UiEstilo::Tono::danger : n <= 5 ? UiEstilo::Tono::warning : UiEstilo::Tono::success));
            cuerpo_->addLayout(fila);
        }
    }
    auto* nota = new QHBoxLayout;
    nota->addWidget(new UiIcono(AppGlyphs::info(), 16), 0, Qt::AlignTop);
    nota->addWidget(new UiTexto(u"Esta es una vista previa. El aspecto final depende de la imagen real del producto."_s,
                                UiEstilo::Rol::caption), 1);
    cuerpo_->addLayout(nota);
    // Keeps short contents at the top. The stretch is a layout item too, so vaciar removes it and
    // stretches do not pile up over rebuilds.
    cuerpo_->addStretch();
}
