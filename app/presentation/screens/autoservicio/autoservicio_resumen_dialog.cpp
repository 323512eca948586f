/*
 * Shows the order's lines and total in a modal dialog and reports the customer's answer. The
 * static show builds the dialog, waits for the navigator to finish it and translates the dialog
 * code into an optional bool. The constructor builds the whole content once from the values it
 * gets, so the dialog does not follow later cart changes. The lines scroll in the middle, while
 * the title, the total and the two buttons stay in view.
 */
#include "presentation/screens/autoservicio/autoservicio_resumen_dialog.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/autoservicio/autoservicio_reglas.h"
#include "presentation/utils/money_text.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {
void letra(QLabel* l, int px, int peso, const QColor& color) {
    UiEstilo::colorTexto(l, color);
    UiEstilo::fuente(l, px, peso);
}
}  // namespace

// Three results come out of the dialog code: Accepted (1) is true, kSeguirEditando (2) is false,
// and anything else, such as the 0 of Escape, is none. Without a navigator nothing is shown and
// the answer is also none, so callers must not read none as a confirmation. Strings and lines are
// taken by value because a coroutine can outlive its caller's arguments.
QCoro::Task<std::optional<bool>> AutoservicioResumenDialog::show(QWidget* context, QList<CartItem> lineas,
                                                                  QString nombre, double total) {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return std::nullopt;
    // The top-level window is the parent, so the size limits in the constructor are measured
    // against the window and not against the widget that asked.
    auto* dialog = new AutoservicioResumenDialog(lineas, nombre, total, context ? context->window() : nullptr);
    const int code = co_await nav->showDialog(dialog);
    if (code == QDialog::Accepted) co_return true;
    if (code == kSeguirEditando) co_return false;
    co_return std::nullopt;
}

