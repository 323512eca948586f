/*
 * Lets the user choose the trigger of one modifier group and writes it to the product form. The
 * form's current condition is read once in the constructor; after that the choice lives in modo_,
 * idVariante_ and idOpcion_, and the form is not changed until aplicar(). Each elegir method
 * stores its value and calls render(), which throws away the body and builds it again with the
 * choices that belong to the mode. The dialog is accepted only when aplicar() reports success, so
 * cancelling leaves the form as it was.
 */
#include "presentation/screens/catalogo/condicion_modificador_dialog.h"

#include "presentation/providers/catalogo/producto_form_provider.h"
#include "presentation/screens/catalogo/catalogo_estilo.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_radio.h"
#include "presentation/widgets/ui/ui_tarjeta.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;
namespace estilo = catalogo_estilo;

namespace {

// A tinted notice shown in place of the radio list when a mode has nothing to choose from. It is
// created without a parent and is owned by the body once added to the layout there.
QFrame* banner(const QString& texto) {
    auto* f = new UiTarjeta;
    f->setTono(UiEstilo::Tono::warning);
    f->setRelleno(AppTokens::kSpaceM);
    auto* h = new QHBoxLayout;
    h->setSpacing(AppTokens::kSpaceS);
    auto* icono = new UiIcono(AppGlyphs::info(), 18);
    icono->setColor(QColor::fromRgba(AppPalette::kAmber800));
    h->addWidget(icono, 0, Qt::AlignTop);
    h->addWidget(new UiTexto(texto, UiEstilo::Rol::body, UiEstilo::Tono::warning), 1);
    f->contenido()->addLayout(h);
    return f;
}

}  // namespace

// grupo and otros are the dialog's own copies, while form is a reference and must outlive it.
CondicionModificadorDialog::CondicionModificadorDialog(GrupoPersonalizacion grupo, QList<GrupoPersonalizacion> otros,
                                                       ProductoFormProvider& form, QWidget* parent)
    : QDialog(parent), grupo_(std::move(grupo)), otros_(std::move(otros)), form_(form) {
    setObjectName(u"CondicionModificadorDialog"_s);
    setWindowTitle(u"Configurar disparador"_s);
    UiEstilo::pagina(this);
    setMaximumSize(560, 680);
    resize(520, 600);
    // Both ids are read before the mode is derived from them. An empty string counts as no
    // condition, just like nullopt, and a variant takes precedence if both are filled: variant "a"
    // with option "b" opens in variant mode.
    idVariante_ = form_.getVarianteCondicion(grupo_.id);
    idOpcion_ = form_.getOpcionCondicion(grupo_.id);
    modo_ = idVariante_ && !idVariante_->isEmpty() ? Modo::variante
            : idOpcion_ && !idOpcion_->isEmpty()   ? Modo::opcion
                                                   : Modo::siempre;

    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QHBoxLayout;
    auto* titulos = new QVBoxLayout;
    titulos->addWidget(new UiTexto(u"Configurar disparador"_s, UiEstilo::Rol::subtitle));
    titulos->addWidget(new UiTexto(grupo_.nombre, UiEstilo::Rol::label));
    auto* rayo = new UiIcono(AppGlyphs::sparkles(), 22);
    rayo->setColor(AppTheme::current().primary);
    cab->addWidget(rayo);
    cab->addLayout(titulos, 1);
    auto* cerrar = new QToolButton;
    estilo::icono(cerrar, AppGlyphs::close());
    cerrar->setToolTip(u"Cerrar"_s);
    connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);
    cab->addWidget(cerrar);
    raiz->addLayout(cab);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* lienzo = new QWidget;
    cuerpo_ = new QVBoxLayout(lienzo);
    scroll->setWidget(lienzo);
    raiz->addWidget(scroll, 1);

    auto* pie = new QHBoxLayout;
    pie->addStretch();
    auto* cancelar = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::secondary);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* aplicarBtn = new UiBoton(u"Aplicar disparador"_s, UiEstilo::Variante::primary);
    aplicarBtn->setObjectName(u"aplicar"_s);
    // A false result keeps the dialog open, so the user can make the missing choice after reading
    // the message.
    connect(aplicarBtn, &QPushButton::clicked, this, [this] {
        if (aplicar()) accept();
    });
    pie->addWidget(cancelar);
    pie->addWidget(aplicarBtn);
    raiz->addLayout(pie);
    // Needs cuerpo_, and so comes after the scroll area has been set up.
    render();
}

