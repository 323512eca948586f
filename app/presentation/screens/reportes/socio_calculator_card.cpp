/*
 * Draws the card that splits a sales total between a partner or commission and the business. The
 * constructor builds everything from the Datos it receives, and no method here redraws it, so a
 * tap changes nothing on the card by itself. Taps go out through the callbacks in Acciones, each
 * tested before use. Whether a partner is selected decides the mode: the free one shows an
 * explanation, the partner one a row of partners and the chosen one's details. The custom
 * percentage comes from a dialog awaited in a coroutine.
 */
#include "presentation/screens/reportes/socio_calculator_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_marco_dialogo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_tarjeta.h"
#include "presentation/widgets/ui/ui_tarjeta_opcion.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/widgets/flow_layout.h"

using namespace Qt::StringLiterals;

namespace {

// Turns word wrap off, which keeps short labels on one line; a caller with a long text switches it
// on again.
QLabel* textoSocio(const QString& t, UiEstilo::Rol rol, QWidget* parent) {
    auto* l = new UiTexto(t, rol, parent);
    l->setWordWrap(false);
    return l;
}

// Bold at a size; in a colour when given, else the text's.
QLabel* cifraSocio(const QString& t, double px, QWidget* parent, const QColor& color = {}) {
    // The theme's font takes a whole size, so int() cuts the fraction and the rounded size is set
    // afterwards. For 14.5 the font is asked for at 14 and ends at 15 pixels.
    auto* l = new QLabel(t, parent);
    QFont f = AppTheme::current().font(int(px), QFont::ExtraBold);
    f.setPixelSize(qRound(px));
    l->setFont(f);
    if (color.isValid()) UiEstilo::colorTexto(l, color);
    return l;
}

// A choice of a row of choices: filled in the primary colour when chosen.
UiBoton* opcion(const QString& t, bool elegida, QWidget* parent) {
    auto* b = new UiBoton(t, elegida ? UiEstilo::Variante::primary : UiEstilo::Variante::tonal, parent);
    b->setTamano(UiEstilo::Tamano::small);
    return b;
}

// Rounds halves upwards: 12.4 gives 12 and 12.5 gives 13.
int entero(double v) { return int(std::floor(v + 0.5)); }

}  // namespace

// Exclusions count only under a category filter: with 0 categories the text says that all are
// included, whatever excluidos holds. The bracketed part appears from one exclusion on.
QString SocioCalculatorCard::textoFiltro(int categorias, int excluidos) {
    if (categorias <= 0) return u"Todas las categorías incluidas (Filtrar multicategoría)"_s;
    QString t = QString::number(categorias) + u' ' +
                Formato::plural(categorias, u"categoría seleccionada"_s, u"categorías seleccionadas"_s);
    if (excluidos >= 1) t += u" ("_s + QString::number(excluidos) + u' ' + Formato::plural(excluidos, u"excepción"_s) + u")"_s;
    return t;
}

// For 30 this gives "Socio (30%)" with a partner selected and "Comisión (30%)" in free mode.
QString SocioCalculatorCard::etiquetaSocio(bool modoSocio, double porcentaje) {
    return (modoSocio ? u"Socio ("_s : u"Comisión ("_s) + QString::number(entero(porcentaje)) + u"%)"_s;
}

// Takes the partner's percentage, not the margin: 30 gives "Margen (70%)".
QString SocioCalculatorCard::etiquetaMargen(double porcentaje) {
    return u"Margen ("_s + QString::number(entero(100 - porcentaje)) + u"%)"_s;
}

// Returns nullopt for whatever is not a number from 0 to 100, both ends included. " 35 " gives 35,
// while "", "abc" and "100.5" give nothing.
std::optional<double> SocioCalculatorCard::leerPorcentaje(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > 100) return std::nullopt;
    return v;
}

// Zero gives an empty field, so that its placeholder shows. Whole values are written without
// decimals, and the small tolerance lets 34.9999999999 appear as "35"; others go through
// Formato::numero with one decimal.
QString SocioCalculatorCard::textoInicialPersonalizado(double porcentaje) {
    if (porcentaje <= 0) return QString();
    if (std::abs(porcentaje - std::round(porcentaje)) < 1e-9) return QString::number(qint64(std::llround(porcentaje)));
    return Formato::numero(porcentaje, 1);
}

