/*
 * Answers a layout's size questions from a measure, a policy and two limits, then keeps the
 * rectangle the layout settles on. The layout reads the hints first and calls setGeometry last,
 * which clips, aligns and stores caja_ and reports the change through alMover_. The setters only
 * store values, so the layout has to be invalidated by their caller before a new measure counts.
 */
#include "presentation/screens/cart/caja_pintada.h"

#include <QtWidgets/QLayout>

CajaPintada::CajaPintada(QSizePolicy politica, Qt::Alignment alineacion) : QLayoutItem(alineacion), politica_(politica) {}

// Equal lower and upper limits pin the width; the height keeps its own limits.
void CajaPintada::setAnchoFijo(int ancho) {
    minimo_.setWidth(ancho);
    maximo_.setWidth(ancho);
}

void CajaPintada::setTamanoFijo(const QSize& tamano) {
    minimo_ = tamano;
    maximo_ = tamano;
}

// The same arithmetic a layout applies to a child widget's hints and limits.
QSize CajaPintada::sizeHint() const {
    // The minimum is applied last and wins: a measure of 50 with a fixed width of 80 asks for 80.
    QSize s = medida_.boundedTo(maximo_).expandedTo(minimo_);
    if (politica_.horizontalPolicy() == QSizePolicy::Ignored) s.setWidth(0);
    if (politica_.verticalPolicy() == QSizePolicy::Ignored) s.setHeight(0);
    return s;
}

QSize CajaPintada::minimumSize() const {
    QSize s(0, 0);
    // The measure doubles as the minimum hint, so only an Ignored policy lets the box go below it
    // without an explicit limit.
    if (politica_.horizontalPolicy() != QSizePolicy::Ignored) s.setWidth(medida_.width());
    if (politica_.verticalPolicy() != QSizePolicy::Ignored) s.setHeight(medida_.height());
    if (!(politica_.horizontalPolicy() & QSizePolicy::ShrinkFlag)) s.setWidth(qMax(s.width(), medida_.width()));
    if (!(politica_.verticalPolicy() & QSizePolicy::ShrinkFlag)) s.setHeight(qMax(s.height(), medida_.height()));
    s = s.boundedTo(maximo_);
    // An explicit minimum replaces the measured one even when smaller: measure 120 with fixed
    // width 80 gives 80.
    if (minimo_.width() > 0) s.setWidth(minimo_.width());
    if (minimo_.height() > 0) s.setHeight(minimo_.height());
    return s.expandedTo(QSize(0, 0));
}

QSize CajaPintada::maximumSize() const {
    const Qt::Alignment a = alignment();
    // An aligned axis accepts any space, because setGeometry places the box inside it instead of
    // stretching it.
    if ((a & Qt::AlignHorizontal_Mask) && (a & Qt::AlignVertical_Mask)) return {QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX};
    QSize s = maximo_;
    const QSize hint = medida_.expandedTo(minimo_);
    // Without an explicit limit, a policy that cannot grow stops at the hint: Fixed with a measure
    // of 40 gives a maximum of 40.
    if (s.width() == QWIDGETSIZE_MAX && !(a & Qt::AlignHorizontal_Mask) &&
        !(politica_.horizontalPolicy() & QSizePolicy::GrowFlag))
        s.setWidth(hint.width());
    if (s.height() == QWIDGETSIZE_MAX && !(a & Qt::AlignVertical_Mask) &&
        !(politica_.verticalPolicy() & QSizePolicy::GrowFlag))
        s.setHeight(hint.height());
    if (a & Qt::AlignHorizontal_Mask) s.setWidth(QLAYOUTSIZE_MAX);
    if (a & Qt::AlignVertical_Mask) s.setHeight(QLAYOUTSIZE_MAX);
    return s;
}

Qt::Orientations CajaPintada::expandingDirections() const {
    Qt::Orientations e = politica_.expandingDirections();
    // An aligned box keeps its preferred size, so it must not claim spare space on that axis.
    if (alignment() & Qt::AlignHorizontal_Mask) e &= ~Qt::Horizontal;
    if (alignment() & Qt::AlignVertical_Mask) e &= ~Qt::Vertical;
    return e;
}

void CajaPintada::setGeometry(const QRect& rect) {
    // Within the layout's rectangle: no larger than the box's limits, placed by its alignment.
    QSize s = rect.size().boundedTo(maximumSize());
    const Qt::Alignment a = alignment();
    if (a & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)) {
        QSize pref = sizeHint();
        // sizeHint gives 0 for an Ignored axis, which would make an aligned box vanish; its
        // measure is used instead.
        if (politica_.horizontalPolicy() == QSizePolicy::Ignored) pref.setWidth(medida_.expandedTo(minimo_).width());
        if (politica_.verticalPolicy() == QSizePolicy::Ignored) pref.setHeight(medida_.expandedTo(minimo_).height());
        if (a & Qt::AlignHorizontal_Mask) s.setWidth(qMin(s.width(), pref.width()));
        if (a & Qt::AlignVertical_Mask) s.setHeight(qMin(s.height(), pref.height()));
    }
    // Left unless told otherwise, as a widget is (left to right); centred vertically.
    const Qt::Alignment horizontal = a & Qt::AlignHorizontal_Mask ? a : a | Qt::AlignLeft;
    QPoint pt = rect.topLeft();
    if (horizontal & Qt::AlignRight) pt.setX(rect.x() + rect.width() - s.width());
    else if (!(horizontal & Qt::AlignLeft)) pt.setX(rect.x() + (rect.width() - s.width()) / 2);
    if (a & Qt::AlignBottom) pt.setY(rect.y() + rect.height() - s.height());
    else if (!(a & Qt::AlignTop)) pt.setY(rect.y() + (rect.height() - s.height()) / 2);
    // A negative start is cut off and the far edge stays: x -6 with width 50 becomes x 0 with
    // width 44.
    if (pt.x() < 0) {
        s.rwidth() += pt.x();
        pt.setX(0);
    }
    if (pt.y() < 0) {
        s.rheight() += pt.y();
        pt.setY(0);
    }
    // The limits are applied again because the cuts above may have gone below the minimum.
    const QRect nueva(pt, s.expandedTo(minimo_).boundedTo(maximo_).expandedTo(QSize(0, 0)));
    if (nueva == caja_) return;
    const QRect antes = caja_;
    // Stored before the call, so caja() already gives the new box inside the callback.
    caja_ = nueva;
    if (alMover_) alMover_(antes, caja_);
}
