#pragma once
// The note link of a phone cart line: the separator from the price before it,
// a small icon and "Nota" / "Ver nota", blue without a note and amber with one,
// painted by hand (a long ticket holds one per line, so it carries no style of
// its own).

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>

class EnlaceNota : public QAbstractButton {
    Q_OBJECT
public:
    explicit EnlaceNota(QWidget* parent = nullptr);

    void setConNota(bool conNota);
    // Drawn before the icon in its own font and colour, `espacio` pixels apart.
    void setSeparador(const QString& texto, const QColor& color, const QFont& fuente, int espacio);
    bool conNota() const { return conNota_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int anchoSeparador() const;

    bool conNota_ = false;
    QFont fuente_;
    QString separador_;
    QColor colorSeparador_;
    QFont fuenteSeparador_;
    int espacio_ = 0;
};
