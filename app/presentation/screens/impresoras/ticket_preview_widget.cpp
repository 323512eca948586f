/*
 * Lays a ticket out as a column of labels and keeps a parallel list of its texts. The constructor
 * and setDatos both end in render(), which empties the column and builds it anew from the stored
 * settings, so no label is ever updated in place. Name, phone and cashier come from the caller,
 * while order, products and amounts are fixed. Two local helpers in render() add a row and record
 * its text together, which keeps the list in the order shown.
 */
#include "presentation/screens/impresoras/ticket_preview_widget.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace {

const QString kSolida = QString(32, u'-');

// The style hint lets Qt pick another fixed-width font where the family is absent. Sizes are
// raised by 2 pixels: 12 gives 14, 10 gives 12.
QFont mono(int size = 12, bool bold = false) {
    QFont f(u"Courier"_s);
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(size + 2);  // Courier 12 pt on paper
    f.setBold(bold);
    return f;
}

// Line height 1.3 of the text.
QLabel* texto(const QString& t, QWidget* parent, Qt::Alignment a = Qt::AlignLeft, int size = 12, bool bold = false,
              QColor color = QColor(AppPalette::kTicketInk)) {
    auto* l = new QLabel(t, parent);
    l->setFont(mono(size, bold));
    l->setAlignment(a | Qt::AlignVCenter);
    l->setWordWrap(true);
    UiEstilo::colorTexto(l, color);
    // A minimum, not a fixed height, so wrapped text can still grow. A font 16 high gives
    // int(20.8) = 20.
    l->setMinimumHeight(int(QFontMetrics(l->font()).height() * 1.3));
    return l;
}

}  // namespace

TicketPreviewWidget::TicketPreviewWidget(PrinterSettings settings, QString nombreNegocio, QString telefono,
                                         QString cajero, QWidget* parent)
    : UiSuperficie(Qt::white, QColor::fromRgba(AppPalette::kTicketRule), 8, parent), settings_(std::move(settings)), negocio_(std::move(nombreNegocio)),
      telefono_(std::move(telefono)), cajero_(std::move(cajero)) {
    setObjectName(u"TicketPreviewWidget"_s);
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col_->setSpacing(0);
    // col_ has to exist by now, as render() starts by emptying it.
    render();
}

void TicketPreviewWidget::setDatos(const PrinterSettings& settings, const QString& nombreNegocio,
                                   const QString& telefono, const QString& cajero) {
    settings_ = settings;
    negocio_ = nombreNegocio;
    telefono_ = telefono;
    cajero_ = cajero;
    render();
}

// A file that can't be read gives a null image, which render() answers with the placeholder icon.
QImage TicketPreviewWidget::logoGris(const QString& path) {
    QImage img(path);
    if (img.isNull()) return {};
    // 32 bits per pixel let the rows below be read as QRgb. The proportions are kept, so 300 × 150
    // becomes 60 × 30; a smaller picture is enlarged to fit.
    img = img.convertToFormat(QImage::Format_ARGB32).scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = row[x];
            // Weighted by how bright each channel looks; the weights add up to 1, so white stays
            // 255, while pure red gives 54 and pure green 182. Alpha is copied, so transparent
            // areas stay transparent.
            const int g = qBound(0, qRound(0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c)), 255);
            row[x] = qRgba(g, g, g, qAlpha(c));
        }
    }
    return img;
}

