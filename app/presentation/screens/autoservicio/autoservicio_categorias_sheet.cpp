/*
 * Shows the given categories as a three-column grid of cards in a draggable sheet and hands the
 * tapped one's id back to the awaiting caller. A tap stores the id in the body and emits elegir,
 * which closes the sheet with code 1; show then resumes and reads the id from the body. Any other
 * closing code is reported as no choice.
 */
#include "presentation/screens/autoservicio/autoservicio_categorias_sheet.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/gradient_thumb.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kColumnas = 3;
constexpr int kSpacing = 10;
constexpr int kMargen = 16;
}  // namespace

QCoro::Task<std::optional<QString>> AutoservicioCategoriasSheet::show(QWidget* context, QList<Categoria> categorias) {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return std::nullopt;
    // context is used only before the wait, so it need not outlive the sheet. Without it the cards
    // are sized for a width of 390.
    const QWidget* host = context ? context->window() : nullptr;
    const int ancho = host ? host->width() : 390;
    // Guarded because the body is read again after the sheet has closed; if it is gone by then,
    // the result is no choice.
    QPointer<AutoservicioCategoriasSheet> body(new AutoservicioCategoriasSheet(categorias, ancho));
    auto* sheet = new DraggableSheet(body);
    sheet->setHeights(0.55, 0.35, 0.88);
    connect(body, &AutoservicioCategoriasSheet::elegir, sheet, [sheet] { sheet->done(1); });
    const int code = co_await nav->showSheet(sheet);
    if (code != 1 || !body) co_return std::nullopt;
    co_return body->elegida();
}

AutoservicioCategoriasSheet::AutoservicioCategoriasSheet(const QList<Categoria>& categorias, int ancho, QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"AutoservicioCategoriasSheet"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(kMargen, 0, kMargen, kMargen);
    col->setSpacing(AppTheme::kSpaceM);
    auto* head = new QHBoxLayout;
    auto* icon = new UiIcono(AppGlyphs::grid(), 20, this);
    icon->setColor(QColor::fromRgba(AppTheme::kPrimaryBlue));
    head->addWidget(icon);
    auto* title = new UiTexto(u"Categorías del menú"_s, UiEstilo::Rol::title, this);
    head->addWidget(title, 1);
    col->addLayout(head);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* inner = new QWidget(scroll);
    inner->setObjectName(u"categoriasGrid"_s);
    inner->setAutoFillBackground(false);
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kSpacing);
    // Three equal cards share what is left after margins, gaps and 8 more pixels: at 390 wide,
    // (390 - 32 - 20 - 8) / 3 = 110. The width counts up to 720, so a card is at most 220 wide,
    // and never under 60.
    const int celda = std::max(60, (std::min(ancho, 720) - 2 * kMargen - (kColumnas - 1) * kSpacing - 8) / kColumnas);
    for (int i = 0; i < categorias.size(); ++i) {
        const Categoria& c = categorias.at(i);
        auto* card = new UiBoton(QString(), UiEstilo::Variante::text, inner);
        card->setObjectName(u"categoriaCard"_s);
        card->setProperty("idCategoria", c.idCategoria);
        // The button itself has no text, as the name is drawn by a child label, so assistive tools
        // need it given here.
        card->setAccessibleName(c.nombre);
        // Width over height is 0.82, so a card 110 wide is 134 high.
        card->setFixedSize(celda, int(celda / 0.82));
        auto* cl = new QVBoxLayout(card);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(6);
        GradientThumb::Options o;
        o.name = c.nombre;
        o.size = celda;
        o.radius = 12;
        o.imageUrl = c.imagenUrl.value_or(QString());
        auto* thumb = new GradientThumb(o, card);
        // The picture and the label cover the button; letting the mouse through makes a tap on
        // either reach the card.
        thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
        cl->addWidget(thumb);
        auto* name = new QLabel(c.nombre, card);
        name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        name->setWordWrap(true);
        // Room for two lines of text, so a long name cannot push into the picture.
        name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
        UiEstilo::colorTexto(name, AppTheme::current().text);
        UiEstilo::fuente(name, AppTokens::kTextLabel, QFont::DemiBold);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        cl->addWidget(name, 1);
        const QString id = c.idCategoria;
        connect(card, &QPushButton::clicked, this, [this, id] {
            // Stored before the signal, because the signal closes the sheet and show then reads
            // elegida().
            elegida_ = id;
            emit elegir();
        });
        // Fills left to right, then down: the fifth card, i = 4, lands in row 1, column 1.
        grid->addWidget(card, i / kColumnas, i % kColumnas, Qt::AlignTop | Qt::AlignLeft);
    }
    // The first row after the cards takes the spare height, which keeps the cards at the top. With
    // 7 categories that is row (7 + 2) / 3 = 3; with none it is row 0.
    grid->setRowStretch(int((categorias.size() + kColumnas - 1) / kColumnas), 1);
    grid->setColumnStretch(kColumnas, 1);  // the cards keep their width, left to right
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
}
