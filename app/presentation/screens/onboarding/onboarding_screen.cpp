/*
 * Shows a short introduction page by page, with a skip button above and progress dots and a next
 * button below, on a painted gradient. The constructor builds one widget per entry of pages();
 * after that, moving about only changes current_. Buttons, arrow keys and drags move through goTo,
 * which clamps the index and calls render to bring pager, dots and buttons in line with it. Skip
 * before the last page, or next on it, calls onComplete_; the screen does not close itself, so
 * that is left to the callback.
 */
#include "presentation/screens/onboarding/onboarding_screen.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

// Built at the first call and shared from then on. The position in the list is the page number
// that pager_, dots_ and current_ use, so a new entry brings its own page and dot, and the last
// entry is the one whose next button completes.
const QList<OnboardingScreen::PageData>& OnboardingScreen::pages() {
    static const QList<PageData> list{
        {AppGlyphs::home(), QStringLiteral("Cobalu Merkando"), QStringLiteral("Cualquiera puede vender"),
         QStringLiteral("Diseñado para que cualquier persona pueda vender sus productos desde su casa, local o negocio "
                        "físico. Digitaliza tus ventas de forma muy sencilla."),
         AppTheme::kInfo},
        {AppGlyphs::store(), QStringLiteral("Cobalu Vecindo"), QStringLiteral("Comercio local"),
         QStringLiteral("Tu catálogo se sincroniza con la app de clientes \"Cobalu Vecindo\", permitiendo que los "
                        "compradores de tu zona te descubran y pidan directamente."),
         AppTheme::kSuccess},
        {AppGlyphs::truck(), QStringLiteral("Flotillas y Envíos Locales"), QStringLiteral("Flotillas y Delivery"),
         QStringLiteral("Los envíos a domicilio son administrados por dueños de flotillas locales. Cobalu es la "
                        "herramienta ideal para ayudar a los dueños de flotilla a aumentar sus ingresos y gestionar sus "
                        "repartidores sin cometer errores."),
         AppTheme::kViolet},
    };
    return list;
}