// Changes the mode only. The ids picked under the other modes are kept, so going back to a mode
// shows its earlier selection.
void CondicionModificadorDialog::elegirModo(Modo modo) {
    modo_ = modo;
    render();
}

void CondicionModificadorDialog::elegirVariante(const QString& idFila) {
    idVariante_ = idFila;
    render();
}

void CondicionModificadorDialog::elegirOpcion(const QString& idOpcion) {
    idOpcion_ = idOpcion;
    render();
}

// Writes at most one kind of trigger and passes nullopt for the other, which keeps the two
// mutually exclusive in the call. The option comes before the variant in setCondicionGrupo's
// arguments; since both are optional strings, swapping them would still compile.
bool CondicionModificadorDialog::aplicar() {
    switch (modo_) {
    case Modo::siempre:
        // Clears both conditions, even if ids from earlier picks are still held in the fields.
        form_.setCondicionGrupo(grupo_.id, std::nullopt, std::nullopt);
        return true;
    case Modo::variante:
        if (idVariante_ && !idVariante_->isEmpty()) {
            form_.setCondicionGrupo(grupo_.id, std::nullopt, idVariante_);
            return true;
        }
        estilo::mensajeError(this, u"Selecciona una variante de precio como disparador"_s);
        return false;
    case Modo::opcion:
        if (idOpcion_ && !idOpcion_->isEmpty()) {
            form_.setCondicionGrupo(grupo_.id, idOpcion_, std::nullopt);
            return true;
        }
        estilo::mensajeError(this, u"Selecciona una opción de otro modificador como disparador"_s);
        return false;
    }
    // Reached by none of the three modes, since each of their cases returns.
    return false;
}

