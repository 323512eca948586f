#pragma once
// A text field with its label above and its error line below. The error shows
// under the field with a red border and clears as soon as the user edits it.
//
//   auto* nombre = new UiCampoTexto(u"Nombre"_s, u"Ej. Café americano"_s, this);
//   if (nombre->texto().isEmpty()) nombre->setError(u"Escribe un nombre"_s);

#include <QtWidgets/QWidget>

class QLabel;
class QLineEdit;

class UiCampoTexto : public QWidget {
    Q_OBJECT
public:
    UiCampoTexto(const QString& etiqueta, const QString& sugerencia = {}, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    QString texto() const;  // trimmed
    void setTexto(const QString& texto);
    void setEtiqueta(const QString& etiqueta);
    // Small grey help under the field while there is no error.
    void setAyuda(const QString& ayuda);
    // Empty clears it.
    void setError(const QString& error);
    QString error() const { return error_; }
    bool tieneError() const { return !error_.isEmpty(); }

signals:
    void textoCambiado(const QString& texto);
    void enviado();

private:
    void pintarLinea();
    QLabel* etiqueta_;
    QLineEdit* edit_;
    QLabel* linea_;
    QString error_;
    QString ayuda_;
};
