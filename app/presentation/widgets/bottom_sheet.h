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

    // The height the navigator gives the sheet at this width over an area this
    // high: its content's (at least its minimum height), at most 9/10 of the area.
    virtual int heightIn(int width, int areaHeight) const;

signals:
    void finished(int code);

protected:
    // The content's own height at this width, at least the minimum height.
    int contentHeight(int width) const;

private:
    bool done_ = false;
    bool dismissible_ = true;
};
