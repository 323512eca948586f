/*
 * A bottom sheet that works on a CartSyncProvider supplied by its caller. Creating and joining are
 * separate coroutines on the same sheet, so either can be awaited from outside, and their outcome
 * is read through error().
 */
#pragma once
// Pairing sheet of the shared cart: create a code, join by code, show the
// pairing and unlink.

#include <QtCore/QPointer>

#include <QCoro/QCoroTask>

#include "presentation/widgets/bottom_sheet.h"

class CartSyncProvider;
class QLabel;
class UiAviso;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class VincularDispositivoSheet : public BottomSheet {
    Q_OBJECT
public:
    VincularDispositivoSheet(CartSyncProvider& sync, bool scannerHint, QWidget* parent = nullptr);

    // Leaving out scannerHint means false here, while the constructor has no default for it.
    static QCoro::Task<> show(CartSyncProvider& sync, bool scannerHint = false);

    QCoro::Task<> crear();
    QCoro::Task<> unir();

    QLineEdit* campoCodigo() const { return codigo_; }
    QString error() const;

private:
    void render();
    void setError(const QString& texto);

    // Held by reference and not owned, so the provider must outlive the sheet.
    CartSyncProvider& sync_;
    bool scannerHint_;
    bool busy_ = false;
    QLabel* hint_ = nullptr;
    QStackedWidget* vistas_ = nullptr;
    QLineEdit* codigo_ = nullptr;
    QPushButton* crearBtn_ = nullptr;
    QPushButton* unirBtn_ = nullptr;
    QLabel* tituloPar_ = nullptr;
    QLabel* codigoPar_ = nullptr;
    QLabel* notaPar_ = nullptr;
    QPushButton* copiarBtn_ = nullptr;
    UiAviso* error_ = nullptr;
};
