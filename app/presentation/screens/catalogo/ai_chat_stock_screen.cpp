/*
 * Shows the stock conversation of one business and passes what the user types to the chat
 * provider. The provider holds the messages; its changed signal makes render() throw away the rows
 * and build them again from the state, so the widgets keep nothing that matters. The buttons under
 * an answer apply or discard its proposed changes by the message's index, and the outcome comes
 * back through the same signal. Bubbles get a fixed size computed from the width of the view,
 * which is why a resize also leads to a new render.
 */
#include "presentation/screens/catalogo/ai_chat_stock_screen.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "domain/repositories/catalogo_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/catalogo/ai_chat_stock_provider.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* avatar(QWidget* parent) {
    auto* a = new UiIcono(AppGlyphs::sparkles(), 18, parent);
    a->setFixedSize(34, 34);
    a->setColor(QColor::fromRgba(AppPalette::kBlue700));
    a->setDisco(QColor::fromRgba(AppPalette::kBlue50), 34);
    return a;
}

// A message: its text on a rounded bubble, blue for the user's, white for the assistant's.
struct Burbuja {
    UiSuperficie* caja;
    QLabel* texto;
};

// The margins, 14 at the sides and 10 above and below, are counted again in render() as 28 and 20
// when it sizes the bubble. Change them in both places, or the text is cut off or wraps too early.
Burbuja burbuja(const QString& texto, bool usuario, QWidget* parent) {
    auto* caja = usuario ? new UiSuperficie(QColor::fromRgba(AppPalette::kBlue700), {}, 14, parent)
                         : new UiSuperficie(AppTheme::current().surface, QColor::fromRgba(AppPalette::kSlate200), 14, parent);
    auto* capa = new QVBoxLayout(caja);
    capa->setContentsMargins(14, 10, 14, 10);
    auto* b = new QLabel(texto, caja);
    b->setWordWrap(true);
    b->setTextInteractionFlags(Qt::TextSelectableByMouse);
    b->setFont(AppTheme::current().font(14));
    UiEstilo::colorTexto(b, usuario ? QColor(Qt::white) : QColor::fromRgba(AppPalette::kSlate700));
    capa->addWidget(b);
    return {caja, b};
}

}  // namespace

// A type outside these three comes back unchanged, so the chip shows the raw word instead of an
// empty one.
QString AIChatStockScreen::traducirTipo(const QString& tipo) {
    if (tipo == u"producto") return u"Plato"_s;
    if (tipo == u"variante") return u"Tamaño"_s;
    if (tipo == u"modificador") return u"Ingrediente"_s;
    return tipo;
}

// Only "desactivado" reads as sold out; another action, or a missing one, reads as available. A
// change with nombre "Salsa", tipo "modificador" and accion "desactivado" gives "Salsa
// (Ingrediente): Agotado".
QString AIChatStockScreen::textoChip(const QJsonObject& cambio) {
    return cambio.value(u"nombre"_s).toString() + u" ("_s + traducirTipo(cambio.value(u"tipo"_s).toString()) + u"): "_s +
           (cambio.value(u"accion"_s).toString() == u"desactivado" ? u"Agotado"_s : u"Disponible"_s);
}

// Returns null when no business is active, so the caller must check before showing the page. The
// business id is read once here and stays the same for the life of the screen.
AIChatStockScreen* AIChatStockScreen::crear(AppContainer& c, QWidget* parent) {
    const QString id = c.get<ProfileProvider>().idNegocioActivo().value_or(QString());
    if (id.isEmpty()) return nullptr;
    return new AIChatStockScreen(c.get<AIChatStockProvider>(), c.get<CatalogoRepository>(), id, parent);
}

