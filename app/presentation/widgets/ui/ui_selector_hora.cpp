/*
 * Steps the minutes along a grid of paso_ minutes counted from midnight, carrying into the hour;
 * other sections step as QTimeEdit does.
 */
#include "presentation/widgets/ui/ui_selector_hora.h"
#include "core/theme/app_tokens.h"

#include "core/theme/app_theme.h"
#include "core/utils/formato.h"

// A step of at least 1 keeps the divisions in stepBy away from zero.
UiSelectorHora::UiSelectorHora(const QTime& hora, QWidget* parent, int pasoMinutos)
    : QTimeEdit(hora, parent), paso_(qMax(1, pasoMinutos)) {
    setLocale(Formato::locale());
    setDisplayFormat(QStringLiteral("HH:mm"));
    setWrapping(true);
    setMinimumHeight(AppTokens::kTouchMin);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
}

void UiSelectorHora::stepBy(int pasos) {
    if (currentSection() == QDateTimeEdit::MinuteSection) {
        const int minutos = time().hour() * 60 + time().minute();
        int siguiente = (minutos / paso_ + pasos) * paso_;
        // Going down from between two grid points, the first step lands on the one just below:
        // with a step of 5, 14:03 goes to 14:00, not 13:55.
        if (pasos < 0 && minutos % paso_ != 0) siguiente = (minutos / paso_ + pasos + 1) * paso_;
        // The second remainder handles negatives: 00:00 less 5 is -5, which becomes 1435, or
        // 23:55.
        siguiente = ((siguiente % 1440) + 1440) % 1440;
        setTime(QTime(siguiente / 60, siguiente % 60));
        return;
    }
    QTimeEdit::stepBy(pasos);
}