SocioCalculatorCard::SocioCalculatorCard(Datos datos, Acciones acciones, QWidget* parent)
    : QFrame(parent), d_(std::move(datos)), a_(std::move(acciones)) {
    setObjectName(u"socioCalculatorCard"_s);
    setAttribute(Qt::WA_StyledBackground, true);
    // Everything that dereferences socioSeleccionado below relies on this test.
    const bool modoSocio = d_.socioSeleccionado.has_value();
    UiEstilo::propiedad(this, "card", true);
    if (modoSocio) UiEstilo::propiedad(this, "tone", UiEstilo::nombre(UiEstilo::Tono::primary));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Mode selector.
    auto* modos = new QWidget(this);
    modos->setObjectName(u"selectorModo"_s);
    auto* hm = new QHBoxLayout(modos);
    hm->setContentsMargins(6, 6, 6, 0);
    auto* libre = new UiBoton(u"Reporte Libre"_s, modoSocio ? UiEstilo::Variante::text : UiEstilo::Variante::secondary, modos);
    libre->setObjectName(u"modoLibre"_s);
    libre->setTamano(UiEstilo::Tamano::small);
    connect(libre, &QPushButton::clicked, this, [this] { tocarModoLibre(); });
    auto* socio = new UiBoton(u"Liquidación a Socio"_s, modoSocio ? UiEstilo::Variante::primary : UiEstilo::Variante::text, modos);
    socio->setObjectName(u"modoSocio"_s);
    socio->setTamano(UiEstilo::Tamano::small);
    // An ignored width hint together with equal stretch makes both buttons equally wide, although
    // their texts differ in length.
    for (UiBoton* b : {libre, socio}) b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(socio, &QPushButton::clicked, this, [this] { tocarModoSocio(); });
    hm->addWidget(libre, 1);
    hm->addWidget(socio, 1);
    v->addWidget(modos);

    auto* cuerpo = new QVBoxLayout();
    cuerpo->setContentsMargins(14, 14, 14, 14);
    cuerpo->setSpacing(10);
    v->addLayout(cuerpo);

    if (!modoSocio) {
        auto* info = new UiTarjeta(this);
        info->setObjectName(u"infoModoLibre"_s);
        info->setPlana(true);
        info->setRelleno(10);
        QVBoxLayout* vi = info->contenido();
        vi->setSpacing(2);
        vi->addWidget(cifraSocio(u"Modo Libre / Consulta General"_s, AppTokens::kTextLabel, info));
        auto* l = textoSocio(u"Filtra cualquier categoría de tu menú y simula porcentajes de reparto."_s, UiEstilo::Rol::caption, info);
        l->setWordWrap(true);
        vi->addWidget(l);
        cuerpo->addWidget(info);
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The height is fixed for a single row of chips. When there are many partners the row
        // overflows inside the scroll area and does not widen the card.
        scroll->setFixedHeight(46);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* fila = new QWidget(scroll);
        auto* hc = new QHBoxLayout(fila);
        hc->setContentsMargins(0, 0, 0, 0);
        for (const SocioNegocio& s : d_.socios) {
            const bool sel = s.idSocio == d_.socioSeleccionado->idSocio;
            auto* chip = new UiChipFiltro(s.nombre, fila);
            chip->setObjectName(u"chipSocio_"_s + s.idSocio);
            chip->setChecked(sel);
            // A click can flip a checkable chip, so its mark is put back to what Datos says before
            // the host is told. The mark thus follows the selected partner and not the last tap.
            // The partner is captured by value, so the handler does not depend on the loop's
            // reference.
            connect(chip, &QPushButton::clicked, this, [this, chip, sel, s] {
                chip->setChecked(sel);
                if (a_.onSocioSelected) a_.onSocioSelected(s);
            });
            hc->addWidget(chip);
        }
        auto* nuevo = new UiBotonRedondo(AppGlyphs::plus(), u"Registrar nuevo socio"_s, 32, fila);
        nuevo->setObjectName(u"nuevoSocio"_s);
        nuevo->setToolTip(u"Registrar nuevo socio"_s);
        connect(nuevo, &QPushButton::clicked, this, [this] {
            if (a_.onNuevoSocio) a_.onNuevoSocio();
        });
        hc->addWidget(nuevo);
        hc->addStretch();
        scroll->setWidget(fila);
        cuerpo->addWidget(scroll);

        const SocioNegocio& s = *d_.socioSeleccionado;
        auto* tira = new UiSuperficie(QColor::fromRgba(AppPalette::kBlue50), {}, 10, this);
        tira->setObjectName(u"tiraSocio"_s);
        auto* ht = new QHBoxLayout(tira);
        auto* icono = new UiIcono(AppGlyphs::user(), 20, tira);
        icono->setColor(AppTheme::current().primary);
        ht->addWidget(icono);
        auto* vt = new QVBoxLayout();
        // The text colours in this strip are given outright because its background is the fixed
        // kBlue50 and does not follow the theme.
        vt->addWidget(cifraSocio(s.nombre, 14.5, tira, QColor::fromRgba(AppPalette::kGray900)));
        QString base = u"Comisión base: "_s + QString::number(entero(s.porcentajeComision)) + u"%"_s;
        // The phone is optional and may also be present but empty; in both cases the line ends
        // after the percentage.
        if (s.telefono && !s.telefono->isEmpty()) base += u" • 📞 "_s + *s.telefono;
        auto* lb = new QLabel(base, tira);
        UiEstilo::fuente(lb, AppTokens::kTextCaption);
        UiEstilo::colorTexto(lb, QColor::fromRgba(AppPalette::kGray600));
        lb->setObjectName(u"comisionBase"_s);
        lb->setWordWrap(true);
        vt->addWidget(lb);
        ht->addLayout(vt, 1);
        auto* editar = new UiBoton(u"Editar Socio"_s, UiEstilo::Variante::secondary, tira);
        editar->setObjectName(u"editarSocio"_s);
        editar->setIcono(AppGlyphs::edit());
        editar->setTamano(UiEstilo::Tamano::small);
        // Dereferencing is valid here because the button exists only in partner mode. The partner
        // is read from d_ at the click, as the local reference s ends with the constructor.
        connect(editar, &QPushButton::clicked, this, [this] {
            if (a_.onEditarSocio) a_.onEditarSocio(*d_.socioSeleccionado);
        });
        ht->addWidget(editar);
        cuerpo->addWidget(tira);
    }

    // Filter button.
    const bool filtrado = d_.categoriasSeleccionadas > 0;
    // A card that is a button; marked while a filter is in force.
    auto* filtro = new UiTarjetaOpcion(textoFiltro(d_.categoriasSeleccionadas, d_.productosExcluidos), QString(), this);
    filtro->setObjectName(u"botonFiltroAvanzado"_s);
    filtro->setIcono(AppGlyphs::filter());
    filtro->setChevron(true);
    filtro->setElegida(filtrado);
    filtro->titulo()->setObjectName(u"textoFiltro"_s);
    connect(filtro, &QPushButton::clicked, this, [this] {
        if (a_.onFiltroAvanzado) a_.onFiltroAvanzado();
    });
    cuerpo->addWidget(filtro);

    // Commission.
    auto* encabezado = new QHBoxLayout();
    encabezado->addWidget(cifraSocio(u"Comisión a liquidar:"_s, 12, this));
    encabezado->addStretch();
    // At zero the figure is left out here, and the split at the bottom is left out by the same
    // test.
    if (d_.porcentaje > 0) {
        auto* p = cifraSocio(Formato::numero(d_.porcentaje, 1) + u"%"_s, AppTokens::kTextLabel, this, AppTheme::current().primary);
        p->setObjectName(u"porcentajeActual"_s);
        encabezado->addWidget(p);
    }
    cuerpo->addLayout(encabezado);
    auto* presets = new QWidget(this);
    auto* flujo = new FlowLayout(presets, 8, 8);
    const double valores[] = {0, 30, 40, 50};
    bool algunPreset = false;
    for (double val : valores) {
        // Exact comparison works for the presets, since their buttons send these same whole values
        // and a double holds them exactly.
        const bool sel = d_.porcentaje == val;
        algunPreset = algunPreset || sel;
        auto* b = opcion(QString::number(int(val)) + u"%"_s, sel, presets);
        b->setObjectName(u"preset_"_s + QString::number(int(val)));
        connect(b, &QPushButton::clicked, this, [this, val] {
            Haptics::light();
            if (a_.onPorcentajeChanged) a_.onPorcentajeChanged(val);
        });
        flujo->addWidget(b);
    }
    // When no preset matches, this button stands for the current value. At 40 the "40%" preset is
    // filled and this one reads "Personalizado..."; at 35 no preset is filled, so this one is, and
    // it shows the percentage.
    auto* personalizado =
        opcion(algunPreset ? u"Personalizado..."_s : Formato::numero(d_.porcentaje, 1) + u"%"_s, !algunPreset, presets);
    personalizado->setObjectName(u"presetPersonalizado"_s);
    personalizado->setIcono(AppGlyphs::edit());
    connect(personalizado, &QPushButton::clicked, this, [this] { mostrarDialogoPorcentajePersonalizado(); });
    flujo->addWidget(personalizado);
    cuerpo->addWidget(presets);

    // Split.
    auto* metricas = new QHBoxLayout();
    // Adds one column, a caption over an amount, and names both labels from the same stem, such as
    // ventaTotal_etiqueta and ventaTotal_monto. It captures locals by reference, so it must not
    // outlive the constructor. The invalid QColor tells cifraSocio to keep the text's own colour.
    auto metrica = [&](const QString& nombre, const QString& etiqueta, double monto, bool resaltado) {
        auto* caja = new QVBoxLayout();
        auto* l = textoSocio(etiqueta, UiEstilo::Rol::caption, this);
        l->setObjectName(nombre + u"_etiqueta"_s);
        caja->addWidget(l);
        auto* m = cifraSocio(Formato::dinero(monto), resaltado ? 15 : 13.5, this,
                        resaltado ? QColor::fromRgba(AppPalette::kEmerald500) : QColor());
        m->setObjectName(nombre + u"_monto"_s);
        caja->addWidget(m);
        metricas->addLayout(caja, 1);
    };
    auto regla = [&] {
        auto* r = new UiSuperficie(AppTheme::current().border, {}, 0, this);
        r->setFixedSize(1, 28);
        metricas->addWidget(r);
    };
    metrica(u"ventaTotal"_s, u"Venta Total"_s, d_.totalVenta, false);
    // At zero only the total is shown. Above zero there are three columns with a thin rule between
    // them. The amounts come ready in Datos; the card does not work them out from the percentage,
    // so the host has to keep them consistent.
    if (d_.porcentaje > 0) {
        regla();
        metrica(u"montoSocio"_s, etiquetaSocio(modoSocio, d_.porcentaje), d_.montoSocio, true);
        regla();
        metrica(u"montoNegocio"_s, etiquetaMargen(d_.porcentaje), d_.montoNegocio, false);
    }
    cuerpo->addLayout(metricas);
}