// Builds the body from scratch on each change instead of updating it. The checked state, the tint
// and the visible sublist all follow from the fields, so a field changed without this call would
// not show.
void CondicionModificadorDialog::render() {
    // Empties the layout. This usually runs inside the clicked signal of one of the very radios
    // being removed, so widgets are hidden and left to deleteLater(); deleting the sender directly
    // would crash on return. The name is cleared so that a lookup by object name finds the new
    // widget and not the dying one. takeAt() hands over the layout item, which is deleted
    // separately; the closing stretch is an item without a widget.
    while (QLayoutItem* it = cuerpo_->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    auto* intro = new UiTexto(u"Elige cuándo debe aparecer este modificador al vender el producto:"_s);
    intro->setWordWrap(true);
    cuerpo_->addWidget(intro);

    // Captures by reference, which is fine because it is called only within render(). The slot
    // inside outlives this call and therefore copies modo.
    auto tarjeta = [&](Modo modo, const QString& titulo, const QString& descripcion, const QString& nombre) {
        // A card per choice, tinted while chosen.
        auto* card = new UiTarjeta;
        card->setRelleno(AppTokens::kSpaceM);
        card->contenido()->setSpacing(AppTokens::kSpaceXs);
        if (modo_ == modo) card->setTono(UiEstilo::Tono::primary);
        auto* b = new UiRadio(titulo);
        b->setObjectName(nombre);
        b->setChecked(modo_ == modo);
        UiEstilo::fuente(b, AppTokens::kTextBody, modo_ == modo ? QFont::Bold : QFont::DemiBold);
        connect(b, &QRadioButton::clicked, this, [this, modo] { elegirModo(modo); });
        card->contenido()->addWidget(b);
        auto* d = new UiTexto(descripcion, UiEstilo::Rol::label);
        d->setContentsMargins(28, 0, 0, 0);
        card->contenido()->addWidget(d);
        cuerpo_->addWidget(card);
    };
    tarjeta(Modo::siempre, u"Mostrar siempre"_s, u"Aparece para cualquier variante de precio u opción."_s, u"modoSiempre"_s);
    tarjeta(Modo::variante, u"Al seleccionar una variante de precio"_s,
            u"Solo aparece cuando se escoge una variante de precio específica."_s, u"modoVariante"_s);
    if (modo_ == Modo::variante) {
        // Fetched anew on each redraw, so the list follows the form's current price rows.
        const QList<VarianteDraft> filas = form_.varianteDrafts();
        // With a single price a variant trigger would tell nothing apart, so the choice is offered
        // from two rows on.
        if (filas.size() > 1) {
            auto* cap = new UiTexto(u"Selecciona la variante de precio que activa este modificador:"_s);
            cap->setWordWrap(true);
            cuerpo_->addWidget(cap);
            for (int i = 0; i < filas.size(); ++i) {
                const VarianteDraft& v = filas.at(i);
                auto* r = new UiRadio(ProductoFormProvider::etiquetaVariante(v, i) + u"   "_s +
                                      Formato::dinero(ProductoFormProvider::leerPrecio(v.precio)));
                r->setObjectName(u"variante_"_s + QString::number(i));
                // An unset idVariante_ equals no id, so no row is checked at first.
                r->setChecked(idVariante_ == v.id);
                // The slot needs its own copy of the id: v refers to an element of filas, which is
                // gone once render() returns.
                const QString id = v.id;
                connect(r, &QRadioButton::clicked, this, [this, id] { elegirVariante(id); });
                cuerpo_->addWidget(r);
            }
        } else {
            cuerpo_->addWidget(banner(u"Este producto solo tiene 1 precio configurado. Agrega más variantes de precio en la "
                                      "pestaña \"Básico\" para usar este disparador."_s));
        }
    }
    tarjeta(Modo::opcion, u"Al seleccionar una opción de otro modificador"_s,
            u"Se activa cuando se elige una opción específica de otro modificador ya asignado a este producto."_s,
            u"modoOpcion"_s);
    if (modo_ == Modo::opcion) {
        if (!otros_.isEmpty()) {
            auto* cap = new UiTexto(u"Selecciona la opción de otro modificador que activará este grupo:"_s);
            cap->setWordWrap(true);
            cuerpo_->addWidget(cap);
            // Options are listed under the name of their group, but the id alone is stored as the
            // trigger, so the choice rests on option ids being distinct across groups.
            for (const GrupoPersonalizacion& g : otros_) {
                cuerpo_->addWidget(estilo::seccion(g.nombre));
                for (const OpcionPersonalizacion& o : g.opciones) {
                    QString texto = o.nombre;
                    // The surcharge is shown only when positive: an extra of 15 appends "+" and
                    // the formatted amount, an extra of 0 leaves just the name.
                    if (o.precioAdicional > 0) texto += u"   +"_s + Formato::dinero(o.precioAdicional);
                    auto* r = new UiRadio(texto);
                    r->setObjectName(u"opcion_"_s + o.id);
                    r->setChecked(idOpcion_ == o.id);
                    const QString id = o.id;
                    connect(r, &QRadioButton::clicked, this, [this, id] { elegirOpcion(id); });
                    cuerpo_->addWidget(r);
                }
            }
        } else {
            cuerpo_->addWidget(banner(u"Primero palomea al menos otro grupo de modificadores en este producto para poder "
                                      "elegir una de sus opciones como disparador."_s));
        }
    }
    // Takes up the spare height so the cards stay together at the top. It is removed with the rest
    // on the next redraw.
    cuerpo_->addStretch();
}
