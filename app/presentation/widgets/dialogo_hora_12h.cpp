/*
 * Lets the user pick a time with two spin boxes and an a. m./p. m. list, while callers deal only
 * in 24-hour QTime values. setHora() and hora() are inverse conversions between the two forms, and
 * pickTime12Hour() opens the dialog and awaits the answer without blocking.
 */
#include "presentation/widgets/dialogo_hora_12h.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

#include "core/utils/time_utils.h"

DialogoHora12h::DialogoHora12h(QWidget* parent, QTime initial) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Selecciona la hora"));
    auto* layout = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout();
    horas_ = new QSpinBox(this);
    horas_->setObjectName(QStringLiteral("horas"));
    horas_->setRange(1, 12);
    // Stepping up from 12 goes on to 1; the period is a separate choice and does not change with
    // it.
    horas_->setWrapping(true);
    minutos_ = new QSpinBox(this);
    minutos_->setObjectName(QStringLiteral("minutos"));
    minutos_->setRange(0, 59);
    minutos_->setWrapping(true);
    periodo_ = new QComboBox(this);
    periodo_->setObjectName(QStringLiteral("periodo"));
    periodo_->addItems({QStringLiteral("a. m."), QStringLiteral("p. m.")});
    fila->addWidget(horas_);
    fila->addWidget(new QLabel(QStringLiteral(":"), this));
    fila->addWidget(minutos_);
    fila->addWidget(periodo_);
    layout->addLayout(fila);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botones);
    // An invalid time would give -1 for hour and minute, so the picker opens at 12:00 a. m.
    // instead.
    setHora(initial.isValid() ? initial : QTime(0, 0));
}

void DialogoHora12h::setHora(QTime time) {
    const int h = time.hour();
    // Hours 0 and 12 both leave remainder 0 and are shown as 12; 15 becomes 3 with p. m.
    horas_->setValue(h % 12 == 0 ? 12 : h % 12);
    minutos_->setValue(time.minute());
    periodo_->setCurrentIndex(h >= 12 ? 1 : 0);
}

QTime DialogoHora12h::hora() const {
    const int h12 = horas_->value() % 12;  // 12 a. m. is hour 0
    // 12 p. m. gives 0 + 12 = 12, and 3 p. m. gives 3 + 12 = 15.
    return QTime(h12 + (periodo_->currentIndex() == 1 ? 12 : 0), minutos_->value());
}

QCoro::Task<std::optional<QTime>> TimeUtils::pickTime12Hour(QWidget* context, QTime initial) {
    // Deleted only after the answer is read: a queued "finished" for a deleted
    // dialog would never resume this coroutine.
    QPointer<DialogoHora12h> dialog = new DialogoHora12h(context, initial);
    // open() returns at once, so the wait on finished is in place before the user can answer.
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // Empty when the dialog was destroyed in the meantime; that counts as no choice, like a
    // cancel.
    if (!dialog) co_return std::nullopt;
    const std::optional<QTime> chosen = result == QDialog::Accepted ? std::optional<QTime>(dialog->hora()) : std::nullopt;
    dialog->deleteLater();
    co_return chosen;
}
