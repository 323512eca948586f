// The full photo of a washed car: the wheel zooms about the point under it, from
// fitted up to four times, a drag pans while zoomed and a double tap fits it again.

#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include "presentation/screens/pedidos/visor_zoom_foto.h"

namespace {

void rueda(VisorZoomFoto& v, QPoint punto, int grados) {
    QWheelEvent e(punto, v.viewport()->mapToGlobal(punto), QPoint(), QPoint(0, grados), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.viewport(), &e);
}

void raton(VisorZoomFoto& v, QEvent::Type tipo, QPoint punto, Qt::MouseButtons botones) {
    QMouseEvent e(tipo, punto, v.viewport()->mapToGlobal(punto),
                  tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, botones, Qt::NoModifier);
    QApplication::sendEvent(v.viewport(), &e);
}

TEST(VisorZoomFoto, ZoomAlrededorDelPuntoArrastreYAjuste) {
    VisorZoomFoto v{QString()};
    v.resize(300, 200);
    v.show();
    QScrollBar* h = v.horizontalScrollBar();
    QScrollBar* vert = v.verticalScrollBar();

    // One notch at (75, 50): the photo point under it stays under it.
    rueda(v, QPoint(75, 50), 120);
    EXPECT_DOUBLE_EQ(v.zoom(), 1.25);
    EXPECT_NEAR(h->value(), 75 * 1.25 - 75, 1);
    EXPECT_NEAR(vert->value(), 50 * 1.25 - 50, 1);

    // Never past four times, never below fitted.
    for (int i = 0; i < 10; ++i) rueda(v, QPoint(150, 100), 120);
    EXPECT_DOUBLE_EQ(v.zoom(), VisorZoomFoto::kMaxZoom);

    // A drag moves the photo with the finger.
    const int x0 = h->value();
    const int y0 = vert->value();
    raton(v, QEvent::MouseButtonPress, QPoint(150, 100), Qt::LeftButton);
    raton(v, QEvent::MouseMove, QPoint(100, 80), Qt::LeftButton);
    raton(v, QEvent::MouseButtonRelease, QPoint(100, 80), Qt::NoButton);
    EXPECT_EQ(h->value(), x0 + 50);
    EXPECT_EQ(vert->value(), y0 + 20);

    // A double tap fits it again; fitted, a drag and the wheel back do nothing.
    raton(v, QEvent::MouseButtonDblClick, QPoint(150, 100), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(v.zoom(), 1.0);
    rueda(v, QPoint(150, 100), -120);
    EXPECT_DOUBLE_EQ(v.zoom(), 1.0);
    raton(v, QEvent::MouseButtonPress, QPoint(150, 100), Qt::LeftButton);
    raton(v, QEvent::MouseMove, QPoint(100, 80), Qt::LeftButton);
    raton(v, QEvent::MouseButtonRelease, QPoint(100, 80), Qt::NoButton);
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(vert->value(), 0);
}

}  // namespace
