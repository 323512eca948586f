/*
 * Lays out the customer and address fields and keeps them in step with the provider in both
 * directions. User typing reaches the provider through textEdited, and mostrar writes the state
 * back into the fields. The two directions do not feed each other, because setText does not emit
 * textEdited. For the same reason, code that fills a field on the user's behalf, such as the paste
 * button, has to tell the provider itself.
 */
#include "presentation/widgets/pos/selector_cliente/cliente_nuevo_form.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/pos/identificar_cliente/identificar_cliente_piezas.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"

using namespace Qt::StringLiterals;

namespace {
// setText moves the caret to the end and clears the undo history. Skipping equal text lets the
// user type in the middle of a word while each keystroke comes back through mostrar.
void sincronizar(QLineEdit* e, const QString& v) {
    if (e->text() != v) e->setText(v);
}

// A column of a caption and its field.
QWidget* conEtiqueta(const QString& texto, QLineEdit* campo, QWidget* parent, QWidget* extra = nullptr) {
    // The wrapper holds caption and field together, so hiding the returned widget hides the whole
    // row. The constructor keeps the wrappers of the name and label rows for that purpose.
    auto* w = new QWidget(parent);
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(AppTheme::kSpaceXs);
    c->addWidget(IdentificarClientePiezas::etiqueta(texto, w));
    auto* fila = new QHBoxLayout;
    // The field was created as a child of the form and moves into the wrapper, which from then on
    // owns it and controls its visibility.
    campo->setParent(w);
    fila->addWidget(campo, 1);
    // An optional button shares the line with the field; the field's stretch of 1 gives it the
    // spare width.
    if (extra) {
        extra->setParent(w);
        fila->addWidget(extra);
    }
    c->addLayout(fila);
    return w;
}

// The chosen kind of address is outlined in blue on a faint blue.
void marcarChip(QPushButton* b, bool elegido) {
    // The style is applied again just when the choice changes. The isValid test matters on the
    // first call: an unset property reads as false, so a chip that starts unchosen would otherwise
    // be taken as already styled and be skipped.
    if (b->property("elegido").isValid() && b->property("elegido").toBool() == elegido) return;
    b->setProperty("elegido", elegido);
    UiEstilo::colorContorno(b, elegido ? QColor::fromRgba(AppTheme::kBrightBlue) : QColor());
}
}  // namespace

