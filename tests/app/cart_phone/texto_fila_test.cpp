// The cart rows' painted text stands in for a plain label: under the app's
// theme it must measure and draw exactly as the label it replaced.

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "core/theme/app_theme.h"
#include "presentation/screens/cart/texto_fila.h"

using namespace Qt::StringLiterals;

namespace {

// The widget drawn as a row's child: over the card's white, no background of its own.
QImage sobreTarjeta(QWidget& w) {
    // The image starts with undefined pixels, so it has to be filled before anything is drawn over
    // it.
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    // Leaving out DrawWindowBackground from the flags keeps the white underneath; the default
    // would first paint the widget's own background.
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// One text with its look: `px` and `peso` are the font's size and weight, and `tenue` asks for the
// muted colour.
struct Caso {
    const char* que;
    QString texto;
    int px;
    int peso;
    Qt::Alignment alineacion;
    bool tenue;
    int anchoFijo;  // 0: its own width
};

TEST(TextoFila, MeasuresAndPaintsAsThePlainLabelItReplaces) {
    // The theme must be in place before the widgets are polished, since the label takes its look
    // from it.
    AppTheme::install(*qApp, AppTheme::light());
    const AppTheme& t = AppTheme::current();
    const QList<Caso> casos{
        {"name", u"Hamburguesa doble con queso"_s, 14, QFont::DemiBold, Qt::AlignLeft | Qt::AlignVCenter, false, 0},
        {"unit price, muted", u"$1,234 c/u"_s, 12, QFont::Normal, Qt::AlignLeft | Qt::AlignVCenter, true, 0},
        {"dot", u"·"_s, 14, QFont::Normal, Qt::AlignLeft | Qt::AlignVCenter, true, 0},
        {"subtotal, right in a fixed width", u"$1,105"_s, 14, QFont::Bold, Qt::AlignRight | Qt::AlignVCenter, false, 54},
        {"quantity, centred", u"99"_s, 14, QFont::Bold, Qt::AlignCenter, false, 24},
        {"accents and ñ", u"Piña colada ÁÉÍ"_s, 14, QFont::DemiBold, Qt::AlignLeft | Qt::AlignVCenter, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        QLabel label(c.texto);
        label.setFont(t.font(c.px, c.peso));
        label.setAlignment(c.alineacion);
        // The label gets the muted colour through a property the theme reads, the painted text
        // gets it directly; the pixels must agree all the same.
        if (c.tenue) label.setProperty("role", u"muted"_s);
        TextoFila texto(c.texto, nullptr);
        texto.setFont(t.font(c.px, c.peso));
        texto.setAlignment(c.alineacion);
        if (c.tenue) texto.setColor(t.mutedText);
        if (c.anchoFijo) {
            label.setFixedWidth(c.anchoFijo);
            texto.setFixedWidth(c.anchoFijo);
        }
        // Polishing applies the style, which can change font and margins, so sizes read earlier
        // could be wrong.
        label.ensurePolished();
        texto.ensurePolished();
        EXPECT_EQ(texto.sizeHint().height(), label.sizeHint().height());
        // With a fixed width the row decides the width, so only free texts have their width hints
        // compared.
        if (!c.anchoFijo) EXPECT_EQ(texto.sizeHint().width(), label.sizeHint().width());
        EXPECT_EQ(texto.minimumSizeHint().height(), label.minimumSizeHint().height());

        // Drawn in the same box, pixel for pixel, in the row's taller box too.
        for (int extra : {0, 9}) {
            // The extra 9 pixels go to the height in each case, but to the width only for free
            // texts: the subtotal stays 54 wide. This brings out differences in vertical centring.
            const QSize box(c.anchoFijo ? c.anchoFijo : label.sizeHint().width() + extra, label.sizeHint().height() + extra);
            label.resize(box);
            texto.resize(box);
            const QImage a = sobreTarjeta(label);
            const QImage b = sobreTarjeta(texto);
            EXPECT_EQ(a, b) << "box " << box.width() << "x" << box.height();
        }
    }
}

// Guards against a size kept from the earlier text: two digits must ask for more width than one,
// and a larger font for more height.
TEST(TextoFila, SizeFollowsANewTextAndFont) {
    QWidget host;
    TextoFila texto(u"9"_s, &host);
    const QSize uno = texto.sizeHint();
    texto.setText(u"10"_s);
    EXPECT_GT(texto.sizeHint().width(), uno.width());
    EXPECT_EQ(texto.text(), u"10"_s);
    texto.setFont(AppTheme::current().font(22, QFont::Bold));
    EXPECT_GT(texto.sizeHint().height(), uno.height());
}

}  // namespace