// An empty optional tells the host that no partner is selected, which is what free mode means to
// this card.
void SocioCalculatorCard::tocarModoLibre() {
    Haptics::light();
    if (a_.onSocioSelected) a_.onSocioSelected(std::nullopt);
}

// Partner mode cannot exist without a partner, so the first in the list is proposed. With an empty
// list the tap asks the host to register one instead.
void SocioCalculatorCard::tocarModoSocio() {
    Haptics::light();
    if (!d_.socios.isEmpty()) {
        if (a_.onSocioSelected) a_.onSocioSelected(d_.socios.first());
    } else if (a_.onNuevoSocio) {
        a_.onNuevoSocio();
    }
}

// Opens the dialog and suspends until it closes. The new percentage goes to the host through the
// callback; d_ is not modified.
QCoro::Task<> SocioCalculatorCard::mostrarDialogoPorcentajePersonalizado() {
    auto* dialogo = new UiMarcoDialogo(u"Porcentaje Personalizado"_s, window(), 420);
    dialogo->setObjectName(u"dialogoPorcentajePersonalizado"_s);
    QVBoxLayout* v = dialogo->contenido();
    v->addWidget(new UiTexto(u"Ingresa el porcentaje de comisión a liquidar:"_s, UiEstilo::Rol::muted, dialogo));
    auto* fila = new QHBoxLayout();
    auto* campo = new QLineEdit(textoInicialPersonalizado(d_.porcentaje), dialogo);
    campo->setObjectName(u"campoPorcentajePersonalizado"_s);
    campo->setPlaceholderText(u"Ej. 35"_s);
    campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    fila->addWidget(campo, 1);
    fila->addWidget(new QLabel(u"%"_s, dialogo));
    v->addLayout(fila);
    dialogo->agregarAccion(u"Cancelar"_s, UiEstilo::Variante::secondary, QDialog::Rejected);
    // Unlike "Cancelar", this action is given no result code: its click handler decides whether
    // the dialog may close.
    auto* aplicar = dialogo->agregarAccion(u"Aplicar %"_s, UiEstilo::Variante::primary);
    aplicar->setObjectName(u"aplicarPorcentaje"_s);
    // Shared by the click handler and the coroutine, so the number can still be read after the
    // dialog and its handler are gone.
    auto valor = std::make_shared<std::optional<double>>();
    // With the dialog as context the connection ends with it. The handler does not capture the
    // card, as leerPorcentaje needs no instance.
    QObject::connect(aplicar, &QPushButton::clicked, dialogo, [dialogo, campo, valor] {
        // Anything but 0..100 leaves the dialog open without a message.
        if (const std::optional<double> v = leerPorcentaje(campo->text())) {
            *valor = v;
            dialogo->accept();
        }
    });
    campo->setFocus();
    QPointer<SocioCalculatorCard> self(this);
    // Copied before the wait because the card may be destroyed while the dialog is open, for
    // example if the host rebuilds it. After the co_await only locals are used, never a_ or d_;
    // keep it so.
    const std::function<void(double)> cambiar = a_.onPorcentajeChanged;
    const int codigo = co_await Navigator::navigatorKey()->showDialog(dialogo);
    // Three conditions must hold: the dialog was accepted, a number was stored and the host gave a
    // callback. Typing 35 and applying ends in cambiar(35.0); cancelling calls nothing.
    if (codigo == QDialog::Accepted && *valor && cambiar) cambiar(**valor);
}
