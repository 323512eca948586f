#pragma once
// The blocking progress of a sale action: a small spinner beside the message
// over a dark barrier on the whole window. Neither Escape, a tap outside nor
// the window's close ends it; only terminar() does.

#include <QtWidgets/QDialog>

class QLabel;
class QVariantAnimation;

class DialogoProgresoPos : public QDialog {
    Q_OBJECT
public:
    explicit DialogoProgresoPos(const QString& mensaje, QWidget* parent = nullptr);

    QString mensaje() const;
    void terminar();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* tarjeta_;
    QWidget* spinner_;
    QLabel* mensaje_;
    QVariantAnimation* giro_;
    bool terminado_ = false;
};