ClienteNuevoForm::ClienteNuevoForm(SelectorClienteProvider& provider, QWidget* parent)
    : QWidget(parent), provider_(provider) {
    setObjectName(u"ClienteNuevoForm"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceM);

    aviso_ = new UiAviso(UiEstilo::Tono::warning, this);
    aviso_->setText(u"Cliente nuevo. Captura sus datos para crear el pedido."_s);
    aviso_->setObjectName(u"avisoClienteNuevo"_s);
    col->addWidget(aviso_);

    nombre_ = IdentificarClientePiezas::campo(this, u"nombre"_s, QString());
    nombreFila_ = conEtiqueta(u"Nombre del cliente (opcional)"_s, nombre_, this);
    col->addWidget(nombreFila_);

    col->addWidget(IdentificarClientePiezas::etiqueta(u"Tipo de dirección"_s, this));
    auto* chips = new QHBoxLayout;
    auto chip = [&](const QString& nombre, const QString& glifo, const QString& texto) {
        auto* b = new UiBoton(texto, UiEstilo::Variante::secondary, this);
        b->setIcono(glifo);
        b->setTamano(UiEstilo::Tamano::small);
        b->setObjectName(nombre);
        b->setMinimumHeight(40);
        // With the width hint ignored and an equal stretch for each chip, the three share the row
        // evenly, however long their captions are.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        chips->addWidget(b, 1);
        return b;
    };
    casa_ = chip(u"tipoCasa"_s, AppGlyphs::home(), u"Casa"_s);
    trabajo_ = chip(u"tipoTrabajo"_s, AppGlyphs::store(), u"Trabajo"_s);
    otro_ = chip(u"tipoOtro"_s, AppGlyphs::mapPin(), u"Otro"_s);
    col->addLayout(chips);
    // These texts are the values stored as the type, and mostrar compares against the same
    // spelling. Changing one here without changing it there leaves its chip without an outline.
    const std::pair<QPushButton*, QString> tipos[] = {{casa_, u"Casa"_s}, {trabajo_, u"Trabajo"_s}, {otro_, u"Otro"_s}};
    for (const auto& [b, tipo] : tipos)
        connect(b, &QPushButton::clicked, this, [this, tipo] {
            Haptics::selection();
            // The click reports the type and does not mark the chip; the outline follows when
            // mostrar receives the new state.
            provider_.setTipo(tipo);
        });
    etiqueta_ = IdentificarClientePiezas::campo(this, u"etiqueta"_s, u"Ej. Casa de mamá, Taller, Bodega..."_s);
    etiquetaFila_ = conEtiqueta(u"Nombre o etiqueta de la dirección"_s, etiqueta_, this);
    col->addWidget(etiquetaFila_);

    auto* mapaFila = new QHBoxLayout;
    mapaEstado_ = new QLabel(this);
    mapaEstado_->setObjectName(u"estadoMapa"_s);
    mapaEstado_->setWordWrap(true);
    mapaFila->addWidget(mapaEstado_, 1);
    mapa_ = new QPushButton(this);
    mapa_->setObjectName(u"ubicarEnMapa"_s);
    UiEstilo::variante(mapa_, UiEstilo::Variante::secondary);
    connect(mapa_, &QPushButton::clicked, this, [this] { provider_.abrirMapa(); });
    mapaFila->addWidget(mapa_);
    col->addLayout(mapaFila);

    calle_ = IdentificarClientePiezas::campo(this, u"calle"_s, u"Ej. Av. Reforma 123"_s);
    col->addWidget(conEtiqueta(u"Calle y número (opcional)"_s, calle_, this));
    colonia_ = IdentificarClientePiezas::campo(this, u"colonia"_s, QString());
    col->addWidget(conEtiqueta(u"Colonia (opcional)"_s, colonia_, this));
    referencias_ = IdentificarClientePiezas::campo(this, u"referencias"_s, u"Casa azul, frente al parque..."_s);
    col->addWidget(conEtiqueta(u"Referencias (opcional)"_s, referencias_, this));
    link_ = IdentificarClientePiezas::campo(this, u"linkMaps"_s, u"Ej. https://… (enlace compartido del mapa)"_s);
    // A hint for on-screen keyboards. It does not check the text, so other characters can still
    // arrive by pasting or from a hardware keyboard.
    link_->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    auto* pegar = new QPushButton(this);
    pegar->setObjectName(u"pegarEnlace"_s);
    pegar->setToolTip(u"Pegar enlace"_s);
    pegar->setIcon(AppIcons::icon(AppGlyphs::copy(), QColor::fromRgba(AppTheme::kPrimaryBlue), 18));
    pegar->setIconSize(QSize(18, 18));
    UiEstilo::variante(pegar, UiEstilo::Variante::text);
    connect(pegar, &QPushButton::clicked, this, [this] {
        // Copied links often carry a line break or spaces at the ends, which are cut here. An
        // empty or blank clipboard leaves the present link untouched.
        const QString t = QGuiApplication::clipboard()->text().trimmed();
        if (t.isEmpty()) return;
        link_->setText(t);
        // setText does not emit textEdited, so without this call the provider would not learn of
        // the link, and the next mostrar would put the old one back.
        provider_.linkMapsCambiado(t);
    });
    col->addWidget(conEtiqueta(u"Enlace de Google Maps (opcional)"_s, link_, this, pegar));

    // textEdited fires for changes by the user and not for setText. With textChanged, each refill
    // in mostrar would be sent back to the provider as if it had been typed.
    connect(nombre_, &QLineEdit::textEdited, &provider_, &SelectorClienteProvider::setNombre);
    connect(etiqueta_, &QLineEdit::textEdited, &provider_, &SelectorClienteProvider::setEtiqueta);
    connect(calle_, &QLineEdit::textEdited, &provider_, &SelectorClienteProvider::setCalle);
    connect(colonia_, &QLineEdit::textEdited, &provider_, &SelectorClienteProvider::setColonia);
    connect(referencias_, &QLineEdit::textEdited, &provider_, &SelectorClienteProvider::setReferencias);
    connect(link_, &QLineEdit::textEdited, this, [this](const QString& t) { provider_.linkMapsCambiado(t); });
}

// The two flags decide just what is visible. A hidden name field is still filled from the state,
// so it is up to date when its row appears.
void ClienteNuevoForm::mostrar(const SelectorClienteState& s, bool mostrarNombre, bool mostrarAviso) {
    aviso_->setVisible(mostrarAviso);
    nombreFila_->setVisible(mostrarNombre);
    sincronizar(nombre_, s.nombre);
    sincronizar(etiqueta_, s.etiqueta);
    sincronizar(calle_, s.calle);
    sincronizar(colonia_, s.colonia);
    sincronizar(referencias_, s.referencias);
    sincronizar(link_, s.linkMaps);
    // The comparison is exact, including upper and lower case. A type outside these three, such as
    // "casa", leaves the chips without an outline and the label row hidden.
    marcarChip(casa_, s.tipo == u"Casa"_s);
    marcarChip(trabajo_, s.tipo == u"Trabajo"_s);
    marcarChip(otro_, s.tipo == u"Otro"_s);
    // Hiding the row does not clear the label; its text stays in the field and returns when "Otro"
    // is chosen again with the state unchanged.
    etiquetaFila_->setVisible(s.tipo == u"Otro"_s);
    // The location counts as saved when both coordinates are present; one alone still reads "Sin
    // ubicación en mapa".
    const bool enMapa = s.latitud && s.longitud;
    mapaEstado_->setText(enMapa ? u"Ubicación en mapa guardada"_s : u"Sin ubicación en mapa"_s);
    UiEstilo::colorTexto(mapaEstado_, QColor::fromRgba(enMapa ? AppTheme::kSuccess : AppTheme::kMuted));
    mapa_->setText(s.latitud ? u"Cambiar mapa"_s : u"Ubicar en mapa"_s);
}
