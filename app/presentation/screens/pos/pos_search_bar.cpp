#include "presentation/screens/pos/pos_search_bar.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/utils/page_key_hook.h"

namespace {

bool esAtajo(const QKeyEvent* e) {
    if (e->key() == Qt::Key_F3) return true;
    // The physical F key too, whatever the layout.
    const bool letraF = e->key() == Qt::Key_F || e->nativeScanCode() == 41;
    return letraF && (e->modifiers() & Qt::ControlModifier);
}

}  // namespace

PosSearchBar::PosSearchBar(Inputs inputs, QWidget* parent) : QFrame(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("PosSearchBar"));
    setFixedHeight(48);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(8);
    icon_ = new QLabel(QStringLiteral("\u2315"), this);
    icon_->setObjectName(QStringLiteral("posSearchIcon"));
    row->addWidget(icon_);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("posSearchField"));
    field_->setPlaceholderText(inputs_.hint);
    field_->setFrame(false);
    field_->setText(inputs_.text);
    field_->installEventFilter(this);
    row->addWidget(field_, 1);
    clear_ = new QToolButton(this);
    clear_->setObjectName(QStringLiteral("posSearchClear"));
    clear_->setText(QStringLiteral("\u2715"));
    clear_->setFixedSize(26, 26);
    clear_->setCursor(Qt::PointingHandCursor);
    row->addWidget(clear_);
    keyCap_ = new QToolButton(this);
    keyCap_->setObjectName(QStringLiteral("posSearchKeyCap"));
    keyCap_->setText(QStringLiteral("F3"));
    keyCap_->setToolTip(QStringLiteral("Buscar (F3 o Ctrl+F)"));
    keyCap_->setCursor(Qt::PointingHandCursor);
    row->addWidget(keyCap_);

    hasText_ = !field_->text().isEmpty();
    connect(field_, &QLineEdit::textEdited, this, &PosSearchBar::onTextChange);
    connect(clear_, &QToolButton::clicked, this, [this] {
        Haptics::medium();
        field_->clear();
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

PosSearchBar::~PosSearchBar() { delete keys_.data(); }

void PosSearchBar::focusAndSelectAll() {
    Haptics::light();
    if (!field_->hasFocus()) field_->setFocus(Qt::ShortcutFocusReason);
    selectAllLater();
}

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
        case QEvent::MouseButtonRelease: selectAllLater(); break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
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
    const QString azul = AppTheme::css(QColor::fromRgba(AppTheme::kPrimaryBlue));
    setStyleSheet(AppPalette::hoja(QStringLiteral(
        "#PosSearchBar { background: white; border-radius: 16px; border: %1; }"
        "#posSearchField { background: transparent; border: none; padding: 0; font-size: 15px; color: %2; font-weight: %3; }"
        "#posSearchIcon { font-family: 'DejaVu Sans'; font-size: 20px; color: %4; }"
        "#posSearchClear { border: none; border-radius: 13px; background: @slate200; color: @slate600; font-size: 11px; }"
        "#posSearchKeyCap { border: 1px solid @slate300; border-bottom-width: 2px; border-radius: 6px; background: @slate50;"
        " color: @slate500; font-size: 11px; font-weight: 600; padding: 2px 6px; }"))
                      .arg(tinted ? QStringLiteral("1.5px solid ") + azul : AppPalette::hoja(QStringLiteral("1px solid @slate200")),
                           tinted ? azul : AppPalette::css(AppTheme::kInk), tinted ? QStringLiteral("600") : QStringLiteral("400"),
                           tinted ? azul : AppPalette::css(AppPalette::kSlate400)));
    clear_->setVisible(hasText_);
}
