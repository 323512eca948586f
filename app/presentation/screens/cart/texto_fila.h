#pragma once
// One line of plain text painted as a plain label paints it (same size hint,
// alignment and ink) without what a label costs to build and style: a cart
// row holds several and a long ticket many rows.

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <optional>

class TextoFila : public QWidget {
    Q_OBJECT
public:
    explicit TextoFila(QWidget* parent = nullptr);
    TextoFila(const QString& text, QWidget* parent);

    // Asks for a new layout only when the text's size changes.
    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setAlignment(Qt::Alignment alignment);
    // Without one, the palette's window text.
    void setColor(const QColor& color);
    // The text's font, kept apart from the widget's own: setting a widget's font
    // tells its children and asks the style again, which a long ticket's rows
    // cannot afford one by one. Without one, the widget's font.
    void setFuente(const QFont& fuente);
    const QFont& fuente() const { return fuente_; }
    // For a line whose width its layout decides (an elided name): the hint
    // gives only the line's height, and a new text is never measured.
    void setSoloAlto(bool soloAlto);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The size such a line of `text` asks for (its height alone with `soloAlto`).
    static QSize medida(const QFont& fuente, Qt::Alignment alignment, const QString& text, bool soloAlto = false);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize medir() const;

    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<QColor> color_;
    bool soloAlto_ = false;
    QFont fuente_;
    bool fuentePropia_ = false;
    mutable std::optional<QSize> hint_;
};
