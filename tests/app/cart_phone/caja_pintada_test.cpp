// A painted box of a row's layout stands in for a plain child widget: the
// layout must size and place it exactly where it placed the widget, or the
// painted texts and thumbnail would drift from where the rows drew them.

#include <gtest/gtest.h>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "case_names.h"
#include "presentation/screens/cart/caja_pintada.h"

using namespace Qt::StringLiterals;

namespace {

// A plain child widget with a given hint, as the rows used to hold.
class Muestra : public QWidget {
public:
    explicit Muestra(QSize hint) : hint_(hint) {}
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return hint_; }

private:
    QSize hint_;
};

struct Caso {
    const char* nombre;
    QSizePolicy::Policy horizontal;
    QSizePolicy::Policy vertical;
    QSize hint;
    Qt::Alignment alineacion;
    int anchoFijo;   // 0: none
    QSize tamanoFijo;  // empty: none
};

// Beside it, a line that may stretch and a column of two lines, as a row holds them.
struct Fila {
    QWidget host;
    QHBoxLayout* row;
    QVBoxLayout* col;
    explicit Fila() : row(new QHBoxLayout(&host)), col(new QVBoxLayout) {
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(6);
        col->setSpacing(2);
    }
    void completar() {
        col->addWidget(new Muestra({30, 15}));
        row->addLayout(col, 1);
        row->addWidget(new Muestra({56, 28}));
    }
};

class CajaComoWidget : public ::testing::TestWithParam<Caso> {};

TEST_P(CajaComoWidget, TheLayoutSizesAndPlacesItAsTheWidget) {
    const Caso& c = GetParam();
    for (const bool enColumna : {false, true}) {
        SCOPED_TRACE(enColumna ? "in the column" : "in the row");
        Fila conWidget, conCaja;
        auto* w = new Muestra(c.hint);
        w->setSizePolicy(c.horizontal, c.vertical);
        if (c.anchoFijo) w->setFixedWidth(c.anchoFijo);
        if (!c.tamanoFijo.isEmpty()) w->setFixedSize(c.tamanoFijo);
        auto* caja = new CajaPintada(QSizePolicy(c.horizontal, c.vertical), c.alineacion);
        caja->setMedida(c.hint);
        if (c.anchoFijo) caja->setAnchoFijo(c.anchoFijo);
        if (!c.tamanoFijo.isEmpty()) caja->setTamanoFijo(c.tamanoFijo);
        if (enColumna) {
            conWidget.col->addWidget(w, 0, c.alineacion);
            conCaja.col->addItem(caja);
        } else {
            conWidget.row->addWidget(w, 0, c.alineacion);
            conCaja.row->addItem(caja);
        }
        conWidget.completar();
        conCaja.completar();
        EXPECT_EQ(conCaja.row->sizeHint(), conWidget.row->sizeHint());
        EXPECT_EQ(conCaja.row->minimumSize(), conWidget.row->minimumSize());
        EXPECT_EQ(conCaja.row->maximumSize(), conWidget.row->maximumSize());
        // Roomy, as tight as its hint, and squeezed below it.
        for (const QSize tamano : {QSize(360, 90), conWidget.row->sizeHint(), QSize(120, 40)}) {
            SCOPED_TRACE(testing::Message() << tamano.width() << "x" << tamano.height());
            conWidget.row->setGeometry(QRect(QPoint(0, 0), tamano));
            conCaja.row->setGeometry(QRect(QPoint(0, 0), tamano));
            EXPECT_EQ(caja->caja(), w->geometry());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cajas, CajaComoWidget,
    ::testing::Values(
        Caso{"elided name", QSizePolicy::Ignored, QSizePolicy::Preferred, {0, 17}, {}, 0, {}},
        Caso{"unit price", QSizePolicy::Preferred, QSizePolicy::Preferred, {58, 15}, {}, 0, {}},
        Caso{"subtotal of fixed width", QSizePolicy::Preferred, QSizePolicy::Preferred, {41, 17}, {}, 54, {}},
        Caso{"subtotal wider than its width", QSizePolicy::Preferred, QSizePolicy::Preferred, {70, 17}, {}, 54, {}},
        Caso{"thumbnail at the top", QSizePolicy::Preferred, QSizePolicy::Preferred, {40, 40}, Qt::AlignTop, 0,
             {40, 40}},
        Caso{"centred", QSizePolicy::Preferred, QSizePolicy::Preferred, {20, 12}, Qt::AlignCenter, 0, {}},
        Caso{"right and bottom", QSizePolicy::Fixed, QSizePolicy::Fixed, {24, 18}, Qt::AlignRight | Qt::AlignBottom, 0,
             {}},
        Caso{"expanding", QSizePolicy::Expanding, QSizePolicy::Minimum, {30, 20}, {}, 0, {}}),
    testing_support::nombresDeCasos([](const Caso& c) { return QString::fromUtf8(c.nombre); }));

}  // namespace