// A page scrolls when the window is too short for it, so nothing is ever cut.
// Its texts fill the column's width (no alignment flag on the layout item): an
// aligned word-wrapped label gets its hint width but the height of the full
// width, which clips its first and last lines.
QWidget* OnboardingScreen::buildPage(const PageData& page) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("onboardingPage"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page grow with the viewport, so the stretches below have spare height to share out;
    // when the viewport is too low for the content, it scrolls instead.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(AppTheme::kSpaceXl, 0, AppTheme::kSpaceXl, 0);
    auto* column = new QWidget(w);
    column->setMaximumWidth(560);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addStretch();
    row->addWidget(column);
    row->addStretch();
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, AppTheme::kSpaceL, 0, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceL);
    // Spare height is split 2 to 3 with the stretch at the end: of 100 spare pixels, 40 go above
    // and 60 below, so the content sits a little over the middle.
    col->addStretch(2);
    auto* circle = new UiIcono(page.icon, 56, column);
    circle->setColor(QColor::fromRgba(page.accent));
    circle->setDisco(QColor::fromRgba(AppPalette::kWhite), 120);
    auto* glow = new QGraphicsDropShadowEffect(circle);
    glow->setColor(AppTheme::withAlpha(page.accent, 0.35));
    glow->setBlurRadius(40);
    glow->setOffset(0, 8);
    circle->setGraphicsEffect(glow);
    col->addWidget(circle, 0, Qt::AlignHCenter);
    col->addSpacing(AppTheme::kSpaceS);
    // The tag in a pill tinted with the accent.
    auto* pill = new UiSuperficie(AppTheme::withAlpha(page.accent, 0.12), {}, 11, column);
    pill->setFixedHeight(22);
    auto* inPill = new QHBoxLayout(pill);
    inPill->setContentsMargins(12, 0, 12, 0);
    auto* tag = new QLabel(page.tag.toUpper(), pill);
    tag->setObjectName(QStringLiteral("onboardingTag"));
    tag->setAlignment(Qt::AlignCenter);
    UiEstilo::colorTexto(tag, QColor::fromRgba(page.accent));
    UiEstilo::fuente(tag, 12, QFont::Bold);
    inPill->addWidget(tag);
    col->addWidget(pill, 0, Qt::AlignHCenter);
    auto* title = new QLabel(page.title, column);
    title->setObjectName(QStringLiteral("onboardingTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    UiEstilo::colorTexto(title, QColor::fromRgba(AppTheme::kInk));
    UiEstilo::fuente(title, 28, QFont::Bold);
    col->addWidget(title);
    auto* text = new QLabel(page.description, column);
    text->setObjectName(QStringLiteral("onboardingDescription"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    UiEstilo::colorTexto(text, QColor::fromRgba(AppTheme::kMuted));
    UiEstilo::fuente(text, 15);
    col->addWidget(text);
    col->addStretch(3);
    // setWidget turns on the widget's autoFillBackground, so switching it off has to come after
    // this call.
    scroll->setWidget(w);
    // The screen's gradient shows through the page.
    w->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

OnboardingScreen::OnboardingScreen(std::function<void()> onComplete, QWidget* parent)
    : QWidget(parent), onComplete_(std::move(onComplete)) {
    setObjectName(QStringLiteral("OnboardingScreen"));
    // A plain QWidget takes no keyboard focus; with this policy a click or Tab can give it, and
    // the arrow keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceXl);
    auto* top = new QHBoxLayout;
    top->addStretch();
    skip_ = new QPushButton(QStringLiteral("Omitir"), this);
    skip_->setObjectName(QStringLiteral("onboardingSkip"));
    UiEstilo::variante(skip_, UiEstilo::Variante::text);
    skipFade_ = new QGraphicsOpacityEffect(skip_);
    // Qt creates this effect with opacity 0.7, and the first fade would start from there.
    skipFade_->setOpacity(1);
    skip_->setGraphicsEffect(skipFade_);
    top->addWidget(skip_);
    col->addLayout(top);
    pager_ = new QStackedWidget(this);
    for (const PageData& p : pages()) pager_->addWidget(buildPage(p));
    col->addWidget(pager_, 1);
    auto* bottom = new QHBoxLayout;
    for (int i = 0; i < pages().size(); ++i) {
        auto* dot = new UiSuperficie({}, {}, 3, this);
        dots_.append(dot);
        bottom->addWidget(dot, 0, Qt::AlignVCenter);
    }
    bottom->addStretch();
    next_ = new QPushButton(this);
    next_->setObjectName(QStringLiteral("onboardingNext"));
    bottom->addWidget(next_);
    col->addLayout(bottom);

    // Does nothing on the last page, where render also disables the button; there only next_
    // completes.
    connect(skip_, &QPushButton::clicked, this, [this] {
        if (current_ < pages().size() - 1 && onComplete_) onComplete_();
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        if (current_ < pages().size() - 1) goTo(current_ + 1);
        else if (onComplete_) onComplete_();
    });
    // goTo returns early for the page already current, so the first drawing has to be asked for
    // directly. It must come last, since render uses the pager, the dots, both buttons and the
    // fade effect.
    render();
}

// Callers may pass a neighbour without checking that it exists: with three pages, 3 becomes 2 and
// -1 becomes 0. If the clamped page is the current one nothing is redrawn, so no needless fade
// starts at either end.
void OnboardingScreen::goTo(int page) {
    page = qBound(0, page, int(pages().size()) - 1);
    if (page == current_) return;
    current_ = page;
    render();
}

void OnboardingScreen::render() {
    pager_->setCurrentIndex(current_);
    const bool last = current_ == pages().size() - 1;
    // The effect only runs while "Omitir" fades or is hidden: an idle one draws a
    // box of its own around the button.
    skipFade_->setEnabled(true);
    // No start value is set, so the fade begins at the opacity of the moment, and turning back
    // halfway through continues from there without a jump.
    auto* fade = new QPropertyAnimation(skipFade_, "opacity", this);
    fade->setDuration(200);
    fade->setEndValue(last ? 0.0 : 1.0);
    // At opacity 0 the effect has to stay on, as it is what keeps the button invisible.
    connect(fade, &QPropertyAnimation::finished, skipFade_, [effect = skipFade_] {
        if (effect->opacity() >= 1.0) effect->setEnabled(false);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    // The faded button keeps its place in the layout, so unless disabled it would still take
    // clicks unseen.
    skip_->setEnabled(!last);
    for (int i = 0; i < dots_.size(); ++i) {
        const bool on = i == current_;
        dots_[i]->setFixedSize(on ? 18 : 6, 6);
        static_cast<UiSuperficie*>(dots_[i])->setColores(QColor::fromRgba(on ? AppTheme::kPrimaryBlue : AppPalette::kSlate300));
    }
    next_->setText(last ? QStringLiteral("Comenzar  ") + AppIcons::check() : QStringLiteral("Siguiente  ") + AppIcons::forward());
    UiEstilo::variante(next_, last ? UiEstilo::Variante::success : UiEstilo::Variante::primary);
}

void OnboardingScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor::fromRgba(AppPalette::kBlue50));
    g.setColorAt(1, QColor::fromRgba(AppPalette::kWhite));
    p.fillRect(rect(), g);
}

void OnboardingScreen::keyPressEvent(QKeyEvent* e) {
    // Right on the last page does nothing, because goTo clamps; keys never complete the
    // introduction here. Other keys go on to the base class, which lets the parent have them.
    if (e->key() == Qt::Key_Right) goTo(current_ + 1);
    else if (e->key() == Qt::Key_Left) goTo(current_ - 1);
    else QWidget::keyPressEvent(e);
}

// A horizontal drag of the page is a swipe.
void OnboardingScreen::mousePressEvent(QMouseEvent* e) { pressAt_ = e->position().toPoint(); }
void OnboardingScreen::mouseReleaseEvent(QMouseEvent* e) {
    // Only the horizontal distance from press to release counts. A drag from x 300 to 200 gives
    // -100 and moves on a page; from -60 to 60 inclusive nothing happens, so a tap or a slight
    // slip keeps the page.
    const int dx = e->position().toPoint().x() - pressAt_.x();
    if (dx < -60) goTo(current_ + 1);
    else if (dx > 60) goTo(current_ - 1);
}
