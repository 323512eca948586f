/*
 * Keeps pointers to the widgets the constructor creates, so that render() can rewrite them in
 * place when the provider reports a change.
 */
#pragma once
// The full-window update screen: the update holder's state and its controls.

#include <QtWidgets/QWidget>
#include "core/theme/app_palette.h"

class AutoUpdaterProvider;
class QLabel;
class QProgressBar;
class QPushButton;
class QFrame;

class WindowsUpdateBlockingScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kAccent = AppTheme::kTeal;

    explicit WindowsUpdateBlockingScreen(AutoUpdaterProvider& provider, QWidget* parent = nullptr);

private:
    void render();

    // Borrowed, not owned: the buttons and render() use it for as long as the screen lives.
    AutoUpdaterProvider& provider_;
    // Holds a UiIcono, which render() recovers with a cast.
    QLabel* icon_;
    QLabel* title_;
    QLabel* text_;
    QFrame* previousBox_;
    QLabel* previous_;
    QLabel* currentVersion_;
    QLabel* newVersion_;
    QFrame* notesBox_;
    QLabel* notes_;
    QWidget* progressRow_;
    QLabel* statusMessage_;
    QLabel* percent_;
    QProgressBar* bar_;
    QLabel* megabytes_;
    QPushButton* main_;
    QPushButton* postpone_;
    QPushButton* cancel_;
};
