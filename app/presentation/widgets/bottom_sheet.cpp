#include "presentation/widgets/bottom_sheet.h"

#include "core/theme/app_theme.h"

BottomSheet::BottomSheet(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("bottomSheet"));
    // Drawn by the application style: the surface with rounded top corners.
    setProperty("sheetFrame", true);
}

void BottomSheet::done(int code) {
    if (done_) return;
    done_ = true;
    emit finished(code);
}

void BottomSheet::dismiss() {
    if (dismissible_) done(0);
}

int BottomSheet::contentHeight(int width) const {
    // Wrapping text needs the height it takes at this width.
    const int natural = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    return qMax(natural, minimumHeight());
}

int BottomSheet::heightIn(int width, int areaHeight) const {
    int wanted = contentHeight(width);
    if (wanted <= 0) wanted = areaHeight * 2 / 5;
    return qMin(wanted, areaHeight * 9 / 10);
}
