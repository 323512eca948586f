// Code lookup of the scanner and the keyboard-wedge reader's timing.

#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtTest/QSignalSpy>

#include "presentation/screens/pos/scanner_read_handler.h"
#include "presentation/screens/pos/wedge_scanner.h"
#include "case_names.h"

using namespace Qt::StringLiterals;

namespace {

ProductoVariante variante(const QString& id, const QString& sku, bool activo = true) {
    ProductoVariante v;
    v.idVariante = id;
    v.sku = sku;
    v.activo = activo;
    return v;
}

Producto producto(const QString& id, std::optional<QString> sku, QList<ProductoVariante> vs = {}, bool activo = true) {
    Producto p;
    p.id = id;
    p.sku = std::move(sku);
    p.variantes = std::move(vs);
    p.activo = activo;
    return p;
}

struct MatchCase {
    const char* code;
    const char* producto;  // nullptr: no match
    const char* variante;  // nullptr: the product itself
};
class SkuLookup : public ::testing::TestWithParam<MatchCase> {};

TEST_P(SkuLookup, ProductBeforeVariantsEarlierBeforeLater) {
    const QList<Producto> catalogo{
        producto(u"apagado"_s, u"750100"_s, {}, false),
        producto(u"a"_s, u" 111 "_s, {variante(u"a1"_s, u"222"_s), variante(u"a2"_s, u"333"_s, false)}),
        // Its own code equals a's variant code: a comes first in the list.
        producto(u"b"_s, u"222"_s, {variante(u"b1"_s, u"111-B"_s), variante(u"b2"_s, u"b2"_s)}),
        producto(u"c"_s, u"750100"_s, {variante(u"c1"_s, u"c1"_s)}),
        producto(u"d"_s, std::nullopt, {variante(u"d1"_s, u"DUP"_s), variante(u"d2"_s, u"DUP"_s)}),
    };
    const auto& c = GetParam();
    const auto m = ScannerReadHandler::findSkuMatch(catalogo, QString::fromUtf8(c.code));
    if (!c.producto) {
        EXPECT_FALSE(m.has_value()) << c.code;
        return;
    }
    ASSERT_TRUE(m.has_value()) << c.code;
    EXPECT_EQ(m->producto.id, QString::fromUtf8(c.producto));
    if (c.variante) {
        ASSERT_TRUE(m->variante.has_value());
        EXPECT_EQ(m->variante->idVariante, QString::fromUtf8(c.variante));
    } else {
        EXPECT_FALSE(m->variante.has_value()) << c.code;
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, SkuLookup, ::testing::Values(
    MatchCase{"111", "a", nullptr}, MatchCase{"  111\t", "a", nullptr}, MatchCase{"222", "a", "a1"},
    MatchCase{"333", nullptr, nullptr},     // inactive variant
    MatchCase{"750100", "c", nullptr},      // the inactive product with the same code is skipped
    MatchCase{"111-b", nullptr, nullptr},   // case counts
    MatchCase{"111-B", "b", "b1"}, MatchCase{"DUP", "d", "d1"}, MatchCase{"999", nullptr, nullptr}),
    testing_support::nombresDeCasos([](const auto& c) {
        return testing_support::juntar("codigo", testing_support::deletreado(c.code));
    }));

// Key-downs straight into the reader, at the times a fake clock gives.
struct Wedge {
    qint64 now = 1000;
    WedgeScanner scanner{nullptr, [this] { return now; }};
    QSignalSpy spy{&scanner, &WedgeScanner::detected};

    bool type(const QString& text, qint64 gapMs) {
        for (const QChar ch : text) {
            now += gapMs;
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            if (scanner.handleKey(&e)) return true;
        }
        return false;
    }
    bool enter(qint64 gapMs) {
        now += gapMs;
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        return scanner.handleKey(&e);
    }
};

TEST(WedgeReader, FastRunEndedByEnterIsOneRead) {
    Wedge w;
    EXPECT_FALSE(w.type(u"7501055363"_s, 5));  // the characters still reach the field
    EXPECT_TRUE(w.enter(5));                  // the Enter of a read is consumed
    ASSERT_EQ(w.spy.count(), 1);
    EXPECT_EQ(w.spy.at(0).at(0).toString(), u"7501055363");
    // A pause before the next run starts a new code.
    w.type(u"xx"_s, 300);
    w.type(u"ABC-1"_s, 300);
    w.now += 300;
    w.type(u"BEB-AGU"_s, 10);
    EXPECT_TRUE(w.enter(10));
    EXPECT_EQ(w.spy.at(1).at(0).toString(), u"BEB-AGU");
}

// Keys with times of their own are timed by those, not by when they are handled.
TEST(WedgeReader, KeysCarryingTheirOwnTimesAreTimedByThem) {
    Wedge w;
    const auto tecla = [&](const QString& text, quint64 instante, qint64 manejada) {
        w.now += manejada;
        QKeyEvent e(QEvent::KeyPress, text == u"\r"_s ? int(Qt::Key_Return) : 0, Qt::NoModifier, text);
        e.setTimestamp(instante);
        return w.scanner.handleKey(&e);
    };
    // A reader's burst handled late, 400 ms a key: still one read.
    quint64 t = 50'000;
    for (const QChar c : u"BEB-AGU"_s) tecla(QString(c), t += 4, 400);
    EXPECT_TRUE(tecla(u"\r"_s, t += 4, 400));
    ASSERT_EQ(w.spy.count(), 1);
    EXPECT_EQ(w.spy.at(0).at(0).toString(), u"BEB-AGU");
    // Typing by hand handled all at once: not a read.
    for (const QChar c : u"taco"_s) tecla(QString(c), t += 180, 0);
    EXPECT_FALSE(tecla(u"\r"_s, t += 200, 0));
    // Keys timed by the clock after keys with their own times start a new run.
    tecla(u"1"_s, t += 4, 1);
    tecla(u"2"_s, t += 4, 1);
    w.type(u"345"_s, 1);
    EXPECT_TRUE(w.enter(1));
    ASSERT_EQ(w.spy.count(), 2);
    EXPECT_EQ(w.spy.at(1).at(0).toString(), u"345");
}

TEST(WedgeReader, HandTypingShortRunsAndLateEnterAreNotReads) {
    Wedge w;
    w.type(u"taco"_s, 180);
    EXPECT_FALSE(w.enter(200));  // typed by hand
    w.type(u"ab"_s, 5);
    EXPECT_FALSE(w.enter(5));    // too short for a code
    w.type(u"12345"_s, 5);
    EXPECT_FALSE(w.enter(WedgeScanner::kMaxGapMs + 1));  // Enter came too late
    w.type(u"12345"_s, 5);
    QKeyEvent flecha(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    w.scanner.handleKey(&flecha);  // any other key breaks the run
    EXPECT_FALSE(w.enter(5));
    EXPECT_EQ(w.spy.count(), 0);
}

}  // namespace
