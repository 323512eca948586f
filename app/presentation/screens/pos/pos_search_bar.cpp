/*
 * Builds the search field with its clear button and key cap, and reports each change of text to
 * the host through the callbacks in Inputs. Typing, the clear button, Escape and replaceText all
 * meet in onTextChange, which keeps hasText_ in step before it calls the host. Focus changes
 * arrive through the event filter and set focused_. Those two flags alone decide the tint, so
 * refreshLook has to run after either one changes.
 */
#include "presentation/screens/pos/pos_search_bar.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/utils/page_key_hook.h"
#include "presentation/widgets/ui/ui_campo_desnudo.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"

namespace {

// F3 counts whatever modifiers are held. F needs Ctrl, and since only that bit is tested,
// Ctrl+Shift+F counts too.
bool esAtajo(const QKeyEvent* e) {
    if (e->key() == Qt::Key_F3) return true;
    // The physical F key too, whatever the layout.
    const bool letraF = e->key() == Qt::Key_F || e->nativeScanCode() == 41;
    return letraF && (e->modifiers() & Qt::ControlModifier);
}

// The small grey round button that empties the field.
class BotonLimpiar : public QToolButton {
public:
    explicit BotonLimpiar(QWidget* parent) : QToolButton(parent) {}
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(AppPalette::kSlate200));
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        const int lado = 12;
        p.drawPixmap(QRect((width() - lado) / 2, (height() - lado) / 2, lado, lado),
                     AppIcons::pixmap(AppGlyphs::close(), QColor::fromRgba(AppPalette::kSlate600), lado, devicePixelRatioF()));
    }
};

// A key cap reading its text ("F3"): a light key with a thicker lower edge.
class TeclaAtajo : public QToolButton {
public:
    explicit TeclaAtajo(QWidget* parent) : QToolButton(parent) {
        UiEstilo::fuente(this, 11, QFont::DemiBold);
    }
    // Follows the text, with 7 px of room on either side.
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {fm.horizontalAdvance(text()) + 14, fm.height() + 7};
    }
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(AppPalette::kSlate300));
        p.drawRoundedRect(r, 6, 6);
        p.setBrush(QColor::fromRgba(AppPalette::kSlate50));
        // The face leaves 1 px of the darker shape visible at the top and sides and 2 px below,
        // which makes the edge of the key.
        p.drawRoundedRect(r.adjusted(1, 1, -1, -2), 5, 5);
        p.setPen(QColor::fromRgba(AppPalette::kSlate500));
        p.setFont(font());
        // One pixel less at the bottom moves the centre up by half a pixel, to the middle of the
        // face instead of the whole key.
        p.drawText(rect().adjusted(0, 0, 0, -1), Qt::AlignCenter, text());
    }
};

}  // namespace

PosSearchBar::PosSearchBar(Inputs inputs, QWidget* parent) : QFrame(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("PosSearchBar"));
    setFixedHeight(48);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(8);
    icon_ = new UiIcono(AppGlyphs::search(), 20, this);
    icon_->setObjectName(QStringLiteral("posSearchIcon"));
    row->addWidget(icon_);
    field_ = new UiCampoDesnudo(this);
    field_->setObjectName(QStringLiteral("posSearchField"));
    field_->setPlaceholderText(inputs_.hint);
    field_->setFrame(false);
    field_->setText(inputs_.text);
    field_->installEventFilter(this);
    row->addWidget(field_, 1);
    clear_ = new BotonLimpiar(this);
    clear_->setObjectName(QStringLiteral("posSearchClear"));
    clear_->setToolTip(QStringLiteral("Limpiar"));
    clear_->setFixedSize(26, 26);
    clear_->setCursor(Qt::PointingHandCursor);
    row->addWidget(clear_);
    keyCap_ = new TeclaAtajo(this);
    keyCap_->setObjectName(QStringLiteral("posSearchKeyCap"));
    keyCap_->setText(QStringLiteral("F3"));
    keyCap_->setToolTip(QStringLiteral("Buscar (F3 o Ctrl+F)"));
    keyCap_->setCursor(Qt::PointingHandCursor);
    row->addWidget(keyCap_);

    // Set before refreshLook below, so a field that opens with text starts out tinted and with its
    // clear button visible.
    hasText_ = !field_->text().isEmpty();
    // textEdited fires for the user's edits but not for setText() or clear(), so code that changes
    // the text must call onTextChange itself or hasText_ goes stale.
    connect(field_, &QLineEdit::textEdited, this, &PosSearchBar::onTextChange);
    connect(clear_, &QToolButton::clicked, this, [this] {
        Haptics::medium();
        field_->clear();
        // The host hears onChanged with an empty text first, then onClear.
        onTextChange(QString());
        if (inputs_.onClear) inputs_.onClear();
        field_->setFocus(Qt::OtherFocusReason);
    });
    connect(keyCap_, &QToolButton::clicked, this, &PosSearchBar::focusAndSelectAll);
    keys_ = new PageKeyHook(this, [this](QKeyEvent* e) {
        if (!esAtajo(e)) return false;
        focusAndSelectAll();
        return true;
    });
    refreshLook();
}

