#pragma once
// The point-of-sale search field: every edit goes to the host at once (no
// delay), F3 or Ctrl+F focus it from anywhere on its page while the page is
// the topmost route, Escape clears it or leaves it, a round button clears it.

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

#include "presentation/widgets/ui/ui_campo_desnudo.h"

#include <functional>

class PageKeyHook;
class QLabel;
class QLineEdit;
class QToolButton;

class UiIcono;

class PosSearchBar : public QFrame {
    Q_OBJECT
public:
    struct Inputs {
        QString hint;
        QString text;  // the host's current search text
        std::function<void(const QString&)> onChanged;
        std::function<void()> onClear;
    };
    explicit PosSearchBar(Inputs inputs, QWidget* parent = nullptr);
    ~PosSearchBar() override;

    QLineEdit* field() const { return field_; }
    QToolButton* clearButton() const { return clear_; }
    QToolButton* keyCap() const { return keyCap_; }
    void focusAndSelectAll();
    // Sets the text as if typed (the host hears of it).
    void replaceText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onTextChange(const QString& text);
    void refreshLook();
    void selectAllLater();

    Inputs inputs_;
    UiCampoDesnudo* field_;
    UiIcono* icon_;
    QToolButton* keyCap_;
    QToolButton* clear_;
    QPointer<PageKeyHook> keys_;
    bool focused_ = false;
    bool hasText_ = false;
};
