#pragma once
// A panel that slides over the lower part of the window (the navigator shows
// it over a dimmed backdrop). It ends with done(code); a tap on the backdrop
// ends it with 0.

#include <QtWidgets/QFrame>

class BottomSheet : public QFrame {
    Q_OBJECT
public:
    explicit BottomSheet(QWidget* parent = nullptr);

    void done(int code);
    bool isDone() const { return done_; }
    // A tap on the backdrop (or a drag) ends the sheet with 0 unless it was made
    // non-dismissible, for example while it waits for the back end.
    void dismiss();
    void setDismissible(bool dismissible) { dismissible_ = dismissible; }
    bool isDismissible() const { return dismissible_; }

signals:
    void finished(int code);

private:
    bool done_ = false;
    bool dismissible_ = true;
};
