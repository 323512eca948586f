#pragma once
// A hand-over that cannot go on: its title, why, and "Entendido".

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

class DialogoAvisoKds : public QDialog {
    Q_OBJECT
public:
    DialogoAvisoKds(const QString& titulo, const QString& texto, QWidget* parent = nullptr);
    static QCoro::Task<> avisar(QWidget* context, QString titulo, QString texto);
};
