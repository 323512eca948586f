#pragma once
// A text drawn as a QR code (medium error correction), scaled to the widget.

#include <QtWidgets/QWidget>

#include <vector>

class QrCodeView : public QWidget {
    Q_OBJECT
public:
    explicit QrCodeView(QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    // Modules of the last code (true = dark), row by row; empty without a text.
    int moduleCount() const { return width_; }
    bool isDark(int x, int y) const { return modules_[std::size_t(y) * width_ + x]; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    int width_ = 0;
    std::vector<bool> modules_;
};