AIChatStockScreen::AIChatStockScreen(AIChatStockProvider& chat, CatalogoRepository& catalogo, QString idNegocio,
                                     QWidget* parent)
    : QWidget(parent), chat_(chat), catalogo_(catalogo), idNegocio_(std::move(idNegocio)) {
    setObjectName(u"aiChatStockScreen"_s);
    UiEstilo::pagina(this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The back callback looks up the navigator at the time of the press and does nothing if the
    // screen or the navigator is gone by then.
    QPointer<AIChatStockScreen> self(this);
    auto* barra = new AppBarVolver(u"Asistente IA de Stock"_s, [self] {
        if (self && Navigator::navigatorKey()) Navigator::navigatorKey()->popPage(self);
    }, this);
    atras_ = barra->atras();
    barra->fila()->insertWidget(1, avatar(barra));
    auto* sub = new QLabel(u"Control y disponibilidad en caliente"_s, barra);
    UiEstilo::rol(sub, UiEstilo::Rol::muted);
    barra->columna()->addWidget(sub);
    auto* limpiar = new QToolButton(barra);
    limpiar->setObjectName(u"botonLimpiarChat"_s);
    limpiar->setIcon(AppIcons::icon(AppGlyphs::refresh(), QColor::fromRgba(AppTheme::kMuted), 20));
    limpiar->setToolTip(u"Limpiar conversación"_s);
    limpiar->setAutoRaise(true);
    barra->fila()->addWidget(limpiar);
    v->addWidget(barra);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_ = new QWidget(scroll_);
    lista_->setObjectName(u"listaMensajes"_s);
    filas_ = new QVBoxLayout(lista_);
    filas_->setContentsMargins(16, 16, 16, 16);
    filas_->setSpacing(12);
    scroll_->setWidget(lista_);
    v->addWidget(scroll_, 1);

    v->addWidget(UiEstilo::divisor(this));
    auto* entrada = new UiSuperficie(AppTheme::current().surface, {}, 0, this);
    entrada->setObjectName(u"barraEntrada"_s);
    auto* h = new QHBoxLayout(entrada);
    h->setContentsMargins(12, 10, 12, 10);
    campo_ = new QLineEdit(entrada);
    campo_->setObjectName(u"campoMensaje"_s);
    campo_->setPlaceholderText(u"Ej: \"Se acabó la salsa búfalo\""_s);
    auto* enviar = new UiBoton(QString(), UiEstilo::Variante::primary, entrada);
    enviar->setIcono(AppGlyphs::send());
    UiEstilo::compacto(enviar);
    enviar_ = enviar;
    enviar_->setObjectName(u"botonEnviar"_s);
    enviar_->setFixedSize(44, 44);
    enviar_->setToolTip(u"Enviar"_s);
    enviar_->setAccessibleName(u"Enviar"_s);
    h->addWidget(campo_, 1);
    h->addWidget(enviar_);
    v->addWidget(entrada);

    connect(campo_, &QLineEdit::returnPressed, this, &AIChatStockScreen::enviarMensaje);
    connect(enviar_, &QAbstractButton::clicked, this, &AIChatStockScreen::enviarMensaje);
    // Clearing is followed by a request for the greeting, the same one the constructor makes for a
    // newly opened screen.
    connect(limpiar, &QToolButton::clicked, this, [this] {
        chat_.limpiarConversacion();
        chat_.saludar();
    });
    connect(&chat_, &AIChatStockProvider::changed, this, &AIChatStockScreen::render);
    // With a zero interval and a single shot, the timer fires once the event loop is reached
    // again. Each resize restarts it, so several resizes in a row end in one render instead of one
    // each.
    renderTrasAjuste_ = new QTimer(this);
    renderTrasAjuste_->setSingleShot(true);
    renderTrasAjuste_->setInterval(0);
    connect(renderTrasAjuste_, &QTimer::timeout, this, &AIChatStockScreen::render);
    // A conversation about another business is not shown here.
    if (!chat_.state().idNegocio.isEmpty() && chat_.state().idNegocio != idNegocio_) chat_.limpiar();
    // Draws what the provider already holds, since no changed signal announces messages that were
    // there before the connection was made.
    render();
    // The greeting waits for the next turn of the event loop, when the constructor has returned;
    // the guarded pointer covers a screen closed before that.
    QTimer::singleShot(0, this, [self] {
        if (self) self->chat_.saludar();
    });
}

// Reached from both the button and the Enter key. The button is disabled while an answer is
// pending but Enter is not, so the isLoading check here is what stops a second message; the typed
// text then stays in the field. The task's result is ignored because the answer arrives through
// the changed signal.
void AIChatStockScreen::enviarMensaje() {
    const QString texto = campo_->text().trimmed();
    if (texto.isEmpty() || chat_.state().isLoading) return;
    campo_->clear();
    (void)chat_.enviarMensaje(catalogo_, idNegocio_, texto);
    scrollToBottom();
}

void AIChatStockScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Once the layout has given the list its new width: the bubbles are measured on it.
    renderTrasAjuste_->start();
}

