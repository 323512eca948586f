/*
 * Lets the user pick a time of day on three wheels, or by typing the hour or the minute, and hands
 * it back as a 24-hour QTime. Hours and minutes each sit in a two-page stack, the wheel on page 0
 * and a text field on page 1; a double click opens the field, and the end of the entry moves the
 * wheel to a valid number. The value itself lives in the wheels, so accepting first closes an open
 * entry and then reads their texts. The two editing flags tell whether a field is open, and a
 * finished signal that comes after the entry was closed is ignored.
 */
#include "presentation/screens/cart/windows_time_picker_dialog.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/screens/cart/time_wheel.h"

namespace {

// Both ends are included. The lists fix how a value maps to a wheel position: "1" to "12" puts
// hour 7 at index 6, while "00" to "59" makes the index equal to the minute. The jumpTo calls
// below depend on this.
QStringList rango(int desde, int hasta, bool dosDigitos) {
    QStringList out;
    for (int i = desde; i <= hasta; ++i) out << (dosDigitos ? QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) : QString::number(i));
    return out;
}

// The pattern admits zero to two digits, so an empty text counts as acceptable input; otherwise
// QLineEdit would hold back editingFinished. It does not check the range: "75" can be typed, and
// the save methods turn it down.
QLineEdit* campo(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedSize(70, 48);
    e->setAlignment(Qt::AlignCenter);
    e->setMaxLength(2);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), e));
    e->setFont(AppTheme::current().font(22, QFont::Bold));
    return e;
}

QToolButton* botonIcono(const QString& name, const QString& symbol, QRgb color, const QString& tooltip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tooltip);
    b->setIcon(AppIcons::icon(symbol, QColor(color), 22));
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(44, 44);
    // A press takes the focus, so an open entry ends before the button acts.
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCursor(Qt::PointingHandCursor);
    UiEstilo::propiedad(b, "round", true);
    return b;
}

}  // namespace

WindowsTimePickerDialog::WindowsTimePickerDialog(QTime inicial, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WindowsTimePickerDialog"));
    setWindowTitle(QStringLiteral("Seleccionar hora"));
    setFixedSize(320, 380);
    setFocusPolicy(Qt::ClickFocus);
    UiEstilo::propiedad(this, "kitDialog", true);
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceM);
    auto* title = new QLabel(QStringLiteral("Seleccionar hora"), this);
    title->setFont(t.font(18, QFont::Bold));
    col->addWidget(title);

    hourController_ = new TimeWheel(rango(1, 12, false), this);
    hourController_->setObjectName(QStringLiteral("ruedaHoras"));
    minuteController_ = new TimeWheel(rango(0, 59, true), this);
    minuteController_->setObjectName(QStringLiteral("ruedaMinutos"));
    ampmController_ = new TimeWheel({QStringLiteral("AM"), QStringLiteral("PM")}, this);
    ampmController_->setObjectName(QStringLiteral("ruedaPeriodo"));
    hourEdit_ = campo(QStringLiteral("campoHora"), this);
    minuteEdit_ = campo(QStringLiteral("campoMinuto"), this);

    // The order of the pages matters: the wheel is index 0 and the field index 1, the numbers that
    // the start and save methods switch to. The extra box keeps the fixed-size field centred on
    // its page.
    auto apilar = [this](TimeWheel* wheel, QLineEdit* edit) {
        auto* holder = new QWidget(this);
        auto* stack = new QStackedLayout(holder);
        stack->addWidget(wheel);
        auto* box = new QWidget(holder);
        auto* c = new QVBoxLayout(box);
        c->setContentsMargins(0, 0, 0, 0);
        c->addWidget(edit, 0, Qt::AlignCenter);
        stack->addWidget(box);
        return std::pair{holder, stack};
    };
    auto [hourBox, hs] = apilar(hourController_, hourEdit_);
    auto [minuteBox, ms] = apilar(minuteController_, minuteEdit_);
    hourStack_ = hs;
    minuteStack_ = ms;
    auto* wheels = new QHBoxLayout;
    wheels->setSpacing(AppTheme::kSpaceXs);
    wheels->addWidget(hourBox, 1);
    auto* colon = new QLabel(QStringLiteral(":"), this);
    colon->setFont(t.font(24, QFont::Bold));
    wheels->addWidget(colon);
    wheels->addWidget(minuteBox, 1);
    wheels->addWidget(ampmController_, 1);
    col->addLayout(wheels, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    cancelar_ = botonIcono(QStringLiteral("cancelarHora"), AppGlyphs::close(), AppTheme::kDanger, QStringLiteral("Cancelar"), this);
    aceptar_ = botonIcono(QStringLiteral("aceptarHora"), AppGlyphs::check(), AppTheme::kSuccess, QStringLiteral("Aceptar"), this);
    actions->addWidget(cancelar_);
    actions->addWidget(aceptar_);
    col->addLayout(actions);

    // An invalid initial time opens the dialog at midnight, shown as 12:00 AM.
    const int h = inicial.isValid() ? inicial.hour() : 0;
    const int m = inicial.isValid() ? inicial.minute() : 0;
    // Hours 0 and 12 both read "12", which is index 11. For 15:00, 15 % 12 is 3, so the wheel goes
    // to index 2 and the period to PM.
    hourController_->jumpTo((h % 12 == 0 ? 12 : h % 12) - 1);
    minuteController_->jumpTo(m);
    ampmController_->jumpTo(h >= 12 ? 1 : 0);

    connect(hourController_, &TimeWheel::doubleClicked, this, &WindowsTimePickerDialog::startEditingHour);
    connect(minuteController_, &TimeWheel::doubleClicked, this, &WindowsTimePickerDialog::startEditingMinute);
    // Enter or the loss of focus ends an open entry.
    connect(hourEdit_, &QLineEdit::editingFinished, this, [this] {
        if (editingHour_) saveHourEdit(hourEdit_->text());
    });
    connect(minuteEdit_, &QLineEdit::editingFinished, this, [this] {
        if (editingMinute_) saveMinuteEdit(minuteEdit_->text());
    });
    // Clears a time left by an earlier accept before closing. Closing with Escape skips this
    // lambda, but a dialog that was never accepted has no result to clear.
    connect(cancelar_, &QToolButton::clicked, this, [this] {
        resultado_.reset();
        reject();
    });
    connect(aceptar_, &QToolButton::clicked, this, &WindowsTimePickerDialog::onAceptar);
}

