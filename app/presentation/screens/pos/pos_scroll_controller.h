#pragma once
// The scroll state a wide product column shares with its grid, its category
// chips and the category picker: which section is in view and where each
// section starts. The grid attaches its vertical scroll bar.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>

#include <QtWidgets/QScrollBar>

class PosScrollController : public QObject {
    Q_OBJECT
public:
    explicit PosScrollController(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<QString>& activeKey() const { return activeKey_; }
    // Announces only a change.
    void setActiveKey(const std::optional<QString>& key);

    // Insertion-ordered section starts, in logical pixels.
    const QList<QPair<QString, double>>& sectionOffsets() const { return offsets_; }
    void setSectionOffsets(QList<QPair<QString, double>> offsets) { offsets_ = std::move(offsets); }

    void attach(QScrollBar* bar) { bar_ = bar; }
    QScrollBar* scrollBar() const { return bar_; }
    bool attached() const { return bar_ != nullptr; }

    // Jumps to the top when attached, then makes `key` the active key.
    void resetToTop(const QString& key);

signals:
    void activeKeyChanged();

private:
    std::optional<QString> activeKey_;
    QList<QPair<QString, double>> offsets_;
    QPointer<QScrollBar> bar_;
};