// The total is displayed as given and is not added up from the lines, so the caller must pass one
// that belongs to them.
AutoservicioResumenDialog::AutoservicioResumenDialog(const QList<CartItem>& lineas, const QString& nombre, double total,
                                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"AutoservicioResumenDialog"_s);
    setModal(true);
    // Frameless and translucent together let the area outside the panel's round corners show what
    // is behind the dialog.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The width is fixed and the height is a maximum. A parent of 400 x 600 gives 368 wide and at
    // most 552 high; one of 1000 x 800 gives the full 560 and 640.
    const int ancho = parent ? std::min(560, parent->width() - 32) : 560;
    const int alto = parent ? std::min(640, parent->height() - 48) : 640;
    setFixedWidth(ancho);
    setMaximumHeight(alto);

    // The white panel with round corners, drawn by the frame itself.
    auto* fuera = new QVBoxLayout(this);
    fuera->setContentsMargins(0, 0, 0, 0);
    auto* panel = new UiSuperficie(AppTheme::current().surface, {}, AppTokens::kRadiusL, this);
    fuera->addWidget(panel);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(12);
    auto* head = new QHBoxLayout;
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(2);
    auto* caption = new QLabel(u"REVISA TU PEDIDO"_s, panel);
    UiEstilo::rol(caption, UiEstilo::Rol::overline);
    titulos->addWidget(caption);
    auto* title = new QLabel(AutoservicioReglas::tituloResumen(nombre), panel);
    title->setObjectName(u"resumenTitulo"_s);
    title->setWordWrap(true);
    letra(title, 20, QFont::ExtraBold, AppTheme::current().text);
    titulos->addWidget(title);
    head->addLayout(titulos, 1);
    auto* cerrar = new QToolButton(panel);
    cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), AppTheme::current().mutedText, 20));
    cerrar->setIconSize(QSize(20, 20));
    cerrar->setToolTip(u"Seguir editando"_s);
    cerrar->setAutoRaise(true);
    // The cross answers the same as the keep-editing button, so it yields false and not the none
    // of a dismissal.
    connect(cerrar, &QToolButton::clicked, this, [this] { done(kSeguirEditando); });
    head->addWidget(cerrar, 0, Qt::AlignTop);
    col->addLayout(head);

    auto* scroll = new QScrollArea(panel);
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's width, which makes the long names wrap, as there is
    // no horizontal scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    // The list on the panel's white.
    for (QWidget* fondo : {static_cast<QWidget*>(scroll->viewport()), inner}) {
        QPalette pal = fondo->palette();
        pal.setColor(QPalette::Window, AppTheme::current().surface);
        fondo->setPalette(pal);
        fondo->setAutoFillBackground(true);
    }
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(10);
    for (const CartItem& it : lineas) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* badge = new QLabel(QString::number(it.qty), inner);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(30, 30);
        letra(badge, AppTokens::kTextBody, QFont::ExtraBold, AppTheme::current().primary);
        // A radius of 15 on a 30 px square draws a full circle behind the quantity.
        auto* disco = new UiSuperficie(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.10), {}, 15, inner);
        disco->setFixedSize(30, 30);
        auto* enDisco = new QVBoxLayout(disco);
        enDisco->setContentsMargins(0, 0, 0, 0);
        // The number moves from the list into the disc, so it is drawn on top of it and centred by
        // the disc's own layout.
        badge->setParent(disco);
        enDisco->addWidget(badge);
        row->addWidget(disco, 0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* nombreP = new QLabel(it.producto.nombre, inner);
        nombreP->setWordWrap(true);
        letra(nombreP, 15, QFont::Bold, AppTheme::current().text);
        textos->addWidget(nombreP);
        const QString det = AutoservicioReglas::detalles(it);
        // Lines without variant or options get no label, which avoids an empty row and its
        // spacing.
        if (!det.isEmpty()) {
            auto* d = new QLabel(det, inner);
            d->setWordWrap(true);
            letra(d, AppTokens::kTextLabel, QFont::Normal, AppTheme::current().mutedText);
            textos->addWidget(d);
        }
        // Notes made of blanks are treated as no note; a real one is shown as typed, without
        // trimming.
        if (it.notas && !it.notas->trimmed().isEmpty()) {
            auto* nota = new QHBoxLayout;
            nota->setSpacing(4);
            auto* lapiz = new UiIcono(AppGlyphs::edit(), 13, inner);
            lapiz->setColor(QColor::fromRgba(AppPalette::kAmber700));
            nota->addWidget(lapiz, 0, Qt::AlignTop);
            auto* n = new QLabel(*it.notas, inner);
            n->setWordWrap(true);
            letra(n, AppTokens::kTextLabel, QFont::Normal, QColor::fromRgba(AppPalette::kAmber700));
            nota->addWidget(n, 1);
            textos->addLayout(nota);
        }
        row->addLayout(textos, 1);
        auto* precio = new QLabel(MoneyText::pesos(it.subtotal(), 0), inner);
        letra(precio, 15, QFont::Bold, AppTheme::current().text);
        row->addWidget(precio, 0, Qt::AlignTop);
        list->addLayout(row);
    }
    // The stretch takes the spare height, so a short order stays at the top instead of spreading
    // out.
    list->addStretch(1);
    scroll->setWidget(inner);
    // The list is the part of the panel that gives way: with the dialog at its maximum height, it
    // scrolls and the rows around it keep their size.
    col->addWidget(scroll, 1);

    auto* totalRow = new QHBoxLayout;
    auto* tl = new QLabel(u"Total"_s, panel);
    letra(tl, 17, QFont::Bold, AppTheme::current().text);
    totalRow->addWidget(tl, 1);
    auto* tv = new QLabel(MoneyText::pesos(total, 2), panel);
    tv->setObjectName(u"resumenTotal"_s);
    letra(tv, 20, QFont::ExtraBold, AppTheme::current().primary);
    totalRow->addWidget(tv);
    col->addLayout(totalRow);

    // Side by side when they fit, stacked on a phone so neither label is cut.
    const bool apilados = ancho < 440;
    // Keep editing is added first, so BottomToTop puts it below and confirm on top, while
    // LeftToRight puts it on the left.
    auto* botones = new QBoxLayout(apilados ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight);
    botones->setSpacing(10);
    auto* seguir = new UiBoton(u"Seguir editando"_s, UiEstilo::Variante::secondary, panel);
    seguir->setMinimumHeight(48);
    connect(seguir, &QPushButton::clicked, this, [this] { done(kSeguirEditando); });
    botones->addWidget(seguir, 1);
    auto* confirmar = new UiBoton(u"Confirmar pedido"_s, UiEstilo::Variante::primary, panel);
    confirmar->setMinimumHeight(48);
    // Enter confirms, unless another button that takes Enter has the focus.
    confirmar->setDefault(true);
    connect(confirmar, &QPushButton::clicked, this, [this] {
        Haptics::medium();
        accept();
    });
    // With stretches of 2 and 1, confirm gets about twice the width when the buttons are side by
    // side.
    botones->addWidget(confirmar, 2);
    col->addLayout(botones);
}