// The flag is raised first, so that the loss of focus later counts as the end of this entry. The
// page is switched before the focus is asked for, since a hidden field cannot take it, and the
// text is selected so that the first digit typed replaces it.
void WindowsTimePickerDialog::startEditingHour() {
    editingHour_ = true;
    hourEdit_->setText(hourController_->currentText());
    hourStack_->setCurrentIndex(1);
    hourEdit_->setFocus(Qt::OtherFocusReason);
    hourEdit_->selectAll();
}

void WindowsTimePickerDialog::startEditingMinute() {
    editingMinute_ = true;
    minuteEdit_->setText(minuteController_->currentText());
    minuteStack_->setCurrentIndex(1);
    minuteEdit_->setFocus(Qt::OtherFocusReason);
    minuteEdit_->selectAll();
}

// The flag goes down before the page changes, because hiding the focused field can emit
// editingFinished again and that second signal must do nothing. An empty text, "0" or "13" leaves
// the wheel where it was; "07" becomes 7 and index 6.
void WindowsTimePickerDialog::saveHourEdit(const QString& text) {
    editingHour_ = false;
    bool ok = false;
    const int v = text.toInt(&ok);
    hourStack_->setCurrentIndex(0);
    if (!ok || v < 1 || v > 12) return;
    hourController_->jumpTo(v - 1);
    // Again after the next frame, for a wheel laid out only then.
    QPointer<TimeWheel> wheel(hourController_);
    QTimer::singleShot(0, this, [wheel, v] {
        if (wheel && wheel->isVisible()) wheel->jumpTo(v - 1);
    });
}

// Works as saveHourEdit does, but the minute is its own index: "5" moves the wheel to "05", and
// "60" is dropped.
void WindowsTimePickerDialog::saveMinuteEdit(const QString& text) {
    editingMinute_ = false;
    bool ok = false;
    const int v = text.toInt(&ok);
    minuteStack_->setCurrentIndex(0);
    if (!ok || v < 0 || v > 59) return;
    minuteController_->jumpTo(v);
    QPointer<TimeWheel> wheel(minuteController_);
    QTimer::singleShot(0, this, [wheel, v] {
        if (wheel && wheel->isVisible()) wheel->jumpTo(v);
    });
}

// Turns the 12-hour reading into 24 hours: 3 PM gives 15, 12 PM stays 12 and 12 AM becomes 0. The
// period is recognised by its text, so it must match the label given to the wheel in the
// constructor.
QTime WindowsTimePickerDialog::leerRuedas() const {
    int h = hourController_->currentText().toInt();
    const int m = minuteController_->currentText().toInt();
    const bool pm = ampmController_->currentText() == QStringLiteral("PM");
    if (pm && h < 12) h += 12;
    if (!pm && h == 12) h = 0;
    return QTime(h, m);
}

void WindowsTimePickerDialog::onAceptar() {
    // An entry still open (no focus change reached it) is read first.
    if (editingHour_) saveHourEdit(hourEdit_->text());
    if (editingMinute_) saveMinuteEdit(minuteEdit_->text());
    // Read after both saves, so that a typed value counts, and stored before accept(), whose
    // signals may lead a listener straight to resultado().
    resultado_ = leerRuedas();
    accept();
}

void WindowsTimePickerDialog::mousePressEvent(QMouseEvent* event) {
    // A press outside the fields takes their focus (and ends an open entry).
    setFocus(Qt::MouseFocusReason);
    QDialog::mousePressEvent(event);
}
