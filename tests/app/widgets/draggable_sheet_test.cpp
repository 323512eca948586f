// The shared bottom sheet over the navigator: where it opens, how far its
// handle drags it and when a drag or a fling closes it.

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "presentation/navigation/navigator.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/widgets/adaptive_content.h"
#include "presentation/widgets/draggable_sheet.h"
#include "test_support.h"

using testing_support::waitUntil;

namespace {

constexpr int kAlto = 844;

struct Root {
    NavigatorView view;
    Navigator* nav = Navigator::navigatorKey();
    Root() {
        view.resize(390, kAlto);
        nav->attach(&view);
        nav->replaceAll(new QLabel(QStringLiteral("inicio")));
        view.show();
    }
    ~Root() {
        nav->popToFirst();
        QCoreApplication::processEvents();
        nav->attach(nullptr);
    }
};

// A body whose list scrolls inside, `alto` pixels of it.
QWidget* cuerpo(int alto) {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("lista"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* lista = new QLabel(QStringLiteral("líneas"));
    lista->setMinimumHeight(1200);
    scroll->setWidget(lista);
    scroll->setFixedHeight(alto);
    col->addWidget(scroll);
    return body;
}

QCoro::Task<> esperar(QCoro::Task<int> task, std::optional<int>* out) { *out = co_await std::move(task); }

// Presses the handle, moves it by each step (every `ms` milliseconds of event
// time) and lets go `msFinal` later where the last step left it.
void arrastrar(DraggableSheet* sheet, const QList<int>& pasos, int ms, int msFinal) {
    QWidget* h = sheet->handle();
    const QPoint inicio = h->mapToGlobal(QPoint(20, 6));
    QTest::mousePress(h, Qt::LeftButton, {}, QPoint(20, 6), 10);
    int dy = 0;
    for (int paso : pasos) {
        dy += paso;
        QTest::mouseMove(h, h->mapFromGlobal(inicio + QPoint(0, dy)), ms);
    }
    QTest::mouseRelease(h, Qt::LeftButton, {}, h->mapFromGlobal(inicio + QPoint(0, dy)), msFinal);
    QCoreApplication::processEvents();
}

struct Cuotas {
    double inicial, minima, maxima;
};

TEST(DraggableSheet, OpensAtTheAskedShareOrItsContentsHeight) {
    struct Caso {
        const char* nombre;
        Cuotas cuotas;
        int contenido;
        int alto;
    };
    const Caso casos[] = {
        {"cart shares", {0.88, 0.5, 0.95}, 200, qRound(0.88 * kAlto)},
        {"fixed share", {0.8, 0.8, 0.8}, 200, qRound(0.8 * kAlto)},
        // No share: the content's height (plus the handle), at most 9/10.
        {"content", {0, 0, 0}, 300, 300 + 28},
        {"tall content", {0, 0, 0}, 1000, kAlto * 9 / 10},
        // No share, a highest share: the content, up to that share.
        {"tall content, full height", {0, 0, 1.0}, 1000, kAlto},
        // The lowest share lifts a short content.
        {"short content, lowest share", {0, 0.5, 0.9}, 100, kAlto / 2},
    };
    for (const Caso& c : casos) {
        Root r;
        auto* sheet = new DraggableSheet(cuerpo(c.contenido));
        sheet->setHeights(c.cuotas.inicial, c.cuotas.minima, c.cuotas.maxima);
        std::optional<int> fin;
        esperar(r.nav->showSheet(sheet), &fin);
        EXPECT_EQ(sheet->height(), c.alto) << c.nombre;
        EXPECT_EQ(sheet->geometry().bottom(), kAlto - 1) << c.nombre;
    }
}

struct Arrastre {
    const char* nombre;
    Cuotas cuotas;
    bool cerrable;
    QList<int> pasos;  // pixels down (negative: up)
    int ms;  // between steps
    int msFinal;  // from the last step to the release
    bool cierra;
    int alto;  // when it stays
};

class DraggableSheetDrag : public ::testing::TestWithParam<Arrastre> {};

TEST_P(DraggableSheetDrag, ResizesBetweenItsLimitsOrCloses) {
    const Arrastre& a = GetParam();
    Root r;
    auto* sheet = new DraggableSheet(cuerpo(200));
    sheet->setHeights(a.cuotas.inicial, a.cuotas.minima, a.cuotas.maxima);
    sheet->setDismissible(a.cerrable);
    QPointer<DraggableSheet> vivo(sheet);
    std::optional<int> fin;
    esperar(r.nav->showSheet(sheet), &fin);
    arrastrar(sheet, a.pasos, a.ms, a.msFinal);
    if (a.cierra) {
        ASSERT_TRUE(waitUntil([&] { return fin.has_value(); })) << a.nombre;
        EXPECT_EQ(*fin, 0);
        EXPECT_TRUE(r.nav->openSheets().isEmpty());
        return;
    }
    EXPECT_FALSE(fin.has_value()) << a.nombre;
    ASSERT_TRUE(vivo);
    EXPECT_EQ(sheet->height(), a.alto) << a.nombre;
    EXPECT_EQ(sheet->geometry().bottom(), kAlto - 1) << a.nombre;
    // The list scrolls inside whatever height it was left at.
    auto* lista = sheet->findChild<QScrollArea*>(QStringLiteral("lista"));
    ASSERT_NE(lista, nullptr);
    EXPECT_GT(lista->verticalScrollBar()->maximum(), 0);
}

const Cuotas kCarrito{0.88, 0.5, 0.95};
const int kAbre = qRound(0.88 * kAlto);  // 743
const int kMin = qRound(0.5 * kAlto);    // 422
const int kMax = qRound(0.95 * kAlto);   // 802

INSTANTIATE_TEST_SUITE_P(
    Casos, DraggableSheetDrag,
    ::testing::Values(
        Arrastre{"up past the highest share clamps", kCarrito, true, {-100, -100, -100}, 60, 200, false, kMax},
        Arrastre{"up a little", kCarrito, true, {-20, -20}, 60, 200, false, kAbre + 40},
        Arrastre{"down between the limits stays there", kCarrito, true, {100, 100}, 60, 200, false, kAbre - 200},
        Arrastre{"down and back up", kCarrito, true, {150, 150, -100}, 60, 200, false, kAbre - 200},
        // 50 below the lowest height (a quarter of it is 105): back to the lowest.
        Arrastre{"a little below the lowest springs back", kCarrito, true, {150, 150, kAbre - kMin - 300 + 50}, 60, 200,
                 false, kMin},
        Arrastre{"well below the lowest closes", kCarrito, true, {150, 150, 150, 150}, 60, 200, true, 0},
        // 120 px in 30 ms of event time, let go at once: a fling.
        Arrastre{"a fast fling down closes", kCarrito, true, {40, 40, 40}, 10, 10, true, 0},
        // The same fling up only grows it.
        Arrastre{"a fast fling up does not close", kCarrito, true, {-40, -40, -40}, 10, 10, false, kMax},
        Arrastre{"a slow release after the same drag stays", kCarrito, true, {40, 40, 40}, 10, 300, false, kAbre - 120},
        Arrastre{"not dismissible: held at the lowest", kCarrito, false, {200, 200, 200, 200}, 60, 200, false, kMin},
        Arrastre{"not dismissible: a fling stays", kCarrito, false, {40, 40, 40}, 10, 10, false, kAbre - 120},
        // One fixed share: no resize either way, closing as before.
        Arrastre{"fixed share does not grow", {0.8, 0.8, 0.8}, true, {-150}, 60, 200, false, qRound(0.8 * kAlto)},
        Arrastre{"fixed share springs back", {0.8, 0.8, 0.8}, true, {100}, 60, 200, false, qRound(0.8 * kAlto)},
        Arrastre{"fixed share closes past a quarter", {0.8, 0.8, 0.8}, true, {100, 100}, 60, 200, true, 0},
        // The content's height without limits: today's drag-down-to-close.
        Arrastre{"content height does not grow", {0, 0, 0}, true, {-200}, 60, 200, false, 228},
        Arrastre{"content height closes past a quarter", {0, 0, 0}, true, {70}, 60, 200, true, 0}),
    [](const ::testing::TestParamInfo<Arrastre>& i) {
        std::string n = i.param.nombre;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(DraggableSheet, TheStripAboveTheHandleDragsItToo) {
    Root r;
    auto* sheet = new DraggableSheet(cuerpo(200));
    sheet->setHeights(kCarrito.inicial, kCarrito.minima, kCarrito.maxima);
    std::optional<int> fin;
    esperar(r.nav->showSheet(sheet), &fin);
    const QPoint inicio = sheet->mapToGlobal(QPoint(100, 3));
    QTest::mousePress(sheet, Qt::LeftButton, {}, QPoint(100, 3), 10);
    QTest::mouseMove(sheet, sheet->mapFromGlobal(inicio + QPoint(0, 100)), 60);
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, sheet->mapFromGlobal(inicio + QPoint(0, 100)), 200);
    EXPECT_EQ(sheet->height(), kAbre - 100);
    // A press lower down, on the body, does not drag.
    const int antes = sheet->height();
    QWidget* body = sheet->body();
    QTest::mousePress(body, Qt::LeftButton, {}, QPoint(100, 100), 10);
    QTest::mouseMove(body, QPoint(100, 300), 60);
    QTest::mouseRelease(body, Qt::LeftButton, {}, QPoint(100, 300), 200);
    EXPECT_EQ(sheet->height(), antes);
    EXPECT_FALSE(fin.has_value());
}

TEST(DraggableSheet, KeepsTheShareItWasLeftAtWhenTheWindowResizes) {
    Root r;
    auto* sheet = new DraggableSheet(cuerpo(200));
    sheet->setHeights(kCarrito.inicial, kCarrito.minima, kCarrito.maxima);
    std::optional<int> fin;
    esperar(r.nav->showSheet(sheet), &fin);
    arrastrar(sheet, {211}, 60, 200);  // 743 − 211 = 532 of 844
    ASSERT_EQ(sheet->height(), 532);
    r.view.resize(390, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->height(), qRound(532.0 / kAlto * 700));
    EXPECT_EQ(sheet->geometry().bottom(), 699);
}

// presentAdaptive hands the caller's shares to the sheet below 750 px.
TEST(DraggableSheet, PresentAdaptiveOpensTheSheetAtTheCallersShares) {
    Root r;
    auto* content = new AdaptiveContent;
    auto* col = new QVBoxLayout(content);
    col->addWidget(cuerpo(150));
    AdaptiveOptions o;
    o.sheetHeightFactor = 0.5;
    o.sheetMinFactor = 0.35;
    o.sheetMaxFactor = 0.88;
    std::optional<int> fin;
    esperar(presentAdaptive(&r.view, content, o), &fin);
    ASSERT_EQ(r.nav->openSheets().size(), 1);
    auto* sheet = qobject_cast<DraggableSheet*>(r.nav->openSheets().first());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->height(), kAlto / 2);
    arrastrar(sheet, {-200, -200}, 60, 200);
    EXPECT_EQ(sheet->height(), qRound(0.88 * kAlto));
    // Not dismissible while the content says so.
    content->setDismissible(false);
    arrastrar(sheet, {300, 300, 300}, 60, 200);
    EXPECT_EQ(sheet->height(), qRound(0.35 * kAlto));
    EXPECT_FALSE(fin.has_value());
    content->finish(3);
    ASSERT_TRUE(waitUntil([&] { return fin.has_value(); }));
    EXPECT_EQ(*fin, 3);
}

}  // namespace
