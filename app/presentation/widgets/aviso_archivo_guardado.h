#pragma once
#include <QtCore/QString>

// The purple "Guardado en: <path>" notice with "Abrir"; stays until replaced or dismissed.
class AvisoArchivoGuardado {
public:
    static void mostrar(const QString& ruta);
};