// Asked at each show and not once in the constructor, because the answer depends on the pages
// around this one at that moment.
void AIChatStockScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Navigator* nav = Navigator::navigatorKey();
    atras_->setVisible(nav && nav->canPopPage(this));
}

// Rebuilds the whole list from the state, so no pointer to a row may be kept from one call to the
// next. It runs on each change from the provider and after resizes, and must therefore be harmless
// to repeat.
void AIChatStockScreen::render() {
    const AIChatStockState& st = chat_.state();
    // takeAt() hands over the layout item, which is deleted here; the final stretch is an item
    // without a widget. The rows go through deleteLater() because render() can run inside the
    // click of one of their own buttons, and they are hidden at once so that they do not show
    // among the new rows until then.
    while (QLayoutItem* item = filas_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < st.mensajes.size(); ++i) {
        const ChatStockMessageUI& m = st.mensajes[i];
        auto* fila = new QWidget(lista_);
        fila->setObjectName(u"mensaje_%1"_s.arg(i));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        const Burbuja bb = burbuja(m.texto, m.esUsuario, fila);
        QWidget* b = bb.caja;
        b->setObjectName(m.esUsuario ? u"burbujaUsuario"_s : u"burbujaAsistente"_s);
        // Its natural width up to four fifths of the row, and the height its wrapped text needs.
        const int fila_ancho = std::max(240, scroll_->viewport()->width() - 32);
        // The 32 taken from the view's width is the list's two side margins of 16, and 42 is the
        // avatar's 34 plus the spacing of 8. A view 432 wide gives a row of 400, so a user's
        // bubble may reach 320 and an assistant's 278. In a row at its minimum of 240 the
        // assistant's share would be 150, and the floor of 160 applies.
        const int maximo = std::max(160, fila_ancho * 4 / 5 - (m.esUsuario ? 0 : 42));
        bb.texto->ensurePolished();  // the style sheet's font, before measuring
        // Measures the text as if it were on one line: 100 pixels of text ask for a bubble of 144.
        // Longer texts are held to the maximum below and wrap.
        const int natural = bb.texto->fontMetrics().horizontalAdvance(m.texto) + 28 + 16;  // margins, border and rounding
        const int ancho = std::min(natural, maximo);
        b->setFixedWidth(ancho);
        // The label is as wide as the bubble less its side margins of 14 and 14, and its wrapped
        // height gets the 10 above and 10 below added. The height holds for this width only, so a
        // new width needs a new measurement.
        b->setFixedHeight(bb.texto->heightForWidth(ancho - 28) + 20);
        if (m.esUsuario) {
            h->addStretch(1);
            h->addWidget(b);
        } else {
            h->addWidget(avatar(fila), 0, Qt::AlignTop);
            auto* col = new QVBoxLayout;
            col->setSpacing(6);
            col->addWidget(b, 0, Qt::AlignLeft);
            if (!m.cambios.isEmpty()) {
                auto* chips = new QWidget(fila);
                chips->setObjectName(u"chipsCambios"_s);
                auto* flow = new FlowLayout(chips, 6, 6);
                flow->setContentsMargins(0, 0, 0, 0);
                for (const QJsonValue& c : m.cambios) {
                    const QJsonObject o = c.toObject();
                    // The same test as in textoChip(), so that the colour and mark agree with the
                    // word on the chip.
                    const bool agotado = o.value(u"accion"_s).toString() == u"desactivado";
                    // Red with a cross when sold out, green with a check when available again.
                    auto* pastilla = agotado ? new UiSuperficie(QColor::fromRgba(AppPalette::kRed50), QColor::fromRgba(AppPalette::kRed200), 12, chips)
                                             : new UiSuperficie(QColor::fromRgba(AppPalette::kGreen50), QColor::fromRgba(AppPalette::kGreen300), 12, chips);
                    const QColor tinta = QColor::fromRgba(agotado ? AppPalette::kRed700 : AppPalette::kGreen700);
                    auto* enPastilla = new QHBoxLayout(pastilla);
                    enPastilla->setContentsMargins(10, 4, 10, 4);
                    enPastilla->setSpacing(4);
                    auto* marca = new UiIcono(agotado ? AppGlyphs::close() : AppGlyphs::check(), 14, pastilla);
                    marca->setColor(tinta);
                    enPastilla->addWidget(marca);
                    auto* chip = new QLabel(textoChip(o), pastilla);
                    chip->setObjectName(u"chipCambio"_s);
                    UiEstilo::colorTexto(chip, tinta);
                    enPastilla->addWidget(chip);
                    flow->addWidget(pastilla);
                }
                col->addWidget(chips);
                using E = ChatStockMessageUI::Cambios;
                // Proposed changes offer both buttons. While they are being applied the buttons
                // stay in place but disabled, so the same changes cannot be sent twice by clicking
                // again. After that a line of text takes their place.
                if (m.estadoCambios == E::propuestos || m.estadoCambios == E::aplicando) {
                    auto* acciones = new QHBoxLayout;
                    auto* aplicar = new UiBoton(u"Aplicar cambios"_s, UiEstilo::Variante::primary, fila);
                    aplicar->setTamano(UiEstilo::Tamano::small);
                    aplicar->setObjectName(u"botonAplicarCambios"_s);
                    aplicar->setEnabled(m.estadoCambios == E::propuestos);
                    auto* descartar = new UiBoton(u"Descartar"_s, UiEstilo::Variante::text, fila);
                    descartar->setTamano(UiEstilo::Tamano::small);
                    descartar->setObjectName(u"botonDescartarCambios"_s);
                    descartar->setEnabled(m.estadoCambios == E::propuestos);
                    acciones->addWidget(aplicar);
                    acciones->addWidget(descartar);
                    acciones->addStretch(1);
                    col->addLayout(acciones);
                    // Captures the message's index and not the message, since the reference into
                    // the state is good only during this render. The index stays right because the
                    // row, with its button and connection, is replaced whenever the provider
                    // reports a change.
                    connect(aplicar, &QPushButton::clicked, this, [this, i] { (void)chat_.aplicarCambios(catalogo_, i); });
                    connect(descartar, &QPushButton::clicked, this, [this, i] { chat_.descartarCambios(i); });
                } else {
                    auto* estado = new QLabel(m.estadoCambios == E::aplicados ? u"Cambios aplicados"_s : u"Cambios descartados"_s, fila);
                    estado->setObjectName(u"estadoCambios"_s);
                    UiEstilo::rol(estado, UiEstilo::Rol::muted);
                    col->addWidget(estado);
                }
                // The error stays in the message while render() runs again and again, so each one
                // shown is remembered by its text plus the message's index. "Fallo" on message 3
                // is stored as "Fallo3" and does not pop up again on the next resize.
                if (m.errorAplicar && !erroresMostrados_.contains(*m.errorAplicar + QString::number(i))) {
                    erroresMostrados_.append(*m.errorAplicar + QString::number(i));
                    FloatingMessages::error(*m.errorAplicar);
                }
            }
            h->addLayout(col, 1);
        }
        filas_->addWidget(fila);
    }
    // The waiting row exists only in the widgets, not among the provider's messages, so it
    // disappears with the first render after loading ends.
    if (st.isLoading) {
        auto* fila = new QWidget(lista_);
        fila->setObjectName(u"escribiendo"_s);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(avatar(fila));
        h->addWidget(burbuja(u"Escribiendo…"_s, false, fila).caja);
        h->addStretch(1);
        filas_->addWidget(fila);
        scrollToBottom();
    }
    // Takes up the spare height, so that a short conversation stays at the top instead of
    // spreading its rows over the view.
    filas_->addStretch(1);
    enviar_->setEnabled(!st.isLoading);
}

// The delay gives the layout time to place the new rows; the end value is read inside the callback
// because the bar's maximum grows only then. With no start value set, the animation begins at the
// bar's present position. It belongs to the bar and deletes itself when it stops.
void AIChatStockScreen::scrollToBottom() {
    QPointer<AIChatStockScreen> self(this);
    QTimer::singleShot(150, this, [self] {
        if (!self) return;
        QScrollBar* bar = self->scroll_->verticalScrollBar();
        auto* anim = new QPropertyAnimation(bar, "value", bar);
        anim->setDuration(300);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        anim->setEndValue(bar->maximum());
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    });
}
