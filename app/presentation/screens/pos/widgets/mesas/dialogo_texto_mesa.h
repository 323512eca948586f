#pragma once
// The name dialogs of the floor plan (new or renamed table, area and section):
// a title, a focused text field and, below it, an optional part of the caller's
// (the shape or colour choice). The confirming button does nothing while the
// trimmed text is empty. Without "Cancelar" the dialog cannot be dismissed.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

class QLineEdit;

class DialogoTextoMesa : public QDialog {
    Q_OBJECT
public:
    struct Config {
        QString titulo;
        QString etiqueta;       // above the field; empty: none
        QString sugerencia;     // the field's hint
        QString inicial;
        QString confirmar = QStringLiteral("Crear");
        bool cancelable = true;
        int anchoMaximo = 480;
    };

    explicit DialogoTextoMesa(Config config, QWidget* extra = nullptr, QWidget* parent = nullptr);
    QString texto() const;

    // The trimmed text, or none when cancelled.
    static QCoro::Task<std::optional<QString>> pedir(QWidget* context, Config config, QWidget* extra = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Config config_;
    QLineEdit* campo_ = nullptr;
};
