#pragma once
// The scrolled body of a console screen: one column at most 720 pixels wide, centred,
// on a window of 750 or more; the full width below that.

#include <QtWidgets/QScrollArea>

class QVBoxLayout;

class ErpScrollCentrado : public QScrollArea {
    Q_OBJECT
public:
    explicit ErpScrollCentrado(QWidget* parent = nullptr);

    QWidget* columna() const { return columna_; }
    QVBoxLayout* layout() const { return layout_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* columna_;
    QVBoxLayout* layout_;
};
