#pragma once
// The small sheet that edits a line's kitchen note: a field of up to 120
// characters, "Cancelar" and "Guardar nota". Completes with the trimmed text,
// or none when cancelled or dismissed.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class NotaItemSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxChars = 120;

    static QCoro::Task<std::optional<QString>> show(QWidget* context, std::optional<QString> nota);
    using QWidget::show;

    explicit NotaItemSheet(const std::optional<QString>& nota, QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return field_; }
    QString counterText() const;

signals:
    void cancelar();
    void guardar();

private:
    void limitar();
    QPlainTextEdit* field_;
    QLabel* counter_;
};