void TicketPreviewWidget::render() {
    // Deleting a layout item doesn't delete its widget. deleteLater() waits for the event loop, so
    // the old labels are hidden at once; otherwise they would still show under the new ones.
    while (QLayoutItem* item = col_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // Rows made by fila are nested layouts, but their labels are children of this widget, so
        // they must be taken out one by one before the layout is deleted. Spacers match neither
        // case and are just deleted.
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* sub = l->takeAt(0)) {
                if (QWidget* w = sub->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete sub;
            }
        }
        delete item;
    }
    // Cleared along with the column, or the texts of earlier renders would pile up.
    lineas_.clear();
    const auto add = [this](QLabel* l) {
        col_->addWidget(l);
        lineas_ << l->text();
    };
    // An empty quantity leaves its cell out, in the row and in the recorded text: "1x | Papas |
    // $90.00" against "Subtotal: | $245.00".
    const auto fila = [this](const QString& cantidad, const QString& descripcion, const QString& monto, bool bold) {
        auto* h = new QHBoxLayout;
        h->setSpacing(0);
        if (!cantidad.isEmpty()) {
            QLabel* q = texto(cantidad, this, Qt::AlignLeft, 12, bold);
            // The fixed width makes the descriptions of all rows with a quantity start at the same
            // x.
            q->setFixedWidth(24);
            h->addWidget(q);
        }
        h->addWidget(texto(descripcion, this, Qt::AlignLeft, 12, bold), 1);
        h->addSpacing(8);
        h->addWidget(texto(monto, this, Qt::AlignRight, 12, bold));
        col_->addLayout(h);
        QStringList celdas;
        if (!cantidad.isEmpty()) celdas << cantidad;
        celdas << descripcion << monto;
        lineas_ << celdas.join(u" | "_s);
    };

    if (settings_.showLogo) {
        auto* logo = new QLabel(this);
        logo->setAlignment(Qt::AlignCenter);
        logo->setObjectName(u"logoPreview"_s);
        // An unset path, an empty one and an unreadable file all end in the same null image.
        const QImage gris =
            settings_.logoLocalPath && !settings_.logoLocalPath->isEmpty() ? logoGris(*settings_.logoLocalPath) : QImage();
        if (!gris.isNull()) {
            logo->setPixmap(QPixmap::fromImage(gris));
            logo->setProperty("placeholder", false);
        } else {
            logo->setPixmap(AppIcons::pixmap(AppGlyphs::image(), QColor(AppPalette::kTicketFaint), 40, devicePixelRatioF()));
            logo->setProperty("placeholder", true);
        }
        // Logo (60 at most) and icon (40) both fit, so switching between them doesn't move the
        // rows below.
        logo->setFixedHeight(64);
        col_->addWidget(logo);
        lineas_ << (gris.isNull() ? u"[logo: icono]"_s : u"[logo]"_s);
        col_->addSpacing(6);
    }
    add(texto(negocio_.toUpper(), this, Qt::AlignHCenter, 12, true));
    // A phone made only of spaces counts as none.
    if (!telefono_.trimmed().isEmpty()) add(texto(u"Tel: "_s + telefono_.trimmed(), this, Qt::AlignHCenter, 10));
    add(texto(u"TICKET DE VENTA"_s, this, Qt::AlignHCenter));
    add(texto(kSolida, this, Qt::AlignHCenter));
    add(texto(u"Folio: #A-0024"_s, this));
    add(texto(u"Fecha: 06/06/2026  Hora: 19:42"_s, this));
    add(texto(u"Modalidad: A DOMICILIO"_s, this));
    add(texto(u"Dirección: Av. Hidalgo 123, Col. Centro"_s, this));
    if (settings_.showServer) add(texto(u"Le atendió: "_s + cajero_, this));
    if (settings_.showMapsQr) {
        add(texto(u"UBICACIÓN GPS (GOOGLE MAPS)"_s, this, Qt::AlignHCenter, 10, true));
        auto* qr = new QLabel(this);
        qr->setAlignment(Qt::AlignCenter);
        qr->setPixmap(AppIcons::pixmap(AppGlyphs::qr(), QColor(AppPalette::kTicketInk), 48, devicePixelRatioF()));
        // Added directly, not through add: the picture has no text, so it leaves no entry in
        // lineas_.
        col_->addWidget(qr);
        add(texto(u"Escanea para abrir en Maps"_s, this, Qt::AlignHCenter, 10, false, QColor(AppPalette::kTicketMuted)));
    }
    add(texto(kSolida, this, Qt::AlignHCenter));
    if (settings_.showProducts) {
        // The sample amounts depend on each other: 120 + 90 + 35 = 245, shipping adds 0, and 300 −
        // 245 = 55 is the change. Altering one means altering the rest.
        const bool q = settings_.showQuantity;
        fila(q ? u"1x"_s : QString(), u"Hamburguesa Clásica"_s, u"$120.00"_s, false);
        add(texto(u"  * Con Extra Queso"_s, this, Qt::AlignLeft, 10));
        fila(q ? u"2x"_s : QString(), u"Papas Sazonadas"_s, u"$90.00"_s, false);
        fila(q ? u"1x"_s : QString(), u"Refresco CocaCola"_s, u"$35.00"_s, false);
        // The closing rule belongs to the block, so hiding the products doesn't leave two rules in
        // a row.
        add(texto(kSolida, this, Qt::AlignHCenter));
    }
    if (settings_.showTotal) {
        fila({}, u"Subtotal:"_s, u"$245.00"_s, false);
        // Nested in the total block, so showShipping has no effect while showTotal is off.
        if (settings_.showShipping) fila({}, u"Envío:"_s, u"$0.00"_s, false);
        fila({}, u"TOTAL:"_s, u"$245.00"_s, true);
        add(texto(u"- - - - - - - - - - - - - - - -"_s, this, Qt::AlignHCenter));
        fila({}, u"Pago: EFECTIVO"_s, u"$300.00"_s, false);
        fila({}, u"Cambio:"_s, u"$55.00"_s, false);
        add(texto(kSolida, this, Qt::AlignHCenter));
    }
    add(texto(u"¡Gracias por su preferencia!"_s, this, Qt::AlignHCenter, 12, true));
}
