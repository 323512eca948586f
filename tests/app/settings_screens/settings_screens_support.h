/*
 * Finds the widget a test has to answer, waits until it shows, and then acts on it. Rows are
 * addressed by name: the name gives an index in the view's FilasVisibilidadModel, and the
 * delegate's own geometry turns that into the point to click. A failed ASSERT in one of these
 * functions returns from that function only, so the calling test goes on with its next line.
 */
#pragma once
// Helpers the settings screens' tests share: answering the time picker and the
// source sheet, a logo image, and taps on the consumer-catalogue rows.

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <optional>

#include "test_support.h"
#include "ui_test_support.h"

#include "presentation/screens/negocio/fila_visibilidad_delegate.h"
#include "presentation/screens/negocio/filas_visibilidad_model.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/dialogo_hora_12h.h"

namespace settings_test {

// The visible top-level dialog of type D, if any.
template <class D>
D* abierto() {
    // A closed dialog can stay among the top-level widgets until it is deleted, so hidden ones are
    // passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Answers the open time picker with hora.
inline void responderHora(QTime hora) {
    DialogoHora12h* picker = nullptr;
    // The condition also stores the dialog it finds, so picker is set once the wait succeeds.
    ASSERT_TRUE(testing_support::waitUntil([&] { return (picker = abierto<DialogoHora12h>()) != nullptr; }));
    picker->setHora(hora);
    picker->accept();
    // Waits for it to go, so that a second call cannot find the dialog just answered.
    ASSERT_TRUE(testing_support::waitUntil([&] { return abierto<DialogoHora12h>() == nullptr; }));
}

// A 320 × 320 JPEG logo saved in carpeta.
inline QString imagenDePrueba(const QString& carpeta) {
    QImage img(320, 320, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 320, 320);
    g.setColorAt(0, Qt::darkYellow);
    g.setColorAt(1, Qt::darkRed);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    p.setFont(QFont(p.font().family(), 96, QFont::Bold));
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("CL"));
    // Ends the painting before the image is written to disk.
    p.end();
    // The name is fixed, so a second call with the same folder overwrites the first image.
    const QString ruta = carpeta + QStringLiteral("/logo_elegido.jpg");
    img.save(ruta, "JPG", 85);
    return ruta;
}

// Answers the open source sheet with the given row.
inline void elegirEnHoja(const QString& fila) {
    BottomSheet* hoja = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        hoja = ui_test::visibleTopLevel<BottomSheet>();
        // The sheet may be a child of another window and not a top-level one, so all widgets are
        // searched next.
        if (!hoja)
            for (QWidget* w : QApplication::allWidgets())
                if (auto* b = qobject_cast<BottomSheet*>(w); b && b->isVisible()) hoja = b;
        return hoja != nullptr;
    }));
    auto* boton = hoja->findChild<QPushButton*>(fila);
    ASSERT_NE(boton, nullptr);
    boton->click();
}

enum class Zona { tarjeta, interruptor, horas };

// Null for a view with another model; the functions below use the result unchecked, so they need a
// view that shows visibility rows.
inline FilasVisibilidadModel* modeloDe(QListView* v) { return qobject_cast<FilasVisibilidadModel*>(v->model()); }

// Gives the first match, or -1 when no row has the name, as with a product whose category is
// closed.
inline int filaDe(QListView* v, const QString& nombre) {
    const auto& filas = modeloDe(v)->filas();
    for (int i = 0; i < filas.size(); ++i)
        if (filas[i].nombre == nombre) return i;
    return -1;
}

// Taps a zone of the row named `nombre`.
inline void tocar(QListView* v, const QString& nombre, Zona zona, bool ancho) {
    const int fila = filaDe(v, nombre);
    ASSERT_GE(fila, 0) << nombre.toStdString();
    // Scrolled first, because a row outside the viewport has no point that can be clicked.
    v->scrollTo(modeloDe(v)->index(fila));
    const QRect r = v->visualRect(modeloDe(v)->index(fila));
    // The zones depend on ancho, so it must match the form the view is drawn in.
    const auto z = FilaVisibilidadDelegate::zonas(r, *modeloDe(v)->fila(fila), ancho);
    const QPoint punto = zona == Zona::interruptor ? z.interruptor.center()
                         : zona == Zona::horas     ? z.horas.center()
                                                   : QPoint(z.tarjeta.left() + 60, z.tarjeta.center().y());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, punto);
}

// Returns a copy of the row as it is now; call it again after a change.
inline std::optional<FilaVisibilidad> fila(QListView* v, const QString& nombre) {
    const int i = filaDe(v, nombre);
    return i < 0 ? std::nullopt : std::optional(*modeloDe(v)->fila(i));
}

}  // namespace settings_test
