#pragma once
// The centred dialog form of an AdaptiveContent; Escape closes it only while
// the content is dismissible.

#include <QtWidgets/QDialog>

class AdaptiveContent;

class AdaptiveDialog : public QDialog {
    Q_OBJECT
public:
    AdaptiveDialog(AdaptiveContent* content, int maxWidth, QWidget* parent = nullptr);
    AdaptiveContent* content() const { return content_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    AdaptiveContent* content_;
};
