#pragma once
// The body of a picker or configurator that presentAdaptive shows as a centred
// dialog (750 px or more) or as a draggable bottom sheet (below). The body
// ends itself with finish(code); it reads how it is shown from presentedAsDialog().

#include <QtWidgets/QWidget>

class AdaptiveContent : public QWidget {
    Q_OBJECT
public:
    explicit AdaptiveContent(QWidget* parent = nullptr);

    void finish(int code);
    bool isFinished() const { return finished_; }
    // While false, Escape, the backdrop and a drag do not close it.
    void setDismissible(bool dismissible);
    bool isDismissible() const { return dismissible_; }
    bool presentedAsDialog() const { return asDialog_; }
    void setPresentedAsDialog(bool asDialog) { asDialog_ = asDialog; }

signals:
    void finishRequested(int code);
    void dismissibleChanged(bool dismissible);

private:
    bool finished_ = false;
    bool dismissible_ = true;
    bool asDialog_ = false;
};