// The hook's callback captures this, so the hook must not outlive the bar. If it is already gone
// the QPointer gives null, and deleting null does nothing.
PosSearchBar::~PosSearchBar() { delete keys_.data(); }

void PosSearchBar::focusAndSelectAll() {
    Haptics::light();
    if (!field_->hasFocus()) field_->setFocus(Qt::ShortcutFocusReason);
    // A field that already has the focus gets no FocusIn event, so the selection is requested here
    // as well.
    selectAllLater();
}

// Waits for the next turn of the event loop: the filter runs before the field handles the same
// event, and that handling could undo a selection made now. With the field as context, the timer
// does not fire once the field is destroyed.
void PosSearchBar::selectAllLater() {
    QTimer::singleShot(0, field_, [f = QPointer<QLineEdit>(field_)] {
        if (f && !f->text().isEmpty()) f->selectAll();
    });
}

void PosSearchBar::replaceText(const QString& text) {
    field_->setText(text);
    onTextChange(text);
}

void PosSearchBar::onTextChange(const QString& text) {
    // The look changes only between empty and not empty: "" to "p" refreshes it, "p" to "pa" does
    // not. The host is told in both cases.
    if (hasText_ != !text.isEmpty()) {
        hasText_ = !text.isEmpty();
        refreshLook();
    }
    if (inputs_.onChanged) inputs_.onChanged(text);
}

bool PosSearchBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            const bool f = event->type() == QEvent::FocusIn;
            if (f != focused_) {
                focused_ = f;
                refreshLook();
                if (f) {
                    Haptics::light();
                    selectAllLater();
                }
            }
            break;
        }
        // The press placed the cursor and dropped the selection made on focus, so the whole text
        // is selected again on release.
        case QEvent::MouseButtonRelease: selectAllLater(); break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            // Escape works in two steps: with "pan" in the field the first press empties it and
            // the second gives up the focus. Both are consumed here, so the field does not see the
            // key.
            if (k->key() != Qt::Key_Escape) break;
            if (!field_->text().isEmpty()) {
                Haptics::light();
                field_->clear();
                onTextChange(QString());
                if (inputs_.onClear) inputs_.onClear();
            } else {
                field_->clearFocus();
            }
            return true;
        }
        default: break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void PosSearchBar::refreshLook() {
    const bool tinted = focused_ || hasText_;
    const QColor azul = QColor::fromRgba(AppTheme::kPrimaryBlue);
    UiEstilo::fuente(field_, 15, tinted ? QFont::DemiBold : QFont::Normal);
    field_->setColorTexto(tinted ? azul : QColor::fromRgba(AppTheme::kInk));
    icon_->setColor(tinted ? azul : QColor::fromRgba(AppPalette::kSlate400));
    clear_->setVisible(hasText_);
    // paintEvent draws the border from the same two flags, so the frame needs a repaint too.
    update();
}

void PosSearchBar::paintEvent(QPaintEvent*) {
    const bool tinted = focused_ || hasText_;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double borde = tinted ? 1.5 : 1.0;
    p.setPen(QPen(tinted ? QColor::fromRgba(AppTheme::kPrimaryBlue) : QColor::fromRgba(AppPalette::kSlate200), borde));
    p.setBrush(Qt::white);
    // The pen is centred on the outline, so the rectangle shrinks by half its width (0.75 px for a
    // 1.5 px border) to keep the whole stroke inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(borde / 2, borde / 2, -borde / 2, -borde / 2), 16, 16);
}
