#pragma once
// A square white icon button with a hairline border, faint shadows and an
// optional badge at its corner.

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QAbstractButton>

class IconBtn : public QAbstractButton {
    Q_OBJECT
public:
    // symbol: one of AppIcons' symbols; tooltip: empty for none.
    IconBtn(const QString& symbol, const QString& tooltip = {}, int size = 44, QWidget* parent = nullptr);

    // The badge sits at the top right corner.
    void setBadge(QWidget* badge);
    QWidget* badge() const { return badge_; }
    QString symbol() const { return symbol_; }
    // The symbol's colour (the theme's ink until set).
    void setSymbolColor(const QColor& color);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBadge();
    QString symbol_;
    QColor color_;
    int size_;
    QPointer<QWidget> badge_;
};
