#pragma once
// "Entrega en Curso": cutting the access of a courier who carries an order asks
// for a reason (a list and optional notes). Not dismissed by a tap outside.

#include <QtWidgets/QDialog>

class QComboBox;
class QLineEdit;

class DialogoDesconexionRepartidor : public QDialog {
    Q_OBJECT
public:
    DialogoDesconexionRepartidor(const QString& nombre, const QString& folio, QWidget* parent = nullptr);
    // The chosen reason, a space and the trimmed notes, the whole trimmed.
    QString motivo() const;
    static const QStringList& motivos();

private:
    QComboBox* lista_ = nullptr;
    QLineEdit* notas_ = nullptr;
};
